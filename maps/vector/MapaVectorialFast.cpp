/*
 * Opens a tiled vector map file and answers position, address and feature queries on it. Lee_Mapa
 * walks the file once in stored order, loading the small sections and, for the levels, just their
 * offsets and headers. The position queries work on the first level: they turn a position into a
 * tile index, obtain the tile from the shared cell cache and project its points back to
 * coordinates. They therefore need a successful full read beforehand and a file that stays open. A
 * static initializer registers the factory, so maps can be created without an explicit set-up
 * call.
 */
#include "maps/vector/MapaVectorialFast.hpp"

#include <cstring>
#include <new>

#include "base/ErrorQOR.hpp"
#include "base/IdiomaDef.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "base/vector2D.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/IndiceGeocodes.hpp"
#include "maps/vector/RedMapaMPVF.hpp"

namespace {

constexpr int kVersionMinima = 4;
constexpr int kVersionMaxima = 14;
const char kErrorLectura[] = "Error reading the mpvf file";

// Bounded reads of the header: every count and length is checked against
// what is left of the file.
class Lector {
 public:
  explicit Lector(TFicheroThreaded& f) : f_(f) {}
  int64_t Queda() { return f_.FileSize64() - f_.PosActual64(); }
  // The size is compared with the remainder before anything is read: with 6 bytes left, a double
  // (8 bytes) fails and the file position does not move.
  bool Bytes(void* p, int64_t n) {
    return n >= 0 && n <= Queda() && f_.LeeTokenBin(p, static_cast<int>(n));
  }
  // Copies raw file bytes over v, so T must be a plain fixed-size type exactly as wide as the
  // field in the file.
  template <class T>
  bool Valor(T& v) {
    return Bytes(&v, sizeof(T));  // little-endian host
  }
  // The stored length leaves out the closing NUL, hence n + 1: a text of length 5 takes 2 + 6
  // bytes from the file. On failure s keeps its old value.
  bool Texto(DString& s) {
    uint16_t n = 0;
    if (!Valor(n) || n + 1 > Queda()) return false;
    std::unique_ptr<char[]> buf(new char[n + 1]);
    if (!Bytes(buf.get(), n + 1)) return false;
    // Terminates the text whatever the last byte in the file was.
    buf[n] = '\0';
    s = buf.get();
    return true;
  }
  bool Punto(TPuntoCoord& p) {
    double x = 0, y = 0, z = 0;
    if (!Valor(x) || !Valor(y) || !Valor(z)) return false;
    p = TPuntoCoord(x, y, static_cast<float>(z));
    return true;
  }

 private:
  TFicheroThreaded& f_;
};

void Texto_Monitor(TMonitorProc* monitor, const char* texto) {
  if (!monitor) return;
  // The text is replaced under the monitor's own lock, so a reader that takes the same lock does
  // not see it half written.
  TCriticalSectionQOREntra entra(TMonitorProc::Lock());
  monitor->texto_proceso = texto;
}

// A language line used as a format with one text; as plain text followed by
// the value when it holds other conversions.
void Con_Formato(DString& out, const char* formato, const char* valor) {
  if (Formato_Valido(formato, "s")) {
    out.Dsprintf(formato, valor);
  } else {
    out = formato;
    out << valor;
  }
}

// Lets std::bad_alloc through; Crea_Mapa_Vectorial turns it into a null result.
TMapaVectorialBase* Fabrica_Fast(TElementoGPS* padre) { return new TMapaVectorialFast(padre); }

}  // namespace

// --- levels ---

TCapaVectorialFast::TCapaVectorialFast(TMapaVectorialFast* mapa_, int64_t posicion_, int indice_)
    : mapa(mapa_), posicion(posicion_), indice(indice_) {
  // The extent is copied here and not followed afterwards, so a level may be created only once
  // Lee_Mapa has read the map's grid extent.
  x0 = mapa_->x0;
  x1 = mapa_->x1;
  y0 = mapa_->y0;
  y1 = mapa_->y1;
}

// Cached tiles are looked up by their level, so they have to go before this object's address
// becomes invalid.
TCapaVectorialFast::~TCapaVectorialFast() { Cache_Celdas_MPVF().Elimina_Celdas_Nivel(this); }

// Reads the 16 bytes in one go under the file's lock: columns at 0, rows at 4, threshold at 8,
// with the directory right behind. Members are assigned only after all checks pass, so a failed
// read leaves a level of 0 x 0 tiles and can be tried again.
bool TCapaVectorialFast::Lee_Cabecera() {
  TFicheroThreaded& f = mapa->fichero;
  TCriticalSectionQOREntra entra(f.Bloqueo());
  uint8_t b[16];
  if (!f.Lee_En(posicion, b, 16)) return false;
  int32_t c, r;
  double u;
  std::memcpy(&c, b, 4);
  std::memcpy(&r, b + 4, 4);
  std::memcpy(&u, b + 8, 8);
  const int64_t directorio = posicion + 16;
  // The room left is divided by 8 instead of multiplying the tile count: two huge 32-bit counts
  // still fit their 64-bit product, but not eight times it. A grid of 200 x 100 needs 20000
  // entries, or 160000 bytes.
  if (c < 1 || r < 1 || static_cast<int64_t>(c) * r > (f.FileSize64() - directorio) / 8)
    return false;
  columnas = c;
  filas = r;
  umbral = u;
  posicion_directorio = directorio;
  cabecera_leida = true;
  return true;
}

int64_t TCapaVectorialFast::Posicion_Tesela(int columna, int fila) {
  if (!cabecera_leida && !Lee_Cabecera()) return -1;
  if (columna < 0 || columna >= columnas || fila < 0 || fila >= filas) return -1;
  int64_t pos = -1;
  // Entries run row by row, 8 bytes each: with 20 columns, column 3 of row 2 is entry 43, 344
  // bytes into the directory.
  const int64_t entrada = posicion_directorio + 8 * (static_cast<int64_t>(columna) +
                                                     static_cast<int64_t>(columnas) * fila);
  if (!mapa->fichero.Lee_En(entrada, &pos, 8)) return -1;
  return pos;
}

// --- the map ---

TMapaVectorialFast::TMapaVectorialFast(TElementoGPS* padre_)
    : TMapaVectorialBase(padre_), capas(this) {
  redes.reset(new TRedesMapa(new TRedMapaMPVF(true, this), new TRedMapaMPVF(false, this)));
}

TMapaVectorialFast::~TMapaVectorialFast() {
  // The order matters: the networks hold a pointer to this map and may be decoding ahead from its
  // file, so they go before the file closes. The levels follow, each clearing its tiles from the
  // cache.
  redes.reset();
  fichero.Cierra();
  niveles.Vacia(true);
}

// Each section is consumed exactly where the previous one ended, so a field skipped or read for
// the wrong version would shift everything after it. A later call on the same object starts over:
// it closes the old file and replaces the address index and the levels.
bool TMapaVectorialFast::Lee_Mapa(const TStringNomFitx& fichero_, DString& error,
                                  TMonitorProc* monitor, void*, bool solo_cabecera) {
  // No cell may still be decoded ahead from the file about to close.
  if (redes)
    for (TRedMapa* red : {redes->detallada, redes->gruesa})
      if (red) red->Para_Anticipo();
  fichero.Cierra();
  nombre = fichero_;
  if (!fichero.Abre(fichero_, FQ_READ | FQ_BINARY | FQ_HANDLE)) {
    Con_Formato(error, Idioma_GPS[50], Nombre_Mostrado(fichero_.c_str()).c_str());
    return false;
  }
  Lector l(fichero);
  // Set in advance so that the plain early returns of the header part already carry a message; it
  // is cleared once the header is complete, and from there on failures set their own text.
  error = kErrorLectura;
  if (!l.Valor(version)) return false;
  if (version < kVersionMinima) {
    error = "Old version mpvf file";
    return false;
  }
  if (version > kVersionMaxima) {
    error = "f1 ";
    error << " (" << static_cast<int>(version) << "," << kVersionMaxima << ")";
    return false;
  }
  DString nombre_datum;
  if (!l.Texto(nombre_datum)) return false;
  datum = Lista_Datums().Obten_Datum_Str(nombre_datum.c_str());
  if (datum < 0) {
    error = Idioma_GPS[56];
    error << nombre_datum;
    return false;
  }
  TPuntoCoord a, b;
  if (!l.Punto(a) || !l.Punto(b)) return false;
  // The corners are stored in the map's datum and kept in the configured one (-1), unlike the grid
  // extent below, which stays in the map's projected units.
  a.Convierte_Datum(datum, -1);
  b.Convierte_Datum(datum, -1);
  extension = TRectCoord(a, b);
  DString linea;
  if (!l.Texto(linea)) return false;
  DString error_proyeccion;
  if (!proyeccion.Lee_IMP(linea, error_proyeccion)) {
    error = error_proyeccion;
    return false;
  }
  // The file order is x0, y0, x1, y1, which differs from the order in which the members are
  // declared.
  if (!l.Valor(x0) || !l.Valor(y0) || !l.Valor(x1) || !l.Valor(y1)) return false;
  if (version >= 11 && !l.Valor(resolucion)) return false;
  // Files before version 14 carry no attribute word and get 1.
  int32_t palabra = 1;
  if (version >= 14 && !l.Valor(palabra)) return false;
  atributos = static_cast<uint32_t>(palabra);
  error.Vacia();
  // A header-only read ends here with the file still open and no layers, networks or levels loaded
  // by this call.
  if (solo_cabecera) return true;
  if (version >= 6) {
    Texto_Monitor(monitor, "Reading layers...");
    TStringNomFitx simbolos(true, "symbols\\teleatlas");
    capas.nombre = fichero_;
    if (!capas.Lee(fichero, error, simbolos.c_str())) {
      if (error.IsEmpty()) error = kErrorLectura;
      return false;
    }
    uint8_t con_red = 0;
    int64_t reservado_red = 0;
    if (!l.Valor(con_red)) return Falla(error, kErrorLectura);
    // The network section is preceded by 8 bytes that are read only to step over them.
    if (con_red) {
      Texto_Monitor(monitor, "Reading Network...");
      if (!l.Valor(reservado_red) || !redes->Lee(fichero, true, datum, monitor)) {
        error = "Error reading routing info";
        return false;
      }
    }
  }
  if (version >= 7 && !l.Valor(almacenamiento)) return Falla(error, kErrorLectura);
  if (version >= 9 && (!l.Valor(reservado) || !l.Texto(texto_reservado)))
    return Falla(error, kErrorLectura);
  if (version >= 10) {
    uint8_t con_geocodes = 0;
    if (!l.Valor(con_geocodes)) return Falla(error, kErrorLectura);
    if (con_geocodes) {
      int32_t s = 0;
      // The size counts its own 4 bytes, so the smallest valid value is 4. With 1000 stored at
      // offset 5000, the position is now 5004 and the index ends at 5004 + 1000 - 4 = 6000.
      if (!l.Valor(s) || s < 4 || s - 4 > l.Queda())
        return Falla(error, "Error Reading the geocodes index");
      const int64_t fin = fichero.PosActual64() + s - 4;
      delete geocodes;
      geocodes = new TIndiceGeocodes(redes->detallada);
      Texto_Monitor(monitor, "Reading Geocodes...");
      if (!geocodes->Lee_Geocodes(fichero, true, datum, fin))
        return Falla(error, "Error Reading the geocodes index");
      // Jumps to the declared end, so the level list is found however much of the section the
      // index consumed.
      fichero.Posicionate64(fin);
    }
  }
  Texto_Monitor(monitor, "Reading Levels...");
  int32_t num_niveles = 0;
  if (!l.Valor(num_niveles)) return Falla(error, kErrorLectura);
  niveles.Vacia(true);
  if (num_niveles < 0 || num_niveles > kMaxNivelesMPVF) return false;
  for (int i = 0; i < num_niveles; i++) {
    int64_t pos = 0;
    if (!l.Valor(pos)) return Falla(error, kErrorLectura);
    // Absent levels are left out but keep their number: offsets 100, 0, 900 give two levels, and
    // niveles[1].indice is 2.
    if (pos > 0) niveles.Inserta_En_VectorP(new TCapaVectorialFast(this, pos, i), -1);
  }
  // A failure here does not reject the map. The level stays in the list without a grid, and later
  // users try its header again.
  for (int i = 0; i < niveles.Numero(); i++) niveles[i].Lee_Cabecera();
  return true;
}

bool TMapaVectorialFast::Falla(DString& error, const char* texto) {
  error = texto;
  return false;
}

// An estimate: fixed amounts of 80 bytes for a level and 440 for the map are added to what the
// networks and the index report. Tiles in the shared cache are not included.
int TMapaVectorialFast::Memoria_Usada() {
  return redes->Memoria() + (geocodes ? geocodes->Memoria_Usada() : 0) + 80 * niveles.Numero() +
         440;
}

bool TMapaVectorialFast::Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados,
                                          int, int maximo, DString& letras) {
  return geocodes && geocodes->Geocode_a_Coords(consulta, resultados, maximo, letras);
}

bool TMapaVectorialFast::Admite_Datum(int) { return true; }

// A network with a single node has nothing to travel to, so at least two are required.
bool TMapaVectorialFast::Tiene_Red() { return redes->detallada && redes->detallada->num_nodos > 1; }

bool TMapaVectorialFast::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico,
                                                  bool con_unidad) {
  try {
    switch (campo) {
      case 819:
      case 821:
      case 822:
        v.numero = 0.0;
        break;
      case 835:
        v.numero = Tiene_Red() ? 1.0 : 0.0;
        break;
      default:
        v.texto = "Internal Error";
        return false;
    }
    v.texto = "";
    Texto_Valor_Campo(campo, v, metrico, con_unidad);
    return true;
  } catch (const TErrorQOR&) {
    // The program's own errors travel on to the caller; any other exception becomes a text and a
    // false result.
    throw;
  } catch (...) {
    v.texto = "Undef. error in TMapaVectorialFast::Retorna_Val_Campo_Global";
    return false;
  }
}

bool TMapaVectorialFast::Incre_Extremos(TRectCoord& rect) {
  // Before a header has been read there is no extent, and rect must stay untouched.
  if (!extension.rellenado) return false;
  rect.Incre_Rect(extension);
  return true;
}

void TMapaVectorialFast::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  // The layer set is a member of this map, so the receiving list must not delete it.
  hijos.Inserta_En_VectorP(&capas, -1);
}

bool TMapaVectorialFast::Busca_Elemento_GPS(const TElementoGPS& element) const {
  return capas.Busca_Elemento_GPS(element);
}

// Projects p and scales it to the grid: with an extent from 0 to 1000 and 20 columns, x = 260
// gives 5.2 and so column 5. The outputs are written only on success.
bool TMapaVectorialFast::Tesela_de_Coordenada(TCapaVectorialFast& nivel, const TPuntoCoord& p,
                                              int& columna, int& fila) const {
  if (!nivel.cabecera_leida && !nivel.Lee_Cabecera()) return false;
  vector2D v;
  if (!proyeccion.Coords_a_Proyeccion2D(p, v, datum)) return false;
  // An extent without width or height would divide by zero below.
  if (x1 == x0 || y1 == y0) return false;
  const double c = (v.x - x0) / (x1 - x0) * nivel.columnas;
  const double r = (v.y - y0) / (y1 - y0) * nivel.filas;
  // Written as negated ranges so that a NaN fails too. Values between -1 and 0 truncate to 0 and
  // count as the first column or row.
  if (!(c > -1.0 && c < nivel.columnas) || !(r > -1.0 && r < nivel.filas)) return false;
  columna = static_cast<int>(c);
  fila = static_cast<int>(r);
  return true;
}

bool TMapaVectorialFast::Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int) {
  if (niveles.Numero() == 0) return false;
  TCapaVectorialFast& nivel = niveles[0];
  // The projected point is needed again for the distance search, since the tile lookup hands back
  // indices only.
  int c = 0, r = 0;
  vector2D v;
  if (!Tesela_de_Coordenada(nivel, p, c, r) || !proyeccion.Coords_a_Proyeccion2D(p, v, datum))
    return false;
  // The cache takes the row before the column, the reverse of Tesela_de_Coordenada. The shared
  // pointer keeps the tile alive while its name is copied.
  const std::shared_ptr<TDibVect> tesela = Cache_Celdas_MPVF().Obten_Celda_MPVF(nivel, r, c);
  if (!tesela) return false;
  double posicion = 0;
  const int rasgo = tesela->Rasgo_Mas_Cercano(v.x, v.y, posicion);
  if (rasgo < 0) return false;
  geocode.texto5 = nombre.nom_fitx_ext();
  const char* calle = tesela->Nombre_Rasgo(rasgo);
  geocode.carretera = calle ? calle : "...";
  geocode.numero1 = tesela->rasgos[rasgo].id;
  return true;
}

// Searching the neighbouring tiles as well finds features just across a tile border. Entries
// already in the list take part in the sorting and in the cut to 50, so a caller who wants only
// new results must pass an empty list.
void TMapaVectorialFast::Obten_POIs_Cercanos(const TPuntoCoord& p, int capa,
                                             VectorP<TGeoCode>& lista) {
  if (niveles.Numero() == 0) return;
  TCapaVectorialFast& nivel = niveles[0];
  int c = 0, r = 0;
  if (!Tesela_de_Coordenada(nivel, p, c, r)) return;
  for (int fila = r - 1; fila <= r + 1; fila++) {
    for (int columna = c - 1; columna <= c + 1; columna++) {
      const std::shared_ptr<TDibVect> t =
          Cache_Celdas_MPVF().Obten_Celda_MPVF(nivel, fila, columna);
      if (!t) continue;
      for (int i = 0; i < static_cast<int>(t->rasgos.size()); i++) {
        const TRasgoFast& rasgo = t->rasgos[i];
        // A single point marks a point feature; those without a layer have no code to compare and
        // are passed over.
        if (rasgo.Num_Puntos() != 1 || !rasgo.capa || rasgo.capa->categoria != capa) continue;
        TPuntoCoord q;
        const vector2D v(t->puntos[2 * rasgo.primer_punto], t->puntos[2 * rasgo.primer_punto + 1]);
        if (!proyeccion.Proyeccion_a_Coords2D(v, q, datum)) continue;
        q.Convierte_Datum(datum, -1);
        auto* g = new TGeoCode();
        g->punto = q;
        const char* n = t->Nombre_Rasgo(i);
        g->texto4 = n ? n : "";
        g->metros = p.Distancia(q, 1);
        lista.Inserta_En_VectorP(g, -1);
      }
    }
  }
  // Selection sort by distance: equal distances keep their order.
  for (int i = 0; i < lista.Numero(); i++) {
    int menor = i;
    for (int j = i + 1; j < lista.Numero(); j++)
      if (lista[j].metros < lista[menor].metros) menor = j;
    if (menor != i) lista.Inserta_En_VectorP(lista.Extrae(menor), i);
  }
  while (lista.Numero() > 50) lista.Quita(lista.Numero() - 1);
}

// Goes through every tile of the first level, so the cost grows with the whole map. A level whose
// header could not be read has 0 rows and yields nothing.
void TMapaVectorialFast::Lineas(std::vector<std::vector<TPuntoCoord>>& lineas) {
  if (niveles.Numero() == 0) return;
  TCapaVectorialFast& nivel = niveles[0];
  for (int fila = 0; fila < nivel.filas; fila++) {
    for (int columna = 0; columna < nivel.columnas; columna++) {
      const std::shared_ptr<TDibVect> t = Cache_Celdas_MPVF().Obten_Celda_MPVF(nivel, fila, columna);
      if (!t) continue;
      for (const TRasgoFast& rasgo : t->rasgos) {
        if (rasgo.Tipo() == 3 || rasgo.Num_Puntos() < 2) continue;
        std::vector<TPuntoCoord> linea;
        for (int k = 0; k < rasgo.Num_Puntos(); k++) {
          // Coordinates are stored as x, y pairs in one array for the tile, hence the factor 2;
          // point 7 starts at element 14.
          const size_t i = 2 * size_t(rasgo.primer_punto + k);
          TPuntoCoord q;
          // A point that cannot be converted is dropped and its neighbours are joined directly.
          if (!proyeccion.Proyeccion_a_Coords2D(vector2D(t->puntos[i], t->puntos[i + 1]), q, datum)) continue;
          q.Convierte_Datum(datum, -1);
          linea.push_back(q);
        }
        // Dropped points may leave fewer than two, which no longer make a line.
        if (linea.size() >= 2) lineas.push_back(std::move(linea));
      }
    }
  }
}

void Registra_Mapa_Vectorial_Fast() { Pon_Fabrica_Mapa_Vectorial(Fabrica_Fast); }

namespace {
// Map elements open .mpvf and .vmap files as fast vector maps from the start.
const bool registrada = (Registra_Mapa_Vectorial_Fast(), true);
}  // namespace
