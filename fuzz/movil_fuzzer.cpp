// The per-fix update of a mobile fed from a receiver log: every GGA, RMC
// and GGAM sentence read is handed to a recording mobile (the GGAM texts
// become its message and attribute texts, so the attribute reader sees
// them too). Input: a receiver log.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TVolGPS track(nullptr);
    TDatosMovilMovingMap movil(nullptr, nullptr);
    movil.Activate(0, &track);
    TConfigPuerto puerto(config_global);
    puerto.datum = 0;
    TDatosGPSActual d;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) {
      TMensajeNMEA m;
      TErrorPr e;
      if (!m.Lee_Mensaje_NMEA(l.c_str(), e)) return;
      const DString id = m.Identificador;
      if (id != "GGA" && id != "RMC" && id != "GGAM") return;
      if (!Lector_NMEA(id.c_str())(m, d, puerto)) return;
      if (id == "GGAM") {
        d.Texto_Evento = d.Texto2_GGAM;
        movil.identificador = d.Nombre;
      }
      movil.Anyade(true, d);
    });
  });
  return 0;
}
