// Aircotec instrument data: every line is read as the TNCOM line its length
// names (header, position packet, time-and-wind packet) and as a fast header
// and fast position line of both models; every "@@WP" in the input starts
// a waypoint message that is read, then composed again. The readers'
// TErrorPr is an answer, not a finding. Input: a track download, waypoint
// messages.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/TramasTOP.hpp"

namespace {

template <class F>
void Responde(F&& f) {
  try {
    f();
  } catch (const TErrorPr&) {
  }
}

void Lee_Linea(const std::string& l) {
  TCabeceraTOP c;
  TPuntVol p;
  TVientoTOP v;
  switch (Tipo_Linea_TNCOM(int(l.size()))) {
    case TNCOM_CABECERA:
      Lee_Cabecera_TNCOM(l, c);
      break;
    case TNCOM_POSICION:
      Lee_Posicion_TNCOM(l, p);
      break;
    case TNCOM_HORA_VIENTO:
      Lee_Hora_Viento_TNCOM(l, v);
      break;
    default:
      break;
  }
  // Every reader also on any length: none may read past the line.
  Lee_Cabecera_TNCOM(l, c);
  Lee_Posicion_TNCOM(l, p);
  Lee_Hora_Viento_TNCOM(l, v);
  for (bool modelo : {false, true}) Responde([&] { Lee_Cabecera_Rapida(l, modelo, c); });
  int segundos = 0;
  Responde([&] { Lee_Posicion_Rapida(l, p, segundos); });
}

void Lee_Balizas(const std::string& texto) {
  for (size_t k = texto.find("@@WP"); k != std::string::npos; k = texto.find("@@WP", k + 1)) {
    TBaliza b;
    Responde([&] {
      Lee_Baliza_TOP(texto.substr(k), b);
      Compone_Baliza_TOP(b, b.pos.x, b.pos.y);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    kt_fuzz::Por_Lineas(texto, Lee_Linea);
    Lee_Balizas(texto);
  });
  return 0;
}
