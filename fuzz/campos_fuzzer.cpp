// Field texts from settings and files: each input line is read as a field
// list ("5,12:3,7,") and as an IGC field line ("LXQK FIELD:name,display,kind");
// whatever is read is written back, flattened and formatted.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"

namespace {

// Registered fields are never removed: past this many the field lines are
// only parsed up to registration, so a long run does not grow without end.
constexpr int kMaxRegistrados = 5000;

void Lista(const std::string& linea) {
  TCampos campos;
  campos << linea.c_str();
  DString texto;
  campos >> texto;
  TCampos releida;
  releida << texto.c_str();
  DString otra;
  releida >> otra;
  if (!(otra == texto)) __builtin_trap();  // the written form reads back to itself
  if (campos.Numero() > 0) campos[0].Anyade_Sub(1);
  campos.Cancela_Forma_Arbol();
  for (int i = 0; i < campos.Numero() && i < 50; ++i) {
    DString nombre;
    Nombre_Campo(campos[i].codigo, nombre);
    Abreviacion_Campo(campos[i].codigo, nombre);
    TValCampo v(static_cast<double>(campos[i].numero) * 1.5, "", nullptr);
    Texto_Valor_Campo(campos[i].codigo, v, false, true);
  }
}

void Linea_Campo(const std::string& linea) {
  if (Numero_Campos_Registrados() >= kMaxRegistrados) return;
  const TEnumCampo codigo = Lee_Linea_Campo_IGC(DString(linea.c_str()));
  if (codigo < 0) return;
  DString escrita;
  Graba_Linea_Campo_IGC(codigo, escrita);
  TValCampo v(1234.5, "", nullptr);
  Texto_Valor_Campo(codigo, v, false, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  size_t desde = 0;
  while (desde <= texto.size()) {
    const size_t fin = std::min(texto.find('\n', desde), texto.size());
    const std::string linea = texto.substr(desde, fin - desde);
    kt_fuzz::SinError([&] { Lista(linea); });
    kt_fuzz::SinError([&] { Linea_Campo(linea); });
    desde = fin + 1;
  }
  return 0;
}
