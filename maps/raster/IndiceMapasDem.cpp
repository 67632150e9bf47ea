// TIndiceMapas: the elevation models of the index (header-only Tdem
// objects sorted by file name): scanning, the models' section of
// "indexmap.dat", searches and hand additions.
#include <string>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "maps/raster/IndiceMapas.hpp"

namespace {

// Null reads as empty text, so a null filter in Busca_Lista_Dems_En means no filter at all.
DString Mayusculas(const char* s) {
  DString d(s ? s : "");
  d.A_Mayusculas();
  return d;
}

}  // namespace

// Binary search for the first name not below `nombre`, so the result may be a match, a neighbour
// or Numero(). With A, C, E: C gives 1, D gives 2, F gives 3. It relies on `dems` staying sorted
// by this same case-sensitive comparison.
int TIndiceMapas::Posicion_Insercion_DEM(const char* nombre) const {
  int lo = 0, hi = dems.Numero();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::string(dems[mid].nombre.c_str()).compare(nombre);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void TIndiceMapas::Inserta_DEM(Tdem* dem) { dems.Inserta_En_VectorP(dem, Posicion_Insercion_DEM(dem->nombre.c_str())); }

int TIndiceMapas::BuscaDEMNom(const TStringNomFitx& nombre) const {
  const int i = Posicion_Insercion_DEM(nombre.c_str());
  // The position alone proves nothing: it can lie past the end or on the next greater name.
  return i < dems.Numero() && dems[i].nombre == nombre ? i : -1;
}

// A model already listed is only marked as found, without opening its file. `cambiado` is set but
// never cleared here, so one flag can gather the result of many calls.
bool TIndiceMapas::Lee_DEM(const TStringNomFitx& fichero, bool& cambiado) {
  const int i = BuscaDEMNom(fichero);
  if (i >= 0) {
    dems[i].encontrado = 1;
    return true;
  }
  auto* d = new Tdem(nullptr, nullptr);
  DString error;
  if (!d->Lee2(fichero, error, false, nullptr)) {
    delete d;
    return false;
  }
  d->encontrado = 1;
  Inserta_DEM(d);
  cambiado = true;
  return true;
}

bool TIndiceMapas::Lee_DEMs_Fichero(TFicheroQOR& f, int64_t tam) {
  int n = 0;
  f >> n;
  // A model record takes more than 60 bytes: a count past that is damage.
  if (n < 0 || n > tam / 60) return false;
  for (int i = 0; i < n; i++) {
    auto* d = new Tdem(nullptr, nullptr);
    DString nombre;
    f >> nombre;
    d->nombre = TStringNomFitx(nombre.c_str());
    // A record that fails ends the read; the models inserted before it stay in the list.
    if (!d->Lee_Indice(f)) {
      delete d;
      return false;
    }
    // Must be consumed even though nothing here keeps it: the next record starts right after it.
    TTemps fecha;
    f >> fecha;
    // Stays 0 until Lee_DEM meets the same file name.
    d->encontrado = 0;
    Inserta_DEM(d);
  }
  return true;
}

// The order of count, name, model record and date must match what Lee_DEMs_Fichero reads.
void TIndiceMapas::Guarda_DEMs_Fichero(TFicheroQOR& f) {
  f << dems.Numero();
  for (int i = 0; i < dems.Numero(); i++) {
    Tdem& d = dems[i];
    f << d.nombre.c_str();
    d.Graba_Indice(f);
    TTemps fecha;
    d.nombre.Obten_Fecha(fecha);
    f << fecha;
  }
}

void TIndiceMapas::Anyade_Chart_Lista_DEMs(const TStringNomFitx& nombre) {
  config_global.Scan_forMaps_NextTime = true;
  auto* d = new Tdem(nullptr, nullptr);
  DString error;
  if (!d->Lee(nombre, error, nullptr)) {
    delete d;
    return;
  }
  // Read first, then the lists under their lock.
  TTomaListas listas(*this, TModoListas::Cambiar_Tras_Construccion);
  if (!listas.Tomada()) {
    delete d;
    return;
  }
  // An entry of the same name goes first, since Inserta_DEM does not refuse duplicates.
  for (int i = dems.Numero() - 1; i >= 0; --i) {
    if (dems[i].nombre == nombre) {
      dems.Quita(i);
      break;
    }
  }
  Inserta_DEM(d);
}

// The first model can only be taken by the 0.9 rule (the best grid size
// starts at 0).
int TIndiceMapas::Busca_Mejor_DEM(const TPuntoCoord& p) {
  int mejor = -1;
  double celda = 5000.0;
  int64_t bytes = 0;
  for (int i = 0; i < dems.Numero(); i++) {
    Tdem& d = dems[i];
    TRectCoord r = d.extension;
    r.Normaliza();
    if (!r.Contiene(p)) continue;
    // After a cell size of 30, one of 25 (0.83) wins outright, while 28 (0.93) wins only with a
    // smaller grid. A lone model of 4500 or more is never chosen.
    const double razon = d.tam_medio_celda / celda;
    if (razon < 0.9 || (razon < 1.1 && d.Tamanyo_Grid() < bytes)) {
      mejor = i;
      celda = d.tam_medio_celda;
      bytes = d.Tamanyo_Grid();
    }
  }
  return mejor;
}

int TIndiceMapas::Busca_Mejor_DEM(const TRectCoord& r) {
  TPuntoCoord c;
  if (!r.Centro(c)) return -1;
  return Busca_Mejor_DEM(c);
}

// `resultado` receives pointers to the index's own models, not copies.
void TIndiceMapas::Busca_Lista_Dems_En(const TPuntoCoord& p, VectorP<Tdem>& resultado, const char* filtro) {
  const DString f = Mayusculas(filtro);
  for (int i = 0; i < dems.Numero(); i++) {
    Tdem& d = dems[i];
    if (!d.Tiene_Altura(p, false, true)) continue;
    if (!f.IsEmpty() && Mayusculas(d.nombre.nom_fitx_ext()).strstrpos(f.c_str()) < 0) continue;
    // Keeps the finest models first; `>=` places a tie after those already there.
    int k = 0;
    while (k < resultado.Numero() && resultado[k].Celdas_Por_Metro() >= d.Celdas_Por_Metro()) k++;
    resultado.Inserta_En_VectorP(&d, k < resultado.Numero() ? k : -1);
  }
}
