/*
 * Builds and searches a catalogue of map calibrations, elevation models and object extents. A
 * build takes the lists alone, loads the stored index and, when a scan is due, walks the folders:
 * entries whose file date still matches are marked, others are read again, and unmarked maps are
 * then dropped before the file is written. That order matters, because the dropping step trusts
 * the marks left by the walk. Searches run on the lists in memory without locking, so the
 * positions and addresses they return hold only while the caller keeps its TUsoIndiceMapas. Each
 * thread records its own holdings, which lets nested uses avoid locking twice.
 */
#include "maps/raster/IndiceMapas.hpp"

#include <atomic>
#include <memory>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/IteradorFitx.hpp"
#include "base/MonitorProc.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/VectorComandas.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "platform/FileSystem.hpp"

namespace {

// Element type code of an index entry.
constexpr int kTipoChartIndex = 21;
// [s] a file's date may move without its entry being read again.
constexpr double kToleranciaFecha = 60.0;
// Deepest folder nesting a scan enters.
constexpr int kMaxProfundidad = 32;
// A scan without the force flag runs when the file cannot be read only
// while the interval is below this [s].
constexpr double kIntervaloMaximo = 22895000.0;

// One flag for the whole process, not one per index: a build of one TIndiceMapas also turns away
// readers of another.
std::atomic<bool> construyendo{false};

// Judges by extension alone, without opening the file; Lee_Chart later decides whether it really
// reads as a map.
bool Es_Candidato_Mapa(const TStringNomFitx& f) {
  for (const char* e : {"IMP", "MAP", "TIF", "ECW", "JP2", "MPV", "MPR", "KAP", "DBX", "RMAP", "MPVF", "HMAP", "VMAP"})
    if (f.es_extension(e)) return true;
  return EsFicheroMapa_PlugIn(f);
}

// Leaves `fecha` untouched when the file's date cannot be had; Guarda_Fichero_Indice relies on
// this to keep the date already stored.
bool Fecha_Fichero(const TStringNomFitx& f, TTempsUTC& fecha) {
  TTemps t;
  if (!f.Obten_Fecha(t)) return false;
  static_cast<TTemps&>(fecha) = t;
  return true;
}

// Null is taken as empty text, so callers may pass a missing filter straight through.
DString Mayusculas(const char* s) {
  DString d(s ? s : "");
  d.A_Mayusculas();
  return d;
}

// `filtro` must already be in capitals, since only the name is converted here; the searches
// convert the filter once before their loops. An empty filter accepts every name.
bool Contiene_Filtro(const char* nombre, const DString& filtro) {
  if (filtro.IsEmpty()) return true;
  DString n = Mayusculas(nombre);
  return n.strstrpos(filtro.c_str()) >= 0;
}

bool Igual_Sin_Mayusculas(const char* a, const char* b) {
  return Mayusculas(a) == Mayusculas(b).c_str();
}

// Folders entered by one scan (device, inode).
thread_local std::set<std::pair<uint64_t, uint64_t>>* carpetas_vistas = nullptr;

}  // namespace

TChartIndex::TChartIndex() : TMapa(nullptr) { tipo = static_cast<TTipoObjetoGPS>(kTipoChartIndex); }

void TChartIndex::Hint_Elemento(DString& text, int) { text = nombre.nom_fitx_ext(); }

// The outline is a closed line through the converted points. With both highlight bits set, light
// blue wins because bit 1 is tested last.
void TChartIndex::Pinta_Elemento(IDCcoord& dc, int resalte, int, TParamsSubTDib*) {
  std::vector<TPuntoCoord> contorno;
  for (int i = 0; i < poligono_coords.Numero_Puntos(); ++i) contorno.push_back(poligono_coords.puntos[i]);
  if (contorno.empty()) {
    TPuntoCoord esquinas[4];
    if (!Esquinas_Coords(esquinas)) return;
    contorno.assign(esquinas, esquinas + 4);
  }
  TColorIG color(static_cast<int>(config_global.Color_Marco_Mapas));
  if (resalte & 1) color = TColoresIG::F_LtRed();
  if (resalte & 2) color = TColoresIG::F_LtBlue();
  dc.SetPen(color, 1, 0);
  TPointIG primero, q;
  // The first point is also where the outline closes, so nothing is drawn if it cannot be
  // converted. A later point that fails is left out and its neighbours are joined directly.
  if (!dc.cvar(contorno[0], primero)) return;
  dc.MoveTo(primero);
  for (size_t i = 1; i < contorno.size(); ++i)
    if (dc.cvar(contorno[i], q)) dc.LineTo(q);
  dc.LineTo(primero);
}

bool TChartIndex::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  // Text 104 exists only if the language table has at least 105 lines; otherwise the caption
  // starts empty.
  DString caption(Idioma_Mapas.Numero_Lineas() > 104 ? Idioma_Mapas[104] : "");
  caption << ": \"" << nombre.nom_fitx_ext() << "\"";
  c.Anyade_Comanda(361, false, caption.c_str(), nullptr);
  c.Anyade_Comanda(367, false, nullptr, nullptr);
  c.Anyade_Comanda(329, false, nullptr, nullptr);
  return true;
}

TIndiceMapas::TIndiceMapas() : mapas(300, 300, true), dems(100, 100, true), objetos(100, 100, true) {}
TIndiceMapas::~TIndiceMapas() = default;

// Binary search with a byte-by-byte, case-sensitive comparison. It returns the position of an
// equal name or, if there is none, the place where the name belongs. For "D" in A, C, E: mid 1 (C)
// moves lo to 2, mid 2 (E) moves hi to 2, and the result is 2.
int TIndiceMapas::Posicion_Insercion(const char* nombre) const {
  int lo = 0, hi = mapas.Numero();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::string(mapas[mid].nombre.c_str()).compare(nombre);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The entry's name must be final before this call: renaming it afterwards would break the order
// that Posicion_Insercion searches by.
void TIndiceMapas::Inserta(TMapa* mapa) { mapas.Inserta_En_VectorP(mapa, Posicion_Insercion(mapa->nombre.c_str())); }

// Posicion_Insercion also answers for absent names, possibly with the end of the list, so both the
// range and the name are checked before the position counts as a match.
int TIndiceMapas::BuscaChartNom(const TStringNomFitx& nombre) const {
  const int i = Posicion_Insercion(nombre.c_str());
  return i < mapas.Numero() && mapas[i].nombre == nombre ? i : -1;
}

// A linear search, because the list is ordered by map name and not by image name. The stored image
// name may carry a path or be a bare file name, so both forms are compared.
TMapa* TIndiceMapas::BuscaChartBmp(const TStringNomFitx& nombre) const {
  for (int i = 0; i < mapas.Numero(); ++i) {
    const TStringNomFitx& img = mapas[i].nombre_imagen;
    if (img.IsEmpty()) continue;
    if (img == nombre || img == nombre.nom_fitx_ext()) return const_cast<TMapa*>(&mapas[i]);
  }
  return nullptr;
}

// --- the file ---

bool TIndiceMapas::Abre_Fichero_Indice() {
  // Returns false for a file that cannot be opened, has another version or holds an impossible
  // count. Entries read before a failure stay in the lists.
  TFicheroQOR f;
  if (!f.Abre(nombre_indice, FQ_READ | FQ_BINARY | FQ_HANDLE)) return false;
  const int64_t tam = f.FileSize64();
  try {
    int version = 0, total = 0, n = 0;
    f >> version;
    if (version != kVersionIndiceMapas) return false;
    // Only `n` controls the loop; `total` is read to get past it. In a file of 4000 bytes, for
    // example, `n` may be at most 100.
    f >> total >> n;
    // Each map takes more than 40 bytes: a count past that is damage.
    if (n < 0 || n > tam / 40) return false;
    for (int i = 0; i < n; ++i) {
      auto* m = new TChartIndex();
      DString nombre, error;
      f >> nombre;
      m->nombre = TStringNomFitx(nombre.c_str());
      if (!Lee_IMP_Binario(*m, f, error)) {
        delete m;
        return false;
      }
      // Set again after the record is read, so the entry is sorted under the name stored in the
      // index whatever the reader did to it.
      m->nombre = TStringNomFitx(nombre.c_str());
      m->Ajusta_Proyeccion(error);
      m->Crea_Matriz_Transformacion();
      TTemps fecha;
      f >> fecha;
      static_cast<TTemps&>(m->fecha_chart) = fecha;
      // Entries from the file start unmarked; a scan sets the mark when it meets the file again,
      // and Elimina_Huerfanos drops those left at 0.
      m->encontrado = 0;
      Inserta(m);
    }
    if (!Lee_DEMs_Fichero(f, tam)) return false;
    int k = 0;
    f >> k;
    if (k < 0 || k > tam / 40) return false;
    for (int i = 0; i < k; ++i) {
      auto* o = new TIndexElemRect();
      DString nombre;
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      TTemps fecha;
      f >> nombre >> o->tipo >> x1 >> y1 >> x2 >> y2 >> fecha;
      o->nombre = TStringNomFitx(nombre.c_str());
      o->extension.Set_Limites_Grados(x1, y1, x2, y2);
      static_cast<TTemps&>(o->fecha) = fecha;
      objetos.Inserta_En_VectorP(o, -1);
    }
    return true;
  } catch (const TErrorQOR&) {
    // A TErrorQOR goes on to the caller; any other exception just makes the index count as
    // unreadable.
    throw;
  } catch (...) {
    return false;
  }
}

// Written to a temporary file that replaces the index at the end; a record
// that cannot be written drops both, so the next start rebuilds.
void TIndiceMapas::Guarda_Fichero_Indice() {
  DString texto_temporal(nombre_indice.c_str());
  texto_temporal += ".tmp";
  TStringNomFitx temporal(texto_temporal.c_str());
  TFicheroQOR f;
  if (!f.Abre(temporal, FQ_WRITE | FQ_BINARY)) return;
  // The fields must be written in the order and with the types that Abre_Fichero_Indice reads; a
  // change of layout needs a new kVersionIndiceMapas, so that older files are refused.
  f << kVersionIndiceMapas << mapas.Numero() + dems.Numero() << mapas.Numero();
  bool ok = true;
  for (int i = 0; i < mapas.Numero() && ok; ++i) {
    TMapa& m = mapas[i];
    f << m.nombre.c_str();
    ok = m.Graba_IMP_Binario(f);
    TTempsUTC fecha;
    // The date is taken afresh at saving time; when the file cannot be dated, the entry keeps the
    // one it had.
    if (Fecha_Fichero(m.nombre, fecha)) m.fecha_chart = fecha;
    f << static_cast<const TTemps&>(m.fecha_chart);
  }
  if (ok) {
    Guarda_DEMs_Fichero(f);
    f << objetos.Numero();
    for (int i = 0; i < objetos.Numero(); ++i) {
      TIndexElemRect& o = objetos[i];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      o.extension.Obten_Limites_Grados(x1, y1, x2, y2);
      Fecha_Fichero(o.nombre, o.fecha);
      f << o.nombre.c_str() << o.tipo << x1 << y1 << x2 << y2 << static_cast<const TTemps&>(o.fecha);
    }
  }
  ok = ok && !f.Error_Escritura();
  f.Cierra();
  // The replacement comes after closing the temporary file. If only the replacement fails, the
  // temporary file is deleted and the previous index stays; the previous index is deleted only
  // when the writing itself failed.
  if (!ok || !kt_platform::ReplaceFile(temporal.c_str(), nombre_indice.c_str())) {
    temporal.Borrate();
    if (!ok) nombre_indice.Borrate();
  }
}

// --- building ---

bool TIndiceMapas::Construyendo() { return construyendo.load(); }

namespace {

// The index lists a thread holds, and how.
struct TTenencia {
  const TIndiceMapas* indice;
  bool sola;       // alone (a change or a build), else shared
  bool construye;  // by a build
  int usos;        // nested holdings
};
// Kept per thread, since a shared_mutex must not be locked again by a thread that already holds
// it. One thread may hold several indexes at once.
thread_local std::vector<TTenencia> tenencias;

// The result points into the vector, so it is no longer valid after a push_back or an erase on
// `tenencias`.
TTenencia* Tenencia(const TIndiceMapas* indice) {
  for (TTenencia& t : tenencias)
    if (t.indice == indice) return &t;
  return nullptr;
}

}  // namespace

// A thread that already holds the lists never touches the mutex again: it either raises its count
// or is refused. A read inside a change takes `usos` from 1 to 2 and succeeds; a change inside a
// read is refused, because waiting for the lock alone would mean waiting for itself.
bool TIndiceMapas::Toma_Listas(TModoListas modo) {
  if (TTenencia* t = Tenencia(this)) {
    // Within a build nothing is free; a change needs the lists alone.
    const bool libre = !t->construye && (modo == TModoListas::Leer || t->sola);
    if (libre) ++t->usos;
    return libre;
  }
  switch (modo) {
    case TModoListas::Leer:
      // A waiting change goes first; a build is never waited for.
      for (;;) {
        // Tested on every turn, so a reader already waiting here leaves as soon as a build starts.
        if (construyendo) return false;
        // The counter is tested before the lock, so a steady stream of new readers cannot keep a
        // waiting change out for ever.
        if (cambios_pendientes == 0 && bloqueo_listas.try_lock_shared()) break;
        std::this_thread::yield();
      }
      break;
    case TModoListas::Cambiar:
      // Raised before waiting, which holds new readers back while the present ones finish.
      ++cambios_pendientes;
      for (;;) {
        if (construyendo) {
          // The count must be lowered again on refusal, or later readers would spin without end
          // waiting for it to reach 0.
          --cambios_pendientes;
          return false;
        }
        // Tried in a loop instead of blocking in lock(), so that the start of a build is noticed
        // and the change gives up.
        if (bloqueo_listas.try_lock()) break;
        std::this_thread::yield();
      }
      break;
    case TModoListas::Cambiar_Tras_Construccion:
    case TModoListas::Construir:
      ++cambios_pendientes;
      // Blocks until the readers and any running build or change have let go. The counter stays
      // raised until Suelta_Listas.
      bloqueo_listas.lock();
      break;
  }
  tenencias.push_back({this, modo != TModoListas::Leer, modo == TModoListas::Construir, 1});
  return true;
}

// Only the outermost release unlocks: with `usos` at 2 the first call leaves 1 and returns.
void TIndiceMapas::Suelta_Listas() {
  TTenencia* t = Tenencia(this);
  if (!t || --t->usos > 0) return;
  // Copied before the erase, because `t` points to the element about to be removed.
  const bool sola = t->sola;
  tenencias.erase(tenencias.begin() + (t - tenencias.data()));
  if (sola) {
    bloqueo_listas.unlock();
    // Undoes the increment made in Toma_Listas; waiting readers enter once no other change is
    // counted.
    --cambios_pendientes;
  } else {
    bloqueo_listas.unlock_shared();
  }
}

// A null index or a refusal leaves `indice_` null, so Libre() is false and the destructor has
// nothing to release.
TUsoIndiceMapas::TUsoIndiceMapas(TIndiceMapas* indice, bool cambia) {
  if (indice && indice->Toma_Listas(cambia ? TIndiceMapas::TModoListas::Cambiar : TIndiceMapas::TModoListas::Leer))
    indice_ = indice;
}

// Must run on the thread that created the object: the holding is recorded per thread, and another
// thread would not find it and would leave the lock held.
TUsoIndiceMapas::~TUsoIndiceMapas() {
  if (indice_) indice_->Suelta_Listas();
}

void TIndiceMapas::Crea_Indice(TMonitorProc* monitor, bool forzar) {
  // The exchange tests and sets the flag in one step, so of two simultaneous calls one builds and
  // the other returns at once without waiting.
  if (construyendo.exchange(true)) return;
  // Clears the flag on every way out, exceptions included. Declared before `listas`, it is
  // destroyed after it, so the lists are released before the flag falls.
  struct Libera {
    ~Libera() { construyendo = false; }
  } libera;
  // Taken after the flag is set: new readers are already turned away, and only those inside have
  // to finish.
  TTomaListas listas(*this, TModoListas::Construir);
  // A thread that holds the lists as a reader is refused here, and the build ends without touching
  // them.
  if (!listas.Tomada()) return;
  const DString relieves = config_global.Relieves.Copia();
  nombre_indice = TStringNomFitx("indexmap.dat");
  nombre_indice.Set_Path_Exe();
  // The file is read into empty lists: read over the entries of an earlier
  // build it would double each of them.
  mapas.Vacia(true);
  dems.Vacia(true);
  objetos.Vacia(true);
  const bool leido = Abre_Fichero_Indice();
  // How many files the scan will meet is not known yet, so the entries of the stored index serve
  // as the total for the progress display.
  if (monitor) monitor->Start(mapas.Numero() + dems.Numero() + objetos.Numero());
  const double intervalo = static_cast<TDifTemps>(config_global.Scan_forMaps_Interval).segundos;
  bool escanea = forzar;
  // Without a readable index the scan runs unless the interval is kIntervaloMaximo or more, which
  // is about 265 days.
  if (!escanea && !leido) escanea = intervalo < kIntervaloMaximo;
  if (!escanea && leido) {
    TTempsLocal ahora;
    ahora.Set_Ahora();
    const TTemps ultimo = config_global.LastTime_Scan_forMaps;
    // With a readable index, a scan is due when one was requested, when the interval is under a
    // second, or when it has run out. With an interval of 86400 s, a last scan 90000 s ago starts
    // one and a last scan 80000 s ago does not.
    escanea = config_global.Scan_forMaps_NextTime || intervalo < 1.0 ||
              ((ahora - ultimo).segundos > intervalo && intervalo > 0.0);
  }
  if (!escanea) return;
  bool cambiado = false;
  std::set<std::pair<uint64_t, uint64_t>> vistas;
  // One set serves all the top folders, so a folder reached from two of them is walked once. The
  // pointer refers to a local variable and is cleared below before that goes away.
  carpetas_vistas = &vistas;
  const VectorP<DString>& carpetas = carpetas_prueba ? *carpetas_prueba : config_global.Dir_Mapas;
  bool relieves_listada = false;
  for (int i = 0; i < carpetas.Numero(); ++i) {
    if (!carpetas.Ocupado(i)) continue;
    const DString& c = carpetas[i];
    if (c == relieves.c_str()) relieves_listada = true;
    // Names of one character or none are not taken as folders.
    if (c.strlen() > 1) Lee_Todos_Charts2(c, cambiado, monitor, 0);
  }
  // The elevation folder is walked as well unless it was among the map folders, begins with a dot
  // or test folders are in use.
  if (!carpetas_prueba && !relieves_listada && !relieves.IsEmpty() && relieves[0] != '.')
    Lee_Todos_Charts2(relieves, cambiado, monitor, 0);
  carpetas_vistas = nullptr;
  Elimina_Huerfanos(cambiado);
  Revisa_Bits_Per_Pixel(cambiado);
  // A stopped scan may have seen only part of the folders, so nothing of it is recorded: the index
  // file, the request flag and the time of the last scan stay as they were.
  if (monitor && monitor->HayStop()) return;
  if (cambiado) Guarda_Fichero_Indice();
  config_global.Scan_forMaps_NextTime = false;
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
}

// Calls `fichero` for each file, going down into subfolders as they are met. The callback returns
// true to go on and false to end the walk. An empty folder name or one beginning with '0' gives
// false without walking.
template <class F>
bool TIndiceMapas::Recorre(const DString& carpeta, TMonitorProc* monitor, int profundidad, F&& fichero) {
  if (carpeta.IsEmpty() || carpeta[0] == '0' || (monitor && monitor->HayStop())) return false;
  // Each real folder once (links may loop), and no deeper than the cap.
  if (profundidad > kMaxProfundidad) return true;
  // If the system cannot identify the folder it is walked all the same, and only the depth limit
  // then ends a loop of links.
  uint64_t dispositivo = 0, nodo = 0;
  if (kt_platform::FolderIdentity(carpeta.c_str(), dispositivo, nodo) && carpetas_vistas &&
      !carpetas_vistas->insert({dispositivo, nodo}).second)
    return true;
  DString patron = carpeta;
  // A separator is added only when missing: both "D:\Mapas" and "D:\Mapas\" give "D:\Mapas\*.*".
  if (patron[patron.strlen() - 1] != '\\') patron += "\\";
  patron += "*.*";
  TIteradorFitx it{TStringNomFitx(patron.c_str())};
  while (it.Siguiente()) {
    if (it.es_carpeta) {
      // Leaves out "." and "..", which would lead back to this folder or up out of the tree, along
      // with other folders whose names begin with a dot.
      if (it.nom.nom_fitx_ext()[0] == '.') continue;
      Recorre(DString(it.nom.c_str()), monitor, profundidad + 1, fichero);
      // The result of the inner walk is not used; a stop is noticed by asking the monitor again.
      if (monitor && monitor->HayStop()) return false;
      continue;
    }
    if (!fichero(it.nom)) return false;
  }
  return true;
}

namespace {

// The progress text after a handled file; false when the monitor stops.
bool Avanza(TMonitorProc* monitor, const char* titulo, const char* separador, const char* nombre) {
  // Without a monitor there is nothing to report or to stop the walk, so it goes on.
  if (!monitor) return true;
  DString texto(titulo);
  texto << separador << monitor->Lee_Pos() << "/" << monitor->Lee_Total() << " " << nombre;
  {
    // The text is put together beforehand, so the lock shared by the monitors is held only for the
    // assignment.
    TCriticalSectionQOREntra g(TMonitorProc::Lock());
    monitor->texto_proceso = texto;
  }
  if (monitor->HayStop()) return false;
  monitor->Incre(1);
  return true;
}

}  // namespace

void TIndiceMapas::Lee_Todos_Charts2(const DString& carpeta, bool& cambiado, TMonitorProc* monitor,
                                     int profundidad) {
  Recorre(carpeta, monitor, profundidad, [&](const TStringNomFitx& f) {
    // Maps, then elevation models: own elevation files, plug-in models and
    // the last model layer of a hipermap just indexed.
    capa_dem.Vacia();
    // Lee_Chart reports a hipermap's model layer through the member `capa_dem`, which is emptied
    // for each file so that an earlier layer is not taken again.
    bool manejado = Es_Candidato_Mapa(f) && Lee_Chart(f, cambiado);
    if (!capa_dem.IsEmpty()) {
      // Lee_DEM stands first so that it runs even when the map was already handled; the file
      // counts as handled if either one accepted it.
      manejado = Lee_DEM(capa_dem, cambiado) || manejado;
    } else if (!manejado && (f.es_extension("vdem") || EsFicheroDEM_PlugIn(f))) {
      manejado = Lee_DEM(f, cambiado);
    }
    // A file that is not handled leaves the progress as it is and does not end the walk.
    if (!manejado) return true;
    return Avanza(monitor, Idioma_Mapas[54], "", f.nom_fitx_ext());
  });
}

void TIndiceMapas::Lee_Todos_Objs2(const DString& carpeta, bool& cambiado, TMonitorProc* monitor,
                                   int profundidad) {
  std::set<std::pair<uint64_t, uint64_t>> vistas;
  auto* antes = carpetas_vistas;
  // Inside a running scan the folders already seen are shared; otherwise a set of its own is used,
  // and the former pointer is put back at the end.
  if (!carpetas_vistas) carpetas_vistas = &vistas;
  Recorre(carpeta, monitor, profundidad, [&](const TStringNomFitx& f) {
    const int tipo = Tipo_Objeto_Archivo(f.c_str());
    if (tipo != 0 && tipo != 1 && tipo != 3 && tipo != 35) return true;
    const int i = BuscarObjetoNom(f);
    if (i >= 0) {
      TTempsUTC fecha;
      if (Fecha_Fichero(f, fecha) &&
          std::fabs((static_cast<TTemps&>(fecha) - static_cast<TTemps&>(objetos[i].fecha)).segundos) <=
              kToleranciaFecha) {
        // The date is within the tolerance, so the entry is kept and marked without opening the
        // file.
        objetos[i].encontrado = 1;
        return Avanza(monitor, Idioma_GPS[186], "  ", f.nom_fitx_ext());
      }
      // An outdated entry goes before the file is read again; if that reading fails, the file
      // stays out of the index.
      objetos.Quita(i);
      cambiado = true;
    }
    auto* o = new TIndexElemRect();
    if (!o->Carga(f)) {
      delete o;
      return true;
    }
    objetos.Inserta_En_VectorP(o, -1);
    cambiado = true;
    return Avanza(monitor, Idioma_GPS[186], "  ", f.nom_fitx_ext());
  });
  carpetas_vistas = antes;
}

// A linear search, as `objetos` is kept in the order of arrival and not by name.
int TIndiceMapas::BuscarObjetoNom(const TStringNomFitx& nombre) const {
  for (int i = 0; i < objetos.Numero(); ++i)
    if (objetos[i].nombre == nombre) return i;
  return -1;
}

// Loads the whole object only to measure it and discards it on return. The fields are set after a
// successful read, so a failure leaves the entry unchanged.
bool TIndexElemRect::Carga(const TStringNomFitx& fichero) {
  const int k = Tipo_Objeto_Archivo(fichero.c_str());
  std::unique_ptr<TElementoGPS> objeto;
  if (k == 0)
    objeto = std::make_unique<TVolGPS>(nullptr);
  else if (k == 1)
    objeto = std::make_unique<TRuta>(nullptr);
  else if (k == 3)
    objeto = std::make_unique<TBalizas>(nullptr);
  else
    return false;
  DString error;
  if (!objeto->LeeEx(fichero, error, nullptr, true)) return false;
  // Emptied first because Incre_Extremos enlarges the extent it is given.
  extension.Vacia();
  objeto->Incre_Extremos(extension);
  tipo = k;
  nombre = fichero;
  Fecha_Fichero(fichero, fecha);
  encontrado = 1;
  return true;
}

// One map candidate; true when it counts as handled.
bool TIndiceMapas::Lee_Chart(const TStringNomFitx& fichero, bool& cambiado) {
  // Tries the cheap answer first: a known file with an unchanged date is only marked. Otherwise
  // the file is read, checked for duplicates twice and inserted.
  const int i = BuscaChartNom(fichero);
  if (i >= 0) {
    TTempsUTC fecha;
    // The difference counts in both directions: a date moved by 45 s keeps the entry, one moved by
    // 75 s has the file read again.
    if (Fecha_Fichero(fichero, fecha) &&
        std::fabs((static_cast<TTemps&>(fecha) - static_cast<TTemps&>(mapas[i].fecha_chart)).segundos) <=
            kToleranciaFecha) {
      mapas[i].encontrado = 1;
      return true;
    }
    // The old entry must go before the new read, or the duplicate check below would find it and
    // reject the fresh one.
    mapas.Quita(i);
    cambiado = true;
  } else if (BuscaChartBmp(fichero)) {
    // The file is the image of a map already indexed, so it does not get an entry of its own.
    return false;
  }
  auto* m = new TChartIndex();
  DString error;
  if (!m->Lee(fichero, error, nullptr) || BuscaChartNom(m->nombre) >= 0) {
    delete m;
    return false;
  }
  // The entry does not keep the vector data; the pointer is cleared so that nothing refers to
  // freed memory.
  delete m->vectorial;
  m->vectorial = nullptr;
  if (Igual_Sin_Mayusculas(fichero.nom_fitx_ext(), "mainfile.imp")) m->nombre = TStringNomFitx(fichero.npath().c_str());
  // Checked again because the name may just have changed, and the list is to hold one entry per
  // name.
  if (BuscaChartNom(m->nombre) >= 0) {
    delete m;
    return false;
  }
  m->encontrado = 1;
  // The date comes from the file that was read, since the entry's own name may be a different one
  // by now.
  Fecha_Fichero(fichero, m->fecha_chart);
  if (m->capas) {
    for (int k = 0; k < m->capas->mapas.Numero(); ++k) {
      if (!m->capas->mapas.Ocupado(k)) continue;
      const TMapa& capa = m->capas->mapas[k];
      // A layer is known by its image file if it has one, else by its own name. When several
      // layers are elevation models, the last one stays in `capa_dem`.
      const TStringNomFitx& f = capa.nombre_imagen.IsEmpty() ? capa.nombre : capa.nombre_imagen;
      if (f.es_extension("vdem") || EsFicheroDEM_PlugIn(f)) capa_dem = f;
    }
  }
  Inserta(m);
  cambiado = true;
  return true;
}

void TIndiceMapas::Elimina_Huerfanos(bool& cambiado) {
  // Goes backwards so that a removal does not shift the entries still to be visited.
  for (int i = mapas.Numero() - 1; i >= 0; --i)
    if (!mapas[i].encontrado) {
      mapas.Quita(i);
      cambiado = true;
    }
  for (int i = objetos.Numero() - 1; i >= 0; --i)
    if (!objetos[i].encontrado) {
      objetos.Quita(i);
      cambiado = true;
    }
}

void TIndiceMapas::Revisa_Bits_Per_Pixel(bool& cambiado) {
  for (int i = 0; i < mapas.Numero(); ++i) {
    TMapa& m = mapas[i];
    if (m.nombre_imagen.IsEmpty() || m.bits_pixel != 0) continue;
    m.Revisa_Bits_Per_Pixel();
    // Counts as a change only when a depth was found; an image whose depth stays unknown would
    // otherwise cause the index to be written at every scan.
    if (m.bits_pixel != 0) cambiado = true;
  }
}

// --- hand changes ---

void TIndiceMapas::Anyade_Chart_Lista_Marcos(const TStringNomFitx& nombre) {
  // Set before anything can fail, so the next build scans in any case. The new entry itself is
  // only in memory until an index is written.
  config_global.Scan_forMaps_NextTime = true;
  if (nombre.es_extension("HDR")) {
    Anyade_Chart_Lista_DEMs(nombre);
    return;
  }
  auto* m = new TChartIndex();
  DString error;
  if (!m->Lee(nombre, error, nullptr)) {
    delete m;
    return;
  }
  // Read first, then the lists under their lock.
  TTomaListas listas(*this, TModoListas::Cambiar_Tras_Construccion);
  // Refused on a thread that already reads the lists or is inside a build; the map just read is
  // then discarded.
  if (!listas.Tomada()) {
    delete m;
    return;
  }
  for (int i = mapas.Numero() - 1; i >= 0; --i)
    if (mapas[i].nombre == nombre) {
      mapas.Quita(i);
      break;
    }
  Inserta(m);
}

// The removal is written to the index file at once, with the lists still held alone. If they were
// refused, the loop starts at -1 and does nothing.
void TIndiceMapas::Elimina_Chart(const TStringNomFitx& nombre) {
  TTomaListas listas(*this, TModoListas::Cambiar_Tras_Construccion);
  for (int i = listas.Tomada() ? mapas.Numero() - 1 : -1; i >= 0; --i)
    if (mapas[i].nombre == nombre) {
      mapas.Quita(i);
      Guarda_Fichero_Indice();
      return;
    }
}

// --- searches ---

bool TIndiceMapas::Candidato(TMapa& m, bool flag) const {
  // With `flag`, entries whose `flag_indice` is set are passed over. Remote maps are never
  // candidates, and the map's memory use must fit the budget.
  if (flag && m.flag_indice) return false;
  if (m.remoto) return false;
  return Cabe_En_Memoria(Presupuesto_Memoria, static_cast<int>(m.Memoria_Uso()));
}

// Chooses the map of largest scale that contains both points; of equal scales the first in the
// list stays. The result is -1 when none qualifies.
int TIndiceMapas::Busca_Mejor_Mapa_En(const TPuntoCoord& a, const TPuntoCoord& b, bool flag) {
  int mejor = -1;
  double escala = 0.0;
  for (int i = 0; i < mapas.Numero(); ++i) {
    TMapa& m = mapas[i];
    if (!m.Contiene_Punto(b, 0) || !m.Contiene_Punto(a, 0) || !Candidato(m, flag)) continue;
    if (m.Escala() > escala) escala = m.Escala(), mejor = i;
  }
  return mejor;
}

// `t` is the target scale and `mascara` the accepted type flags, of which a map needs at least
// one. `valor` holds the best measure so far, whose meaning depends on `modo`.
int TIndiceMapas::Busca_Mejor_Mapa_En(const TPuntoCoord& p, bool flag, double t, int modo, unsigned mascara) {
  int mejor = -1;
  double valor = 0.0;
  for (int i = 0; i < mapas.Numero(); ++i) {
    try {
      TMapa& m = mapas[i];
      if (!m.Contiene_Punto(p, 0) || !(m.Get_Flags_Tipo() & mascara) || !Candidato(m, flag)) continue;
      const double s = m.Escala();
      switch (modo) {
        case 1:
          if (s > valor) valor = s, mejor = i;
          break;
        case 2:
          // Nearest to the target on either side: with t = 1.0 and scales 0.5, 0.9 and 1.4 the
          // differences are 0.5, 0.1 and 0.4, so 0.9 is chosen.
          if (mejor < 0 || std::fabs(t - s) < valor) valor = std::fabs(t - s), mejor = i;
          break;
        case 3:
          if (s - t - 0.0001 > 0 && (mejor < 0 || s - t - 0.0001 > valor)) valor = s - t - 0.0001, mejor = i;
          break;
        case 4:
          // Nearest below the target: 0.5 and 0.9 against 1.0 measure 0.4999 and 0.0999, so 0.9 is
          // chosen. The margin of 0.0001 keeps out a map that lies at the target itself.
          if (t - s - 0.0001 > 0 && (mejor < 0 || t - s - 0.0001 < valor)) valor = t - s - 0.0001, mejor = i;
          break;
        default:
          return -1;
      }
    } catch (const TErrorQOR&) {
      // A TErrorQOR ends the search; any other exception only passes over the map that raised it.
      throw;
    } catch (...) {
    }
  }
  return mejor;
}

// Keeps `resultado` from largest to smallest scale, provided it arrives in that order. Equal
// scales keep their order of arrival: 1.0 put into 2.0, 1.0, 0.5 goes just before 0.5. The list
// receives the entry's address, not a copy.
void TIndiceMapas::Inserta_Por_Escala(VectorP<TMapa>& resultado, TMapa& m) {
  for (int i = 0; i < resultado.Numero(); ++i)
    if (resultado[i].Escala() < m.Escala()) {
      resultado.Inserta_En_VectorP(&m, i);
      return;
    }
  resultado.Inserta_En_VectorP(&m, -1);
}

void TIndiceMapas::Busca_Lista_Mapas_En(const TPuntoCoord& p, VectorP<TMapa>& resultado, bool remotos,
                                        const char* filtro, bool todos) {
  const DString f = Mayusculas(filtro);
  for (int i = 0; i < mapas.Numero(); ++i) {
    TMapa& m = mapas[i];
    if (!todos && !m.Contiene_Punto(p, 0)) continue;
    if (m.remoto && !remotos) continue;
    if (!Contiene_Filtro(m.nombre.nom_fitx_ext(), f)) continue;
    Inserta_Por_Escala(resultado, m);
  }
}

// Needs both points inside the map, takes no name filter and leaves remote maps out.
void TIndiceMapas::Busca_Lista_Mapas_En2(const TPuntoCoord& a, const TPuntoCoord& b, VectorP<TMapa>& resultado) {
  for (int i = 0; i < mapas.Numero(); ++i) {
    TMapa& m = mapas[i];
    if (m.Contiene_Punto(b, 0) && m.Contiene_Punto(a, 0) && !m.remoto) Inserta_Por_Escala(resultado, m);
  }
}

void TIndiceMapas::Busca_Lista_Objetos_EnK(const TPuntoCoord& p, const char* filtro,
                                           VectorP<TIndexElemRect>& resultado) {
  const DString f = Mayusculas(filtro);
  for (int i = 0; i < objetos.Numero(); ++i) {
    TIndexElemRect& o = objetos[i];
    if (o.extension.Contiene(p) && Contiene_Filtro(o.nombre.nom_fitx_ext(), f)) resultado.Inserta_En_VectorP(&o, -1);
  }
}

// Results come in three groups: maps by scale, then elevation models, then objects. Each is a new
// record with copied fields, so it does not depend on the index entry it came from.
void TIndiceMapas::Busca_Lista_Objetos_En(const TPuntoCoord& p, const char* filtro,
                                          VectorP<TItemElemRectRet>& resultado) {
  VectorP<TMapa> lista(10, 10, false);
  Busca_Lista_Mapas_En(p, lista, true, filtro, false);
  for (int i = 0; i < lista.Numero(); ++i) {
    auto* r = new TItemElemRectRet();
    r->nombre = lista[i].nombre;
    r->tipo = static_cast<int32_t>(lista[i].tipo);
    r->escala = lista[i].Escala();
    r->remoto = lista[i].Tipo_Remoto() > 0;
    resultado.Inserta_En_VectorP(r, -1);
  }
  VectorP<Tdem> modelos(10, 10, false);
  Busca_Lista_Dems_En(p, modelos, filtro);
  for (int i = 0; i < modelos.Numero(); ++i) {
    auto* r = new TItemElemRectRet();
    r->nombre = modelos[i].nombre;
    r->tipo = static_cast<int32_t>(modelos[i].tipo);
    r->escala = modelos[i].Celdas_Por_Metro();
    resultado.Inserta_En_VectorP(r, -1);
  }
  VectorP<TIndexElemRect> objs(10, 10, false);
  Busca_Lista_Objetos_EnK(p, filtro, objs);
  for (int i = 0; i < objs.Numero(); ++i) {
    // `escala` and `remoto` keep their initial 0, as an object has neither.
    auto* r = new TItemElemRectRet();
    r->nombre = objs[i].nombre;
    r->tipo = objs[i].tipo;
    resultado.Inserta_En_VectorP(r, -1);
  }
}

// `nombre` goes in as a file name, whose folder is ignored, and comes out as the full name of the
// first map that has it as its own or its image's name. It is unchanged when none matches.
bool TIndiceMapas::Busca_Mapa_ConNombre(TStringNomFitx& nombre) {
  const char* buscado = nombre.nom_fitx_ext();
  for (int i = 0; i < mapas.Numero(); ++i) {
    TMapa& m = mapas[i];
    if (Igual_Sin_Mayusculas(m.nombre.nom_fitx_ext(), buscado) ||
        (!m.nombre_imagen.IsEmpty() && Igual_Sin_Mayusculas(m.nombre_imagen.nom_fitx_ext(), buscado))) {
      nombre = m.nombre;
      return true;
    }
  }
  return false;
}

// Marks files that lead to a map already represented by an earlier file in the selection. If a map
// and its image are both chosen, both match the same entry: the first stays and the second gets
// '*' as its first character. Nothing is removed, so positions in `ficheros` do not shift.
void TIndiceMapas::FiltraArchivosDlgAbrir(VectorP<TStringNomFitx>& ficheros) {
  std::set<int> vistos;
  for (int k = 0; k < ficheros.Numero(); ++k) {
    if (!ficheros.Ocupado(k)) continue;
    TStringNomFitx& f = ficheros[k];
    const char* n = f.nom_fitx_ext();
    if (!n || !n[0]) continue;
    for (int i = 0; i < mapas.Numero(); ++i) {
      TMapa& m = mapas[i];
      if (!Igual_Sin_Mayusculas(m.nombre.nom_fitx_ext(), n) &&
          (m.nombre_imagen.IsEmpty() || !Igual_Sin_Mayusculas(m.nombre_imagen.nom_fitx_ext(), n)))
        continue;
      if (!vistos.insert(i).second) {
        DString texto(f.c_str());
        texto.pchar(0)[0] = '*';
        f = TStringNomFitx(texto.c_str());
      }
      // Only the first matching map counts for each file.
      break;
    }
  }
}

// Compares addresses, not names: it tells whether this very object is an entry of the index, not
// whether an equal one exists.
bool TIndiceMapas::Busca_Elemento_GPS(const TElementoGPS& e) const {
  for (int i = 0; i < mapas.Numero(); ++i)
    if (&mapas[i] == &e) return true;
  for (int i = 0; i < dems.Numero(); ++i)
    if (&dems[i] == &e) return true;
  return false;
}

unsigned TIndiceMapas::Memoria_Total_Lista_Mapas() {
  uint64_t total = 0;
  for (int i = 0; i < mapas.Numero(); ++i) total += static_cast<uint64_t>(mapas[i].Memoria_Usada(false));
  // Models are counted at the fixed size of their object, without any data they may refer to.
  total += static_cast<uint64_t>(dems.Numero()) * sizeof(Tdem);
  return static_cast<unsigned>(total);
}

// Changes maps and models in memory only; the index file is not written here. Nothing changes if
// the lists are refused.
void TIndiceMapas::Cambia_Datums_Todo(int de, int a) {
  TTomaListas listas(*this, TModoListas::Cambiar_Tras_Construccion);
  if (!listas.Tomada()) return;
  for (int i = 0; i < mapas.Numero(); ++i) mapas[i].Cambia_Datums_Todo(de, a);
  for (int i = 0; i < dems.Numero(); ++i) dems[i].Cambia_Datums_Todo(de, a);
}
