// Reliefs and the relief set.
#include "maps/raster/Relieve.hpp"

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

const char* Linea(TIdiomaSeccion& seccion, int n) { return n < seccion.Numero_Lineas() ? seccion[n] : ""; }

bool Una_De(const TStringNomFitx& n, std::initializer_list<const char*> extensiones) {
  for (const char* e : extensiones)
    if (n.es_extension(e)) return true;
  return false;
}

}  // namespace

// --- TRelieve ------------------------------------------------------------------

TRelieve::TRelieve(TElementoGPS* padre_) : TMapa(padre_) { tipo = TIPO_RELIEVE; }

TRelieve::~TRelieve() { Borra_Modelo(); }

void TRelieve::Borra_Modelo() {
  if (!dem) return;
  // The guard is held until dem is null again, so code that takes the same guard does not meet a
  // deleted model.
  TThreadBlockElem uso(this, true);
  delete dem;
  dem = nullptr;
}

void TRelieve::Pinta_Elemento(IDCcoord& dc, int modo, int otro, TParamsSubTDib* params) {
  if (!dem || !dem->Mapa()) return;
  TMapa* mapa = dem->Mapa();
  // The display map is normally the relief itself: its map drawing, not
  // this one again.
  mapa->TMapa::Pinta_Elemento(dc, modo, otro, params);
}

void TRelieve::Hint_Elemento(DString& text, int) { text = nombre.nom_fitx_ext(); }

void TRelieve::Nom__Elemento(DString& text) {
  text = nombre.nom_fitx_ext();
  const int barra = text.strchr_inv('|');
  // For a name such as "pack|n41.hdr" only the part after the bar, "n41.hdr", is shown.
  if (barra >= 0) text = DString(text.c_str() + barra + 1);
}

void TRelieve::Vacia() {
  Borra_Modelo();
  nombre.Vacia();
  TeGuarde();
}

// Reads a model from the file types accepted here or by a plug-in. The old model is deleted before
// the new one is read, so a failed read does not bring it back; nombre changes only after success.
// A 3DR file is refused without an error text, while other unknown types get one.
bool TRelieve::Lee(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor) {
  if (fichero.es_extension("3DR")) return false;
  if (Una_De(fichero, {"HDR", "AUX", "PRJ", "GZ", "DAT", "FIL", "TIF", "USGS", "vdem"}) ||
      EsFicheroDEM_PlugIn(fichero)) {
    Borra_Modelo();
    dem = new Tdem(this, this);
    Quita_Flag(ELEM_SIN_FICHERO);
    if (!dem->Lee(fichero, error, monitor)) return false;
    nombre = fichero;
    return true;
  }
  error = Linea(Idioma_Mapas, 24);
  error << " " << fichero;
  return false;
}

// Empty means that there is no model object, whatever the name says.
bool TRelieve::Esta_Vacio() { return dem == nullptr; }

TStringNomFitx TRelieve::Nombre_Fichero() {
  TStringNomFitx n = nombre;
  // With a model present, other extensions are replaced, so "zona.tif" is reported as "zona.HDR".
  // nombre itself is not changed.
  if (dem && !n.es_extension("HDR") && !n.es_extension("vdem")) n.Cambia_Ext("HDR");
  return n;
}

void TRelieve::Cambia_Datums_Todo(int origen, int destino) {
  if (!dem) return;
  dem->Cambia_Datums_Todo(origen, destino);
  // The model leaves its display map alone when that map is its parent:
  // this relief's calibration follows here.
  if (dem->Mapa() == this) TMapa::Cambia_Datums_Todo(origen, destino);
}

bool TRelieve::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  try {
    // The file name can be shown without a model; the other fields are answered by the model.
    if (campo == CAMPO_RELIEVE_FICHERO) {
      v.numero = 0;
      v.texto = nombre.nom_fitx_ext();
      Texto_Valor_Campo(campo, v, metrico, con_unidad);
      return true;
    }
    if (!dem) {
      v.texto = "Internal Error";
      return false;
    }
    return dem->Retorna_Val_Campo_Global(campo, v, metrico, con_unidad);
  } catch (...) {
    v.texto = "Undef. error in TRelieve::Retorna_Val_Campo_Global";
    return false;
  }
}

bool TRelieve::Incre_Extremos(TRectCoord& rect) {
  if (!dem) return false;
  // Collected in a rectangle of its own, so that rect is left alone when the model has no extent
  // to give.
  TRectCoord propio;
  if (!dem->Incre_Extremos(propio)) return false;
  rect.Incre_Rect(propio);
  return true;
}

bool TRelieve::NombreElemNatural() const { return !nombre.es_extension("TXT"); }

bool TRelieve::RequierePreguntarProy(const TStringNomFitx& n) const { return n.es_extension("TXT"); }

void TRelieve::Obten_Campos_Props(TCampos& campos) {
  campos.Anyade(CAMPO_RELIEVE_FICHERO);
  if (!dem) return;
  for (TEnumCampo f : {1602, 812, 816, 1603, 1604, 807}) campos.Anyade(f);
}

void TRelieve::TeModifique() { TElementoGPS::TeModifique(); }

bool TRelieve::Modificado() const {
  if (Tiene_Flag(ELEM_MODIFICADO)) return true;
  // Changes can sit in the relief's own flag or in its model, and either one counts.
  return dem && dem->Modificado();
}

// sin_guardar leaves out command 652 and the submenu, and extra adds command 123. The submenu also
// needs reliefs to be treated as maps in the configuration.
bool TRelieve::SetMenuPopup(TVectorComandas& c, bool sin_guardar, bool extra, int) {
  c.Anyade_Comanda(653, false, nullptr, nullptr);
  c.Anyade_Comanda(650, false, nullptr, nullptr);
  c.Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
  if (!sin_guardar) c.Anyade_Comanda(652, false, nullptr, nullptr);
  if (extra) c.Anyade_Comanda(123, false, nullptr, nullptr);
  c.Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
  if (!sin_guardar && !extra && config_global.Dems_as_Maps) {
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(358, false, nullptr, nullptr);
    sub->Anyade_Comanda(357, false, nullptr, nullptr);
    c.Anyade_Popup(Linea(Idioma_Mapas, 91), sub);
  }
  return true;
}

// Reads no file: it only has the model prepare its height colours, and it succeeds even without a
// model.
bool TRelieve::Carga(int, DString&, unsigned char&, bool, TMonitorProc* monitor) {
  if (dem) dem->Crea_Colores_Hipsometricos(true, monitor);
  return true;
}

void TRelieve::Pinta_Relieve(IDCcoord& dc, TMonitorProc* monitor) {
  if (Visible() && dem) dem->Pinta(dc, monitor);
}

double TRelieve::Altura(const TPuntoCoord& c, double defecto) const {
  // Without a model the caller's default comes back, so the default should be a value that cannot
  // be mistaken for a height.
  return dem ? dem->Altura_Coord(c, defecto) : defecto;
}

bool TRelieve::Tiene_Altura(const TPuntoCoord& c, bool con_margen, bool con_dato) {
  if (dem) return dem->Tiene_Altura(c, con_margen, con_dato);
  TRectCoord rect;
  return Incre_Extremos(rect) && rect.Contiene(c);
}

void TRelieve::Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                             double paso_minimo, bool sobre_linea) const {
  if (dem) dem->Calcula_Corte(desde, hasta, salida, paso_minimo, sobre_linea);
}

void TRelieve::Alturas_Puntos(VectorP<TPuntoCoord>& lista) const {
  if (dem) dem->Alturas_Puntos(lista);
}

// --- TRelieves -------------------------------------------------------------------

TRelieves::TRelieves(TElementoGPS* padre_) : TElementoGPS(TIPO_RELIEVES, padre_) {
  Quita_Flag(0x3E);
  // Set after the mask is cleared, so the set is visible whatever the mask covers.
  Pon_Flag(ELEM_VISIBLE);
  nombre = "Relleus";
}

TRelieves::~TRelieves() {
  todos.Vacia(false);
  capas.Vacia(false);
  propios.Vacia(true);
}

// Chooses the list behind the lookups by index, name and position: the joined list when reliefs
// act as maps, otherwise the own reliefs. An index is therefore valid only while the setting and
// the lists stay the same.
const VectorP<TRelieve>& TRelieves::Activa() const { return config_global.Dems_as_Maps ? todos : propios; }

void TRelieves::Reconstruye_Lista() {
  todos.Vacia(false);
  for (int i = 0; i < propios.Numero(); ++i)
    if (propios.Ocupado(i)) todos.Inserta_En_VectorP(&propios[i], -1);
  for (int i = 0; i < capas.Numero(); ++i)
    if (capas.Ocupado(i)) todos.Inserta_En_VectorP(&capas[i], -1);
}

// Selection sort on the models' mean cell size; a relief without a model
// counts as 0, and equal sizes keep their order.
void TRelieves::Ordena() {
  const int n = propios.Numero();
  for (int i = 0; i < n; ++i) {
    int mejor = i;
    double minimo = propios.Ocupado(i) ? propios[i].Tam_Celda() : 0.0;
    for (int j = i + 1; j < n; ++j) {
      const double t = propios.Ocupado(j) ? propios[j].Tam_Celda() : 0.0;
      if (t < minimo) {
        minimo = t;
        mejor = j;
      }
    }
    if (mejor != i) propios.Intercambia(i, mejor);
  }
}

void TRelieves::Vacia() {
  propios.Vacia(true);
  Reconstruye_Lista();
}

void TRelieves::Cambia_Datums_Todo(int origen, int destino) {
  // Touches the own reliefs only, even when the joined list is the active one.
  for (int i = 0; i < propios.Numero(); ++i)
    if (propios.Ocupado(i)) propios[i].Cambia_Datums_Todo(origen, destino);
}

bool TRelieves::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  if (campo != CAMPO_RELIEVES_NUMERO) return false;
  v.texto.Vacia();
  // Counts the own reliefs, which can differ from Numero_Relieves when layers are joined in.
  v.numero = propios.Numero();
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

bool TRelieves::Incre_Extremos(TRectCoord& rect) {
  const VectorP<TRelieve>& lista = Activa();
  // Reliefs without an extent are passed over, and the result is true even if rect did not grow.
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista.Ocupado(i)) const_cast<TRelieve&>(lista[i]).Incre_Extremos(rect);
  return true;
}

void TRelieves::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  // Only owned reliefs are children; they are appended to whatever hijos already holds.
  for (int i = 0; i < propios.Numero(); ++i)
    if (propios.Ocupado(i)) hijos.Inserta_En_VectorP(&propios[i], -1);
}

void TRelieves::Obten_Campos_Props(TCampos& campos) { campos.Anyade(CAMPO_RELIEVES_NUMERO); }

bool TRelieves::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  for (int id : {601, 602, 605, 151}) c.Anyade_Comanda(id, false, nullptr, nullptr);
  return true;
}

int TRelieves::Numero_Relieves() const { return Activa().Numero(); }

// Does not test the index itself: Obten_Relieve_Si_Existe tells whether the slot is occupied.
TRelieve* TRelieves::Obten_Relieve(int indice) const { return const_cast<TRelieve*>(&Activa()[indice]); }

bool TRelieves::Obten_Relieve_Si_Existe(int indice) const { return Activa().Ocupado(indice); }

TRelieve* TRelieves::Busca_Relieve_Nombre(const TStringNomFitx& n) const {
  const VectorP<TRelieve>& lista = Activa();
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista.Ocupado(i) && lista[i].nombre == n) return const_cast<TRelieve*>(&lista[i]);
  return nullptr;
}

// The first passing relief in list order: the own list is sorted finest
// first, so among own reliefs that is the finest one.
int TRelieves::Busca_Relieve_En(const TPuntoCoord& c, bool ocultos) const {
  const VectorP<TRelieve>& lista = Activa();
  // Data at the point is asked for only when there is another relief that could supply it.
  const bool con_dato = lista.Numero() > 1;
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Ocupado(i)) continue;
    TRelieve& r = const_cast<TRelieve&>(lista[i]);
    if (!r.Visible() && !ocultos) continue;
    // Both tests, without and with the margin, run on one relief before the next is tried. A point
    // in the margin of relief 0 and well inside relief 1 therefore gives 0. -1 means that none
    // passed.
    if (r.Tiene_Altura(c, false, con_dato) || r.Tiene_Altura(c, true, con_dato)) return i;
  }
  return -1;
}

double TRelieves::Altura_Suelo(const TPuntoCoord& c, double defecto) const {
  const VectorP<TRelieve>& lista = Activa();
  if (lista.Numero() == 0) return defecto;
  // A single relief is asked directly, without a search or a test of visibility. With several, the
  // search includes hidden ones, so hiding a relief does not change the ground height.
  if (lista.Numero() == 1) return lista.Ocupado(0) ? lista[0].Altura(c, defecto) : defecto;
  const int i = Busca_Relieve_En(c, true);
  return i < 0 ? defecto : lista[i].Altura(c, defecto);
}

void TRelieves::Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                              double paso_minimo, bool sobre_linea) const {
  const VectorP<TRelieve>& lista = Activa();
  // Only the first relief of the active list is used, with no search by position. Without one,
  // salida stays as it was.
  if (lista.Ocupado(0)) lista[0].Calcula_Corte(desde, hasta, salida, paso_minimo, sobre_linea);
}

void TRelieves::Calcula_Alturas_Ruta(VectorP<TPuntoCoord>& puntos) const {
  const VectorP<TRelieve>& lista = Activa();
  // Takes the first relief as Calcula_Corte does, so points are not shared out among several
  // reliefs.
  if (lista.Ocupado(0)) lista[0].Alturas_Puntos(puntos);
}

bool TRelieves::Anyade_Relieve(TRelieve* relieve, int indice) {
  propios.Inserta_En_VectorP(relieve, indice < 0 ? -1 : indice);
  Ordena();
  Reconstruye_Lista();
  return true;
}

void TRelieves::Elimina_Relieve(int indice) {
  // indice counts in propios and not in the active list. An unoccupied slot is ignored.
  if (!propios.Ocupado(indice)) return;
  // Out of the joined list first: it must never point to a deleted relief.
  todos.Vacia(false);
  propios.Quita(indice);
  Reconstruye_Lista();
}
