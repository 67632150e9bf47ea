/*
 * Converts captions and list entries between 8-bit and wide text for the dialogs, and picks the
 * name shown for a log mode.
 */
#include "dialogs/TextosDialogo.hpp"

#include "base/DString.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ControlLista.hpp"

namespace kt_dialogos {

std::string SinAmpersand(const char* texto) {
  std::string s;
  for (const char* p = texto; p && *p; ++p)
    if (*p != '&') s += *p;
  return s;
}

void PonTitulo(TDialogo& d, const std::string& titulo) { d.SetTitulo(titulo); }

std::string LeeTexto(const TDialogo& d, int id, size_t maximo) { return d.GetDlgItemText(id).substr(0, maximo); }

int AnadeTexto(TControlLista& lista, const char* texto) {
  std::wstring w;
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended.
  for (const char* p = texto; p && *p; ++p) w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return lista.Anade(w.c_str());
}

std::string TextoEntrada(const TControlLista& lista, int item) {
  wchar_t b[256];
  if (!lista.Texto(item, b, 256)) return "";
  std::string s;
  // Only codes below 256 fit in one byte; others become '?'.
  for (const wchar_t* p = b; *p; ++p) s += static_cast<char>(*p < 256 ? *p : '?');
  return s;
}

}  // namespace kt_dialogos

void Nombre_Modo_Log(TVolGPS* track, int boton, DString& nombre) {
  // Button 2 without a track falls back to the fixed name as well.
  if (boton == 2 && track) {
    nombre = track->nombre.nom_fitx_sinext();
  } else {
    nombre = "ACTIVE LOG";
  }
}
