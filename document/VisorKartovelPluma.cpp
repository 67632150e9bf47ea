// The pen and the keys on the handheld view: the element under the pen,
// selection, dragging waypoints and route points, waypoints made by tapping,
// points inserted into the route being edited, the context's mouse modes
// (zoom window, pan, rotation), panning with the arrow keys and the heading
// asked in degrees. Everything here runs on the user-interface thread.
#include <cmath>
#include <cstdlib>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "base/segmento2D.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovel.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Relieve.hpp"
#include "platform/Window.hpp"

namespace {

constexpr double kCerca = 10.0;          // hit distance of routes, mobiles and tracks
constexpr double kCercaMarco = 4.0;      // of map frame edges
constexpr int kTolMovil = 10;            // [pixels]
constexpr int kArrastreMinimo = 11;      // [pixels] a shorter drag is a tap
constexpr double kPaso = 50.0;           // [pixels] of an arrow key
constexpr double kAlturaDefecto = -1.0;  // [m] where no relief gives the ground
constexpr int kMaxPuntosSegmentos = 10000;
constexpr int32_t kNoPintado = -10000;  // x of a track point the painter did not draw
constexpr uint32_t WM_ACTU_PINTA_POLIVALENTE = 6114;
constexpr double kGrados = 57.29577951308232, kRadianes = 0.017453292519943295;
enum { TECLA_IZQUIERDA = 37, TECLA_ARRIBA = 38, TECLA_DERECHA = 39, TECLA_ABAJO = 40 };

}  // namespace

// --- the element under the pen -----------------------------------------------------------------

TElementoGPS* TVisor_KartovelQuivet::Busca_Objeto_en(const TPointIG& punto, int& indice) {
  const uint32_t inicio = reloj_ms();
  TElementoGPS* e = Busca_Objeto_en_C(punto, punto_apuntado, nullptr);
  duracion_busqueda = static_cast<uint32_t>(reloj_ms() - inicio) * 0.001;
  indice = punto_apuntado;
  return e;
}

void TVisor_KartovelQuivet::Toma_Objeto_en(const TPointIG& punto, const TTomaObjeto& toma) {
  const uint32_t inicio = reloj_ms();
  // A search that ends in an exception finds nothing.
  bool tomado = false;
  const TTomaObjeto entrega = [&](TElementoGPS* e, int indice) {
    tomado = true;
    if (antes_de_tomar) antes_de_tomar(e, indice);
    toma(e, indice);
  };
  Busca_Objeto_en_C(punto, punto_apuntado, &entrega);
  duracion_busqueda = static_cast<uint32_t>(reloj_ms() - inicio) * 0.001;
  if (!tomado) toma(nullptr, punto_apuntado);
}

TElementoGPS* TVisor_KartovelQuivet::Ruta_Proxima(const TPuntoCoord& c, const TPointIG& punto, int& indice,
                                                   bool con_punto) {
  double d = -1.0;
  int ruta = -1, k = -1, tramo = -1;
  if (!datos->Localiza_Ruta(c, d, ruta, k, punto, tramo, dc_propio) || d >= kCerca) return nullptr;
  if (!con_punto) {
    indice = -tramo - 1;
  } else {
    const int nuevo = k >= 0 ? k : -tramo - 1;
    if (k != indice) apuntado = nullptr;
    indice = nuevo;
  }
  return &datos->rutas.rutas[ruta];
}

TElementoGPS* TVisor_KartovelQuivet::Busca_Objeto_en_C(const TPointIG& punto, int& indice,
                                                       const TTomaObjeto* toma) {
  if (!datos) return nullptr;
  // The element found, handed over while the lock that found it is held.
  auto hallado = [&](TElementoGPS* e) {
    if (toma) (*toma)(e, indice);
    return e;
  };
  try {
    TPuntoCoord c;
    if (!dc_propio.cvar_inv(punto, c) || !c.Verifica_NoAberrante()) return hallado(nullptr);
    if (estado == ESTADO_BUSCA_OBJETO)
      if (TElementoGPS* r = Ruta_Proxima(c, punto, indice, true)) return hallado(r);
    double d = -1.0;
    if (TElementoGPS* b = datos->Localiza_Baliza(punto, c, d, dc_propio)) return hallado(b);
    {
      // A port thread replaces a mobile, and adds a new mobile's track,
      // under the fleet lock.
      TBloqueoFlota flota(datos->control_flota);
      const int movil = datos->control_flota.Localiza_Movil(dc_propio, kTolMovil, punto);
      if (movil >= 0) return hallado(&datos->control_flota[movil]);
    }
    if (estado != ESTADO_BUSCA_OBJETO)
      if (TElementoGPS* r = Ruta_Proxima(c, punto, indice, false)) return hallado(r);
    {
      TBloqueoFlota flota(datos->control_flota);
      int track = -1, k = -1;
      Localiza_Punto_Track_Proximo(punto, d, track, k);
      if (track >= 0 && d >= 0.0 && d < kCerca) {
        indice = k;
        return hallado(&datos->vuelos.vuelos[track]);
      }
    }
    // An index entry is found only while no build runs, and handed over
    // before the lists are let go: a build that frees it later drops a
    // selection or pointed element stored by then (the view's Fin_Elemento).
    int marco = -1;
    TUsoIndiceMapas uso(datos->indice_mapas);
    if (uso.Libre() && datos->Localiza_Extremo_Chart_Proximo(punto, d, marco, dc_propio) && d >= 0.0 &&
        d < kCercaMarco)
      return hallado(&datos->indice_mapas->mapas[marco]);
    TMapa* mapa = datos->charts.Busca_Mapa_En(c, static_cast<int>(dc_propio.EscalaMpix()));
    if (mapa && !mapa->no_cargado) {
      indice = -1;
      return hallado(mapa);
    }
    int relieve = -1;
    return hallado(datos->Localiza_Relieve_Proximo(c, relieve, false));
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

// Manhattan distances to the pixels each point kept from its last paint,
// then, when nothing lies within 10, distances to the drawn segments.
void TVisor_Kartovel_Comun::Localiza_Punto_Track_Proximo(const TPointIG& punto, double& distancia, int& track,
                                                         int& indice) {
  distancia = -1.0;
  track = indice = -1;
  if (!datos) return;
  TBloqueoFlota flota(datos->control_flota);
  VectorP<TVolGPS>& vuelos = datos->vuelos.vuelos;
  auto mejor = [&](double d, int t, int i) {
    if (d < 0.0 || (distancia >= 0.0 && d >= distancia)) return;
    distancia = d;
    track = t;
    indice = i;
  };
  for (int t = 0; t < vuelos.Numero(); ++t) {
    TVolGPS& v = vuelos[t];
    if (!v.Tiene_Flag(ELEM_VISIBLE)) continue;
    TThreadBlockElem uso(&v, false);
    TCriticalSectionQOREntra bloqueo(v.Bloqueo_Puntos());
    for (int i = 0; i < v.puntos.Numero(); ++i) {
      if (!v.puntos.Existe(i)) continue;
      const TPointIG p = v.Posicion_Pantalla(i);
      mejor(std::abs(p.x - punto.x) + std::abs(p.y - punto.y), t, i);
    }
  }
  if (distancia <= kCerca) return;
  const vector2D pluma(punto.x, punto.y);
  for (int t = 0; t < vuelos.Numero(); ++t) {
    TVolGPS& v = vuelos[t];
    if (!v.Tiene_Flag(ELEM_VISIBLE)) continue;
    TThreadBlockElem uso(&v, false);
    TCriticalSectionQOREntra bloqueo(v.Bloqueo_Puntos());
    const int n = v.puntos.Numero();
    if (n <= 1 || n >= kMaxPuntosSegmentos) continue;
    for (int i = 0; i + 1 < n; ++i) {
      if (!v.puntos.Existe(i) || !v.puntos.Existe(i + 1)) continue;
      const TPointIG a = v.Posicion_Pantalla(i), b = v.Posicion_Pantalla(i + 1);
      if (b.x == kNoPintado) continue;
      mejor(Distancia_Punto_Segmento(pluma, vector2D(a.x, a.y), vector2D(b.x, b.y), nullptr), t, i + 1);
    }
  }
}

// --- selection ----------------------------------------------------------------------------------

bool TVisor_KartovelQuivet::SetFocus_Objeto_Coords(const TPointIG& punto) {
  bool cambiado = false, repinta = false;
  // Stored while the lock that found the element is held: a rebuild or a
  // port thread that frees it afterwards drops it again.
  Toma_Objeto_en(punto, [&](TElementoGPS* e, int indice) {
    TElementoGPS* const antes = seleccionado;
    const int indice_antes = punto_seleccionado;
    if (e == antes && indice == indice_antes) return;
    apuntado = e;
    punto_apuntado = indice;
    if (estado != ESTADO_EDITANDO_RUTA) {
      seleccionado = e;
      punto_seleccionado = indice;
    }
    repinta = seleccionado != antes || punto_seleccionado != indice_antes;
    cambiado = true;
  });
  if (!cambiado) return false;
  if (repinta) Invalidate(nullptr);
  ultimo_click = punto;
  return true;
}

// --- pen --------------------------------------------------------------------------------------------

void TVisor_KartovelQuivet::MouseDown(int x, int y, int pluma) {
  const TPointIG p(x, y);
  punto_pluma = p;
  pluma_abajo = pluma != 0;
  if (estado == ESTADO_ELIGE_POSICION && datos) {
    if (dc_propio.cvar_inv(p, coord_pluma)) {
      posicion_elegida = TGeoCode();
      datos->Coords_a_Geocode(coord_pluma, posicion_elegida, static_cast<int>(dc_propio.EscalaMpix()));
      posicion_elegida.punto = coord_pluma;
    }
  } else if (estado == ESTADO_EDITANDO) {
    SetFocus_Objeto_Coords(p);
    if (seleccionado && seleccionado->Dragable(1)) {
      arrastrado = seleccionado;
      indice_arrastre = -1;
      return;
    }
  } else if (estado == ESTADO_EDITANDO_RUTA && seleccionado && seleccionado->tipo == TIPO_RUTA) {
    int indice = 0;
    TElementoGPS* e = Busca_Objeto_en(p, indice);
    const int hijo = e && e != seleccionado ? seleccionado->Indice_Elemento(e) : -1;
    if (hijo >= 0 || (e == seleccionado && indice >= 0)) {
      const int nuevo = hijo >= 0 ? hijo : indice;
      if (nuevo != punto_seleccionado) Invalidate(nullptr);
      punto_seleccionado = nuevo;
      arrastrado = hijo >= 0 ? e : seleccionado;
      indice_arrastre = hijo >= 0 ? -1 : indice;
      return;
    }
  }
  dc_propio.MouseDown(p);
}

void TVisor_KartovelQuivet::MouseMove(int x, int y, int pluma) {
  if (!pluma_abajo) return;
  const TPointIG p(x, y);
  if (arrastrado) {
    Pinta();
    arrastrado->Pinta_Drag(dc_propio, p, indice_arrastre);
    return;
  }
  dc_propio.MouseMove(p, pluma != 0);
}

void TVisor_KartovelQuivet::MouseUp(int x, int y, int) {
  if (!pluma_abajo) return;
  pluma_abajo = false;
  const TPointIG p(x, y);
  if (arrastrado) {
    TElementoGPS* const e = arrastrado;
    const int indice = indice_arrastre;
    arrastrado = nullptr;
    indice_arrastre = -1;
    if (std::abs(x - punto_pluma.x) < kArrastreMinimo && std::abs(y - punto_pluma.y) < kArrastreMinimo) return;
    TPuntoCoord destino;
    if (dc_propio.cvar_inv(p, destino)) e->Desplaza_a(destino, indice);
    Invalidate(nullptr);
    return;
  }
  if (dc_propio.MouseUp(p)) return;
  if (datos && datos->charts.Numero_Abiertos() > 0) Toque(p);
}

// A tap on the map: by state, a new waypoint, the coordinate's text, or a
// point inserted into the route being edited.
void TVisor_KartovelQuivet::Toque(const TPointIG& punto) {
  TPuntoCoord c;
  if (!dc_propio.cvar_inv(punto, c)) return;
  c.altura = kAlturaDefecto;
  switch (estado) {
    case ESTADO_CREANDO_WPTS:
      datos->BalizasUserN()->NuevaBalizaDefault(dc_propio, c, nullptr, "waypoint");
      return;
    case ESTADO_COLOCANDO: {
      DString texto;
      c.Coord_a_String(texto, false);
      datos->MessageBoxGPS(texto.c_str(), "!!!", kMB_Plataforma);
      return;
    }
    case ESTADO_EDITANDO_RUTA: {
      if (!seleccionado || seleccionado->tipo != TIPO_RUTA) return;
      int indice = 0;
      TElementoGPS* e = Busca_Objeto_en(punto, indice);
      DString error;
      int punto_ruta = punto_seleccionado;
      seleccionado->Inserta_Punto(c, punto_ruta, e, error);
      punto_seleccionado = punto_ruta;
      Invalidate(nullptr);
      if (!error.IsEmpty()) datos->MessageBoxGPS(error.c_str(), Idioma_GPS[1], 0);
      if (ventana_principal) ventana_principal->PostMessage(WM_ACTU_PINTA_POLIVALENTE, 0, 0);
      Registra_Log_Global("edit4");
      return;
    }
    default:
      return;
  }
}

void TVisor_KartovelQuivet::Realizando_Zoom_Window(const TRectIG&, bool) {
  dc_propio.Pinta_Rect_Zoom(TColoresIG::F_Black());
}

// --- mouse modes and keys ------------------------------------------------------------------------

void TVisor_KartovelQuivet::IniZoomWindow() {
  dc_propio.modo_raton = MODO_ZOOM_VENTANA;
  dc_propio.Inicia_Tiempo_Desplazado();
}

void TVisor_KartovelQuivet::IniPanning() { dc_propio.modo_raton = MODO_DESPLAZAR; }

void TVisor_KartovelQuivet::Click_Command_Vistas_Giro2D_Mouse() {
  dc_propio.modo_raton = MODO_GIRAR;
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::PanningKey(int tecla) {
  vector2D& o = dc_propio.origen;
  switch (tecla) {
    case TECLA_IZQUIERDA: o.x -= kPaso; break;
    case TECLA_DERECHA: o.x += kPaso; break;
    case TECLA_ARRIBA: o.y -= kPaso; break;
    case TECLA_ABAJO: o.y += kPaso; break;
    default: return;
  }
  dc_propio.Vista_Movida(TPointIG(0, 0));
  dc_propio.Pide_Repintar(nullptr);
  dc_propio.Inicia_Tiempo_Desplazado();
}

void TVisor_KartovelQuivet::Click_Command_Vistas_Girar() {
  DString texto;
  texto.Dsprintf("%g", dc_propio.rumbo * kGrados);
  if (!Execute_Dialog_Input(Idioma_Mapas[39], Idioma_GPS[1], texto)) return;
  dc_propio.rumbo = Datof(texto.c_str()) * kRadianes;
  dc_propio.Zoom_Escala(1.0, nullptr);
  Actu_Checks_Global();
}
