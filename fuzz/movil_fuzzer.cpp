// The per-fix update of a mobile fed from a receiver log: every GGA, RMC
// and GGAM sentence read is handed to a recording mobile (the GGAM texts
// become its message and attribute texts, so the attribute reader sees
// them too). Input: a receiver log.
//
// The settings a mobile writes (its odometer when it goes, the last
// position once a minute, the sending nick) are kept in memory only, set up
// once: each write went to the settings file (lock, whole file written,
// rename), which was most of what an input cost. Each input starts them
// from the same values, so that no input sees what the one before left.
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

namespace {

void Ajustes_Iniciales() {
  config_global.Total_Odometer = 0.0;
  config_global.LastGPSPosition = "";
  config_global.GPRS_Sending_Nick = "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();
  // Copies of variables built as not stored: same values, no settings file.
  config_global.Total_Odometer = TfloatConfig(0.0);
  config_global.LastGPSPosition = TstringConfig("");
  config_global.GPRS_Sending_Nick = TstringConfig("");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  Ajustes_Iniciales();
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
