// What the device communication code gives routes: the hint text of a
// route leg (the Garmin leg text). Registered when the engine library
// loads, withdrawn when it unloads.
#include "data/routes/ServiciosRuta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace {

class TServiciosRutaGPS : public TServiciosRuta {
public:
  TServiciosRutaGPS() { Registra_Servicios_Ruta(this); }
  ~TServiciosRutaGPS() override {
    TServiciosRuta* registrado = Registra_Servicios_Ruta(nullptr);
    if (registrado != this) Registra_Servicios_Ruta(registrado);
  }
  void Texto_Tramo_Ruta(const TBaliza& punto, const TBaliza& siguiente, DString& texto) override {
    ::Texto_Tramo_Ruta(punto.pos, siguiente.pos, texto);
  }
};

TServiciosRutaGPS servicios_ruta_gps;

}  // namespace
