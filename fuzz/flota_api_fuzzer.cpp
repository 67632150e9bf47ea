// The fleet's part of an external-control "F" request: the input is the
// request body, answered by a fleet of three mobiles (the own one without
// a position, a named station with an altitude and message, one without an
// altitude). Seeds (fuzz/corpus/flota_api): the requests the external
// control sends.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/ControlFlota.hpp"

namespace {

TControlFlota* Flota() {
  static TControlFlota* flota = [] {
    auto* f = new TControlFlota(nullptr);
    TDatosGPSActual d;
    d.Posicion_Valida = true;
    d.Hora.Set_Ahora();
    d.Punto = TPuntoCoord(2.5, 41.5, 100.0f);
    d.Nombre = "N0CALL";
    d.Texto_GGAM = "hi";
    f->AnyadePuntos(2, d);
    d.Punto = TPuntoCoord(-3.1, 40.0, kSinAltitudGPS);
    d.Nombre = "EA1XYZ";
    f->AnyadePuntos(2, d);
    return f;
  }();
  return flota;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();
  Flota();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    DString respuesta;
    Flota()->MensajeKartovelAPI_F(texto.c_str(), respuesta);
  });
  return 0;
}
