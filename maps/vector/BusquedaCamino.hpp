// Route requests on the road networks of a vector map: the request record,
// the path search between two nodes (uniform cost, with road permissions,
// turn bans, an optional corridor around a coarse route, pruning of long
// trips and hard table limits) and the building of the route from its
// guidance table.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/DString.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/vector/PolilineaCoords.hpp"
#include "maps/vector/RedMapa.hpp"
#include "platform/Export.hpp"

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

// A table limit of the search was reached.
class KT_API TXErrorLimitesCaminoCorto : public std::runtime_error {
 public:
  TXErrorLimitesCaminoCorto() : std::runtime_error("TXErrorLimitesCaminoCorto") {}
};

// The coarse route a detailed search keeps to: its path and one rectangle
// a segment.
class KT_API TCorredorRuta {
 public:
  TCorredorRuta(TRuta& ruta, double margen);
  void Calcula_Rectangulos(double margen);
  // The rectangle holding p, looked for from the hint; -1 when none.
  int Tramo_de_Punto(const TPuntoCoord& p, int pista) const;

  TPolilineaCoords polilinea;
  std::vector<TRectCoordf> rectangulos;
};

// One settled node of a search; `clave` and `longitud` (of the arc it was
// reached by) are filled along the path found.
struct KT_API TNodoBusqueda {
  TNodoBusqueda* padre = nullptr;
  int32_t nodo = -1;
  float g = 0.0f;
  uint32_t clave = 0;
  float longitud = 0.0f;
  int16_t corredor = -1;
  uint8_t hijos_cerrados = 0;
  uint8_t abiertos = 0;
  uint32_t indice = 0;  // the record's place in its search's table
  uint32_t arco = 0;    // the search's slot of the arc it was reached by
};

// The open list: smallest key value first, earlier insertion first among
// equal values; at most 10000 entries. An entry names an arc of the search
// and the record it leaves from.
//
// A search only ever puts in values no smaller than the last one taken
// out, so the list keeps them in buckets by the highest bit in which a
// value differs from that last one (a radix heap over the values' bits):
// taking out looks at one bucket and spreads it over lower ones. Entries
// of the last value wait in bucket 0 in their insertion order. Should a
// smaller value come (a negative length), the list becomes a binary heap
// for the rest of the search.
class KT_API TListaAbierta {
 public:
  static constexpr int kMaxEntradas = 10000;
  // The arc's nodes and index travel with it, so that taking it out reads
  // nothing else before the step needs it.
  struct Entrada {
    float valor;
    uint32_t arco;    // the search's arc slot
    int32_t destino;  // the node it enters
    int32_t desde;    // the node it leaves
    uint16_t padre;   // index of the record the arc leaves
    int16_t corredor;
    uint8_t indice;   // the arc's index on `desde`
    uint8_t unico;    // 1: the arc's entries are kept to one, this the first
  };
  void Inserta(const Entrada& e);
  bool Extrae(Entrada& e);
  void Vacia();
  int Numero() const { return numero_; }
  int Maximo() const { return maximo_; }
  // The entry likely to come out next (null when none): what a step may
  // fetch ahead. An entry put in before then may come out first instead.
  const Entrada* Proxima() const {
    if (numero_ == 0) return nullptr;
    if (heap_ || cabeza_ < cubos_[0].size())
      return &huecos_[cubos_[0][heap_ ? 0 : cabeza_].hueco];
    return &huecos_[minimos_hueco_[__builtin_ctzll(ocupados_)]];
  }

 private:
  // What the buckets move: the value and the slot where the entry waits
  // (a freed slot is taken again); the insertion order waits beside it.
  struct Clave {
    uint32_t valor;  // the value's bits, made to sort as unsigned numbers
    uint32_t hueco;
  };
  void Pasa_a_Heap();
  std::vector<Clave> cubos_[33];
  std::vector<Entrada> huecos_;
  std::vector<uint32_t> libres_;
  std::vector<uint32_t> ordenes_;  // by slot
  size_t cabeza_ = 0;       // next of bucket 0
  uint64_t ocupados_ = 0;   // bit i: bucket i (1..32) holds entries
  uint32_t minimos_[33] = {};  // the smallest value of each bucket holding entries
  uint32_t minimos_hueco_[33] = {};  // and the slot of an entry of that value
  uint32_t ultimo_ = 0;     // the last value taken out
  bool heap_ = false;       // a binary heap in cubos_[0] on (valor, orden)
  uint32_t orden_ = 0;
  int numero_ = 0;
  int maximo_ = 0;
};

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
// farther than the other end, else the search.
KT_API bool Calcula_Ruta_Red(TRedMapa& red, TDadesCamiCurt& datos, double limite,
                             TRuta* ruta_gruesa, int modo);
KT_API void Crea_Ruta_Directa(const TPuntoCoord& inicio, const TPuntoCoord& destino, TRuta& ruta);
KT_API void Construye_Ruta(TRedMapa& red, TDadesCamiCurt& datos, int modo);
KT_API void Crea_Puntos_Ruta(TRedMapa& red, TDadesCamiCurt& datos);
KT_API void Anyade_Tramo_Recto(TRuta& ruta, int i, int j);
