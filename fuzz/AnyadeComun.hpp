// What the append targets share: a recording track appends new points to a
// file it did not write (the input bytes) twice, the first time through the
// file read whole, the second through what the first append left, and the
// file is read back after each. A refused append must leave the file byte
// for byte as it was, and is right only for a file the reader refuses or
// stops in before its end; an append to such a file is wrong. A finding
// prints what differs and aborts.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "data/tracks/VolGPS.hpp"

namespace kt_fuzz {

inline std::string Contenido(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "<what>: <message>" on standard error, then abort.
[[noreturn]] inline void Hallazgo(const char* que, const char* formato, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] inline void Hallazgo(const char* que, const char* formato, ...) {
  std::fprintf(stderr, "%s: ", que);
  va_list args;
  va_start(args, formato);
  std::vfprintf(stderr, formato, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

// A value of point i read back, the same as expected (NaN as NaN).
inline void Mismo(const char* que, const char* valor, int i, double esperado, double leido) {
  if (esperado != leido && !(std::isnan(esperado) && std::isnan(leido)))
    Hallazgo(que, "%s of point %d: %.12g expected, %.12g read", valor, i, esperado, leido);
}

// Two appends of two new points each to the file `ruta` (the track's
// name `nombre`), the track recording after `ultimo`; `antes` is the file
// as the reader gave it, `completo` true when the reader read it to its
// end. nuevo(k) makes new point k; comprueba(antes, desde, hasta,
// despues) reads the file back into `despues` and checks the old points
// of `antes` and the new ones desde..hasta-1.
template <class Nuevo, class Comprueba>
void Dos_Anyadidos(const char* que, const std::string& ruta, const TStringNomFitx& nombre, const TTempsUTC& ultimo,
                   std::unique_ptr<TVolGPS> antes, bool completo, Nuevo nuevo, Comprueba comprueba) {
  TVolGPS t(nullptr);
  t.nombre = nombre;
  t.ultimo_anyadido = ultimo;
  DString error;
  for (int desde = 0; desde < 4; desde += 2) {
    for (int k = desde; k < desde + 2; k++) t.Anyade_Punto(nuevo(k), -1, false);
    const std::string previo = Contenido(ruta);
    if (!t.GravateAppendReduciendo(error, 1)) {
      if (completo) Hallazgo(que, "refused for a file the reader reads to its end: %s", error.c_str());
      if (Contenido(ruta) != previo) Hallazgo(que, "a refused append changed the file: %s", error.c_str());
      return;
    }
    if (!completo) Hallazgo(que, "appended to a file the reader refuses or stops in: %s", error.c_str());
    auto despues = std::make_unique<TVolGPS>(nullptr);
    comprueba(*antes, desde, desde + 2, *despues);
    // The next append is checked against this reading.
    antes = std::move(despues);
  }
}

}  // namespace kt_fuzz
