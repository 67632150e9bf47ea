// A recording track appending points to a text track file it did not
// write (the input bytes), read back after each of two appends (the first
// through the file read whole, the second through what the first left):
// the reader gives every point it gave before unchanged (time, position,
// altitude) and every new point at its place; or, for a file the reader
// refuses or stops in before its end (an unknown datum, an "F" record),
// the append is refused and the file is left byte for byte as it was.
// Anything else prints the difference and aborts. Input: the file's bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "FuzzSupport.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

const int kNuevos = 4;

std::string Contenido(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void Mal(const char* que, int i, double a, double b) {
  std::fprintf(stderr, "text track append: %s of point %d: %.12g expected, %.12g read\n", que, i, a, b);
  std::abort();
}

[[noreturn]] void Mal(const char* que, const char* texto) {
  std::fprintf(stderr, "text track append: %s %s\n", que, texto);
  std::abort();
}

void Mismo(const char* que, int i, double a, double b) {
  if (a != b && !(std::isnan(a) && std::isnan(b))) Mal(que, i, a, b);
}

// New point k [degrees of the working datum, m]; its time is k seconds
// after `inicio`.
double Lon(int k) { return 2.17 + 0.001 * k; }
double Lat(int k) { return 41.385 + 0.001 * k; }
float Alt(int k) { return 300.0f + static_cast<float>(k); }

TPuntVol* Nuevo(const TTempsUTC& inicio, int k) {
  auto* p = new TPuntVol;
  p->coord.x = Lon(k);
  p->coord.y = Lat(k);
  p->Set_Altitudes(Alt(k));
  p->tiempo = inicio + TDifTemps(1.0 * k);
  return p;
}

// The file read back after an append of new points desde..hasta-1: the old
// points as `antes` gave them, then the new ones.
void Comprueba(const TStringNomFitx& nombre, TVolGPS& antes, const TTempsUTC& inicio, int desde, int hasta,
               TVolGPS& despues) {
  DString error;
  if (!despues.Lee_TRK_Archivo(nombre, error, nullptr, false)) Mal("file not read after the append:", error.c_str());
  if (despues.registro_final) Mal("the reader stops before the new points:", "F record");
  const int n = antes.puntos.Numero();
  if (despues.puntos.Numero() != n + hasta - desde) Mal("point count", -1, n + hasta - desde, despues.puntos.Numero());
  for (int i = 0; i < n; i++) {
    const TPuntVol& a = antes.puntos[i];
    const TPuntVol& b = despues.puntos[i];
    Mismo("time [s since 1970]", i, a.tiempo.Segs1970(), b.tiempo.Segs1970());
    Mismo("longitude", i, a.coord.x, b.coord.x);
    Mismo("latitude", i, a.coord.y, b.coord.y);
    Mismo("altitude", i, a.coord.altura, b.coord.altura);
  }
  for (int k = desde; k < hasta; k++) {
    const int i = n + k - desde;
    const TPuntVol& b = despues.puntos[i];
    Mismo("new time [s since 1970]", i, (inicio + TDifTemps(1.0 * k)).Segs1970(), b.tiempo.Segs1970());
    // Ten decimals of a degree are written; a point read in another datum
    // or system is metres to kilometres off.
    if (std::fabs(b.coord.x - Lon(k)) > 1e-8) Mal("new longitude", i, Lon(k), b.coord.x);
    if (std::fabs(b.coord.y - Lat(k)) > 1e-8) Mal("new latitude", i, Lat(k), b.coord.y);
    Mismo("new altitude", i, Alt(k), b.coord.altura);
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
    // The whole file read, to its end: the new points are read.
    const bool completo = antes->Lee_TRK_Archivo(nombre, error, nullptr, false) && !antes->registro_final;
    const TTempsUTC inicio(2024, 10, 7, 23, 59, 58);
    TVolGPS t(nullptr);
    t.nombre = nombre;
    t.ultimo_anyadido = inicio + TDifTemps(-1.0);
    for (int desde = 0; desde < kNuevos; desde += 2) {
      for (int k = desde; k < desde + 2; k++) t.Anyade_Punto(Nuevo(inicio, k), -1, false);
      const std::string previo = Contenido(ruta);
      if (!t.GravateAppendReduciendo(error, 1)) {
        if (completo) Mal("append refused to a file the reader reads to its end:", error.c_str());
        if (Contenido(ruta) != previo) Mal("refused append changed the file:", error.c_str());
        return;
      }
      if (!completo) Mal("appended to a file the reader refuses or stops in:", error.c_str());
      auto despues = std::make_unique<TVolGPS>(nullptr);
      Comprueba(nombre, *antes, inicio, desde, desde + 2, *despues);
      // The next append is checked against this reading.
      antes = std::move(despues);
    }
  });
  return 0;
}
