// Point reduction of tracks and polylines.
#include "data/tracks/ReducePuntos.hpp"

#include <algorithm>
#include <cmath>

#include "base/CriticalSectionQOR.hpp"
#include "base/vector2D.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDuplicado = 0.2;  // [m]

// The source's points, whichever kind it is.
class Fuente {
public:
  explicit Fuente(const TOrigenReduce& o) : o_(o) {}

  TElementoGPS& Elemento() const {
    if (o_.track) return *o_.track;
    return *o_.polilinea;
  }
  int Numero() const { return o_.track ? o_.track->puntos.Numero() : o_.polilinea->puntos.Numero(); }
  const TPuntoCoord& Posicion(int i) const { return o_.track ? o_.track->puntos[i].coord : o_.polilinea->puntos[i]; }
  // Never removed: linked files or segment data of a track point; the
  // first and last point of each part of a polyline of several parts.
  bool Conservar(int i) const {
    if (o_.track) return o_.track->puntos[i].Tiene_Extras();
    return o_.polilinea->Es_Limite_Parte(i);
  }
  // Removes the marked points (ring sizes of a polyline follow).
  void Elimina(const std::vector<uint8_t>& marcas) const {
    if (o_.track) {
      o_.track->puntos.Elimina_Si([&](int i) { return marcas[i] != 0; });
      return;
    }
    TPolilineaCoords& p = *o_.polilinea;
    std::vector<int32_t> partes = p.Partes();
    int inicio = 0;
    for (int32_t& tamanyo : partes) {
      const int fin = inicio + tamanyo;
      for (int i = inicio; i < fin && i < static_cast<int>(marcas.size()); ++i) tamanyo -= marcas[i];
      inicio = fin;
    }
    p.puntos.Elimina_Si([&](int i) { return marcas[i] != 0; });
    if (!partes.empty()) p.Set_Partes(partes);
  }

private:
  const TOrigenReduce& o_;
};

// a - b brought into -pi..pi.
double Giro_Entre_Rumbos(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

double Rumbo(const vector2D& d) { return (std::fabs(d.x) > 0.1 || std::fabs(d.y) > 0.1) ? std::atan2(d.y, d.x) : 0.0; }

// Builds a record for every point but the ends, linked to its neighbours.
void Construye(TListaReduce& lista, const Fuente& f) {
  VectorP<TPuntReduce>& r = *lista.registros;
  r.Borra_Todo(true);
  lista.orden.clear();
  const int n = f.Numero();
  if (n < 3) return;
  // Each leg once: tramos[i] from point i to point i + 1 [m].
  std::vector<vector2D> tramos(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    if (!f.Posicion(i).Diferencia_UTM(f.Posicion(i + 1), tramos[i])) tramos[i] = vector2D(0, 0);
  }
  lista.orden.reserve(n - 2);
  TPuntReduce* anterior = nullptr;
  for (int i = 1; i <= n - 2; ++i) {
    auto* p = new TPuntReduce;
    r.Inserta_En_VectorP(p, -1);
    const vector2D& d1 = tramos[i - 1];
    const vector2D& d2 = tramos[i];
    p->indice = i;
    p->giro = std::fabs(Giro_Entre_Rumbos(Rumbo(d1), Rumbo(d2)));
    p->longitud = (std::hypot(d1.x, d1.y) + std::hypot(d2.x, d2.y)) / 2;
    p->conservar = f.Conservar(i) ? 1 : 0;
    p->anterior = anterior;
    if (anterior) anterior->siguiente = p;
    anterior = p;
    lista.orden.push_back(p);
  }
}

bool Seleccionado(const TPuntReduce* p) { return p && p->eliminar; }

// Walks the order from its end selecting up to a quarter of the points
// (and no more than the count above n), never two neighbours.
void Selecciona(TListaReduce& lista, const Fuente& f, int n) {
  const int cuenta = f.Numero();
  const int cupo = std::min(cuenta / 4, cuenta - n);
  int elegidos = 0;
  for (auto k = lista.orden.rbegin(); k != lista.orden.rend() && elegidos < cupo; ++k) {
    TPuntReduce* p = *k;
    if (p->conservar || Seleccionado(p->anterior) || Seleccionado(p->siguiente)) continue;
    p->eliminar = 1;
    ++elegidos;
  }
}

// Removes the selected points in one sweep; the number removed.
int Elimina_Seleccionados(TListaReduce& lista, const Fuente& f) {
  std::vector<uint8_t> marcas(f.Numero(), 0);
  int quitados = 0;
  const VectorP<TPuntReduce>& r = *lista.registros;
  for (int k = 0; k < r.Numero(); ++k) {
    if (r.Ocupado(k) && r[k].eliminar) {
      marcas[r[k].indice] = 1;
      ++quitados;
    }
  }
  if (quitados) f.Elimina(marcas);
  return quitados;
}

// One pass: the list built again, ordered by the key (largest first; a
// stable order, so that equal keys go from the end of the line), the
// selection and the removal.
template <class Clave>
int Pasada(TListaReduce& lista, const Fuente& f, int n, Clave clave) {
  Construye(lista, f);
  std::stable_sort(lista.orden.begin(), lista.orden.end(),
                   [&](const TPuntReduce* a, const TPuntReduce* b) { return clave(*a) > clave(*b); });
  Selecciona(lista, f, n);
  return Elimina_Seleccionados(lista, f);
}

// Removes every point within 0.2 m of the point before it (as they stood)
// unless it is kept.
void Elimina_Duplicados(const Fuente& f) {
  const int n = f.Numero();
  std::vector<uint8_t> marcas(n, 0);
  bool alguno = false;
  for (int i = n - 1; i >= 1; --i) {
    if (f.Posicion(i - 1).Distancia(f.Posicion(i), DIST_ESFERA) < kDuplicado && !f.Conservar(i)) {
      marcas[i] = 1;
      alguno = true;
    }
  }
  if (alguno) f.Elimina(marcas);
}

}  // namespace

TListaReduce::~TListaReduce() { Libera_Lista_Reduccion(*this); }

void Inicia_Reduccion(TOrigenReduce& origen, TVolGPS* track) {
  origen.track = track;
  origen.polilinea = nullptr;
}

void Inicia_Reduccion(TOrigenReduce& origen, TPolilineaCoords* polilinea) {
  origen.track = nullptr;
  origen.polilinea = polilinea;
}

void Inicia_Lista_Reduccion(TListaReduce& lista, const TOrigenReduce& origen) {
  Libera_Lista_Reduccion(lista);
  lista.origen = origen;
  lista.registros = new VectorP<TPuntReduce>(3000, 3000, true);
}

void Libera_Lista_Reduccion(TListaReduce& lista) {
  delete lista.registros;
  lista.registros = nullptr;
  lista.orden.clear();
}

bool Reduce_Puntos(TListaReduce& lista, int n) {
  if (!lista.registros || (!lista.origen.track == !lista.origen.polilinea)) return false;
  const Fuente f(lista.origen);
  TCriticalSectionQOREntra bloqueo(f.Elemento().Bloqueo_Puntos());
  const int antes = f.Numero();
  Elimina_Duplicados(f);
  const int m = f.Numero();
  bool intentado = !(m < n || m < 3 || n < 3);
  if (intentado) {
    int quitados = 0;
    do {
      quitados = Pasada(lista, f, n, [](const TPuntReduce& p) { return p.giro; });
      quitados += Pasada(lista, f, n, [](const TPuntReduce& p) { return p.longitud; });
    } while (quitados > 0 && f.Numero() > n);
    lista.registros->Borra_Todo(true);
    lista.orden.clear();
  }
  // Lost points, duplicates included, are a change to be saved.
  if (f.Numero() < antes) f.Elemento().TeModifique();
  return intentado;
}
