// The set of open maps: the document's "Charts" element. It keeps every
// open map twice: the open list, in load order, owns them and its last
// entry is the primary map (the one the view's coordinates and scale are
// based on); the shown list does not own them and gives the drawing order,
// most detailed (largest pixels per metre) first.
//
// The set makes room for a new map within "Num_Max_Mapas" and the memory
// budget, asks before closing a modified map, reorders maps, finds the map
// that answers for a position and draws every shown map.
//
// User-interface thread only; the set takes no lock.
#pragma once

#include <cstdint>

#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
// The owning map lists delete their maps: the map type is complete here.
#include "maps/raster/Mapa.hpp"
#include "platform/Export.hpp"

class TGeoCode;

class IDCcoord;
class IDC_Kartovel;
class TCapaPolilineas;
class TMapaVectorialBase;
struct TDadesCamiCurt;
class TPuntoCoord;
class TRelieves;

// Fields of the set's property list.
enum : int {
  CAMPO_CHARTS_NUMERO = 2101,     // open maps
  CAMPO_CHARTS_PROYECCION = 812,  // the primary map's projection
  CAMPO_CHARTS_MEMORIA = 807,     // memory of the open maps [MB]
  CAMPO_CHARTS_RASTER = 823,      // own raster and elevation tiles [MB]
  CAMPO_CHARTS_CELDAS = 824,      // raster cell cache [MB]
  CAMPO_CHARTS_ECW = 829,         // the ECW library's cache [MB]
  CAMPO_CHARTS_CACHE = 831,       // the document's answer
  CAMPO_CHARTS_MAX_CELDAS = 832,  // "Maximum_MegaRAM_Cache_Maps_v25" [MB]
  CAMPO_CHARTS_VECTORIAL = 838,   // fast vector maps' cell cache [MB]
};

// The transparent colour of maps drawn over others when a map has none.
inline constexpr int32_t kColorTransparenteDefecto = 8995607;  // 0x894317

class KT_API TCjtoCharts : public TElementoGPS {
 public:
  // Named "Charts", type 25, shown; no maps, no relief set.
  explicit TCjtoCharts(TElementoGPS* padre);
  // Empties the shown list, deletes every open map.
  ~TCjtoCharts() override;
  TCjtoCharts(const TCjtoCharts&) = delete;
  TCjtoCharts& operator=(const TCjtoCharts&) = delete;

  // --- element operations ---
  // Deletes every map (no question), then mirrors the reliefs again.
  void Vacia() override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico,
                                bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  // The shown maps, in shown order.
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  // Moves a shown map by `pasos` places; with 0, whether there is any
  // order to change (two or more maps shown).
  bool Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos) override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override;
  int PuedeCopiarCortarPegarBorrar() override { return 4; }
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  // 829: the ECW cache [MB] into "Max_ECW_Cache" [bytes]; 832: the cell
  // cache limit [MB] into "Maximum_MegaRAM_Cache_Maps_v25".
  void Modifica_Campo_Global(TEnumCampo campo, const char* texto, double valor) override;

  // --- membership and order ---
  // Adds a map (taken over) after making room. Load mode, low two bits:
  // 1 loads the content and fails with it, 2 loads it without failing,
  // 0 and 3 load nothing. False (map not taken) when a save question was
  // cancelled or the load failed.
  bool Anyade_Mapa(TMapa* mapa, int modo, DString& error, unsigned char& falta_fichero,
                   TMonitorProc* monitor);
  // Closes maps until "Num_Max_Mapas" and the memory budget leave room for
  // `bytes` more; maps sharing a kind bit with `tipos` go first. False when
  // the user cancelled a save question.
  bool Libera_Espacio_Mapas(int64_t bytes, uint32_t tipos);
  // Closes one map after offering to save it; false when cancelled.
  bool Cierra_Mapa(TMapa* mapa);
  // Deletes every map but the last without asking, and empties that one
  // in place as the placeholder named by "Mapas" line 143.
  void Cierra_Todos();
  TMapa* Mapa_Primario() const;
  TMapa* Primer_Mapa_Visible() const;
  void Pasa_a_Primario(TMapa* mapa);
  void Envia_Delante(TMapa* mapa);
  void Envia_Atras(TMapa* mapa);
  void Alterna_Mapa();
  // Index of the first open map sharing a kind bit with `tipos`, or -1.
  int Busca_Tipo(uint32_t tipos) const;
  // Mirrors the document's reliefs into the shown list (with a relief set
  // and "Dems_as_Maps" on).
  void Sincroniza_Relieves();

  // --- queries ---
  TMapa* Busca_Mapa_Nombre(const TStringNomFitx& nombre) const;
  // The shown map for a position: transparent and vector maps first.
  TMapa* Busca_Mapa_En(const TPuntoCoord& c, int nivel) const;
  // The vector map with a road network under c, or null: where a route
  // from c is computed.
  TMapaVectorialBase* Busca_Mapa_Routing(const TPuntoCoord& c) const;
  // The route of the request on the map with a network at its start; false
  // with "Map not found in start position" when there is none.
  bool Calcula_Ruta(TDadesCamiCurt& datos) const;
  void Categorias_POIS(const TPuntoCoord& c, VectorP<TCapaPolilineas>& lista) const;
  void POIS_Proximos(const TPuntoCoord& c, int capa, VectorP<TGeoCode>& lista) const;
  bool Coords_a_Geocode(const TPuntoCoord& c, TGeoCode& geocode, int precision) const;
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado, int maximo,
                        DString& letras) const;
  bool HayMapasGeocodes() const;
  bool Hay_Mapa_Vectorial() const;
  bool Hay_Mapa_Routing() const;
  bool Ninguno_Marcado() const;
  bool Hay_Imagen_Visible() const;
  // No map open; one map: its own emptiness; two or more: false.
  bool Vacio() const;
  // The primary map's pixels per metre; 1.0 without maps.
  double Escala_Primario() const;
  // [bytes]
  int64_t Memoria_Total() const;
  // The shown maps with the shown bit, a hipermap replaced by its map layers.
  void Lista_Mapas_Visibles(VectorP<TMapa>& lista) const;
  int Numero_Mapas_Visibles() const;
  void Quita_Transparencias();
  void Transparencia_50(TMapa* mapa);
  int Numero_Abiertos() const { return abiertos.Numero(); }

  // --- drawing ---
  // Draws every visible map, least detailed first, images before vector
  // maps. `borrar` clears the view first; `progreso` lets image viewers
  // draw their loading indicators.
  void Pinta(IDCcoord& dc, bool borrar, bool progreso, TMonitorProc* monitor);
  // Stores in each open map its screen rotation for the view turned to
  // `angulo` [rad]; false, sin_giro -1.0, when the turn is under 0.001 rad.
  bool Ajusta_Giro(double angulo, double& negado, double& sin_giro, IDC_Kartovel& dc);

  VectorP<TMapa> abiertos{5, 5, true};    // load order; the last is primary
  VectorP<TMapa> mostrados{5, 5, false};  // drawing order, most detailed first
  TRelieves* relieves = nullptr;          // the document's relief set, not owned

 private:
  int Indice_Abierto(const TMapa* mapa) const;
  int Indice_Mostrado(const TMapa* mapa) const;
  // Removes the map from both lists and deletes it.
  void Elimina(TMapa* mapa);
  // Offers to save, then removes and deletes; false when cancelled.
  bool Cierra_Preguntando(TMapa* mapa);
  void Mueve_Mostrado(int desde, int hasta);
};
