/*
 * Lets an optional library edit a waypoint, or hear of its deletion, by passing the waypoint as
 * text in a fixed-size buffer. Carga_DllDlg has to run first: it fills the hooks, and the other
 * two calls do nothing while their function pointer is null. An edited text is parsed back into
 * the same waypoint with the projection and datum it was written with.
 */
#include "document/BalizaDllDlg.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

// The waypoint's lines in a buffer of kLongitudTexto + 1 bytes, NUL ended.
std::vector<char> Texto_Baliza(const TBaliza& baliza) {
  DString texto;
  baliza.Grava_Linea_WPT(texto, PROY_LATLON, TListaDatums::Indice_Configurado());
  std::vector<char> buffer(TDllDlg::kLongitudTexto + 1, '\0');
  // A longer text is cut: 12000 bytes would copy 10010, and the zeroed last byte, index 10010,
  // still ends the string.
  const size_t n = std::min(std::strlen(texto.c_str()), static_cast<size_t>(TDllDlg::kLongitudTexto));
  std::memcpy(buffer.data(), texto.c_str(), n);
  return buffer;
}

}  // namespace

TDllDlg::~TDllDlg() {
  if (modulo) kt_platform::Libera_Modulo(modulo);
}

TDllDlg& DllDlg_Programa() {
  static TDllDlg hooks;
  return hooks;
}

bool Carga_DllDlg(TDllDlg& hooks) {
  if (hooks.pendiente) {
    // Cleared before the attempt, so a failed load is not tried again; later calls just report
    // whether the edit function was found.
    hooks.pendiente = false;
    // Only the file of the program folder, never one found elsewhere.
    TStringNomFitx ruta;
    ruta.Set_Path_y_Fitx(TStringNomFitx::Ret_Path_Exe().c_str(),
                         kt_platform::Nombre_Modulo_Linux("dlldlg.dll").c_str());
    if (kt_platform::Modulo_Confiable(ruta.c_str())) hooks.modulo = kt_platform::Carga_Modulo(ruta.c_str());
    if (hooks.modulo) {
      hooks.edita = reinterpret_cast<TFunc_Edit_Waypoint>(kt_platform::Busca_Simbolo(hooks.modulo, "Func_Edit_Waypoint"));
      hooks.elimina = reinterpret_cast<TFunc_Del_Waypoint>(kt_platform::Busca_Simbolo(hooks.modulo, "Func_Del_Waypoint"));
    }
  }
  return hooks.edita != nullptr;
}

bool Edita_Baliza_DllDlg(TDllDlg& hooks, void* ventana, TBaliza& baliza) {
  if (!hooks.edita) return false;
  std::vector<char> buffer = Texto_Baliza(baliza);
  const int cambiado = hooks.edita(Instancia_Recursos(), ventana, buffer.data());
  // An answer without its terminator is never read past the buffer.
  buffer[TDllDlg::kLongitudTexto] = '\0';
  if (!cambiado) return false;
  DString error;
  return baliza.Lee_Linea_WPT_W_w(DString(buffer.data()), TListaDatums::Indice_Configurado(), error, PROY_LATLON);
}

void Elimina_Baliza_DllDlg(TDllDlg& hooks, const TBaliza& baliza) {
  if (!hooks.elimina) return;
  std::vector<char> buffer = Texto_Baliza(baliza);
  hooks.elimina(buffer.data());
  buffer[TDllDlg::kLongitudTexto] = '\0';
}
