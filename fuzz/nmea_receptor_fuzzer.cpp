// What an NMEA receiver sends, as the real-time read takes it: the input is
// cut into lines and each goes through the terminal protocol's sentence
// processing into one fix record (position choice, checksum policy, depth,
// satellites, instrument sentences), with a Kenwood receiver so that WPL
// stations are read too, once with the checksum check on and once off.
// Seeds (fuzz/corpus/nmea_receptor): gpsd's captures garmin48, hp58534a
// (no checksums) and humminbird-M37, and ours with DBT, GSV/GSA runs, GLL,
// GGAM, WPL and instrument sentences, and a u-blox mix of UBX frames and RMC.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "services/Config.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ProtocoloNMEA.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KARTOVEL_REGISTRY", (kt_fuzz::Carpeta() / "registry").string().c_str(), 1);
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  static TConfigPuerto registro(config_global);
  const bool checksum = size % 2 == 0;
  if (bool(config_global.Use_Checksum_NMEA) != checksum) config_global.Use_Checksum_NMEA = checksum;
  {
    TProtocolo_Kenwood_Nmea protocolo;
    TDatosGPSActual dato;
    int contador = 0;
    DString anterior;
    size_t inicio = 0;
    while (inicio < texto.size()) {
      size_t fin = texto.find('\n', inicio);
      if (fin == std::string::npos) fin = texto.size();
      const std::string linea = texto.substr(inicio, fin - inicio + 1);
      inicio = fin + 1;
      kt_fuzz::SinError([&] {
        TErrorPr error;
        protocolo.Procesa_Frase_NMEA(linea.c_str(), dato, contador, anterior, registro, error);
      });
    }
  }
  return 0;
}
