// A recording track appending fixes to an IGC file it did not write (the
// input bytes), read back after each of two appends (the first through the
// file read whole, the second through what the first left): the reader
// gives every fix it gave before unchanged (time, position, both altitude
// fields and the point's altitude) and every new fix with its time,
// position and altitudes; or the append is refused, and the file is left
// byte for byte as it was, and it is a file that no append may take: one
// the reader refuses, one the reader stops in (two empty lines before a
// line that is not empty), or one that ends in another program's G record.
// An old fix with no altitude field may come back with no altitude (-1 m)
// where it read 0: the append marks it as given none of the new fixes'
// fields. Anything else prints the difference and aborts.
// The new fixes follow the file's last fix by a second (a fixed time past
// 23:59 when it has none), and give a GNSS altitude, both, a pressure
// altitude, none. Input: the file's bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnyadeComun.hpp"
#include "FuzzSupport.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

[[noreturn]] void Falla(const char* que, int i, double a, double b) {
  std::fprintf(stderr, "IGC append: %s of fix %d: %.9g before, %.9g after\n", que, i, a, b);
  std::abort();
}

void Igual(const char* que, int i, double a, double b) {
  if (a != b && !(std::isnan(a) && std::isnan(b))) Falla(que, i, a, b);
}

// An altitude field read back: the value written, or none.
void Altura(const char* que, int i, float escrita, float leida) {
  if (escrita < -999.0f ? leida >= -999.0f : leida != escrita) Falla(que, i, escrita, leida);
}

// The lines of a text that are not empty, as a line reader that drops NUL
// bytes takes them, a CR or LF ending a line and one more CR or LF going
// with it; `parada`: two empty lines in a row come before one of them.
std::vector<std::string> Lineas(const std::string& bytes, bool& parada) {
  std::vector<std::string> lineas;
  parada = false;
  int vacias = 0;
  std::string linea;
  auto cierra = [&] {
    if (linea.empty()) {
      vacias++;
      return;
    }
    if (vacias >= 2) parada = true;
    vacias = 0;
    lineas.push_back(linea);
    linea.clear();
  };
  for (size_t k = 0; k < bytes.size();) {
    const char c = bytes[k++];
    if (c == 0) continue;
    if (c != '\r' && c != '\n') {
      linea += c;
      continue;
    }
    if (k < bytes.size() && (bytes[k] == '\r' || bytes[k] == '\n')) k++;
    cierra();
  }
  if (!linea.empty()) cierra();
  return lineas;
}

// A file that no append may take, though the reader reads it: the reader
// stops in it, or its last lines are another program's G record (the G
// lines joined; a G line first in the file is none).
bool Sin_Anyadido(const std::string& bytes) {
  bool parada;
  const std::vector<std::string> lineas = Lineas(bytes, parada);
  if (parada) return true;
  std::string registro_g;
  for (size_t g = lineas.size(); g > 1 && lineas[g - 1][0] == 'G'; g--) registro_g.insert(0, lineas[g - 1]);
  return !registro_g.empty() && !Tiene_Firma_Track(registro_g.c_str());
}

// New fix k: a GNSS altitude, both, a pressure altitude, none [m].
void Altitudes_Nuevo(int k, float& baro, float& gps) {
  baro = (k == 1 || k == 2) ? 600.0f + k : kAlturaNula;
  gps = (k == 0 || k == 1) ? 700.0f + k : kAlturaNula;
}

TPuntVol* Nuevo(const TTempsUTC& inicio, int k) {
  auto* p = new TPuntVol;
  p->coord.x = 2.17 + 0.001 * k;
  p->coord.y = -41.385 + 0.001 * k;
  p->tiempo = inicio + TDifTemps(1.0 * k);
  Altitudes_Nuevo(k, p->altura_baro, p->altura_gps);
  p->coord.altura = p->Altitud_Preferida();
  return p;
}

// The file read back after an append of new fixes desde..hasta-1: the old
// fixes as `antes` gave them, then the new ones.
void Comprueba(const TStringNomFitx& nombre, TVolGPS& antes, const TTempsUTC& inicio, int desde, int hasta,
               TVolGPS& despues) {
  DString error;
  if (!despues.Lee_IGC_Fichero(nombre, error, nullptr, false))
    kt_fuzz::Hallazgo("IGC append", "file not read after the append: %s", error.c_str());
  const int n = antes.puntos.Numero();
  if (despues.puntos.Numero() != n + hasta - desde) Falla("fix count", -1, n + hasta - desde, despues.puntos.Numero());
  for (int i = 0; i < n; i++) {
    const TPuntVol& a = antes.puntos[i];
    const TPuntVol& b = despues.puntos[i];
    Igual("time [s since 1970]", i, a.tiempo.Segs1970(), b.tiempo.Segs1970());
    Igual("longitude", i, a.coord.x, b.coord.x);
    Igual("latitude", i, a.coord.y, b.coord.y);
    Igual("pressure altitude", i, a.altura_baro, b.altura_baro);
    Igual("GNSS altitude", i, a.altura_gps, b.altura_gps);
    const bool sin_campos = a.altura_baro < -999.0f && a.altura_gps < -999.0f;
    if (!(sin_campos && b.coord.altura == -1.0f)) Igual("altitude", i, a.coord.altura, b.coord.altura);
  }
  for (int k = desde; k < hasta; k++) {
    const int i = n + k - desde;
    const TPuntVol& b = despues.puntos[i];
    const TTempsUTC esperado = inicio + TDifTemps(1.0 * k);
    Igual("new time [s since 1970]", i, esperado.Segs1970(), b.tiempo.Segs1970());
    // The minutes are written to the thousandth: 8.3e-6 degrees.
    if (std::fabs(b.coord.x - (2.17 + 0.001 * k)) > 8.4e-6) Falla("new longitude", i, 2.17 + 0.001 * k, b.coord.x);
    if (std::fabs(b.coord.y - (-41.385 + 0.001 * k)) > 8.4e-6) Falla("new latitude", i, -41.385 + 0.001 * k, b.coord.y);
    float baro, gps;
    Altitudes_Nuevo(k, baro, gps);
    Altura("new pressure altitude", i, baro, b.altura_baro);
    Altura("new GNSS altitude", i, gps, b.altura_gps);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("vuelo.IGC", data, size);
  const TStringNomFitx nombre = kt_fuzz::Nombre(ruta);
  // The file of the last input is another file.
  Olvida_Anyadido(nombre.c_str());
  kt_fuzz::SinError([&] {
    DString error;
    auto antes = std::make_unique<TVolGPS>(nullptr);
    const bool legible = antes->Lee_IGC_Fichero(nombre, error, nullptr, false);
    const int n = antes->puntos.Numero();
    TTempsUTC inicio(2024, 10, 7, 23, 59, 58);
    if (legible && n > 0 && antes->puntos[n - 1].tiempo.Es_Valido() && antes->puntos[n - 1].tiempo.anyo < 2049)
      inicio = antes->puntos[n - 1].tiempo + TDifTemps(1.0);
    const bool completo = legible && !Sin_Anyadido(kt_fuzz::Contenido(ruta));
    kt_fuzz::Dos_Anyadidos(
        "IGC append", ruta, nombre, inicio + TDifTemps(-1.0), std::move(antes), completo,
        [&](int k) { return Nuevo(inicio, k); },
        [&](TVolGPS& previo, int desde, int hasta, TVolGPS& despues) {
          Comprueba(nombre, previo, inicio, desde, hasta, despues);
        });
  });
  return 0;
}
