// Polyline data, copying, measures and the projection cache.
#include "data/routes/PolilineaCoords.hpp"

#include <algorithm>
#include <cmath>

#include "data/waypoints/Balizas.hpp"
#include "geodesy/Proyeccion.hpp"

TPolilineaCoords::TPolilineaCoords() : TPolilineaCoords(nullptr) {}

TPolilineaCoords::TPolilineaCoords(TElementoGPS* padre_) : TElementoGPS(TIPO_POLILINEA, padre_) {
  Pon_Flag(ELEM_VISIBLE);
  Quita_Flag(ELEM_GUARDA_SIN_PREGUNTAR | ELEM_BIT_3 | ELEM_BIT_4 | ELEM_MODIFICADO);
}

// The line owns these four objects; each may still be null, since they are created on demand.
TPolilineaCoords::~TPolilineaCoords() {
  delete atributos_extra;
  delete etiqueta;
  delete atributos;
  delete distancias;
}

void TPolilineaCoords::Crea_Atributos() {
  if (!atributos) atributos = new TAtributosLinea();
}

// Only the visible flag is taken over from the other line's element flags. Extra field values are
// copied only when both lines already have them; none are created here.
void TPolilineaCoords::Copia_Atributos(const TPolilineaCoords& o) {
  tipo_poli = o.tipo_poli;
  if (o.atributos) {
    Crea_Atributos();
    *atributos = *o.atributos;
  }
  extremos = o.extremos;
  longitud = o.longitud;
  categoria = o.categoria;
  capa = o.capa;
  subtipo = o.subtipo;
  flag_linea = o.flag_linea;
  nombre = o.nombre;
  if (o.Tiene_Flag(ELEM_VISIBLE))
    Pon_Flag(ELEM_VISIBLE);
  else
    Quita_Flag(ELEM_VISIBLE);
  if (atributos_extra && o.atributos_extra) Copia_Valores_Campos(*atributos_extra, *o.atributos_extra);
}

// Copies the points primero to ultimo, both included. A negative primero means the first point,
// and a negative or too large ultimo the last: with 10 points, 3 and -1 copy points 3 to 9. The
// projected points are dropped because they belong to the old list.
void TPolilineaCoords::Copia(const TPolilineaCoords& o, int primero, int ultimo) {
  const int n = o.puntos.Numero();
  if (primero < 0) primero = 0;
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  puntos.Vacia();
  const int cuenta = ultimo >= primero ? ultimo - primero + 1 : 0;
  puntos.Reserva(cuenta, true);
  for (int i = primero; i <= ultimo; ++i) *puntos.Nuevo() = o.puntos[i];
  partes = o.partes;
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Copia_Atributos(o);
}

bool TPolilineaCoords::Clonate(TTipoObjetoGPS tipo_, void* destino) const {
  if (tipo_ != TIPO_POLILINEA || !destino) return false;
  static_cast<TPolilineaCoords*>(destino)->Copia(*this, -1, -1);
  return true;
}

void TPolilineaCoords::Anyade_Puntos(const TPolilineaCoords& o) {
  const int n = o.puntos.Numero();
  for (int i = 0; i < n; ++i) *puntos.Nuevo() = o.puntos[i];
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Calcula_Extremos();
  Calcula_Longitud();
}

// Runs backwards because each point goes in at index 0: inserting C, B, A leaves A, B, C in front.
void TPolilineaCoords::Inserta_Puntos_Inicio(const TPolilineaCoords& o) {
  for (int i = o.puntos.Numero() - 1; i >= 0; --i) puntos.Inserta(new TPuntoCoord(o.puntos[i]), 0);
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Calcula_Extremos();
}

// Clearing the stamp makes the next Proyecta_Puntos rebuild the projected points, which are still
// in the old order. The extents do not depend on the order and stay.
void TPolilineaCoords::Invierte() {
  const int n = puntos.Numero();
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    TPuntoCoord t = puntos[i];
    puntos[i] = puntos[j];
    puntos[j] = t;
  }
  proy_stamp = nullptr;
}

// The list's indices start at Base() and some slots may be empty, so the reserved size is an upper
// limit.
void TPolilineaCoords::Set_Puntos_Balizas(const TBalizas& b) {
  puntos.Vacia();
  puntos.Reserva(b.Numero(), true);
  for (int i = b.Base(); i < b.Base() + b.Numero(); ++i)
    if (b.Existe(i)) *puntos.Nuevo() = b[i].pos;
  puntos_proy.Vacia();
  proy_stamp = nullptr;
}

void TPolilineaCoords::Vacia_Puntos() {
  puntos.Vacia();
  puntos.Reserva(0, true);
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  proy_fallida = false;
}

void TPolilineaCoords::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  for (int i = 0; i < puntos.Numero(); ++i) puntos[i].Convierte_Datum(datum_origen, datum_destino);
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Calcula_Extremos();
}

void TPolilineaCoords::Calcula_Extremos() {
  extremos = TRectCoordf();
  for (int i = 0; i < puntos.Numero(); ++i) extremos.Incre_Punto(puntos[i]);
}

// Extents are computed here on first need; a line without points leaves `r` alone and answers
// false.
bool TPolilineaCoords::Incre_Extremos(TRectCoord& r) {
  if (extremos.Vacio()) {
    if (puntos.Numero() == 0) return false;
    Calcula_Extremos();
    if (extremos.Vacio()) return false;
  }
  return r.Incre_Rectf(extremos);
}

bool TPolilineaCoords::Incre_Extremos_Vista(TExtremosVista& reg) {
  if (!Incre_Extremos(reg.extremos)) return false;
  if (!reg.proyeccion) return true;
  for (int i = 0; i < puntos.Numero(); ++i) {
    vector3D v;
    reg.proyeccion->Coords_a_Proyeccion3D(puntos[i], v, -1);
    if (i == 0) {
      reg.x_min = reg.x_max = v.x;
      reg.y_min = reg.y_max = v.y;
      continue;
    }
    reg.x_min = std::min(reg.x_min, v.x);
    reg.x_max = std::max(reg.x_max, v.x);
    reg.y_min = std::min(reg.y_min, v.y);
    reg.y_max = std::max(reg.y_max, v.y);
  }
  return true;
}

void TPolilineaCoords::Calcula_Longitud() {
  longitud = 0.0f;
  for (int i = 1; i < puntos.Numero(); ++i)
    longitud += static_cast<float>(puntos[i - 1].Distancia(puntos[i], DIST_ESFERA));
}

void TPolilineaCoords::Borra_Distancias() {
  delete distancias;
  distancias = nullptr;
}

// An existing table is kept as it is, so Borra_Distancias must come first when the distances have
// to be computed again. Entry i is the distance along the line from point 0: legs of 100 and 50
// give 0, 100, 150.
void TPolilineaCoords::Calcula_Distancias(const TProyeccion* proyeccion) {
  if (distancias) return;
  const int n = puntos.Numero();
  distancias = new VectorQ<float>(true);
  distancias->Reserva(n, true);
  for (int i = 0; i < n; ++i) *distancias->Nuevo() = 0.0f;
  if (proyeccion) {
    // Without this, a line already projected with this projection would return early from the
    // cache and leave the table at zeros.
    proy_stamp = nullptr;
    Proyecta_Puntos(proyeccion, false);
    return;
  }
  // Summed in double, so that float rounding does not pile up over many points.
  double suma = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    suma += puntos[i].Distancia(puntos[i + 1], DIST_ESFERA);
    (*distancias)[i + 1] = static_cast<float>(suma);
  }
}

// Negative when j comes before i; 0 when there is no table or an index is outside it.
float TPolilineaCoords::Distancia_Entre_Puntos(int i, int j) const {
  if (!distancias || !distancias->Existe(i) || !distancias->Existe(j)) return 0.0f;
  return (*distancias)[j] - (*distancias)[i];
}

double TPolilineaCoords::Altitud() const {
  if ((tipo_poli == 0 || tipo_poli == POLI_AREA) && puntos.Numero() > 0) return puntos[0].altura;
  return atributos ? atributos->altitud : 0.0;
}

// `partes` holds point counts, not indices: counts {4, 3} end at points 3 and 6, hence the start
// at -1.
bool TPolilineaCoords::Es_Fin_Parte(int i) const {
  int fin = -1;
  for (int32_t t : partes) {
    fin += t;
    if (i == fin) return true;
  }
  return false;
}

bool TPolilineaCoords::Es_Limite_Parte(int i) const {
  if (partes.empty()) return false;
  if (i == 0) return true;
  // Last point of a part, or the first of the part after it.
  return Es_Fin_Parte(i) || Es_Fin_Parte(i - 1);
}

// Splits the list into rings, each closed by a repeat of its first point. With 9 points where 3
// repeats 0 and 8 repeats 4, the loop finds a ring of 4 and the remaining 5 form the second: {4,
// 5}. With fewer than two rings `partes` is left unchanged, so a single closed ring gets no parts.
void TPolilineaCoords::Detecta_Partes() {
  const int n = puntos.Numero();
  if (n == 0) return;
  std::vector<int32_t> anillos;
  int s = 0;
  TPuntoCoord inicio = puntos[0];
  for (int i = 1; i < n; ++i) {
    if (i == s) continue;
    const TPuntoCoord& p = puntos[i];
    // A ring needs at least 4 points, three corners and the closing one. The last point never
    // closes a ring here, which guarantees that puntos[s] exists; its ring is counted as the tail.
    if (p.x == inicio.x && p.y == inicio.y && i < n - 1 && i - s + 1 >= 4) {
      anillos.push_back(i - s + 1);
      s = i + 1;
      inicio = puntos[s];
    }
  }
  if (!anillos.empty()) {
    const int cola = n - s;
    // One or two points left after a single ring do not make a second part.
    if (!(cola < 3 && anillos.size() == 1)) anillos.push_back(cola);
  }
  if (anillos.size() >= 2) partes = anillos;
}

// Fills the projected points, and with them the length and, if it exists, the distance table. The
// plain form just takes x and y as they are. The cache is keyed by the projection's address, so
// code that moves points must clear proy_stamp: the point count alone would not reveal the change.
bool TPolilineaCoords::Proyecta_Puntos(const TProyeccion* proyeccion, bool plano) {
  const int n = puntos.Numero();
  if (n == 0) return false;
  if (plano) {
    puntos_proy.Vacia();
    puntos_proy.Reserva(n, true);
    for (int i = 0; i < n; ++i) *puntos_proy.Nuevo() = vector2D(puntos[i].x, puntos[i].y);
    proy_stamp = proyeccion;
    return true;
  }
  if (!proyeccion) return false;
  if (proyeccion == proy_stamp) {
    // A failure is remembered too, and is not tried again with this projection until the stamp is
    // cleared.
    if (proy_fallida) return false;
    if (puntos_proy.Numero() == n) return true;
  }
  puntos_proy.Vacia();
  puntos_proy.Reserva(n, true);
  if (distancias) {
    distancias->Vacia();
    distancias->Reserva(n, true);
  }
  longitud = 0.0f;
  bool todos = true;
  for (int i = 0; i < n; ++i) {
    vector2D* v = puntos_proy.Nuevo();
    *v = vector2D(0, 0);
    todos = proyeccion->Coords_a_Proyeccion2D(puntos[i], *v, -1) && todos;
    if (distancias) *distancias->Nuevo() = 0.0f;
  }
  proy_stamp = proyeccion;
  TPuntoCoord centro;
  if (!extremos.Centro(centro) && todos) Calcula_Extremos();
  if (!extremos.Centro(centro)) todos = false;
  if (todos) {
    double suma = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
      suma += puntos[i].Distancia(puntos[i + 1], DIST_ESFERA2);
      if (distancias) (*distancias)[i + 1] = static_cast<float>(suma);
    }
    longitud = static_cast<float>(suma);
    proy_fallida = false;
    return true;
  }
  // The stamp stays set, so the next request with the same projection is refused at once.
  puntos_proy.Vacia();
  proy_fallida = true;
  return false;
}

// After changing a point through this pointer, call TeModifique, which drops the projected points
// and recomputes the extents.
TPuntoCoord* TPolilineaCoords::CoordPtr(int indice) { return puntos.Existe(indice) ? &puntos[indice] : nullptr; }

int TPolilineaCoords::PuedeCopiarCortarPegarBorrar() { return 7; }

// The line's own data is brought up to date before the parent is told. Parts are detected again
// only if the line already had some.
void TPolilineaCoords::TeModifique() {
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Calcula_Extremos();
  if (!partes.empty()) Detecta_Partes();
  // A layer or route above may take the change for itself.
  if (padre && padre->Notifica_Padre(this, 1, nullptr)) return;
  TElementoGPS::TeModifique();
}

// Joins the lines into the first one, taking in each round the line with an end nearest to either
// end of the result. Points are copied; the other lines stay in `lista`, some of them reversed.
void Une_Polilineas(VectorP<TPolilineaCoords>& lista) {
  const int base = 0;
  if (lista.Numero() < 2 || !lista.Ocupado(base)) return;
  TPolilineaCoords& p = lista[base];
  VectorP<TPolilineaCoords> trabajo(100, 100, false);
  for (int i = base + 1; i < lista.Numero(); ++i)
    if (lista.Ocupado(i)) trabajo.Inserta_En_VectorP(&lista[i], -1);
  while (trabajo.Numero() > 0) {
    if (p.puntos.Numero() == 0) break;
    // Read again in each round, since the last join may have moved either end.
    const TPuntoCoord a = p.puntos[0];
    const TPuntoCoord b = p.puntos[p.puntos.Numero() - 1];
    int mejor = -1, mejor_k = 0;
    double mejor_d = 0;
    for (int c = 0; c < trabajo.Numero(); ++c) {
      TPolilineaCoords& q = trabajo[c];
      if (q.puntos.Numero() == 0) continue;
      const TPuntoCoord& ci = q.puntos[0];
      const TPuntoCoord& di = q.puntos[q.puntos.Numero() - 1];
      // Start to start, start to end, end to end, end to start; the index of the smallest selects
      // the case below. On a tie the lower index wins.
      const double d[4] = {a.Distancia(ci, DIST_ESFERA), a.Distancia(di, DIST_ESFERA), b.Distancia(di, DIST_ESFERA),
                           b.Distancia(ci, DIST_ESFERA)};
      int k = 0;
      for (int m = 1; m < 4; ++m)
        if (d[m] < d[k]) k = m;
      if (mejor < 0 || d[k] < mejor_d) {
        mejor = c;
        mejor_k = k;
        mejor_d = d[k];
      }
    }
    // Only lines without points are left.
    if (mejor < 0) break;
    TPolilineaCoords& q = trabajo[mejor];
    switch (mejor_k) {
      case 0:
        // The starts are nearest, so the other line is reversed to finish next to the start of
        // `p`.
        q.Invierte();
        p.Inserta_Puntos_Inicio(q);
        break;
      case 1:
        p.Inserta_Puntos_Inicio(q);
        break;
      case 2:
        q.Invierte();
        p.Anyade_Puntos(q);
        break;
      default:
        p.Anyade_Puntos(q);
        break;
    }
    trabajo.Quita(mejor);
  }
}
