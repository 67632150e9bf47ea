// Waypoint file: the list operations, searches, sorting, names and the
// element operations.
#include "data/waypoints/Balizas.hpp"

#include <atomic>

#include "base/Cronometro.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"

// Keeps an owning, ordered list of waypoints and answers for it as one element of the program's
// tree. Waypoints come in through the adding, cloning and plug-in routines, which stamp them with
// their parent through Adopta before the vector takes them over. Changes that go through
// TeModifique also refresh the list's extent and give an unnamed list a default name. Most of the
// routines that change the vector hold the lock from Bloqueo_Puntos, while the searches walk it
// without one. Slots can be empty, so the loops test Ocupado before touching a waypoint.
const char* const Texto_No_Guarda_Ozi =
    "Kartovel cannot save waypoints in the OZI original format. To save in Kartovel format, select 'Save "
    "Waypoints As'";

namespace {

// The process-wide counter of default waypoint names.
std::atomic<int> contador_nombres{0};
// Slow proximity searches so far.
std::atomic<int> busquedas_lentas{0};

constexpr int kMaxBalizasProximidad = 2000;

}  // namespace

// Chooses the type code from the kind of list and hands over to the protected constructor, which
// lists with a type code of their own call directly.
TBalizas::TBalizas(TElementoGPS* padre_, ETipoBalizas tipo_b)
    : TBalizas(tipo_b == BALIZAS_LISTA2 ? TIPO_BALIZAS2 : TIPO_BALIZAS, padre_, tipo_b) {}

TBalizas::TBalizas(TTipoObjetoGPS tipo_, TElementoGPS* padre_, ETipoBalizas tipo_b)
    : TTrackRutaBase(tipo_, padre_),
      tipo_balizas(tipo_b),
      balizas(20, 10, true) {
  Pon_Flag(ELEM_VISIBLE);
  if (tipo_b == BALIZAS_LISTA2 || config_global.Simple_File_Mode) Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
  TBalizas::Vacia();
}

TBalizas::~TBalizas() { delete contenedor; }

// Makes w point back to this list. Only a list of the second kind changes the waypoint's type
// code; elsewhere w keeps the one it has.
void TBalizas::Adopta(TBaliza& w) {
  w.padre = this;
  if (tipo == TIPO_BALIZAS2) w.tipo = TIPO_BALIZA_LISTA2;
}

// Takes ownership of w, so the caller must not delete it. With marca false neither the extent nor
// the modified state is brought up to date, which suits a caller that adds many and calls
// TeModifique once at the end.
int TBalizas::Anyade(TBaliza& w, int index, bool marca) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  Adopta(w);
  const int slot = balizas.Inserta_En_VectorP(&w, index < 0 ? -1 : index);
  if (marca) TeModifique();
  return slot;
}

void TBalizas::Anyade(const VectorP<TBaliza>& v) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  for (int i = 0; i < v.Numero(); ++i) {
    if (!v.Ocupado(i)) continue;
    TBaliza* w = new TBaliza(this);
    *w = v[i];
    // Comes after the assignment, so that parent and type code are this list's whatever the copied
    // waypoint held.
    Adopta(*w);
    balizas.Inserta_En_VectorP(w, -1);
    TeModifique();
  }
}

void TBalizas::Anyade(const TBalizas& other) { Anyade(other.balizas); }

void TBalizas::Devora(TBalizas& other) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  while (other.balizas.Numero() > 0) {
    // Taking from the front each time keeps the waypoints in their order. Extrae gives the object
    // up without destroying it, so the same pointers carry on here.
    TBaliza* w = other.balizas.Extrae(0);
    if (!w) continue;
    Adopta(*w);
    balizas.Inserta_En_VectorP(w, -1);
  }
  // The linked files move only when this list has none; otherwise they stay with the other list.
  // The source pointer is cleared because both destructors delete their container.
  if (!contenedor && other.contenedor) {
    contenedor = other.contenedor;
    other.contenedor = nullptr;
  }
}

void TBalizas::Elimina(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  balizas.Quita(i);
}
void TBalizas::Elimina_sindelete(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  balizas.Extrae(i);
}

// Compares addresses, not contents, so an equal copy is not taken out. The waypoint is released,
// not destroyed, and belongs to the caller afterwards.
bool TBalizas::Saca_Hijo(TElementoGPS& hijo) {
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (balizas.Ocupado(i) && &balizas[i] == &hijo) {
      balizas.Extrae(i);
      return true;
    }
  }
  return false;
}

void TBalizas::Invierte() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  balizas.Invierte();
}
void TBalizas::Swap(int i, int j) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  balizas.Intercambia(i, j);
}
void TBalizas::Swap(TBalizas& other) {
  // Both lists' locks, always in the same (address) order.
  TCriticalSectionQOREntra bloqueo1(this < &other ? Bloqueo_Puntos() : other.Bloqueo_Puntos());
  // With one fixed order, two threads swapping the same pair in opposite directions cannot each
  // hold one lock and wait for the other.
  TCriticalSectionQOREntra bloqueo2(this < &other ? other.Bloqueo_Puntos() : Bloqueo_Puntos());
  balizas.Intercambia_Todo(other.balizas);
}

void TBalizas::Vacia() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  balizas.Borra_Todo(true);
  delete contenedor;
  // Must be null after the delete: the destructor deletes it again, and Lee_Linea_Contenedor
  // creates a container only when it finds null.
  contenedor = nullptr;
  nombre.Vacia();
  TElementoGPS::Vacia();
  leido_ozi = false;
}

void TBalizas::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].Cambia_Datums_Todo(datum_origen, datum_destino);
}

bool TBalizas::Contiene(const TBaliza& w) const {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i) && balizas[i] == w) return true;
  return false;
}

// True when each waypoint of v has an equal here, in whatever order; an empty v therefore gives
// true.
bool TBalizas::Contiene(const VectorP<TBaliza>& v) const {
  for (int i = 0; i < v.Numero(); ++i)
    if (v.Ocupado(i) && !Contiene(v[i])) return false;
  return true;
}

bool TBalizas::Contiene(const TBalizas& other) const { return Contiene(other.balizas); }

int TBalizas::Busca(const TBaliza* w) const { return w ? balizas.Busca_Indice(w) : -1; }

int TBalizas::Busca(const char* nombre_) const {
  if (!nombre_) return -1;
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i) && Dstrcmpi(balizas[i].nom.c_str(), nombre_) == 0) return i;
  return -1;
}

int TBalizas::Localiza_Proxima(const TPuntoCoord& p) const {
  int mejor = -1;
  double d_mejor = 0;
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Ocupado(i)) continue;
    const double d = balizas[i].pos.Distancia(p, DIST_ESFERA);
    // The strict comparison leaves the first of several equally near waypoints as the answer.
    if (mejor < 0 || d < d_mejor) {
      mejor = i;
      d_mejor = d;
    }
  }
  return mejor;
}

TBaliza* TBalizas::Busca_Proximidad(const TPuntoCoord& p) {
  const int n = balizas.Numero();
  if (n == 0 || n > kMaxBalizasProximidad) return nullptr;
  TCronometro reloj;
  TBaliza* elegida = nullptr;
  double radio_elegida = 0;
  for (int i = 0; i < n; ++i) {
    if (!balizas.Ocupado(i)) continue;
    TBaliza& w = balizas[i];
    // Waypoints without linked files are passed over before any distance is worked out.
    if (!w.GetContenedor(0)) continue;
    double radio = w.radio;
    if (radio < 1.0) radio = config_global.Radio_Default_Balizas_Ruta;
    // The cheaper estimate discards far waypoints before the spherical distance is computed. The
    // factor 2 leaves room for its error: with a radius of 100, an estimate of 150 is still
    // measured properly and one of 200 is dropped.
    if (w.pos.Distancia(p, DIST_ESTIMADA) >= 2 * radio) continue;
    const double d = w.pos.Distancia(p, DIST_ESFERA);
    if (d < radio && (!elegida || d < radio_elegida)) {
      elegida = &w;
      radio_elegida = radio;
    }
  }
  const double segundos = reloj.TiempoPasado().segundos;
  // The counter moves only for searches slower than 0.01 s, and one line is logged for every
  // twentieth of them, so the log is not flooded.
  if (segundos > 0.01 && ++busquedas_lentas % 20 == 0) {
    DString texto;
    texto << "Tiempo calculando proximidades: " << segundos;
    Registra_Log_Global(texto.c_str());
  }
  return elegida;
}

void TBalizas::Calcula_Proximidad(const TPuntoCoord& p) {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].dist_proximidad = static_cast<float>(balizas[i].pos.Distancia(p, DIST_ESFERA));
}

// Looks from desde to the end for the smallest (ascendente) or largest numeric value; texts are
// not compared. Slot desde must be occupied, since it is read without a test. On a tie the earlier
// index wins.
int TBalizas::Busca_Baliza_MaxMin_PorCampo(TEnumCampo campo, int desde, bool ascendente) {
  int elegido = desde;
  TValCampo v;
  balizas[desde].Retorna_Val_Campo_Global(campo, v, true, false);
  double valor = v.numero;
  for (int j = desde + 1; j < balizas.Numero(); ++j) {
    if (!balizas.Ocupado(j)) continue;
    balizas[j].Retorna_Val_Campo_Global(campo, v, true, false);
    if (ascendente ? v.numero < valor : v.numero > valor) {
      elegido = j;
      valor = v.numero;
    }
  }
  return elegido;
}

// Selection sort: each position receives the best of those from it onwards. Values 5, 2, 9
// ascending become 2, 5, 9 with one exchange. Equal values may change order: 2a, 2b, 1 ends as 1,
// 2b, 2a.
void TBalizas::Ordena_Por_Campo(TEnumCampo campo, bool ascendente) {
  for (int i = 0; i + 1 < balizas.Numero(); ++i) {
    if (!balizas.Ocupado(i)) continue;
    const int j = Busca_Baliza_MaxMin_PorCampo(campo, i, ascendente);
    if (j != i) balizas.Intercambia(i, j);
  }
}

void TBalizas::Ordena_Proximidad(const TPuntoCoord& p) {
  // Longer lists return here with their order and their stored distances untouched.
  if (balizas.Numero() > 10) return;
  Calcula_Proximidad(p);
  Ordena_Por_Campo(713, true);
}

void TBalizas::Set_Default_New_Name() {
  if (tipo_balizas == BALIZAS_RUTA) return;
  DString patron;
  patron << config_global.Balizas.Copia();
  if (!patron.IsEmpty() && patron.Ultimo_Caracter() != '\\') patron << "\\";
  DString prefijo(Idioma_Balizas[23]);
  // The text becomes part of a pattern whose number is filled in at "%d", so a percent sign left
  // in it would be read as another conversion. A folder "C:\Maps" and a text "Wpt%" give
  // "C:\Maps\Wpt%d.wpt".
  prefijo.Elimina_Caracter_Todos('%');
  patron << prefijo << "%d.wpt";
  Busca_Nombre_Libre(*this, patron.c_str());
}

void TBalizas::Set_Nombre_porDefecto(TBaliza& w, const char* prefijo) {
  const DString pre = prefijo ? DString(prefijo) : config_global.Default_Wpt_Name.Copia();
  for (;;) {
    DString n;
    // The counter is raised before use and is shared by all lists, so numbers found taken are
    // skipped and not tried again. Number 7 gives "007"; from 1000 on the name simply grows to
    // four digits.
    n.Dsprintf("%s%03d", pre.c_str(), ++contador_nombres);
    if (Busca(n.c_str()) < 0) {
      w.nom = n;
      return;
    }
  }
}

// The waypoint returned stays owned by the list; the caller may change it but not delete it.
TBaliza* TBalizas::NuevaBalizaDefault(IDCcoord& dc, const TPuntoCoord& p, const char* icono_, const char* prefijo) {
  TBaliza* w = new TBaliza(this);
  w->pos = p;
  Set_Nombre_porDefecto(*w, prefijo);
  if (icono_ && *icono_) w->icono = icono_;
  Anyade(*w, -1, true);
  w->Pinta(dc, true, true, 0, true);
  return w;
}

bool TBalizas::Lee_Linea_Contenedor(const DString& linea) {
  const bool nuevo = contenedor == nullptr;
  if (nuevo) contenedor = new TContenedor(this);
  const bool ok = contenedor->Lee_Linea(linea);
  // A container made just for this line is dropped again if the line is refused, so a non-null
  // contenedor is not left behind by a failed first line. One that already existed is kept.
  if (nuevo && !ok) {
    delete contenedor;
    contenedor = nullptr;
  }
  return ok;
}

TContenedor* TBalizas::GetContenedor(int) { return contenedor; }

void TBalizas::GetIcon(int& icono_, TStringNomFitx& fichero) {
  icono_ = 4;
  fichero.Vacia();
}

bool TBalizas::NombreElemNatural() const { return true; }
bool TBalizas::Visible_Modificable() { return true; }
int TBalizas::TieneHijos() const { return balizas.Numero(); }
int TBalizas::Dragable(int) const { return 3; }
int TBalizas::PuedeCopiarCortarPegarBorrar() { return 15; }

bool TBalizas::Aceptas_Drag(TElementoGPS& e, bool) { return e.tipo == TIPO_BALIZA || e.tipo == TIPO_BALIZAS; }

void TBalizas::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) hijos.Inserta_En_VectorP(&balizas[i], -1);
}

// Searches by address: the list itself, its waypoints, and the elements in each waypoint's
// container.
bool TBalizas::Busca_Elemento_GPS(const TElementoGPS& e) const {
  if (&e == this) return true;
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Ocupado(i)) continue;
    const TBaliza& w = balizas[i];
    if (&w == &e) return true;
    if (w.contenedor)
      for (int k = 0; k < w.contenedor->Numero(); ++k)
        if (w.contenedor->Ocupado(k) && &(*w.contenedor)[k] == &e) return true;
  }
  return false;
}

void TBalizas::Obten_Campos_Props(TCampos& c) {
  c.Anyade(1802);
  c.Anyade(1803);
  c.Anyade(1804);
}

bool TBalizas::Campo_Global_Editable(TEnumCampo campo) const { return campo == 1804 || campo == 1805; }

bool TBalizas::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  // 1802 is the file name with extension, 1803 the number of slots and 1804 the visibility as 1 or
  // 0. An unknown field answers false with v already cleared.
  switch (campo) {
    case 1802: v.texto = nombre.nom_fitx_ext(); break;
    case 1803: v.numero = balizas.Numero(); break;
    case 1804: v.numero = Visible() ? 1 : 0; break;
    case 1805: break;
    default: return false;
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

void TBalizas::Modifica_Campo_Global(TEnumCampo campo, const char*, double valor) {
  if (campo != 1804) return;
  if (valor != 0)
    Pon_Flag(ELEM_VISIBLE);
  else
    Quita_Flag(ELEM_VISIBLE);
}

// destino is untyped and is cast to TBalizas, so the type code is the only check. Copies are
// appended to what the target already holds.
bool TBalizas::Clonate(TTipoObjetoGPS tipo_, void* destino) const {
  if (tipo_ != TIPO_BALIZAS || !destino) return false;
  TBalizas& t = *static_cast<TBalizas*>(destino);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Ocupado(i)) continue;
    TBaliza* w = new TBaliza(&t);
    *w = balizas[i];
    t.Adopta(*w);
    t.balizas.Inserta_En_VectorP(w, -1);
  }
  TStringNomFitx n = nombre;
  DString copia("Copy of ");
  copia << nombre.nom_fitx_ext();
  // Only the file part changes: "a.wpt" becomes "Copy of a.wpt". The name is set before
  // TeModifique, which would otherwise give an unnamed target a default one.
  n.Set_nom_fitx_ext(copia.c_str());
  t.nombre = n;
  t.TeModifique();
  return true;
}

bool TBalizas::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  for (int id : {151, 406, 407, 403, 404, 408, 10, 123, 10, 405, 10}) c.Anyade_Comanda(id, false, nullptr, nullptr);
  {
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(454, false, nullptr, nullptr);
    c.Anyade_Popup(Idioma_GPS[96], sub);
  }
  c.Anyade_Comanda(10, false, nullptr, nullptr);
  {
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(418, false, nullptr, nullptr);
    c.Anyade_Popup(Idioma_Menu[150], sub);
  }
  return true;
}

void TBalizas::TeModifique() {
  TElementoGPS::TeModifique();
  if (nombre.IsEmpty()) Set_Default_New_Name();
  // The extent is rebuilt from nothing because it can only grow by adding points; this is how it
  // shrinks after a waypoint is moved or removed.
  extremos.Vacia();
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].Incre_Extremos(extremos);
}

bool TBalizas::Modificado() const {
  // An empty list never counts as modified, even with its flag set.
  if (balizas.Numero() == 0) return false;
  if (TElementoGPS::Modificado()) return true;
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i) && balizas[i].Modificado()) return true;
  return false;
}

// The waypoints are cleared too, because Modificado also asks each of them and would otherwise
// still answer true.
void TBalizas::TeGuarde() {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].TeGuarde();
  Quita_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO);
}

bool TBalizas::Incre_Extremos(TRectCoord& r) {
  bool alguna = false;
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) alguna = balizas[i].Incre_Extremos(r) || alguna;
  if (alguna) return true;
  // Serves a list without waypoints to contribute, such as one read for its extent alone.
  if (extremos.rellenado) return r.Incre_Rect(extremos);
  return false;
}

// lista must point to a TBalizas. A refused point is deleted here, as the list does not own it
// yet; an accepted one passes to the list.
bool Anyade_Punto_PlugIn_Balizas(void* lista, const TTrackPointPlugIn& punto) {
  TBalizas* b = static_cast<TBalizas*>(lista);
  TBaliza* w = new TBaliza(b);
  if (!w->Lee_PlugIn(punto)) {
    delete w;
    return false;
  }
  b->Anyade(*w, -1, true);
  return true;
}
