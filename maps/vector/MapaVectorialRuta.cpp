// The route request of a vector map: the coarse network first for long
// trips, whose route becomes the corridor of the detailed search.
#include <memory>

#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "maps/vector/RedMapa.hpp"

namespace {
constexpr double kLimiteGruesa = 0.01;
constexpr double kLimiteDetallada = 0.07213197546412525;
}  // namespace

bool TMapaVectorialBase::Calcula_Ruta(TDadesCamiCurt& datos, TMapaVectorialBase* destino) {
  TRedesMapa* redes = Redes();
  datos.limite_inicio = 30000.0;
  datos.limite_destino = 30000.0;
  if (destino != this || !redes || !redes->detallada) return false;
  TRedMapa& detallada = *redes->detallada;
  datos.inicio_red = datos.inicio;
  datos.destino_red = datos.destino;
  const int configurado = config_global.Datum;
  if (detallada.datum != configurado) {
    datos.inicio_red.Convierte_Datum(configurado, detallada.datum);
    datos.destino_red.Convierte_Datum(configurado, detallada.datum);
    datos.error = "Datum error: Datum should be configured to WGS84 for routing";
    return false;
  }
  const double D = datos.inicio_red.Distancia(datos.destino_red, DIST_ESFERA2);
  TMonitorProc* monitor = datos.monitor;
  std::unique_ptr<TRuta> gruesa;
  bool paso_grueso = false;
  if (redes->gruesa && redes->gruesa->Tiene_Nodos() && D > 1000.0) {
    paso_grueso = true;
    std::unique_ptr<TMonitorProcHijo> hijo;
    if (monitor) {
      monitor->Pon_Total(1000);
      monitor->Pon_Pos(0);
      hijo = std::make_unique<TMonitorProcHijo>(monitor, 500);
      datos.monitor = hijo.get();
    }
    gruesa = std::make_unique<TRuta>();
    TRuta* propia = datos.ruta;
    datos.ruta = gruesa.get();
    bool sin_referencia = false;
    const bool ok =
        Calcula_Ruta_Red(*redes->gruesa, datos, kLimiteGruesa, nullptr, 2, &sin_referencia);
    // Its cells are unloaded unless the network keeps them all in the
    // memory available: then the next request (a re-route while driving)
    // finds them decoded.
    if (redes->gruesa->max_celdas_cargadas < redes->gruesa->Num_Celdas())
      redes->gruesa->Descarga_Celdas();
    datos.ruta = propia;
    hijo.reset();
    datos.monitor = monitor;
    if (!ok && sin_referencia) {
      // An end beyond the coarse network (a town's edge past its last main
      // road): the detailed network is searched without a corridor, so
      // that a path that exists is found.
      gruesa.reset();
      datos.error = DString();
    } else if (!ok) {
      datos.error << " KO red1";
      return false;
    }
  }
  std::unique_ptr<TMonitorProcHijo> hijo;
  if (monitor && paso_grueso) {
    hijo = std::make_unique<TMonitorProcHijo>(monitor, 500);
    datos.monitor = hijo.get();
  }
  const bool ok = Calcula_Ruta_Red(detallada, datos, kLimiteDetallada, gruesa.get(), 0);
  hijo.reset();
  datos.monitor = monitor;
  return ok;
}
