// The broadcast service's channel list as the view reads it, with the
// device clock at the server time it names (so that the channel lines are
// read) and at 0.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "document/ListaCanales.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  const size_t f = texto.find("fecha=");
  const double servidor = f == std::string::npos ? 0.0 : static_cast<double>(std::strtoll(texto.c_str() + f + 6, nullptr, 10));
  for (const double ahora : {servidor, 0.0}) {
    kt_fuzz::SinError([&] {
      Vector<DString> nombres(10, 10), ids(10, 10);
      DString error;
      Lee_Lista_Canales(DString(texto.c_str()), ahora, nombres, ids, error);
    });
  }
  return 0;
}
