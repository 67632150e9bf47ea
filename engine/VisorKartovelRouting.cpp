// The road route between two points that navigation to a waypoint follows:
// the route prepared for drawing, then computed on the road networks by the
// registered router as a slow task.
#include "base/DString.hpp"
#include "data/routes/EnrutadorRuta.hpp"
#include "data/routes/Ruta.hpp"
#include "engine/DatosKartovel.hpp"
#include "engine/IdiomaGPS.hpp"
#include "engine/ProcesosLentos.hpp"
#include "engine/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

constexpr int kIconoError = 16;
constexpr int kAnchoRuta = 5;          // [pixels]
constexpr float kValorTramoRuta = 8.0f;  // legs' width on the ground [m]

bool Tarea_Ruta(void* datos, DString& error, TMonitorProc*) {
  auto& p = *static_cast<TVisor_Kartovel_Comun::TPeticionRuta*>(datos);
  TEnrutadorRuta* enrutador = Enrutador_Ruta();
  if (!enrutador) {
    p.error = "No road network to route on";
  } else if (enrutador->Calcula_Ruta(*p.desde, *p.hasta, *p.ruta, p.error)) {
    return true;
  }
  error = p.error;
  return false;
}

}  // namespace

bool TVisor_Kartovel_Comun::Crea_Ruta_Routing(const TPuntoCoord& inicio, double valor, const TPuntoCoord& destino,
                                              TRuta& ruta) {
  ruta.Vacia();
  ruta.color = TColorIG(0xFF, 0xA5, 0x00).Word();
  ruta.ancho_linea = kAnchoRuta;
  ruta.valor_tramo = kValorTramoRuta;
  TPuntoCoord desde = inicio, hasta = destino;
  TPeticionRuta peticion;
  peticion.desde = &desde;
  peticion.valor = valor;
  peticion.hasta = &hasta;
  peticion.ruta = &ruta;
  return BuscaTramoVectorial_Thr(peticion);
}

bool TVisor_Kartovel_Comun::BuscaTramoVectorial_Thr(TPeticionRuta& peticion) {
  DString error;
  if (Ejecuta_Proceso_Lento(Tarea_Ruta, &peticion, error, Idioma_GPS[1], "Calculating Route...")) return true;
  if (datos) datos->MessageBoxGPS(error.c_str(), Idioma_GPS[1], kIconoError);
  return false;
}
