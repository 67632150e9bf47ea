// APRS monitor lines of a TNC: each line of the input goes through the line
// parser with a port in datum 0, and through each position decoder on its
// own (uncompressed from every offset of the first 40, compressed, Mic-E
// with the line as the path too). Seeds (fuzz/corpus/aprs): the monitor
// lines of tests/data/aprs.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ProtocoloAPRS.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TConfigPuerto puerto(config_global);
    puerto.datum = 0;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) {
      TDatosGPSActual d;
      TErrorPr error;
      Lee_Linea_APRS(l.c_str(), d, puerto, error);
      for (size_t i = 0; i < l.size() && i < 40; ++i) Lee_Posicion_APRS(l.c_str() + i, d, puerto);
      Lee_Posicion_Comprimida_APRS(l.c_str(), d);
      Lee_Mic_E(l.c_str(), l.c_str(), d);
    });
  });
  return 0;
}
