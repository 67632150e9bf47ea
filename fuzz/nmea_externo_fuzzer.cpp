// NMEA sentences handed to the main view by external control
// (LeeNuevoPunto_NMEA): each line of the input is one sentence, fed in
// order to a view over a document without maps, so consecutive sentences
// see the previous one's identifier and the mobiles they create. Input: a
// receiver log.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelComun.hpp"
#include "graphics/context/IDC_Kartovel.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();
  config_global.GravarTrack_MovingMap = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    IDC_Kartovel dc;
    TDatos_Kartovel_Quivet doc(nullptr);
    TVisor_Kartovel_Comun visor(dc);
    visor.datos = &doc;
    doc.visor = &visor;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) { visor.LeeNuevoPunto_NMEA(l.c_str()); });
    doc.visor = nullptr;
  });
  return 0;
}
