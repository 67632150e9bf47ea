// Route: construction, copying, editing its points and legs, the change
// rule (default name, FAI triangle ends) and the element operations that
// walk its points.
#include "data/routes/Ruta.hpp"

#include <memory>

#include "base/ErrorQOR.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// [m]: a leg polyline starting farther than this from its point gets the
// point in front.
constexpr double kHuecoInicioTramo = 1.0;
// [m]: the ends of an FAI triangle closer than this are one place.
constexpr double kToleranciaCierreFAI = 0.1;

TPolilineaCoords* Tramo_De(const TBaliza& b) { return static_cast<TPolilineaCoords*>(b.polilinea); }

}  // namespace

TRuta::TRuta(TElementoGPS* padre_) : TBalizas(TIPO_RUTA, padre_, BALIZAS_RUTA), puntos(this) {
  color = static_cast<uint32_t>(static_cast<int>(config_global.Color_Rutas));
  Pon_Flag(ELEM_SIN_FICHERO);
}

TRuta::~TRuta() {
  delete polilinea_ruta;
  polilinea_ruta = nullptr;
  delete puntos_onroad;
  puntos_onroad = nullptr;
}

TPolilineaCoords* TRuta::Obten_Polilinea() {
  if (!polilinea_ruta) polilinea_ruta = new TPolilineaCoords(this);
  return polilinea_ruta;
}

// Leg i runs from point i to the next one and is kept on point i. A bad index, an empty slot and a
// point without a path all give null, so loops need no checks of their own.
TPolilineaCoords* TRuta::Polilinea_Tramo(int i) const {
  if (i < 0 || i >= puntos->Numero() || !puntos->Existe(i)) return nullptr;
  return Tramo_De((*puntos)[i]);
}

void TRuta::Anyade_Punto_Nombre(const TPuntoCoord& pos, const DString& nombre_punto) {
  TBaliza* b = new TBaliza(this);
  b->pos = pos;
  b->nom = nombre_punto;
  puntos->Anyade(*b, -1, true);
}

void TRuta::Nombre_Defecto_Punto(TBaliza& punto) {
  if (punto.nom.IsEmpty()) puntos->Set_Nombre_porDefecto(punto, "r");
}

void TRuta::Pon_Polilinea_Tramo(TPolilineaCoords* tramo, int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  // Taken over even when i is no point (the index raises the container error).
  std::unique_ptr<TPolilineaCoords> propio(tramo);
  TBaliza& b = (*puntos)[i];
  // From here on the point owns the polyline, so the guard must let go first; a null tramo just
  // clears the leg.
  propio.release();
  delete b.polilinea;
  b.polilinea = tramo;
  if (!tramo) return;
  tramo->padre = &b;
  // A leg that starts 50 metres from its point gets the point's position in front, so that the
  // line begins at the point; a gap of 0.5 metres stays.
  if (tramo->Numero_Puntos() >= 2 && tramo->puntos[0].Distancia(b.pos, DIST_ESFERA) > kHuecoInicioTramo) {
    TPolilineaCoords inicio;
    inicio.puntos.Inserta(new TPuntoCoord(b.pos), -1);
    tramo->Inserta_Puntos_Inicio(inicio);
  }
  // Extent and length are worked out after the insertion, as it changes the points; Pinta's
  // thinning uses the length.
  tramo->Calcula_Extremos();
  tramo->tipo_poli = POLI_LINEA;
  tramo->Crea_Atributos();
  tramo->atributos->ancho_minimo = ancho_linea;
  tramo->atributos->ancho_m = valor_tramo;
  tramo->atributos->color_borde = color;
  tramo->Calcula_Longitud();
}

void TRuta::Borra_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (i < 0 || i >= puntos->Numero()) return;
  puntos->Elimina(i);
  // The leg before ended at the removed point, so its path no longer fits.
  if (i >= 1 && i - 1 < puntos->Numero() && puntos->Existe(i - 1)) (*puntos)[i - 1].Elimina_Polilinea();
}

// Empty slots are not carried over, so points at 0 and 2 become 0 and 1. A route copied onto
// itself must return first, or it would be emptied.
void TRuta::Copia_Ruta(TRuta& destino, const TRuta& origen) {
  if (&destino == &origen) return;
  // Both routes' points locks, always in the same (address) order.
  const bool antes = &destino < &origen;
  TCriticalSectionQOREntra primero(antes ? destino.Bloqueo_Puntos() : origen.Bloqueo_Puntos());
  TCriticalSectionQOREntra segundo(antes ? origen.Bloqueo_Puntos() : destino.Bloqueo_Puntos());
  destino.puntos->balizas.Borra_Todo(true);
  // The name has to be in place before TeModifique, which gives a nameless route a default one.
  destino.nombre = origen.nombre;
  if (origen.Modificado()) destino.TeModifique();
  destino.palabra_fichero = origen.palabra_fichero;
  const TBalizas& desde = *origen.puntos;
  for (int i = 0; i < desde.Numero(); ++i) {
    if (!desde.Existe(i)) continue;
    TBaliza* b = new TBaliza(&destino);
    *b = desde[i];
    destino.puntos->Anyade(*b, -1, false);
  }
}

void TRuta::Intercambia_Puntos(TRuta& a, TRuta& b) {
  if (&a == &b) return;
  // Same address order as in Copia_Ruta, so that two threads working on the same pair cannot each
  // hold one lock and wait for the other.
  TCriticalSectionQOREntra primero(&a < &b ? a.Bloqueo_Puntos() : b.Bloqueo_Puntos());
  TCriticalSectionQOREntra segundo(&a < &b ? b.Bloqueo_Puntos() : a.Bloqueo_Puntos());
  a.puntos->Swap(*b.puntos);
  std::swap(a.puntos_onroad, b.puntos_onroad);
  // The points have moved to the other list, so their parent is set to the route that now holds
  // them.
  for (TRuta* r : {&a, &b})
    for (int i = 0; i < r->puntos->Numero(); ++i)
      if (r->puntos->Existe(i)) (*r->puntos)[i].padre = r;
}

void TRuta::Vacia_OnRoad() {
  delete puntos_onroad;
  puntos_onroad = nullptr;
}

void TRuta::Vacia() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  TBalizas::Vacia();
  Vacia_OnRoad();
}

bool TRuta::Clonate(TTipoObjetoGPS tipo_, void* destino) const {
  if (tipo_ != TIPO_RUTA || !destino) return false;
  Copia_Ruta(*static_cast<TRuta*>(destino), *this);
  return true;
}

int TRuta::Indice_Elemento(TElementoGPS* punto) {
  if (!punto) return -1;
  for (int i = 0; i < puntos->Numero(); ++i)
    if (puntos->Existe(i) && &(*puntos)[i] == punto) return i;
  return -1;
}

int TRuta::TieneHijos() const { return puntos->Numero(); }
bool TRuta::Desplaza_Orden_hijo(TElementoGPS*, int) { return false; }
int TRuta::Dragable(int modo) const { return modo == 2 ? 2 : 0; }

bool TRuta::Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) {
  if (arrastrado.tipo == TIPO_BALIZA) return true;
  if (arrastrado.tipo == TIPO_RUTA) return soltar;
  return false;
}

// A leg can bend outside the box of its end points, so legs widen rect too; the answer still comes
// from the base alone.
bool TRuta::Incre_Extremos(TRectCoord& rect) {
  const bool respuesta = TBalizas::Incre_Extremos(rect);
  for (int i = 0; i < puntos->Numero(); ++i)
    if (TPolilineaCoords* t = Polilinea_Tramo(i)) t->Incre_Extremos(rect);
  return respuesta;
}

void TRuta::TeModifique() {
  TBalizas::TeModifique();
  if (nombre.IsEmpty()) {
    DString patron;
    patron << config_global.Rutas.Copia();
    if (!patron.IsEmpty() && patron.Ultimo_Caracter() != '\\') patron << "\\";
    DString prefijo(Idioma_Rutas[17]);
    // The pattern is filled in through its %d, so a % in the translated prefix would spoil it. A
    // folder C:\Rutas and the prefix Ruta give C:\Rutas\Ruta%d.rte.
    prefijo.Elimina_Caracter_Todos('%');
    patron << prefijo << "%d.rte";
    Busca_Nombre_Libre(*this, patron.c_str());
  }
  const int n = puntos->Numero();
  const bool hay_inicio = n > 0 && puntos->Existe(0);
  // The first call only notes the start; later ones need it to tell which end was moved.
  if (!memoria_inicio.Rellenado()) {
    if (hay_inicio) memoria_inicio = (*puntos)[0].pos;
    return;
  }
  if (tipo_fai == RUTA_FAI_TRIANGULO && n == 4 && hay_inicio && puntos->Existe(3)) {
    TBaliza& p0 = (*puntos)[0];
    TBaliza& p3 = (*puntos)[3];
    if (p0.pos.Distancia(p3.pos, DIST_ESFERA) > kToleranciaCierreFAI) {
      // The first and last point of the triangle share one place. The end farther from the
      // remembered start is the one that moved, and the other follows: with d0 = 0 and d3 = 100,
      // p0 takes the place of p3.
      const double d0 = p0.pos.Distancia(memoria_inicio, DIST_ESFERA);
      const double d3 = p3.pos.Distancia(memoria_inicio, DIST_ESFERA);
      if (d0 < d3)
        p0.pos = p3.pos;
      else
        p3.pos = p0.pos;
      memoria_inicio = p0.pos;
    }
    return;
  }
  if (hay_inicio) memoria_inicio = (*puntos)[0].pos;
}

bool TRuta::Modificado() const {
  if (TElementoGPS::Modificado()) return true;
  for (int i = 0; i < puntos->Numero(); ++i)
    if (puntos->Existe(i) && (*puntos)[i].Modificado()) return true;
  return false;
}

// On entry indice is the point to insert after, on return the place taken. With 3 points, 0 gives
// place 1 and true; 3 appends at 3 and gives false, as does the first point of an empty route.
bool TRuta::Inserta_Punto(const TPuntoCoord& pos, int& indice, TElementoGPS* origen, DString&) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos->Numero();
  const int indice_entrada = indice;
  TBaliza* b = new TBaliza(this);
  if (origen && origen->tipo == TIPO_BALIZA && origen->Clonate(TIPO_BALIZA, b)) {
    Nombre_Defecto_Punto(*b);
  } else {
    b->pos = pos;
    puntos->Set_Nombre_porDefecto(*b, "r");
    const DString simbolo = config_global.Simbolo_WP_Ruta.Copia();
    if (!simbolo.IsEmpty()) b->icono = simbolo;
  }
  if (n == 0) indice = -1;
  // An index past the end appends at the end: a route keeps no empty slots.
  // (A negative place appends too, as the list does.)
  indice = indice + 1 > n ? n : indice + 1;
  puntos->Anyade(*b, indice, false);
  TeModifique();
  return indice >= 1 && indice_entrada != n;
}

void TRuta::Invierte_Ruta() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos->Numero();
  if (n > 0 && puntos->Existe(n - 1)) (*puntos)[n - 1].Elimina_Polilinea();
  // A leg sits on the point where it starts, so for the opposite direction each moves to the next
  // point. Going down frees every point before it receives: with A, B, C, leg BC goes to C and
  // then AB to B. Upwards, AB would delete BC.
  for (int i = n - 2; i >= 0; --i) {
    if (!puntos->Existe(i)) continue;
    TBaliza& b = (*puntos)[i];
    TPolilineaCoords* t = Tramo_De(b);
    if (!t) continue;
    t->Vacia_Puntos();
    t->Calcula_Longitud();
    b.polilinea = nullptr;
    TBaliza& siguiente = (*puntos)[i + 1];
    delete siguiente.polilinea;
    siguiente.polilinea = t;
    t->padre = &siguiente;
  }
  puntos->Invierte();
  TeModifique();
}

// Swapping breaks the legs into and out of both points. Among 0 to 4, swapping 1 and 3 drops legs
// 0, 1, 2 and 3; swapping 1 and 2 drops 0 and 2, while the leg between them is kept.
void TRuta::Intercambia_Puntos_Ruta(int i, int j) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (i == j) return;
  const int lo = i < j ? i : j;
  const int hi = i < j ? j : i;
  const int n = puntos->Numero();
  if (lo < 0 || hi >= n) return;
  if (lo - 1 >= 0 && puntos->Existe(lo - 1)) (*puntos)[lo - 1].Elimina_Polilinea();
  if (hi + 1 < n) (*puntos)[hi].Elimina_Polilinea();
  if (hi != lo + 1) {
    (*puntos)[lo].Elimina_Polilinea();
    (*puntos)[hi - 1].Elimina_Polilinea();
  } else if (TPolilineaCoords* t = Tramo_De((*puntos)[lo])) {
    t->Vacia_Puntos();
    t->Calcula_Longitud();
    (*puntos)[lo].polilinea = nullptr;
    // The leg moves to the point that will stand at lo after the swap, so it still starts the
    // pair.
    TBaliza& destino = (*puntos)[hi];
    delete destino.polilinea;
    destino.polilinea = t;
    t->padre = &destino;
  }
  puntos->Swap(lo, hi);
}
