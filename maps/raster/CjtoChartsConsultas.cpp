// The set of open maps: queries by position, name and kind, and drawing.
#include <cmath>

#include "geodesy/GeoCode.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Below this a turn of the view counts as none [rad].
constexpr double kGiroNulo = 0.001;

// Only the first of the four outputs is used; the others are there because Modo_Transparencia
// fills them all in one call.
bool Transparente(const TMapa& m) {
  bool transparente = false, vectorial = false, tercero = false;
  double opacidad = 1.0;
  m.Modo_Transparencia(transparente, vectorial, tercero, opacidad);
  return transparente;
}

// A map whose layer set exists but is empty counts as a plain map, so Lista_Mapas_Visibles lists
// the map itself instead of nothing.
bool Con_Mapas_Capa(const TMapa& m) { return m.capas && m.capas->mapas.Numero() > 0; }

}  // namespace

// --- queries ------------------------------------------------------------------------

TMapa* TCjtoCharts::Busca_Mapa_Nombre(const TStringNomFitx& n) const {
  // Looks through every open map, shown or not, unlike the position queries below, which go
  // through the shown ones.
  for (int i = 0; i < abiertos.Numero(); ++i)
    if (abiertos[i].nombre == n) return const_cast<TMapa*>(&abiertos[i]);
  return nullptr;
}

TMapa* TCjtoCharts::Busca_Mapa_En(const TPuntoCoord& c, int nivel) const {
  // The first pass accepts only transparent maps, the second any visible one. A transparent map
  // holding the point therefore wins even when an opaque map holding it stands earlier in the
  // list; within a pass the earlier map wins.
  for (int pasada = 0; pasada < 2; ++pasada) {
    for (int i = 0; i < mostrados.Numero(); ++i) {
      TMapa& m = const_cast<TMapa&>(mostrados[i]);
      if (!m.Visible() || (pasada == 0 && !Transparente(m))) continue;
      if (m.Contiene_Punto(c, nivel)) return &m;
    }
  }
  return nullptr;
}

TMapaVectorialBase* TCjtoCharts::Busca_Mapa_Routing(const TPuntoCoord& c) const {
  for (int i = 0; i < mostrados.Numero(); ++i) {
    TMapa& m = const_cast<TMapa&>(mostrados[i]);
    // Visibility is not asked here: a shown map with a network serves routing even when Visible()
    // is false. The test on vectorial must come first because raster maps have none.
    if (m.vectorial && m.vectorial->Tiene_Red() && m.Contiene_Punto(c, 0)) return m.vectorial;
  }
  return nullptr;
}

bool TCjtoCharts::Calcula_Ruta(TDadesCamiCurt& datos) const {
  // The start alone picks the map; the destination plays no part in the choice, and the map found
  // does the whole calculation.
  TMapaVectorialBase* m = Busca_Mapa_Routing(datos.inicio);
  if (!m) {
    datos.error = "Map not found in start position";
    return false;
  }
  return m->Calcula_Ruta(datos, m);
}

void TCjtoCharts::Categorias_POIS(const TPuntoCoord& c, VectorP<TCapaPolilineas>& lista) const {
  const TMapa* m = Busca_Mapa_En(c, 0);
  // Only the one map Busca_Mapa_En picks is asked. If that is a raster map, the list stays as it
  // came, even with a vector map beneath it.
  if (m && m->vectorial) m->vectorial->Obten_Capas_POIs(lista);
}

void TCjtoCharts::POIS_Proximos(const TPuntoCoord& c, int capa, VectorP<TGeoCode>& lista) const {
  const TMapa* m = Busca_Mapa_En(c, 0);
  if (m && m->vectorial) m->vectorial->Obten_POIs_Cercanos(c, capa, lista);
}

bool TCjtoCharts::Coords_a_Geocode(const TPuntoCoord& c, TGeoCode& geocode, int precision) const {
  TMapa* m = Busca_Mapa_En(c, 0);
  return m && m->Coords_a_Geocode(c, geocode, precision);
}

bool TCjtoCharts::Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado,
                                   int maximo, DString& letras) const {
  // Maps are asked in list order and the first that answers true ends the search. All of them
  // receive the same resultados and letras.
  for (int i = 0; i < mostrados.Numero(); ++i)
    if (const_cast<TMapa&>(mostrados[i]).Geocode_a_Coords(consulta, resultados, reservado, maximo, letras))
      return true;
  return false;
}

bool TCjtoCharts::HayMapasGeocodes() const {
  for (int i = 0; i < mostrados.Numero(); ++i)
    if (mostrados[i].vectorial && mostrados[i].vectorial->geocodes) return true;
  return false;
}

bool TCjtoCharts::Hay_Mapa_Vectorial() const {
  for (int i = 0; i < abiertos.Numero(); ++i)
    if (abiertos[i].vectorial) return true;
  return false;
}

bool TCjtoCharts::Hay_Mapa_Routing() const {
  for (int i = 0; i < mostrados.Numero(); ++i)
    if (mostrados[i].vectorial && mostrados[i].vectorial->Tiene_Red()) return true;
  return false;
}

bool TCjtoCharts::Ninguno_Marcado() const {
  // With no open maps the answer is true, since nothing contradicts it.
  for (int i = 0; i < abiertos.Numero(); ++i)
    if (abiertos[i].flag_vectorial) return false;
  return true;
}

bool TCjtoCharts::Hay_Imagen_Visible() const {
  for (int i = 0; i < mostrados.Numero(); ++i)
    if (mostrados[i].imagen) return true;
  return false;
}

bool TCjtoCharts::Vacio() const {
  const int n = abiertos.Numero();
  if (n == 0) return true;
  // A single open map that is itself empty still counts as an empty set. With two or more the
  // answer is false without asking them.
  return n == 1 && const_cast<TMapa&>(abiertos[0]).Esta_Vacio();
}

double TCjtoCharts::Escala_Primario() const {
  const TMapa* m = Mapa_Primario();
  return m ? m->Calcula_Escala() : 1.0;
}

int64_t TCjtoCharts::Memoria_Total() const {
  int64_t total = 0;
  for (int i = 0; i < abiertos.Numero(); ++i)
    total += const_cast<TMapa&>(abiertos[i]).Memoria_Usada(false);
  return total;
}

void TCjtoCharts::Lista_Mapas_Visibles(VectorP<TMapa>& lista) const {
  for (int i = 0; i < mostrados.Numero(); ++i) {
    TMapa& m = const_cast<TMapa&>(mostrados[i]);
    if (!m.Visible()) continue;
    // A map with layers is replaced by its layers, and their own visibility is not tested. The
    // list receives pointers into this set, so it must not outlive a change to the open maps.
    if (!Con_Mapas_Capa(m)) {
      lista.Inserta_En_VectorP(&m, -1);
      continue;
    }
    for (int k = 0; k < m.capas->mapas.Numero(); ++k)
      lista.Inserta_En_VectorP(&m.capas->mapas[k], -1);
  }
}

int TCjtoCharts::Numero_Mapas_Visibles() const {
  VectorP<TMapa> lista(5, 5, false);
  Lista_Mapas_Visibles(lista);
  return lista.Numero();
}

void TCjtoCharts::Quita_Transparencias() {
  for (int i = 0; i < mostrados.Numero(); ++i) mostrados[i].transparente = 0;
}

void TCjtoCharts::Transparencia_50(TMapa* mapa) {
  // The given map keeps its present value; the others drop to 0. A null pointer matches none, so
  // it clears them all.
  for (int i = 0; i < mostrados.Numero(); ++i)
    if (&mostrados[i] != mapa) mostrados[i].transparente = 0;
}

// --- drawing ------------------------------------------------------------------------

void TCjtoCharts::Pinta(IDCcoord& dc, bool borrar, bool progreso, TMonitorProc* monitor) {
  const TColorIG fondo = config_global.Vision_Nocturna
                             ? TColoresIG::F_Black()
                             : TColorIG(config_global.Color_Fondo_Mapa.GetValor());
  // With nothing open the background is cleared on request alone; with maps open,
  // Pintar_en_BitmapBase must be on as well.
  if (abiertos.Numero() == 0) {
    if (borrar) dc.Clear(fondo);
    return;
  }
  VectorP<TMapa> lista(5, 5, false);
  Lista_Mapas_Visibles(lista);
  bool con_vectorial = false, sin_vectorial = false;
  for (int i = 0; i < lista.Numero(); ++i)
    (lista[i].vectorial ? con_vectorial : sin_vectorial) = true;
  dc.modo_mixto = con_vectorial && sin_vectorial ? 2 : 0;
  if (borrar && config_global.Pintar_en_BitmapBase) dc.Clear(fondo);
  const bool varios = lista.Numero() > 1;
  // Raster maps go first and vector maps second, so vector drawing ends up above every raster
  // whatever the order of the list.
  for (int pasada = 0; pasada < 2; ++pasada) {
    // Runs backwards so that the first map of the list is painted last within its pass and lies on
    // top, in line with Busca_Mapa_En, which prefers earlier maps.
    for (int i = lista.Numero() - 1; i >= 0; --i) {
      TMapa& m = lista[i];
      if ((m.vectorial != nullptr) != (pasada == 1)) continue;
      TParamsSubTDib opciones;
      opciones.muestra_progreso = progreso;
      TColorIG clave;
      if (pasada == 0 && varios) {
        // 0, 0xFF000000 and 0xFFFFFFFF are taken as no colour chosen and give the default key. The
        // options hold the address of clave, so it has to live until Pinta_Mapa returns.
        const uint32_t c = static_cast<uint32_t>(m.color_transparente);
        clave = TColorIG(c == 0xFFFFFFFFu || c == 0 || c == 0xFF000000u ? kColorTransparenteDefecto
                                                                        : m.color_transparente);
        opciones.color_transparente = &clave;
      }
      DString error;
      m.Pinta_Mapa(dc, error, monitor, &opciones);
    }
  }
}

bool TCjtoCharts::Ajusta_Giro(double angulo, double& negado, double& sin_giro, IDC_Kartovel& dc) {
  // Compares the present heading with -angulo, the value handed back in negado. With a heading of
  // -0.5 and an angle of 0.5 the sum is 0: nothing is recalculated, sin_giro becomes -1 and negado
  // is left alone.
  if (std::fabs(dc.rumbo + angulo) <= kGiroNulo) {
    sin_giro = -1.0;
    return false;
  }
  // The view is turned only for the loop, because Angulo_en_Vista measures against dc. Heading and
  // matrix are put back together afterwards; restoring just the heading would leave the matrix
  // turned.
  const double antes = dc.rumbo;
  dc.rumbo = angulo;
  dc.Calcula_Matriz_Vista();
  for (int i = 0; i < abiertos.Numero(); ++i)
    abiertos[i].giro_pantalla = abiertos[i].Angulo_en_Vista(dc);
  dc.rumbo = antes;
  dc.Calcula_Matriz_Vista();
  negado = -angulo;
  return true;
}
