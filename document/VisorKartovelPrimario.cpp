// The primary map of the common view: binding the drawing context to it,
// making a map primary, opening the map index's best map for a position or
// for the window, the drawing order of the shown maps, and keeping the view
// in place when a map's calibration moves.
#include <cmath>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/RelojTierra.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "services/DialogosMotor.hpp"
#include "geodesy/GeoCode.hpp"
#include "movingmap/ControlFlota.hpp"

namespace {

constexpr double kEscalaGuardable = 0.00001;  // [pixels per metre] below: no scale to keep
constexpr double kDistanciaMinima = 1.0;   // [plane units] corner to centre, below: 1 pixel per unit
constexpr unsigned kTodosLosTipos = 65535;
constexpr int kModoMasDetallado = 3, kModoMenosDetallado = 4, kModoMejor = 1, kModoCercano = 2;

const TTipoInvalidate kInvalidaDefecto{};
constexpr int kTituloAbrirMapa = 3;  // "Menu"

// The chooser's filter: the map index drops what it knows not to be a map.
void Filtra_Con_Indice(void* indice, VectorP<TStringNomFitx>& archivos) {
  // While a build refills the index the files are offered as they are.
  TUsoIndiceMapas uso(static_cast<TIndiceMapas*>(indice));
  if (uso.Libre()) static_cast<TIndiceMapas*>(indice)->FiltraArchivosDlgAbrir(archivos);
}

// The image pixel of `mapa` under a view pixel; false off the projection.
bool Pantalla_a_Pixel(TMapa& mapa, const IDC_Kartovel& dc, const TPointIG& pantalla, vector2D& pixel) {
  TPuntoCoord c;
  if (!dc.cvar_inv(pantalla, c)) return false;
  return mapa.Coords_a_Pixel(TPuntoCoordE(c), pixel);
}

// The distance from a to b in the view's plane [plane units]; 0 when
// either has no plane point.
double Distancia_Plano(const IDC_Kartovel& dc, const TPuntoCoord& a, const TPuntoCoord& b) {
  const TProyeccion* proyeccion = dc.Proyeccion();
  vector2D u, v;
  if (!proyeccion || !proyeccion->Coords_a_Proyeccion2D(a, u, -1) || !proyeccion->Coords_a_Proyeccion2D(b, v, -1))
    return 0.0;
  return std::hypot(v.x - u.x, v.y - u.y);
}

}  // namespace

// --- binding the view to the primary map -------------------------------------------------

void TVisor_Kartovel_Comun::Calcula_Vistas_Chart_Primario(bool mantener, const TRectCoord& rect, double escala) {
  dc.escala = 1.0;
  dc.Cambio_Escala(1.0);  // the scale the context reports follows
  dc.origen = vector2D(0.0, 0.0);
  Calcula_Matrices();
  Cambio_View();
  if (mantener && std::fabs(escala) > kEscalaGuardable) {
    dc.Zoom_A_Rect(rect, true);
    dc.Zoom_Factor(dc.Escala() / escala, nullptr, true);
  }
  Modificado_Objetos(false, nullptr);
  Invalidate(nullptr);
  if (!mantener) VerTodo();
}

void TVisor_Kartovel_Comun::Set_Mapa_Primario(TMapa* mapa) {
  if (!datos || !mapa || datos->charts.Numero_Abiertos() == 0) return;
  TRectCoord visible;
  Obten_Rect_Pantalla(visible, 1.0);
  const double escala = dc.Escala();
  datos->charts.Pasa_a_Primario(mapa);
  Calcula_Vistas_Chart_Primario(true, visible, escala);
}

// --- the best map of the index --------------------------------------------------------------

bool TVisor_Kartovel_Comun::Cambio_de_Plano(const TPuntoCoord& posicion, int modo_carga, bool flag,
                                            TStringNomFitx* nombre, int modo) {
  if (!datos || !datos->indice_mapas) return false;
  TIndiceMapas& indice = *datos->indice_mapas;
  TCjtoCharts& charts = datos->charts;
  double objetivo = -1.0;
  if (modo == kModoCercano)
    objetivo = dc.Escala();
  else if (modo == kModoMasDetallado || modo == kModoMenosDetallado)
    objetivo = charts.Escala_Primario();
  unsigned mascara = config_global.OffRoadOnRoadMode == 1 ? 1u : 2u;
  TStringNomFitx fichero;
  {
    TUsoIndiceMapas uso(&indice);
    if (!uso.Libre()) return false;
    int i = indice.Busca_Mejor_Mapa_En(posicion, flag, objetivo, modo, mascara);
    if (i < 0) {
      mascara = kTodosLosTipos;
      i = indice.Busca_Mejor_Mapa_En(posicion, flag, objetivo, modo, mascara);
    }
    if (i < 0) return false;
    TMapa& candidato = indice.mapas[i];
    if (TMapa* primario = charts.Mapa_Primario()) {
      if (candidato.nombre == primario->nombre) return false;
      // A more detailed primary map that covers the position stays; in mode
      // 4 the coarser map is what was asked for.
      if (modo != kModoMenosDetallado && primario->Escala() > candidato.Escala() && !primario->Esta_Vacio() &&
          (primario->Get_Flags_Tipo() & mascara) && primario->Contiene_Punto(posicion, 0))
        return false;
    }
    fichero = candidato.nombre;
  }
  if (modo == kModoMenosDetallado) Cerrar_Todos_Mapas();
  TRelojTierra espera;
  if (nombre) *nombre = fichero;
  if (Abrir_Chart(fichero.c_str(), modo_carga, false, nullptr)) return true;
  // Not offered again in this session; the index file is left as it is.
  TUsoIndiceMapas uso(&indice, true);
  for (int j = uso.Libre() ? indice.mapas.Numero() - 1 : -1; j >= 0; --j)
    if (indice.mapas[j].nombre == fichero) {
      indice.mapas.Quita(j);
      break;
    }
  return false;
}

bool TVisor_Kartovel_Comun::Cambio_de_Plano2(const TPuntoCoord& a, const TPuntoCoord& b, int modo_carga) {
  if (!datos || !datos->indice_mapas) return false;
  TIndiceMapas& indice = *datos->indice_mapas;
  TStringNomFitx fichero;
  {
    TUsoIndiceMapas uso(&indice);
    if (!uso.Libre()) return false;
    const int i = indice.Busca_Mejor_Mapa_En(a, b, true);
    if (i >= 0) fichero = indice.mapas[i].nombre;
  }
  if (fichero.IsEmpty()) return Cambio_de_Plano(a, modo_carga, true, nullptr, kModoMejor);
  if (TMapa* primario = datos->charts.Mapa_Primario())
    if (primario->nombre == fichero) return false;
  TRelojTierra espera;
  return Abrir_Chart(fichero.c_str(), modo_carga, true, nullptr) != nullptr;
}

// --- calibration moved ------------------------------------------------------------------------

// Both image pixels, under the window centre and under its top-left corner,
// are taken before the refit: the view's plane is the projection's, so
// after the refit the corner would show another part of the image.
// The scale is the view's own, pixels per plane unit: the distance from
// corner to centre is measured in the plane. On the ground it would differ
// with the direction (a latitude/longitude plane holds metres along the
// equator, cos(latitude) ground metres east-west) and the image would grow
// or shrink when only its place was moved.
void TVisor_Kartovel_Comun::Reposiciona_Mapa(TMapa* mapa) {
  if (!mapa) return;
  DString error;
  if (!mapa->Ajusta_Proyeccion(error)) return;
  const TPointIG centro = dc.GetClientRect().Centro();
  vector2D pixel_centro, pixel_esquina;
  if (!Pantalla_a_Pixel(*mapa, dc, centro, pixel_centro)) return;
  const bool con_esquina = Pantalla_a_Pixel(*mapa, dc, TPointIG(0, 0), pixel_esquina);
  mapa->Ajusta_Proyeccion(error);
  mapa->Crea_Matriz_Transformacion();
  Calcula_Matrices();
  TPuntoCoord p, q;
  if (!mapa->Pixel_a_Coords(pixel_centro, p)) return;
  double escala = 1.0;
  if (con_esquina && mapa->Pixel_a_Coords(pixel_esquina, q)) {
    const double d = Distancia_Plano(dc, q, p);
    const double e = std::hypot(static_cast<double>(centro.x), static_cast<double>(centro.y));
    if (d > kDistanciaMinima) escala = e / d;
  }
  mapa->Crea_Matriz_Transformacion();
  Calcula_Matrices();
  dc.Recentra();
  dc.Calcula_Matriz_Vista();
  Cambio_View();
  Modificado_Objetos(false, nullptr);
  dc.Centra_En(p, escala);
  Invalidate(&kInvalidaDefecto);
  mapa->TeModifique();
}

// --- map commands -------------------------------------------------------------------------------

void TVisor_Kartovel_Comun::Click_Command_Mapas_Buscar_Mas_Detallado() {
  TPuntoCoord centro;
  if (GetCoordCentral(centro)) Cambio_de_Plano(centro, 2, false, nullptr, kModoMasDetallado);
}

void TVisor_Kartovel_Comun::Click_Command_Mapas_Buscar_Menos_Detallado() {
  TPuntoCoord centro;
  if (GetCoordCentral(centro)) Cambio_de_Plano(centro, 2, false, nullptr, kModoMenosDetallado);
}

void TVisor_Kartovel_Comun::Click_Command_Mapas_AbrirMejorPant() {
  try {
    const TRectIG r = dc.GetClientRect();
    TPuntoCoord a, b;
    if (!dc.cvar_inv(r.TopLeft(), a) || !dc.cvar_inv(r.BottomRight(), b)) return;
    Cambio_de_Plano2(a, b, 1);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Buscar_Mejor(const TPointIG& punto, int modo_carga) {
  try {
    TPuntoCoord c;
    if (!dc.cvar_inv(punto, c)) return;
    TStringNomFitx nombre;
    if (Cambio_de_Plano(c, modo_carga, false, &nombre, kModoMejor)) Anyade_Archivo_Reciente(nombre.c_str());
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Marco_Abrir(TElementoGPS* elemento) {
  if (!elemento) return;
  const TStringNomFitx nombre = elemento->nombre;
  Abrir_Chart(nombre.c_str(), 2, true, nullptr);
  Anyade_Archivo_Reciente(nombre.c_str());
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_SetPrimario(TElementoGPS* elemento) {
  if (!datos) return;
  if (TMapa* mapa = datos->Busca_Mapa(elemento)) Set_Mapa_Primario(mapa);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Enviar_Atras(TElementoGPS* elemento) {
  if (!datos) return;
  TMapa* mapa = Mapa_o_Relieve_de_Elemento(elemento);
  if (!mapa) return;
  datos->charts.Envia_Atras(mapa);
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Enviar_Delante(TElementoGPS* elemento) {
  if (!datos) return;
  if (TMapa* mapa = Mapa_o_Relieve_de_Elemento(elemento)) datos->charts.Envia_Delante(mapa);
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Mapas_Alternar_Mapa() {
  if (!datos) return;
  datos->charts.Alterna_Mapa();
  Modificado_Objetos(false, nullptr);
}

TMapa* TVisor_Kartovel_Comun::Mapa_de_Elemento(TElementoGPS* elemento) {
  if (!datos || !elemento) return nullptr;
  return datos->Busca_Mapa(elemento);
}

TMapa* TVisor_Kartovel_Comun::Mapa_o_Relieve_de_Elemento(TElementoGPS* elemento) {
  if (TMapa* mapa = Mapa_de_Elemento(elemento)) return mapa;
  return datos && elemento ? datos->Busca_Relieve(elemento) : nullptr;
}

void TVisor_Kartovel_Comun::Click_Command_Mapas_Abrir() {
  if (!datos) return;
  TStringNomFitx fichero;
  if (!Get_Nombre_Archivo(ARCHIVO_MAPAS, fichero, MODO_ABRIR, Idioma_Menu[kTituloAbrirMapa], nullptr, nullptr,
                          nullptr, Filtra_Con_Indice, nullptr, datos->indice_mapas))
    return;
  Abrir_Chart(fichero.c_str(), 1, true, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Mapas_ListaMejorPant() {
  TPuntoCoord centro;
  if (!GetCoordCentral(centro)) return;
  TStringNomFitx fichero;
  if (Execute_Mapas_Disponibles(this, centro, fichero)) {
    Abrir_Chart(fichero.c_str(), 2, true, nullptr);
    Anyade_Archivo_Reciente(fichero.c_str());
  }
  Actu_Checks_Global();
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Lista_Disponible() {
  TPuntoCoord c;
  if (!dc.cvar_inv(punto_popup, c)) return;
  TStringNomFitx fichero;
  if (!Execute_Mapas_Disponibles(this, c, fichero)) return;
  Abrir_Chart(fichero.c_str(), 2, true, nullptr);
  Anyade_Archivo_Reciente(fichero.c_str());
}

void TVisor_Kartovel_Comun::GetCategoriesPOIS(VectorP<TCapaPolilineas>& lista) {
  if (!datos) return;
  TPuntoCoord p = datos->control_flota.Ultimo();
  double escala = 0.0;
  if (!p.Rellenado() && !dc.Obten_Centro(p, escala)) return;
  datos->charts.Categorias_POIS(p, lista);
}

void TVisor_Kartovel_Comun::GetProximityPOIS(TElementoGPS* categoria, VectorP<TGeoCode>& lista) {
  auto* capa = dynamic_cast<TCapaPolilineas*>(categoria);
  if (!datos || !capa) return;
  datos->charts.POIS_Proximos(datos->control_flota.Ultimo(), capa->categoria, lista);
}
