// The optional waypoint library of the program folder ("dlldlg.so"): when
// present it may take over the editing of a waypoint and is told when one
// is deleted. The waypoint travels as its own lines of the waypoint-file
// text (latitude/longitude, the configured datum) in an 8-bit buffer the
// library may write its answer into.
//
// The library is loaded at most once per hooks record, by full path from
// the program folder only, and refused when its file may be changed by
// other users (as map plug-ins are). User-interface thread only.
#pragma once

#include "platform/Export.hpp"
#include "platform/Modules.hpp"

class TBaliza;

// The library's functions (plain C, looked up by name).
extern "C" {
typedef int (*TFunc_Edit_Waypoint)(void* instancia, void* ventana, char* texto);
typedef int (*TFunc_Del_Waypoint)(char* texto);
}

struct KT_API TDllDlg {
  // Room the library is told it has; the buffer holds one byte more, which
  // is set to NUL after each call.
  static constexpr int kLongitudTexto = 10010;

  TFunc_Edit_Waypoint edita = nullptr;  // "Func_Edit_Waypoint"
  TFunc_Del_Waypoint elimina = nullptr; // "Func_Del_Waypoint"
  kt_platform::Modulo modulo = nullptr;
  bool pendiente = true;  // no load tried yet

  TDllDlg() = default;
  ~TDllDlg();
  TDllDlg(const TDllDlg&) = delete;
  TDllDlg& operator=(const TDllDlg&) = delete;
};

// The program's hooks.
KT_API TDllDlg& DllDlg_Programa();

// On the first call only, loads the library and looks up its two
// functions; true when the edit function is present.
KT_API bool Carga_DllDlg(TDllDlg& hooks);
// Hands the waypoint to the library's editor (owner window `ventana`);
// when it answers a change, the waypoint is read back from its text and
// the reading's result is answered. False without the edit function or
// when the library answers no change (the waypoint untouched).
KT_API bool Edita_Baliza_DllDlg(TDllDlg& hooks, void* ventana, TBaliza& baliza);
// Tells the library a waypoint is being deleted (its answer is not used).
KT_API void Elimina_Baliza_DllDlg(TDllDlg& hooks, const TBaliza& baliza);
