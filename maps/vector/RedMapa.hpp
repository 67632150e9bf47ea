// Road networks of a fast vector map: numbered nodes whose packed records
// lie in zlib-compressed cells of the map file, read when a lookup needs
// them and unloaded again in least-recently-used order.
//
// Network section (little-endian):
//   uint32 magic 0xff894512, int32 version (<= 2), int32 network count (1, 2),
//   the detailed network, the coarse one (count 2), and from version 2 an
//   int32 extension size and that many bytes.
// Network: char format '4'..'7', int32 node count, int32 data size, int32
//   cell count, char reserved; '5'+: double point tolerance [degrees], int32
//   reserved; '6'+: int32 reserved; the cell table (40 bytes a cell, 52 in
//   format '7', TCeldaNodos::Registro) and the compressed blocks.
// Decoded block of a cell: the node records first..last back to back, then
//   (format '7') the arc-type table and the coordinate low bytes.
//
// Node record: uint32 header H (bits 0-13 x code, 14-27 y code, 28-30 arc
// count n, 31 compact flag), then n arcs: full (16 bytes: int32 target,
// uint32 reference, float length [m], uint32 attribute word) or compact
// (uint32: bits 0-17 signed target offset, 18-29 arc-type index, 30
// classified flag). Arc-type entry: W0 (bits 0-3 speed class, 4-6 kind, 7
// main road, 8-31 key) and W1 (0-15 length mantissa, 16-17 exponent, 18
// open, 19 flag copied into bit 28 of the attribute word).
//
// Locking: one recursive lock per network (Bloqueo) over cell loads,
// unloads, lookups and the temporary nodes. Cell loads also hold the lock of
// the map's file while they seek and read. A cell load queues the cells
// around it to be decoded ahead on worker threads (AnticipoCeldas.hpp),
// which read the file under its lock and never take the network's. Users that keep record pointers
// across lookups (the path search, the snapping, the address index) hold the
// network's lock for their whole operation.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TAnticipoCeldas;
class TFicheroThreaded;
class TMonitorProc;
class TPolilineaCoords;
class TRedMapa;
class TRuta;
struct TAsaRed;

// Ids of the temporary start and destination nodes of one path search.
constexpr int kNodoTemporalInicio = -510;
constexpr int kNodoTemporalDestino = -511;

// Magic number of the network section.
constexpr uint32_t kMagicRedes = 0xff894512u;

// Arc-type table of a cell (or the temporary one): 8-byte entries.
struct TTablaTiposArco {
  const uint8_t* datos = nullptr;
  int num = 0;
  // W0 and W1 of entry i; 0 when the index is outside the table.
  uint32_t W0(int i) const;
  uint32_t W1(int i) const;
  bool Contiene(int i) const { return datos && i >= 0 && i < num; }
};

// A position snapped onto an arc of a network.
struct KT_API TReferenciaRed {
  int32_t clave = -1;        // key of the arc holding the point
  float posicion = -1.0f;    // vertex index on the arc's polyline, + 0.5 inside a segment
  TPuntoCoord punto;         // the nearest point of the arc
  int32_t desde = -1;        // node whose arc it is; -1: the position snapped to a node
  int32_t hasta = -1;        // that arc's target
};

// One cell of a network.
class KT_API TCeldaNodos {
 public:
  // The cell's record of the file (40 bytes in formats '4'-'6', 52 in '7';
  // the last three fields are 0 outside format '7').
  struct Registro {
    float min_x, min_y, max_x, max_y;  // [degrees] x longitude, y latitude
    int32_t primer_nodo;
    int32_t ultimo_nodo;
    int32_t tam_bloque;      // bytes of the decoded block
    int32_t tam_comprimido;  // bytes of the zlib block in the file
    int64_t pos_bloque;      // absolute file position of the zlib block
    int32_t num_tipos;       // arc-type entries
    int32_t ofs_tipos;       // offset of the arc-type table in the block, 0 none
    int32_t ofs_bajos;       // offset of the coordinate low bytes, 0 none
  };

  TCeldaNodos() = default;
  TCeldaNodos(const TCeldaNodos&) = delete;
  TCeldaNodos& operator=(const TCeldaNodos&) = delete;

  int Num_Nodos() const { return registro.ultimo_nodo - registro.primer_nodo + 1; }
  bool Contiene_Nodo(int id) const {
    return id >= registro.primer_nodo && id <= registro.ultimo_nodo;
  }
  bool Cargada() const { return bloque != nullptr; }
  // Frees the decoded block, the node pointers and the coordinates.
  void Descarga();
  // Frees the settled flags.
  void Limpia_Marcas();

  Registro registro{};
  uint32_t sello = 0xffffffffu;  // use stamp; -1 never used
  std::unique_ptr<uint8_t[]> bloque;
  std::unique_ptr<const uint8_t*[]> nodos;   // one record pointer per node
  std::unique_ptr<float[]> coords;           // longitude, latitude per node
  TTablaTiposArco tipos;                     // into the block
  const uint8_t* bajos = nullptr;            // into the block, 2 per node
  std::unique_ptr<uint8_t[]> cerrados_nodo;  // one bit per node
  std::unique_ptr<uint8_t[]> cerrados_arco;  // one byte per node, bit i = arc i
  int cargas = 0;                            // loads since the last Limpia_Marcas
  // The arc-type table by key: (key, index of its first entry), sorted;
  // made on the first speed asked of a loaded cell, gone with the block.
  std::vector<std::pair<uint32_t, int32_t>> tipos_por_clave;
};

// The view of one node: its record, id, arc-type table and network.
// Accessors take an arc index 0 .. Num_Arcos() - 1.
class KT_API TCursorNodo {
 public:
  // Fills the cursor through TRedMapa::Registro_Nodo; false (and an empty
  // cursor) when the node has no record.
  bool Carga(TRedMapa& red_, int id);
  // The same for a caller that holds the network's lock.
  bool Carga_Tomado(TRedMapa& red_, int id);
  bool Valido() const { return registro != nullptr; }

  int Num_Arcos() const;
  bool Compacto() const { return registro && (Palabra(0) >> 31) != 0; }
  int Destino(int i) const;
  int Clave(int i) const;
  float Longitud(int i) const;  // [m]
  int Clase(int i) const;
  int Tipo(int i) const;
  // Turn value for entering arc j from arc i of the same node: 0 forbidden,
  // 1 keep to a lane, 2 natural continuation, 3 permitted.
  int Giro(int i, int j) const;
  int Barrera(int i) const;
  bool Principal(int i) const;
  bool Abierto(int i) const;
  // The attribute word (built for a compact arc).
  uint32_t Atributos(int i) const;

  const uint8_t* registro = nullptr;
  int nodo = -1;
  TTablaTiposArco tabla;
  TRedMapa* red = nullptr;
  bool formato7 = false;

 private:
  // The little-endian word at `offset` of the record (inline: the path
  // search reads it for every arc it looks at).
  uint32_t Palabra(int offset) const {
    const uint8_t* p = registro + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  // Index of arc i's arc-type entry; -1 when it has none.
  int Indice_Tipo(int i) const;
};

// Base of road networks.
class KT_API TDataRed {
 public:
  virtual ~TDataRed();
};

class KT_API TRedMapa : public TDataRed {
 public:
  // Room of the temporary nodes.
  static constexpr int kArcosInicio = 2;
  static constexpr int kArcosCopia = 7;
  static constexpr int kTiposTemporales = 30;
  static constexpr int kCopias = 4;

  explicit TRedMapa(bool cierra_arcos_);
  ~TRedMapa() override;
  TRedMapa(const TRedMapa&) = delete;
  TRedMapa& operator=(const TRedMapa&) = delete;

  // The arc's shape from p1 to p2, taken from the map's tiles; false here.
  virtual bool Obten_Geometria_Arco(int& clave, float posicion, const TPuntoCoord& p1,
                                    const TPuntoCoord& p2, TPolilineaCoords& poli);
  // A point of the arc nearer than `mejor` (squared degrees); false here.
  virtual bool Punto_Cercano_Arco(int clave, const TPuntoCoord& p1, const TPuntoCoord& p2,
                                  const TPuntoCoord& q, double& mejor, float& posicion,
                                  TPuntoCoord& cercano);

  // Reads one network at the file's position; false for a bad network
  // (nothing of it is kept then).
  bool Lee(TFicheroThreaded& f, bool perezoso, int datum_, TMonitorProc* monitor);
  // Frees every cell and array; counts 0, speed unit 2.0, no file.
  void Vacia();

  bool Tiene_Nodos() const { return num_nodos > 1; }
  void Descarga_Celdas();
  // The node's record with its arc-type table; null when the id names
  // nothing or its cell cannot be loaded.
  const uint8_t* Registro_Nodo(int id, TTablaTiposArco& tabla);
  // The node's longitude and latitude [degrees]; null as Registro_Nodo.
  const float* Coordenadas_Nodo(int id);
  // The same as a position; the empty position when the node has none.
  TPuntoCoord Punto_Nodo(int id);
  int Celda_de_Nodo(int id);
  int Celda_de_Punto(float x, float y) const;
  // [m/s]; 60 km/h on a temporary node; -1.0 when no arc-type entry has the key.
  double Velocidad_Arco(int id, int clave);
  int Busca_Arco_Entre(int a, int b);

  // Settled flags of the path search.
  bool Esta_Cerrado(int nodo, int desde, int arco);
  void Fija_Cerrado(int nodo, int desde, int arco);
  void Limpia_Marcas();

  // The lookups above for a caller that already holds Bloqueo() (the path
  // search holds it from start to end): the same answers without taking
  // the recursive lock again on every step.
  const uint8_t* Registro_Nodo_Tomado(int id, TTablaTiposArco& tabla);
  TPuntoCoord Punto_Nodo_Tomado(int id);
  int Celda_de_Nodo_Tomado(int id);
  bool Esta_Cerrado_Tomado(int nodo, int desde, int arco);
  void Fija_Cerrado_Tomado(int nodo, int desde, int arco);

  // Cell loading (callers hold Bloqueo()).
  bool Carga_Celda(int indice);
  void Libera_Celda_Antigua();
  // Stops the decoding ahead and drops what it decoded: before the map's
  // file is closed. Loads after it start it again.
  void Para_Anticipo();
  // Cells loaded from blocks decoded ahead, since the network was read.
  int Celdas_Anticipadas() const;
  // The cells decoded ahead when cell i is loaded (caller holds
  // Bloqueo()), nearest first: the unloaded ones nearest to it or, while a
  // search runs, to the search's start.
  std::vector<int> Celdas_A_Anticipar(int i) const;
  // The point a path search grows from while it runs (caller holds
  // Bloqueo(); null when it ends): the cells decoded ahead are then the
  // unloaded ones nearest to it, those the search reaches next.
  void Pon_Centro_Busqueda(const TPuntoCoord* centro);
  // The point set, false when none is.
  bool Centro_Busqueda(TPuntoCoord& centro) const;
  // Whether cell i is being decoded ahead or waits decoded, not loaded yet.
  bool Celda_Pedida(int i) const;

  // Temporary nodes. Pon_* copy a full record (header word with the arc
  // count, then 16 bytes an arc) into the storage; false when it has more
  // arcs than the room. Copies 0-3 shadow the real node of their id.
  bool Pon_Nodo_Inicio(const float coords_[2], const uint8_t* registro, int bytes);
  void Pon_Nodo_Destino(const float coords_[2]);
  bool Pon_Copia(int k, int id, const float coords_[2], const uint8_t* registro, int bytes);
  // Appends an entry to the temporary arc-type table; its index or -1 when full.
  int Anyade_Tipo_Temporal(uint32_t w0, uint32_t w1);
  void Borra_Nodos_Temporales();
  TPolilineaCoords& Polilinea_Temporal(int k);

  // --- snapping and temporary nodes (RedMapaReferencias.cpp) ---
  // Snaps pos onto the network within `limite` (squared degrees): a node
  // with arcs of the cell holding pos (nodo; -1 none), and unless only
  // nodes are asked, a nearer point on one of their arcs (ref, nodo -1).
  // nodo carries in a node found before (or -1). False when nothing lies
  // within the limit, no cell holds pos or the network has under 2 nodes.
  bool Busca_Referencia(const TPuntoCoord& pos, double limite, bool solo_nodos, int& nodo,
                        TReferenciaRed& ref);
  // Splits the arcs under the start (node -1: -510 becomes the start) and
  // the destination (node -1: -511) by temporary nodes; a start heading
  // [rad] of -0.001 or more leaves only the half that follows it when the
  // two halves differ by more than a right angle.
  void Crea_Nodos_Temporales(int& inicio, const TReferenciaRed& ref_inicio, double rumbo,
                             int& destino, const TReferenciaRed& ref_destino);
  // The vertices of poli nearest p1 and p2 (first, last; exchanged with
  // `invertido` set when p2 comes first); false when an end has none.
  bool Vertices_de_Extremos(const TPolilineaCoords& poli, const TPuntoCoord& p1,
                            const TPuntoCoord& p2, int& primero, int& ultimo,
                            bool& invertido) const;
  // A point of vertices i1..i2 of poli nearer q than `mejor` (squared
  // degrees, lowered): a vertex (posicion its index) or else the foot on a
  // segment (posicion end index + 0.5). False when none.
  bool Punto_Cercano_Polilinea(const TPolilineaCoords& poli, int i1, int i2, const TPuntoCoord& q,
                               double& mejor, TPuntoCoord& cercano, float& posicion) const;
  // The handle guidance tables keep; cleared when the network is destroyed.
  const std::shared_ptr<TAsaRed>& Asa() const { return asa_; }
  // Whether the id names a temporary node (start, destination or a copy in
  // a real node's place).
  bool Es_Temporal(int id) const { return Temporal(id) != nullptr; }
  // Whether copies of real nodes stand in for them now.
  bool Hay_Copias() const;

  TCriticalSectionQOR& Bloqueo() const { return bloqueo_; }
  int Num_Celdas() const { return celdas.Numero(); }
  TCeldaNodos& Celda(int i) { return celdas[i]; }
  bool Perezosa() const { return fichero != nullptr; }

  bool cierra_arcos;
  bool formato7 = false;
  char formato = 0;
  int32_t num_nodos = 0;
  double unidad_velocidad = 2.0;   // [m/s per speed class]
  double tolerancia = 4.5e-06;     // [degrees]
  double tolerancia2 = 2.025e-11;  // [square degrees]
  int datum = -1;
  VectorP<TCeldaNodos> celdas;
  TFicheroThreaded* fichero = nullptr;  // not owned; null when all is loaded
  uint32_t contador_uso = 1;
  int32_t celdas_cargadas = 0;
  int64_t lecturas_celdas = 0;  // cells loaded (read or taken decoded) since the network was read
  // Loaded cells kept before the least recently touched one is freed: 31
  // on the handheld, here as many as a quarter of the memory available
  // holds (every cell when they all fit), set when the network is read.
  int32_t max_celdas_cargadas = kMinCeldasCargadas;
  static constexpr int32_t kMinCeldasCargadas = 31;
  // The cells kept of `num_celdas` cells holding `bytes` decoded in all,
  // within `presupuesto` bytes.
  static int32_t Celdas_En_Memoria(int64_t bytes, int32_t num_celdas, int64_t presupuesto);
  int32_t ultima_usada = -1;
  int32_t ultima_encontrada = -1;
  int clave_inicio = -1;
  int clave_destino = -1;
  uint32_t generacion = 0;  // counts the times the network was emptied

 private:
  struct TNodoTemporal;
  // Reads, inflates and indexes the block of c (its record set) from f.
  static bool Lee_Celda(TFicheroThreaded& f, bool formato7, TCeldaNodos& c);
  static bool Indexa_Celda(bool formato7, TCeldaNodos& c);
  static void Decodifica_Coordenadas(TCeldaNodos& c);
  // Queues the unloaded cells nearest to cell i to be decoded ahead.
  void Anticipa_Vecinas(int i);
  static constexpr size_t kVecinasAnticipadas = 4;
  const TNodoTemporal* Temporal(int id) const;
  uint8_t* Bytes_Cerrados_Arco(TCeldaNodos& c);
  uint8_t* Bits_Cerrados_Nodo(TCeldaNodos& c);

  std::unique_ptr<TNodoTemporal[]> temporales_;  // start, destination, 4 copies
  std::unique_ptr<uint8_t[]> tipos_temporales_;
  int num_tipos_temporales_ = 0;
  std::unique_ptr<TPolilineaCoords[]> polilineas_;
  std::shared_ptr<TAsaRed> asa_;
  std::unique_ptr<TAnticipoCeldas> anticipo_;  // made on the first cell load
  bool anticipa_ = false;                      // a lazily read network decodes ahead
  bool hay_centro_ = false;                    // a search runs, from centro_
  TPuntoCoord centro_;
  int anticipadas_ = 0;
  mutable TCriticalSectionQOR bloqueo_;
};

// The initial bearing [rad] over 20 m, road name and layer code of arc j of
// the cursor's node, from the map's geometry; a straight line (no name,
// layer 0) when the map gives none.
KT_API void Geometria_Arco(TCursorNodo& nodo, int j, double& rumbo, DString& nombre, int& capa);

// The map's pair of networks: the detailed one every search uses and an
// optional coarse one of main roads.
class KT_API TRedesMapa {
 public:
  // Takes both networks (the coarse one may be null).
  TRedesMapa(TRedMapa* detallada_, TRedMapa* gruesa_);
  virtual ~TRedesMapa();
  TRedesMapa(const TRedesMapa&) = delete;
  TRedesMapa& operator=(const TRedesMapa&) = delete;

  // Reads the network section at the file's position; the monitor gets each
  // network's cell count as its range. False for a bad section.
  virtual bool Lee(TFicheroThreaded& f, bool perezoso, int datum, TMonitorProc* monitor);
  // Bytes held: 88 a cell.
  int Memoria() const;

  // Turns route points 0..limite of a route built on `red` into guidance
  // (road names, leg geometry, manoeuvres, icons and prompts); `limite` may
  // grow inside a roundabout and shrinks by the points dropped. Only tries
  // the network's lock: false, nothing changed, while another thread
  // searches on it.
  static bool Genera_Instrucciones(TRedMapa& red, TRuta& ruta, int& limite);

  TRedMapa* detallada;
  TRedMapa* gruesa;
  int num_redes = 0;
};

// Manoeuvre code at node n reached from p, leaving for x (RedesMapaInstrucciones.cpp).
KT_API int Calcula_Maniobra(TRedMapa& red, int n, int p, int x, bool anterior_en_rotonda,
                            bool en_rotonda);
// The turn [degrees, 0..180] from course a to course b [rad]; `derecha`
// (optional) takes whether it turns right.
KT_API double Angulo_Giro(double a, double b, bool* derecha = nullptr);
KT_API void Numera_Salidas_Rotonda(TRuta& ruta, int primero, int ultimo);
KT_API void Quita_Puntos_Sin_Maniobra(TRuta& ruta, int primero, int& ultimo);
KT_API void Asigna_Iconos_y_Avisos(TRuta& ruta, int primero, int ultimo);
// The view's extension of a route's guidance while it is driven: when
// `posicion` (point index as a real) is within 5 points of the first point
// without guidance, points up to posicion + 10 get theirs. Nothing when the
// route has no table, its network is gone or a search holds it.
KT_API bool Extiende_Instrucciones(TRuta& ruta, double posicion);
