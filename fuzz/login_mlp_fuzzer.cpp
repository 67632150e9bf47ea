// The login answer of the position-report service: the input is the answer
// body, read with a fixed device identifier. Seeds (fuzz/corpus/login_mlp):
// answers of the shapes the service gives.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "gps/EnvioPuntosMLP.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    uint32_t dispositivo = 0;
    std::string motivo;
    Lee_Respuesta_Login_MLP(texto.c_str(), "AB12", dispositivo, motivo);
  });
  return 0;
}
