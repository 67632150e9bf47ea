// Binary tokens, the way the system's own binary files are read (datum
// records, track and waypoint points, dates): the input is read as a run of
// typed tokens from a regular file and from a memory file, and everything
// read is written again as binary tokens into a memory file. The first byte
// chooses the order of token kinds, so every kind meets every offset.
#include <cstdint>
#include <functional>
#include <vector>

#include "FuzzSupport.hpp"
#include "base/DifTemps.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/Temps.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoUTM.hpp"

namespace {

using Token = std::function<void(TFicheroQOR&, TFicheroQOR&)>;

const std::vector<Token>& Tokens() {
  static const std::vector<Token> tokens = {
      [](TFicheroQOR& f, TFicheroQOR& o) { DString s; f >> s; o << s.c_str(); },
      [](TFicheroQOR& f, TFicheroQOR& o) { int v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { double v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { float v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { short v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { char v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { bool v = false; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { long long v = 0; f >> v; o << v; },
      [](TFicheroQOR& f, TFicheroQOR& o) { TTemps t; f >> t; o << t; },
      [](TFicheroQOR& f, TFicheroQOR& o) { TDifTemps d; f >> d; o << d; },
      [](TFicheroQOR& f, TFicheroQOR& o) { TPuntoCoord p; p.Lee(f, PROY_LATLON); p.Graba(o, PROY_LATLON); },
      [](TFicheroQOR& f, TFicheroQOR& o) { TPuntoCoord p; p.Lee(f, PROY_UTM); p.Graba(o, PROY_UTM); },
      [](TFicheroQOR& f, TFicheroQOR& o) { TPuntoUTM u; u.Lee(f); u.Graba(o); },
  };
  return tokens;
}

// Reads tokens until the end, or until a whole round of token kinds has
// read nothing more (a reader at the end may not report it).
void Lee_Tokens(TFicheroQOR& f, unsigned semilla) {
  TFicheroQORdatos salida(FQ_WRITE | FQ_BINARY, 0);
  const std::vector<Token>& tokens = Tokens();
  int64_t posicion = f.PosActual64();
  size_t quietos = 0;
  for (unsigned n = 0; n < 4096 && !f.eof() && quietos < tokens.size(); ++n) {
    tokens[(semilla + n * 7u) % tokens.size()](f, salida);
    const int64_t ahora = f.PosActual64();
    quietos = ahora == posicion ? quietos + 1 : 0;
    posicion = ahora;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned semilla = data[0];
  kt_fuzz::SinError([&] {
    TFicheroQOR f;
    if (f.Abre(kt_fuzz::Nombre(kt_fuzz::Escribe("tokens.bin", data + 1, size - 1)), FQ_READ | FQ_BINARY)) {
      Lee_Tokens(f, semilla);
    }
  });
  kt_fuzz::SinError([&] {
    std::vector<uint8_t> bloque(data + 1, data + size);
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bloque.data(), static_cast<int>(bloque.size()));
    Lee_Tokens(f, semilla);
  });
  return 0;
}
