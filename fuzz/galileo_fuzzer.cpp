// Brauniger/Flytech sentences: every line of the input is read as a
// sentence and goes through the identity reader ("PBRSNP"), the waypoint
// reader ("PBRWPS" into a waypoint list) and the route reader ("PBRRTS",
// whose points are looked up in that list), as the driver's downloads
// use them. Seeds (fuzz/corpus/galileo): the sentences the tests script.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ProtocoloGalileo.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  std::istringstream in(kt_fuzz::Texto(data, size));
  TBalizas balizas;
  VectorP<TRuta> rutas(4, 4, true);
  TRuta* actual = nullptr;
  std::string linea;
  while (std::getline(in, linea)) {
    kt_fuzz::SinError([&] {
      try {
        TMensajeNMEA m;
        TErrorPr error;
        if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) return;
        DString identidad, t2, t3, firmware;
        Lee_SNP_Galileo(m, identidad, t2, t3, firmware);
      } catch (const TErrorPr&) {
      }
      try {
        TMensajeNMEA m;
        TErrorPr error;
        if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) return;
        auto* b = new TBaliza(&balizas);
        try {
          Lee_WPR(m, *b);
        } catch (...) {
          delete b;
          throw;
        }
        balizas.Anyade(*b, -1, false);
      } catch (const TErrorPr&) {
      }
      try {
        TMensajeNMEA m;
        TErrorPr error;
        if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) return;
        Lee_RTS_Galileo(m, balizas, rutas, actual);
      } catch (const TErrorPr&) {
      }
    });
  }
  return 0;
}
