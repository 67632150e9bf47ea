// The road route between two points that navigation to a waypoint follows:
// the route prepared for drawing, then computed on the road networks by the
// registered router as a slow task.
#include "base/DString.hpp"
#include "data/routes/EnrutadorRuta.hpp"
#include "data/routes/Ruta.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/BusquedaCamino.hpp"

namespace {

constexpr int kIconoError = 16;
constexpr int kAnchoRuta = 5;          // [pixels]
constexpr float kValorTramoRuta = 8.0f;  // legs' width on the ground [m]

// The task: the registered router when there is one, else the map set.
bool Tarea_Ruta(void* datos, DString& error, TMonitorProc* monitor) {
  auto& p = *static_cast<TVisor_Kartovel_Comun::TPeticionRuta*>(datos);
  bool ok = false;
  if (TEnrutadorRuta* enrutador = Enrutador_Ruta()) {
    ok = enrutador->Calcula_Ruta({*p.desde, p.valor, *p.hasta, p.margen_inicio, p.margen_fin}, *p.ruta, p.error);
  } else if (!p.mapas) {
    p.error = "Map not found in start position";
  } else {
    TDadesCamiCurt d;
    d.inicio = *p.desde;
    d.rumbo = p.valor;
    d.destino = *p.hasta;
    d.limite_inicio = p.margen_inicio;
    d.limite_destino = p.margen_fin;
    d.ruta = p.ruta;
    d.monitor = monitor;
    ok = p.mapas->Calcula_Ruta(d);
    p.error = d.error;
  }
  if (!ok) error = p.error;
  return ok;
}

}  // namespace

bool TVisor_Kartovel_Comun::Crea_Ruta_Routing(const TPuntoCoord& inicio, double valor, const TPuntoCoord& destino,
                                              TRuta& ruta) {
  // Copies first: the ends may be points of the route emptied here.
  TPuntoCoord desde = inicio, hasta = destino;
  ruta.Vacia();
  ruta.color = TColorIG(0xFF, 0xA5, 0x00).Word();
  ruta.ancho_linea = kAnchoRuta;
  ruta.valor_tramo = kValorTramoRuta;
  TPeticionRuta peticion;
  peticion.desde = &desde;
  peticion.valor = valor;
  peticion.hasta = &hasta;
  peticion.ruta = &ruta;
  peticion.mapas = datos ? &datos->charts : nullptr;
  return BuscaTramoVectorial_Thr(peticion);
}

bool TVisor_Kartovel_Comun::BuscaTramoVectorial_Thr(TPeticionRuta& peticion) {
  DString error;
  if (Ejecuta_Proceso_Lento(Tarea_Ruta, &peticion, error, Idioma_GPS[1], "Calculating Route...")) return true;
  if (datos) datos->MessageBoxGPS(error.c_str(), Idioma_GPS[1], kIconoError);
  return false;
}
