// Typed-in coordinates: an angle (Lee_LatLon_Str), the IGC position field,
// UTM easting, northing and zone text, and the point text of the waypoint
// files; whatever is accepted is written back in every display format.
// Input: the text; for UTM its first three lines are easting, northing and
// zone.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"

namespace {

void Escribe_Todo(const TPuntoCoord& p) {
  DString out;
  for (int formato = FORMATO_GRADOS; formato <= FORMATO_DECIMAL; ++formato) {
    LatLon_a_String(p, out, false, formato);
  }
  Coord_a_String_IGC(p, out);
  p.Coord_a_String(PROY_UTM, out, false);
  p.Coord_a_String(PROY_LATLON, out, true);
  DString zona;
  double px = 0, py = 0;
  p.A_ProyStandard(PROY_UTM, zona, px, py, 0);
}

void Angulo(const std::string& texto) {
  bool latitud = false;
  double valor = 0;
  DString error;
  if (!Lee_LatLon_Str(texto.c_str(), latitud, valor, error)) return;
  DString out;
  for (int formato = FORMATO_GRADOS; formato <= FORMATO_DECIMAL; ++formato) {
    Formatea_Angulo(latitud, out, std::fabs(valor), latitud ? (valor < 0 ? 'S' : 'N') : (valor < 0 ? 'W' : 'E'),
                    formato);
  }
  Escribe_Todo(latitud ? TPuntoCoord(0, valor) : TPuntoCoord(valor, 0));
}

void Igc(const std::string& texto) {
  TPuntoCoord p;
  if (Lee_Coord_IGC(p, texto.c_str())) Escribe_Todo(p);
}

void Utm(const std::string& texto) {
  std::string partes[3];
  size_t desde = 0;
  for (int i = 0; i < 3 && desde <= texto.size(); ++i) {
    const size_t fin = std::min(texto.find('\n', desde), texto.size());
    partes[i] = texto.substr(desde, fin - desde);
    desde = fin + 1;
  }
  TPuntoUTM u;
  DString error;
  if (!u.Lee_Str_Verificado(partes[0].c_str(), partes[1].c_str(), partes[2].c_str(), error)) return;
  DString out;
  u.X_a_String(out);
  u.Y_a_String(out);
  TPuntoCoord p;
  p = u;
  Escribe_Todo(p);
}

void Punto(const std::string& texto) {
  for (EProyeccion tipo : {PROY_UTM, PROY_LATLON}) {
    DString linea(texto.c_str());
    TPuntoCoord p;
    if (p.Lee_Str(linea, ",", tipo)) Escribe_Todo(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] { Angulo(texto); });
  kt_fuzz::SinError([&] { Igc(texto); });
  kt_fuzz::SinError([&] { Utm(texto); });
  kt_fuzz::SinError([&] { Punto(texto); });
  return 0;
}
