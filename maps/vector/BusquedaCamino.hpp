// Route requests on the road networks of a vector map: the request record,
// the path search between two nodes (uniform cost, with road permissions,
// turn bans, an optional corridor around a coarse route, pruning of long
// trips and hard table limits) and the building of the route from its
// guidance table.
//
// The search's files: BusquedaCamino.cpp (the search), BusquedaLigera.cpp
// (its lean way), ListaAbierta (the open lists), MemoriaBusqueda (its
// tables), CorredorRuta (the corridor), BusquedaCaminoInternal.hpp (one
// search's state); ConstruyeRuta.cpp holds the requests and the building
// of the route.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/RedMapa.hpp"
#include "platform/Export.hpp"

class TCorredorRuta;
class TMonitorProc;
class TRuta;

// A route request, filled by the view or the routing thread.
struct KT_API TDadesCamiCurt {
  TPuntoCoord inicio;               // configured datum
  double rumbo = -1.0;              // [rad] at the start; -1.0 none
  double limite_inicio = 0.0;       // set to 30000.0 by the request
  TPuntoCoord destino;
  double limite_destino = 0.0;
  double reservado1 = 0.0;
  double umbral_fuera = 40.0;       // [m] off-road threshold
  int32_t limite_instrucciones = 20;
  TPuntoCoord inicio_red, destino_red;  // in the network's datum
  TMonitorProc* monitor = nullptr;
  int32_t reservado2 = 0;
  TPuntoCoord inicio_ajustado, destino_ajustado;  // on the network
  TRuta* ruta = nullptr;
  int32_t reservado3 = 0;
  DString error;
  uint8_t en_carretera = 0;  // 1: built from a network path; 0: straight
  uint8_t fin_fuera = 0;     // 1: an off-road destination point was added
};

// Frees the request's error text.
KT_API void Libera_Params_Routing(TDadesCamiCurt& datos);

// The figures of the last search of this thread (benchmarks and tests).
struct KT_API TEstadisticaBusqueda {
  int pasos = 0;
  int max_abiertos = 0;
  int max_registros = 0;
  bool limite_pasos = false;
};
KT_API const TEstadisticaBusqueda& Estadistica_Busqueda();

// The search from `inicio` to `destino`; on success the route gets a new
// guidance table (one record per node) and `coste` the total cost.
KT_API bool Busca_Camino(TRedMapa& red, int inicio, int destino, double rumbo, TRuta& ruta,
                         double& coste, TMonitorProc* monitor, TCorredorRuta* corredor,
                         DString& error, double factor);
// The search with its relaxed retry, then the route built from it.
KT_API bool Calcula_y_Construye(TRedMapa& red, TDadesCamiCurt& datos, int inicio, int destino,
                                TCorredorRuta* corredor, int modo);
// Both ends (nodes, or references on arcs) around one search.
KT_API bool Calcula_Camino(TRedMapa& red, TDadesCamiCurt& datos, int inicio,
                           const TReferenciaRed& ref_inicio, int destino,
                           const TReferenciaRed& ref_destino, TCorredorRuta* corredor, int modo);
// One network's request: snapping, the straight route when the road is
// farther than the other end, else the search. With `sin_referencia`, it
// is set to whether an end found no reference on the network.
KT_API bool Calcula_Ruta_Red(TRedMapa& red, TDadesCamiCurt& datos, double limite,
                             TRuta* ruta_gruesa, int modo, bool* sin_referencia = nullptr);
KT_API void Crea_Ruta_Directa(const TPuntoCoord& inicio, const TPuntoCoord& destino, TRuta& ruta);
KT_API void Construye_Ruta(TRedMapa& red, TDadesCamiCurt& datos, int modo);
KT_API void Crea_Puntos_Ruta(TRedMapa& red, TDadesCamiCurt& datos);
KT_API void Anyade_Tramo_Recto(TRuta& ruta, int i, int j);
