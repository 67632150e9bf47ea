// Turn instructions of a route built on a road network: the leg geometry
// and road names from the map, the manoeuvre at each node from the
// junction's geometry and attributes, roundabout exits, the points that
// need no manoeuvre dropped, and icons and spoken prompts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "maps/vector/RedMapa.hpp"

namespace {

constexpr double kRadGrados = 57.29577951308232;
// Kinds of motorway arcs and of roundabout arcs.
bool Es_Autopista(int tipo) { return tipo == 2 || tipo == 6; }
constexpr int kTipoRotonda = 3;

// Sine of the turn from course a to course b.
double Seno(double a, double b) { return std::sin(b - a); }

// Plain codes by angle on one side.
int Codigo_Angulo(double angulo, bool derecha) {
  // The bounds belong to the upper band: 40 gives 201 on the right and 120 gives 202, while Decide
  // keeps exactly 120 in the middle band.
  if (angulo < 40) return derecha ? 200 : 301;
  if (angulo < 120) return derecha ? 201 : 302;
  return derecha ? 202 : 303;
}

// Step 12: the decision against a reference course.
int Decide(bool entrando, bool saliendo, bool carril, double angulo, bool derecha) {
  // The order is the priority: a motorway entry or exit wins over the angle, and a nearly straight
  // course gives 100 before carril is looked at.
  if (entrando) return 700;
  if (saliendo) return derecha ? 701 : 702;
  if (angulo < 5) return 100;
  if (carril) return derecha ? 203 : 304;
  if (angulo < 40) return derecha ? 200 : 301;
  if (angulo > 120) return derecha ? 202 : 303;
  return derecha ? 201 : 302;
}

}  // namespace

// Gives the turn in degrees, 0 to 180, and its side in derecha, which may be null. The cross
// product is the sine and the dot product the cosine. From course 0 to 135 degrees the arcsine
// yields only 45; the negative dot product turns it into 180 - 45 = 135, to the right.
double Angulo_Giro(double a, double b, bool* derecha) {
  const double ax = std::cos(a), ay = std::sin(a), bx = std::cos(b), by = std::sin(b);
  if (std::hypot(ax, ay) < 1e-9 || std::hypot(bx, by) < 1e-9) {
    if (derecha) *derecha = false;
    return 0;
  }
  const double s = ax * by - ay * bx;
  const double c = ax * bx + ay * by;
  double angulo = std::fabs(std::asin(std::fmax(-1.0, std::fmin(1.0, s)))) * kRadGrados;
  if (c < 0) angulo = 180.0 - angulo;
  if (derecha) *derecha = s > 0;
  return angulo;
}

// Gives the code for passing node n from p to x. 0 means no manoeuvre and lets
// Quita_Puntos_Sin_Maniobra drop the point. Entering and leaving a roundabout follow from the two
// flags alone, before the network is locked.
int Calcula_Maniobra(TRedMapa& red, int n, int p, int x, bool anterior_en_rotonda,
                     bool en_rotonda) {
  if (en_rotonda && !anterior_en_rotonda) return 501;
  if (anterior_en_rotonda && !en_rotonda) return 504;
  TCriticalSectionQOREntra entra(red.Bloqueo());
  TCursorNodo c;
  // A node without a record is a bend.
  if (!c.Carga(red, n)) return 0;
  const int arcos = c.Num_Arcos();
  int clasificados = 0;
  for (int j = 0; j < arcos; j++)
    if (c.Clase(j) != 0) clasificados++;
  // Numera_Salidas_Rotonda counts a 502 as an exit and passes over a 403.
  if (anterior_en_rotonda && en_rotonda) return clasificados >= 2 ? 502 : 403;
  if (arcos < 3) return 0;

  int in = -1, out = -1;
  // Walking down leaves the lowest index when two arcs lead to the same neighbour; in_idx and
  // out_idx, found walking up, hold the highest.
  for (int j = arcos - 1; j >= 0; j--) {
    if (c.Destino(j) == p) in = j;
    if (c.Destino(j) == x) out = j;
  }
  bool entrando = false, saliendo = false, carril = false;
  if (in >= 0 && out >= 0) {
    entrando = !Es_Autopista(c.Tipo(in)) && Es_Autopista(c.Tipo(out));
    saliendo = Es_Autopista(c.Tipo(in)) && !Es_Autopista(c.Tipo(out));
    const int t = c.Giro(in, out);
    carril = t == 1;
    // The value 2 means that the route follows the junction's own continuation; the same value
    // marks continuacion further down.
    if (t == 2) return 0;
  }
  // The geometry of every arc; the cursor is read first, since the lookups
  // of the geometry may move the network's cells.
  std::vector<int> destinos(arcos), clases(arcos), giros(arcos);
  for (int j = 0; j < arcos; j++) {
    destinos[j] = c.Destino(j);
    clases[j] = c.Clase(j);
    giros[j] = c.Giro(in, j);
  }
  std::vector<double> curso(arcos);
  std::vector<DString> nombre(arcos);
  std::vector<int> capa(arcos);
  int in_idx = -1, out_idx = -1;
  for (int j = 0; j < arcos; j++) {
    // The cursor is loaded afresh for each arc, because the lookup for the arc before may have
    // moved the cells under it.
    TCursorNodo cj;
    if (!cj.Carga(red, n)) return 0;
    Geometria_Arco(cj, j, curso[j], nombre[j], capa[j]);
    if (destinos[j] == p) in_idx = j;
    if (destinos[j] == x) out_idx = j;
  }
  DString nombre_entrada;
  if (in_idx >= 0) nombre_entrada = nombre[in_idx];
  int continuacion = -1, otros = 0;
  bool hay_natural = false;
  for (int j = 0; j < arcos; j++) {
    if (j == in || j == out || clases[j] == 0) continue;
    const int t = giros[j];
    if (t == 2) {
      continuacion = j;
      hay_natural = true;
    }
    if (t != 0) otros++;
  }
  // No other classified arc with a nonzero turn value is left, so there is no choice to announce.
  if (otros == 0) return 0;
  // Without a natural continuation, a single other arc with the arrival road's name takes its
  // place; two or more with that name settle nothing.
  if (!hay_natural && !nombre_entrada.IsEmpty()) {
    int iguales = 0, cual = -1;
    for (int j = 0; j < arcos; j++) {
      if (j == in_idx || !(nombre[j] == nombre_entrada)) continue;
      iguales++;
      cual = j;
    }
    continuacion = iguales == 1 ? cual : -1;
  }
  if (continuacion >= 0 && continuacion == out_idx) return 0;
  if (in_idx < 0 || out_idx < 0) return 0;

  // Courses leave the node, so the arrival arc points back to p, and half a turn more gives the
  // direction of travel.
  const double referencia = continuacion >= 0 ? curso[continuacion] : curso[in_idx] + M_PI;
  bool derecha = false;
  const double angulo = Angulo_Giro(referencia, curso[out_idx], &derecha);
  if (continuacion >= 0) return Decide(entrando, saliendo, carril, angulo, derecha);

  // No continuation: by the other roads around the arrival direction.
  const int entrada = in >= 0 ? in : in_idx;
  const int salida = out >= 0 ? out : out_idx;
  const double A = curso[entrada] + M_PI;
  std::vector<double> con_signo(arcos);
  int izquierdas = 0, derechas = 0;
  for (int j = 0; j < arcos; j++) {
    con_signo[j] = Angulo_Giro(A, curso[j]);
    // Left is negative and right positive; roads within 5 degrees of straight ahead count for
    // neither side.
    if (Seno(A, curso[j]) < 0) con_signo[j] = -con_signo[j];
    if (j == entrada || clases[j] == 0) continue;
    if (con_signo[j] < -5) izquierdas++;
    if (con_signo[j] > 5) derechas++;
  }
  if (con_signo[salida] == 0.0) return 100;
  if (clasificados == 1) return Decide(entrando, saliendo, carril, angulo, derecha);
  if (clasificados == 2) {
    // The other road of the fork: on larger nodes the first other one that
    // is classified, else the first other one.
    int o = -1;
    for (int j = 0; j < arcos && o < 0; j++)
      if (j != entrada && j != salida && clases[j] != 0) o = j;
    for (int j = 0; j < arcos && o < 0; j++)
      if (j != entrada && j != salida) o = j;
    if (o < 0) return 0;
    if (capa[o] > capa[salida]) return 0;
    // The sum of the two unit vectors points along the middle of the fork, and the side is taken
    // from that middle. With the route leaving at 10 degrees and the other road at 30, the middle
    // is 20, so the route keeps left although both roads bear right. Opposite roads cancel out and
    // leave derecha2 false.
    const double bx = std::cos(curso[salida]) + std::cos(curso[o]);
    const double by = std::sin(curso[salida]) + std::sin(curso[o]);
    bool derecha2 = false;
    if (std::hypot(bx, by) >= 1e-9) derecha2 = Seno(std::atan2(by, bx), curso[salida]) > 0;
    const double horquilla = Angulo_Giro(curso[salida], curso[o]);
    if (horquilla < 20) {
      if (derecha2) return capa[salida] != 0 ? 200 : 704;
      return capa[salida] != 0 ? 301 : 705;
    }
    const double a3 = Angulo_Giro(A, curso[salida]);
    if (a3 < 10) return 0;
    return Codigo_Angulo(a3, derecha2);
  }
  // Three or more classified roads, or none.
  std::vector<double> lx, ly;
  int lugar = -1;
  for (int j = 0; j < arcos; j++) {
    if (j == entrada || clases[j] == 0) continue;
    if (j == salida) lugar = static_cast<int>(lx.size());
    lx.push_back(std::cos(curso[j]));
    ly.push_back(std::sin(curso[j]));
  }
  const double a0 = Angulo_Giro(A, curso[salida]);
  const double s0 = Seno(A, curso[salida]);
  std::vector<double> F(clasificados, 0.0);
  if (lugar >= 0) {
    const double ref = std::atan2(ly[lugar], lx[lugar]);
    for (int k = 0; k < clasificados && k < static_cast<int>(lx.size()); k++)
      F[k] = Angulo_Giro(ref, std::atan2(ly[k], lx[k]));
  }
  bool ambigua = false;
  for (int k = 0; k < clasificados; k++)
    if (k != lugar && F[k] < 20) ambigua = true;
  if (a0 < 20 && !ambigua) return 0;
  if (s0 <= 0) {
    if (izquierdas == 1) return Codigo_Angulo(a0, false);
    int cuenta = 0;
    for (int j = 0; j < arcos; j++)
      if (con_signo[j] > 0 && con_signo[j] > s0) cuenta++;
    // Beyond the third road: the plain code by angle.
    return cuenta <= 2 ? 1303 + cuenta : Codigo_Angulo(a0, false);
  }
  if (derechas == 1) return Codigo_Angulo(a0, true);
  int cuenta = 0;
  for (int k = 0; k < clasificados; k++)
    if (k != entrada && F[k] > 0) cuenta++;
  return cuenta <= 2 ? 1200 + cuenta : Codigo_Angulo(a0, true);
}

// Turns an entry code 501 into 504 plus the number of exits up to the one taken. The codes 501,
// 502, 403, 502, 504 count three, for the two 502 and the 504, so the entry becomes 507. With no
// exit found, or more than 8, the plain 501 stays.
void Numera_Salidas_Rotonda(TRuta& ruta, int primero, int ultimo) {
  const int n = ruta.Numero_Balizas();
  if (ultimo >= n) ultimo = n - 1;
  for (int i = std::max(primero, 0); i <= ultimo; i++) {
    if (ruta.Punto(i).simbolo != 501) continue;
    int cuenta = 0;
    for (int j = i + 1; j <= ultimo; j++) {
      const int codigo = ruta.Punto(j).simbolo;
      if (codigo == 403) continue;
      if (codigo != 502 && codigo != 504) break;
      cuenta++;
    }
    if (cuenta >= 1 && cuenta <= 8) ruta.Punto(i).simbolo = 504 + cuenta;
  }
}

void Quita_Puntos_Sin_Maniobra(TRuta& ruta, int primero, int& ultimo) {
  TVectorOnRoad* tabla = ruta.puntos_onroad;
  // Goes backwards so that a removal shifts only points already visited. The first and last points
  // of the route stay, whatever their code.
  for (int i = ultimo - 1; i >= primero; i--) {
    if (i <= 0 || i >= ruta.Numero_Balizas() - 1) continue;
    const int codigo = ruta.Punto(i).simbolo;
    if (codigo != 0 && codigo != 403 && codigo != 502) continue;
    TCriticalSectionQOREntra entra(ruta.Bloqueo_Puntos());
    TBaliza& anterior = ruta.Punto(i - 1);
    TPolilineaCoords* tramo = ruta.Polilinea_Tramo(i - 1);
    if (tramo) {
      if (TPolilineaCoords* siguiente = ruta.Polilinea_Tramo(i)) tramo->Anyade_Puntos(*siguiente);
      // The leg of the point before survives the removal.
      anterior.polilinea = nullptr;
    }
    ruta.Borra_Punto(i);
    // The joined leg goes back to the point before, which now leads straight to the point after
    // the removed one.
    if (tramo) ruta.Punto(i - 1).polilinea = tramo;
    // The road table runs parallel to the points, index by index, so it has to lose the same
    // entry.
    if (tabla) Fusiona_Puntos_OnRoad(*tabla, i - 1, i);
    ultimo--;
  }
}

void Asigna_Iconos_y_Avisos(TRuta& ruta, int primero, int ultimo) {
  const int n = ruta.Numero_Balizas();
  for (int i = std::max(primero, 0); i <= ultimo && i < n; i++) {
    TBaliza& b = ruta.Punto(i);
    TStringNomFitx icono;
    if (Nombre_Icono_Maniobra(b.simbolo, icono)) {
      b.icono = icono.c_str();
      b.dib = nullptr;
      b.icono_fallido = false;
    }
    TListaSonidos sonidos(4, 4);
    // A point that already has a container keeps it, so a second pass does not add the prompts
    // again.
    if (!b.contenedor && Genera_Aviso_Voz_Rotonda(b.simbolo, sonidos)) {
      b.contenedor = new TContenedor(&b);
      for (int k = 0; k < sonidos.Numero(); k++) b.contenedor->Anyade(sonidos[k].c_str(), "", 0);
      for (double d : {800.0, 300.0, 40.0}) b.contenedor->Tiempos().Inserta(&d, -1);
    }
    b.radio = 0.001f;
  }
}

// Fills the legs up to limite, which comes back changed: larger to finish a roundabout, smaller by
// the points dropped. False means only that the lock was taken; with no road table there is
// nothing to do and the answer is true.
bool TRedesMapa::Genera_Instrucciones(TRedMapa& red, TRuta& ruta, int& limite) {
  TVectorOnRoad* tabla = ruta.puntos_onroad;
  if (!tabla) return true;
  // Inside a route request this thread holds the lock already; elsewhere a
  // search that holds it leaves the route as it is for now.
  if (!red.Bloqueo().Intenta()) return false;
  // Declared once the lock is won, so every exit from here on releases it and the failed try above
  // releases nothing.
  struct Libera {
    TRedMapa& r;
    ~Libera() { r.Bloqueo().Sale(); }
  } libera{red};
  const int n = ruta.Numero_Balizas() - 1;
  int primero = -1;
  bool anterior_en_rotonda = false;
  for (int i = 0; i + 1 <= limite; i++) {
    if (i + 1 > n || i + 1 >= tabla->Numero()) break;
    // A leg that has its geometry is left alone, so a later call with a larger limit fills only
    // the rest.
    if (ruta.Polilinea_Tramo(i)) continue;
    const int a = (*tabla)[i].nodo, b = (*tabla)[i + 1].nodo;
    if (a == -1 || b == -1) continue;
    if (primero < 0) primero = i;
    int clave = (*tabla)[i].arco;
    if (clave < 0) clave = red.Busca_Arco_Entre(a, b);
    bool en_rotonda = false;
    {
      // The cursor ends with this block, before the geometry lookup that may move the cells.
      TCursorNodo c;
      if (c.Carga(red, a))
        for (int j = 0; j < c.Num_Arcos(); j++)
          if (c.Destino(j) == b) {
            en_rotonda = c.Tipo(j) == kTipoRotonda;
            break;
          }
    }
    auto* poli = new TPolilineaCoords();
    int k = clave;
    if (red.Obten_Geometria_Arco(k, -1.0f, red.Punto_Nodo(a), red.Punto_Nodo(b), *poli) &&
        poli->Numero_Puntos() > 0) {
      if ((*tabla)[i].arco < 0) (*tabla)[i].arco = k;
    } else {
      // Without arc geometry the leg becomes a nameless straight line between its two points.
      poli->Vacia_Puntos();
      poli->nombre = "";
      *poli->puntos.Nuevo() = ruta.Punto(i).pos;
      *poli->puntos.Nuevo() = ruta.Punto(i + 1).pos;
    }
    TBaliza& punto = ruta.Punto(i);
    if (punto.nom.IsEmpty()) punto.nom = poli->nombre.c_str();
    ruta.Pon_Polilinea_Tramo(poli, i);
    // Only code 1 is replaced; a point with another code keeps it.
    if (punto.simbolo == 1)
      punto.simbolo = Calcula_Maniobra(red, a, i >= 1 ? (*tabla)[i].nodo_anterior : -1, b,
                                       anterior_en_rotonda, en_rotonda);
    // Inside a roundabout the limit moves on with the route, so that the way out is reached and
    // the exits can be counted: with limite 10, leg 8 makes it 11 and leg 9 then makes it 12.
    if (en_rotonda && i == limite - 2 && limite < n) limite++;
    anterior_en_rotonda = en_rotonda;
  }
  if (primero >= 0) {
    // Numbering comes first, since the next pass deletes the 502 points it counts; icons come
    // last, when the codes are final.
    Numera_Salidas_Rotonda(ruta, primero, limite);
    Quita_Puntos_Sin_Maniobra(ruta, primero, limite);
    Asigna_Iconos_y_Avisos(ruta, primero, limite);
  }
  tabla->puntos_procesados = limite + 1;
  return true;
}

// Works ahead of the mobile in batches. With 11 points processed, position 3 is 8 behind and
// nothing is done; at position 6 the gap is 5 and the legs up to point 16, or the last one, are
// filled. False also means that the network is gone or busy.
bool Extiende_Instrucciones(TRuta& ruta, double posicion) {
  TVectorOnRoad* tabla = ruta.puntos_onroad;
  if (!tabla || !tabla->asa_red) return false;
  auto* red = static_cast<TRedMapa*>(tabla->asa_red->red.load());
  const int n = ruta.Numero_Balizas() - 1;
  if (!red || tabla->puntos_procesados > n || tabla->puntos_procesados - posicion > 5) return false;
  int limite = std::min(static_cast<int>(posicion + 10), n);
  return TRedesMapa::Genera_Instrucciones(*red, ruta, limite);
}
