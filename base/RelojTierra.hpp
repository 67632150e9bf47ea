// Scope guard that shows the wait cursor while a slow operation runs on the
// user-interface thread.
//
// The cursor itself belongs to the user interface, which installs its
// functions with Set_Hook_Cursor; until then the guard shows nothing.
#pragma once

#include "platform/Export.hpp"

// Sets `cursor` (null: no cursor at all) and answers the previous one.
typedef void* (*TFuncPonCursor)(void* cursor);
// The platform's standard wait cursor.
typedef void* (*TFuncCursorEspera)();

KT_API void Set_Hook_Cursor(TFuncPonCursor pon, TFuncCursorEspera espera);

class KT_API TRelojTierra {
public:
  TRelojTierra() : TRelojTierra(true) {}
  explicit TRelojTierra(bool show);
  // Sets no cursor at all; the kept cursor is not restored.
  ~TRelojTierra() { Desactiva(); }
  TRelojTierra(const TRelojTierra&) = delete;
  TRelojTierra& operator=(const TRelojTierra&) = delete;

  // Shows the wait cursor and keeps the one that was current.
  void Activa();
  void Desactiva();

private:
  void* cursor_anterior_;
};
