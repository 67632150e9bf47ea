// A recording track appending points to a text track file it did not
// write (the input bytes), read back after each of two appends
// (AnyadeComun.hpp): the reader gives every point it gave before unchanged
// (time, position, altitude) and every new point at its place; or, for a
// file the reader refuses or stops in before its end (an unknown datum, an
// "F" record), the append is refused and the file is left byte for byte as
// it was. Input: the file's bytes.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "AnyadeComun.hpp"
#include "FuzzSupport.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

const char kQue[] = "text track append";
const TTempsUTC kInicio(2024, 10, 7, 23, 59, 58);

// New point k [degrees of the working datum, m], k seconds after kInicio.
double Lon(int k) { return 2.17 + 0.001 * k; }
double Lat(int k) { return 41.385 + 0.001 * k; }
float Alt(int k) { return 300.0f + static_cast<float>(k); }

TPuntVol* Nuevo(int k) {
  auto* p = new TPuntVol;
  p->coord.x = Lon(k);
  p->coord.y = Lat(k);
  p->Set_Altitudes(Alt(k));
  p->tiempo = kInicio + TDifTemps(1.0 * k);
  return p;
}

// The file read back after an append of new points desde..hasta-1: the old
// points as `antes` gave them, then the new ones.
void Comprueba(const TStringNomFitx& nombre, const TVolGPS& antes, int desde, int hasta, TVolGPS& despues) {
  DString error;
  if (!despues.Lee_TRK_Archivo(nombre, error, nullptr, false))
    kt_fuzz::Hallazgo(kQue, "file not read after the append: %s", error.c_str());
  if (despues.registro_final) kt_fuzz::Hallazgo(kQue, "the reader stops at an F record before the new points");
  const int n = antes.puntos.Numero();
  kt_fuzz::Mismo(kQue, "point count", -1, n + hasta - desde, despues.puntos.Numero());
  for (int i = 0; i < n; i++) {
    const TPuntVol& a = antes.puntos[i];
    const TPuntVol& b = despues.puntos[i];
    kt_fuzz::Mismo(kQue, "time [s since 1970]", i, a.tiempo.Segs1970(), b.tiempo.Segs1970());
    kt_fuzz::Mismo(kQue, "longitude", i, a.coord.x, b.coord.x);
    kt_fuzz::Mismo(kQue, "latitude", i, a.coord.y, b.coord.y);
    kt_fuzz::Mismo(kQue, "altitude", i, a.coord.altura, b.coord.altura);
  }
  for (int k = desde; k < hasta; k++) {
    const int i = n + k - desde;
    const TPuntVol& b = despues.puntos[i];
    kt_fuzz::Mismo(kQue, "new time [s since 1970]", i, (kInicio + TDifTemps(1.0 * k)).Segs1970(), b.tiempo.Segs1970());
    // Ten decimals of a degree are written; a point read in another datum
    // or system is metres to kilometres off.
    if (std::fabs(b.coord.x - Lon(k)) > 1e-8) kt_fuzz::Mismo(kQue, "new longitude", i, Lon(k), b.coord.x);
    if (std::fabs(b.coord.y - Lat(k)) > 1e-8) kt_fuzz::Mismo(kQue, "new latitude", i, Lat(k), b.coord.y);
    kt_fuzz::Mismo(kQue, "new altitude", i, Alt(k), b.coord.altura);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("vuelo.TRK", data, size);
  const TStringNomFitx nombre = kt_fuzz::Nombre(ruta);
  // The file of the last input is another file.
  Olvida_Anyadido(nombre.c_str());
  kt_fuzz::SinError([&] {
    DString error;
    auto antes = std::make_unique<TVolGPS>(nullptr);
    // Read to its end: the new points after it are read too.
    const bool completo = antes->Lee_TRK_Archivo(nombre, error, nullptr, false) && !antes->registro_final;
    kt_fuzz::Dos_Anyadidos(kQue, ruta, nombre, kInicio + TDifTemps(-1.0), std::move(antes), completo, Nuevo,
                           [&](const TVolGPS& a, int desde, int hasta, TVolGPS& d) {
                             Comprueba(nombre, a, desde, hasta, d);
                           });
  });
  return 0;
}
