// Terrain clearance of a flying mobile: the ground profile 12 km ahead
// along its course (the terrain cut), and where a glide at the current
// glide ratio comes within 300 m of the ground and where it meets it.
//
// Threads: cuts and the glide walk run on the user-interface thread under
// the fleet lock; the per-fix update (port thread, same lock) moves the
// distance along the cut and marks the results stale.
#include <atomic>
#include <cmath>
#include <memory>

#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "movingmap/ModelosTerreno.hpp"

namespace {

constexpr double kLongitudCorte = 12000.0;   // [m]
constexpr double kPasoCorte = 240.0;         // [m] between samples
constexpr double kMargenSuelo = 300.0;       // [m] clearance over the ground
constexpr double kIntervaloCortes = 60.0;    // [s]
constexpr double kGiroNuevoCorte = 0.3490658503988659;  // 20 degrees [rad]
constexpr double kIntervaloPlaneo = 10.0;    // [s]
constexpr double kFinezaDefecto = 100.0;
constexpr double kAlcanceMinimo = 100.0;     // [m] shorter reaches are not valid

std::atomic<TFuncCorteTerreno> corte_terreno{Corte_Terreno_Modelos};

double Segs(const TTemps& t) { return t.Segs1970(); }

}  // namespace

TFuncCorteTerreno Registra_Corte_Terreno(TFuncCorteTerreno f) {
  return corte_terreno.exchange(f ? f : Corte_Terreno_Modelos);
}

void TDatosMovilMovingMap::Recalcula_Corte_DEM(TProyeccion& proyeccion_vista) {
  const TPuntoCoord p0 = Ultimo();
  TPuntoCoord p1;
  p0.Punto_a_Rumbo_Distancia(p1, rumbo, kLongitudCorte);
  std::unique_ptr<TRuta> anterior(corte.ruta);
  auto* r = new TRuta(nullptr);
  corte.ruta = r;
  auto* a = new TBaliza(r);
  a->pos = p0;
  a->pos.altura = 0;
  auto* b = new TBaliza(r);
  b->pos = p1;
  b->pos.altura = 0;
  r->Anyade(*a, -1, false);
  r->Anyade(*b, -1, false);
  auto* perfil = new TPolilineaCoords(r);
  corte_terreno.load()(datos, p0, p1, *perfil, kPasoCorte);
  perfil->Proyecta_Puntos(&proyeccion_vista, false);
  const int n = perfil->Numero_Puntos();
  if (n > 2) {
    a->pos.altura = perfil->puntos[0].altura;
    b->pos = perfil->puntos[n - 1];
  }
  r->Pon_Polilinea_Tramo(perfil, 0);
  corte.paso = kPasoCorte;
  corte.rumbo = rumbo;
  corte.tiempo.Set_Ahora();
}

void TDatosMovilMovingMap::Recalcula_Corte_DEM_Sical(TProyeccion& proyeccion_vista) {
  if (!corte.pedido || estado_giro != 0) return;
  TTempsUTC ahora;
  ahora.Set_Ahora();
  if (!corte.tiempo.Es_NULL() && Segs(ahora) - Segs(corte.tiempo) < kIntervaloCortes) return;
  if (!corte.tiempo.Es_NULL() && std::fabs(Diferencia_Rumbos(rumbo, corte.rumbo)) < kGiroNuevoCorte) return;
  Recalcula_Corte_DEM(proyeccion_vista);
}

void TDatosMovilMovingMap::Calcula_Planeos_DEM() {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  if (!corte.viejo) return;
  if (!corte.ultimo_planeo.Es_NULL() && Segs(ahora) - Segs(corte.ultimo_planeo) < kIntervaloPlaneo) return;
  corte.viejo = false;
  corte.valido = false;
  corte.ultimo_planeo = ahora;
  if (!corte.ruta) return;
  double g = ultimo_dato.Hay_Fineza ? ultimo_dato.Fineza : buffer.Fineza_Media(buffer.Numero_Puntos() - 1, 0);
  if (g < 0 || std::fabs(g) < 0.01) g = kFinezaDefecto;
  corte.fineza = g;
  corte.distancia_alcance = corte.distancia_contacto = corte.distancia_margen = -1.0;
  corte.punto_contacto = TPuntoCoord();
  const double a = UltimoV().Altitud_Preferida();
  const TPuntoCoord u = Ultimo();
  TPolilineaCoords* perfil = corte.ruta->Polilinea_Tramo(0);
  const int n = perfil ? perfil->Numero_Puntos() : 0;
  for (int i = 1; i < n; i++) {
    const double s = i * corte.paso;
    const double d = s - corte.distancia_recorrida;
    const bool ultimo = i == n - 1;
    if (d != 0) {
      const double h = a - d / g - perfil->puntos[i].altura;
      if (h < kMargenSuelo && corte.distancia_margen < 0) corte.distancia_margen = d;
      if (h < 0 && corte.distancia_contacto < 0) {
        corte.distancia_contacto = corte.distancia_alcance = d;
        u.Punto_a_Rumbo_Distancia(corte.punto_contacto, rumbo, d);
      }
    }
    if (ultimo) {
      if (corte.distancia_margen < 0) corte.distancia_margen = d;
      if (corte.distancia_contacto < 0) corte.distancia_alcance = s;
    }
  }
  if (corte.distancia_margen > corte.distancia_alcance) corte.distancia_alcance = corte.distancia_margen;
  corte.valido = corte.distancia_alcance > kAlcanceMinimo;
}

bool TDatosMovilMovingMap::Obten_Parametros_Planeo(double& fineza, double& distancia_margen,
                                                   double& distancia_alcance) {
  Calcula_Planeos_DEM();
  if (!corte.valido) return false;
  fineza = corte.fineza;
  distancia_margen = corte.distancia_margen;
  distancia_alcance = corte.distancia_alcance;
  return true;
}
