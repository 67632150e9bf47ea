// TIndiceMapas: the catalogue of the map files (and the tracks, routes and
// waypoint files) of the user's map folders, kept in "indexmap.dat" in the
// program folder and refreshed by rescanning the folders, so that a map can
// be chosen for a position without opening every file. Each map is a
// TChartIndex: the map's calibration without its image.
//
// "indexmap.dat" (little-endian; text = 16-bit length, characters, NUL;
// date = 28 bytes: an unused word, day, month, year, hour, minute, float
// seconds):
//   version 7, total, map count, per map: name, binary calibration record,
//   file date; elevation-model count, per model: name, the model's index
//   record (Tdem::Graba_Indice), file date; object count, per object: name,
//   kind, west, south, east, north [degrees], file date.
//
// Threads: one build at a time (a process-wide busy flag). The lists have
// one lock that readers share and a change holds alone. A build holds it
// alone throughout, and a reader that finds a build running (on another
// thread, or the build's own thread nesting a use) is not let in: it
// answers as empty, the rule of every operation while a build runs. A
// reader never waits for a build and is never turned away by another
// reader; it waits only for a hand change to end. Code outside this class
// walks the lists only under TUsoIndiceMapas (readers), or removes an entry
// in memory under TUsoIndiceMapas(indice, true), and keeps no pointer into
// them past it. The hand changes (Anyade_Chart_Lista_Marcos,
// Anyade_Chart_Lista_DEMs, Elimina_Chart) and Cambia_Datums_Todo take the
// lock alone themselves, waiting for readers and for a running build to
// end; on a thread that holds the lists as a reader (or inside a build)
// they change nothing, since the lock cannot be had alone there. The
// searches and the other operations take no lock: their callers hold
// TUsoIndiceMapas.
#pragma once

#include <cstdint>
#include <atomic>
#include <shared_mutex>

#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TMonitorProc;

// Version of "indexmap.dat".
constexpr int kVersionIndiceMapas = 7;

// A map as an index entry: calibration, names and polygons, never an image.
class KT_API TChartIndex : public TMapa {
public:
  TChartIndex();
  // The file name with extension.
  void Hint_Elemento(DString& text, int indice) override;
  bool Es_Chart_Index() const override { return true; }
  // The entry's outline (its coordinate polygon, else the image corners)
  // in the frame colour, light red with flag bit 0, light blue with bit 1.
  void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) override;
  // Open (361, named after the file), 367 and 329.
  bool SetMenuPopup(TVectorComandas& comandas, bool sin_guardar, bool extra, int punto) override;
};

// One indexed track (0), route (1) or waypoint file (3).
struct KT_API TIndexElemRect {
  // Reads the file as its kind says (0 track, 1 route, 3 waypoint file)
  // and keeps its extent, kind, name and date; false when it cannot.
  bool Carga(const TStringNomFitx& fichero);
  TStringNomFitx nombre;
  int32_t tipo = 0;
  TRectCoord extension;
  TTempsUTC fecha;
  unsigned char encontrado = 0;
};

// One result of Busca_Lista_Objetos_En.
struct KT_API TItemElemRectRet {
  TStringNomFitx nombre;
  int32_t tipo = 0;
  TRectCoord extension;
  TTempsUTC fecha;
  double escala = 0.0;  // [pixels per metre] of a map; 0 for objects
  unsigned char remoto = 0;
};

class KT_API TIndiceMapas {
public:
  TIndiceMapas();
  virtual ~TIndiceMapas();
  TIndiceMapas(const TIndiceMapas&) = delete;
  TIndiceMapas& operator=(const TIndiceMapas&) = delete;

  // Reads the index file and, when due (always with `forzar`), rescans the
  // map folders and writes the file back when something changed.
  void Crea_Indice(TMonitorProc* monitor, bool forzar);
  // Whether a build is running (its lists are being refilled).
  static bool Construyendo();

  void Anyade_Chart_Lista_Marcos(const TStringNomFitx& nombre);
  // Loads an elevation model whole and puts it in place of the last model
  // of that name.
  void Anyade_Chart_Lista_DEMs(const TStringNomFitx& nombre);
  void Elimina_Chart(const TStringNomFitx& nombre);

  // Searches; a map index is a position in `mapas`, -1 for none.
  int Busca_Mejor_Mapa_En(const TPuntoCoord& a, const TPuntoCoord& b, bool flag);
  int Busca_Mejor_Mapa_En(const TPuntoCoord& p, bool flag, double objetivo, int modo, unsigned mascara);
  void Busca_Lista_Mapas_En(const TPuntoCoord& p, VectorP<TMapa>& resultado, bool remotos, const char* filtro,
                            bool todos);
  void Busca_Lista_Mapas_En2(const TPuntoCoord& a, const TPuntoCoord& b, VectorP<TMapa>& resultado);
  void Busca_Lista_Objetos_EnK(const TPuntoCoord& p, const char* filtro, VectorP<TIndexElemRect>& resultado);
  void Busca_Lista_Objetos_En(const TPuntoCoord& p, const char* filtro, VectorP<TItemElemRectRet>& resultado);
  bool Busca_Mapa_ConNombre(TStringNomFitx& nombre);
  // Elevation models: the position in `dems` of the model of a file name
  // (-1 none); the best model at a point or at a rectangle's centre (-1
  // none); the models with data at a point whose name contains the filter,
  // finest first.
  int BuscaDEMNom(const TStringNomFitx& nombre) const;
  int Busca_Mejor_DEM(const TPuntoCoord& p);
  int Busca_Mejor_DEM(const TRectCoord& r);
  void Busca_Lista_Dems_En(const TPuntoCoord& p, VectorP<Tdem>& resultado, const char* filtro);
  void FiltraArchivosDlgAbrir(VectorP<TStringNomFitx>& ficheros);
  bool Busca_Elemento_GPS(const TElementoGPS& e) const;
  unsigned Memoria_Total_Lista_Mapas();
  int Tamany_Mem_Mapa(const TStringNomFitx&) const { return -1; }
  void Cambia_Datums_Todo(int de, int a);

  VectorPO<TMapa> mapas;           // TChartIndex entries, sorted by element name
  VectorPO<Tdem> dems;             // header-only models, sorted by file name
  VectorP<TIndexElemRect> objetos;
  TStringNomFitx nombre_indice;    // "indexmap.dat" in the program folder

  // For tests: the files of these folders are scanned in place of the
  // configured ones when set.
  const VectorP<DString>* carpetas_prueba = nullptr;

private:
  friend class TUsoIndiceMapas;
  // How a thread takes the lists: to read (shared), to change them in
  // memory (alone, never waiting for a build), for a hand change (alone,
  // after a running build) or for a build.
  enum class TModoListas { Leer, Cambiar, Cambiar_Tras_Construccion, Construir };
  // False when the lists are not to be used (see the threads above); a
  // thread that holds them already nests.
  bool Toma_Listas(TModoListas modo);
  void Suelta_Listas();
  class TTomaListas {
  public:
    TTomaListas(TIndiceMapas& indice, TModoListas modo) : indice_(indice), tomada_(indice.Toma_Listas(modo)) {}
    ~TTomaListas() {
      if (tomada_) indice_.Suelta_Listas();
    }
    TTomaListas(const TTomaListas&) = delete;
    TTomaListas& operator=(const TTomaListas&) = delete;
    bool Tomada() const { return tomada_; }

  private:
    TIndiceMapas& indice_;
    const bool tomada_;
  };
  std::shared_mutex bloqueo_listas;
  // Changes (builds included) waiting for the lists or holding them: new
  // readers let them in first.
  std::atomic<int> cambios_pendientes{0};

  bool Abre_Fichero_Indice();
  void Guarda_Fichero_Indice();
  void Lee_Todos_Charts2(const DString& carpeta, bool& cambiado, TMonitorProc* monitor, int profundidad);

public:
  // Scans one folder tree for tracks, routes and waypoint files (a build
  // does not call it).
  void Lee_Todos_Objs2(const DString& carpeta, bool& cambiado, TMonitorProc* monitor, int profundidad = 0);

private:
  int BuscarObjetoNom(const TStringNomFitx& nombre) const;
  // Walks a folder tree by the scan's folder rules, calling `fichero` for
  // each file; false when the walk was cancelled.
  template <class F>
  bool Recorre(const DString& carpeta, TMonitorProc* monitor, int profundidad, F&& fichero);
  bool Lee_Chart(const TStringNomFitx& fichero, bool& cambiado);
  // Scan step of elevation models: true when the file counts as handled.
  bool Lee_DEM(const TStringNomFitx& fichero, bool& cambiado);
  bool Lee_DEMs_Fichero(TFicheroQOR& f, int64_t tam);
  void Guarda_DEMs_Fichero(TFicheroQOR& f);
  void Inserta_DEM(Tdem* dem);
  int Posicion_Insercion_DEM(const char* nombre) const;
  TStringNomFitx capa_dem;  // a hipermap's model layer met by Lee_Chart
  void Elimina_Huerfanos(bool& cambiado);
  void Revisa_Bits_Per_Pixel(bool& cambiado);
  int BuscaChartNom(const TStringNomFitx& nombre) const;
  TMapa* BuscaChartBmp(const TStringNomFitx& nombre) const;
  void Inserta(TMapa* mapa);
  int Posicion_Insercion(const char* nombre) const;
  bool Candidato(TMapa& m, bool flag) const;
  // Inserts `m` before the first map of smaller scale.
  static void Inserta_Por_Escala(VectorP<TMapa>& resultado, TMapa& m);
};

// The index lists held against a rebuild for this scope: shared with
// other readers, or alone with `cambia` (for a removal in memory). While a
// build runs nothing is held and Libre() is false: the caller then leaves
// the lists alone. A use nested on one thread shares the outer one; a
// change nested in a read is not free.
class KT_API TUsoIndiceMapas {
public:
  explicit TUsoIndiceMapas(TIndiceMapas* indice, bool cambia = false);
  ~TUsoIndiceMapas();
  TUsoIndiceMapas(const TUsoIndiceMapas&) = delete;
  TUsoIndiceMapas& operator=(const TUsoIndiceMapas&) = delete;
  bool Libre() const { return indice_ != nullptr; }

private:
  TIndiceMapas* indice_ = nullptr;
};
