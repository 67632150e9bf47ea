#include "maps/raster/IndiceMapas.hpp"
#include "document/DatosKartovel.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/VectorComandas.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "base/Mensaje.hpp"
#include "base/MonitorProc.hpp"
#include "services/Comandas.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/FileSystem.hpp"

// Conversions between routes and tracks, the moving map's track, points of
// interest, popups, hit testing and the edit question of the document.

namespace {

bool Visible(const TElementoGPS& e) { return (e.flags.load() & ELEM_VISIBLE) != 0; }

// Distance [m] from the origin to the segment a-b (UTM metres relative to
// the tapped point).
double Distancia_Origen_Segmento(const vector2D& a, const vector2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? -(a.x * dx + a.y * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx, a.y + t * dy);
}

}  // namespace

// --- route to track ----------------------------------------------------------------------

namespace {

// A track point at `pos` and `tiempo`, opening a segment named `tramo`
// when that is not null.
TPuntVol* Punto_Track(const TPuntoCoord& pos, const TTempsUTC& tiempo, const char* tramo) {
  auto* p = new TPuntVol;
  p->coord = pos;
  p->tiempo = tiempo;
  if (tramo) {
    p->tramo = new TDatosTramoTrack;
    p->tramo->nombre = tramo;
  }
  return p;
}

bool Algun_Tramo(const TRuta& ruta) {
  for (int i = 0; i < ruta.Numero_Balizas(); ++i)
    if (ruta.Polilinea_Tramo(i)) return true;
  return false;
}

}  // namespace

void TDatos_Kartovel::Convierte_Ruta_a_Track(TRuta& ruta, TVolGPS& track, bool /*flag*/) {
  const TStringNomFitx nombre_track = track.nombre;
  track.Vacia();
  track.nombre = nombre_track;
  TTempsUTC inicio;
  inicio.Set_Ahora();
  TPolilineaCoords* camino = ruta.polilinea_ruta;
  if (!camino || camino->Numero_Puntos() == 0 || Algun_Tramo(ruta)) {
    double distancia = 0.0;  // [m] along the route
    for (int i = 0; i < ruta.Numero_Balizas(); ++i) {
      if (i > 0) distancia += ruta.Distancia_Entre(i - 1, i);
      const TBaliza& b = ruta.Punto(i);
      const TTempsUTC t = inicio + TDifTemps(0.1 * distancia);  // times are replaced below
      track.Anyade_Punto(Punto_Track(b.pos, t, b.nombre.c_str()), -1, false);
      if (const TPolilineaCoords* tramo = ruta.Polilinea_Tramo(i)) {
        const int n = tramo->Numero_Puntos();
        for (int k = 1; k + 1 < n; ++k)
          track.Anyade_Punto(Punto_Track(tramo->puntos[k], t + TDifTemps(0.001 * k), nullptr), -1, false);
      }
    }
  } else {
    // A computed road path: its points, with the route point a path point
    // stands for (index field 1000 + point number) opening a segment.
    const TTempsUTC fijo(TTemps(1962, 3, 23, 23, 11, 23));
    int ultimo = -1;
    for (int k = 0; k < camino->Numero_Puntos(); ++k) {
      const TPuntoCoord& pc = camino->puntos[k];
      const char* tramo = nullptr;
      const int indice = static_cast<int>(pc.aux);
      if (indice > ultimo) {
        ultimo = indice;
        const int punto = indice - 1000;
        if (punto >= 0 && punto < ruta.Numero_Balizas()) tramo = ruta.Punto(punto).nombre.c_str();
      }
      track.Anyade_Punto(Punto_Track(pc, fijo, tramo), -1, false);
    }
  }
  track.color = ruta.color;
  if (track.nombre.IsEmpty()) {
    DString n = ruta.nombre.nom_fitx_sinext();
    n << ".trk";
    track.nombre = TStringNomFitx(n.c_str());
  }
  track.Asigna_Tiempos(inicio, 10.0);  // [m/s]
  track.Recalculate();
}

// --- more document operations ---------------------------------------------------------------

TRuta* TDatos_Kartovel::Convierte_Track_a_Ruta(TVolGPS& track, int cuenta, double /*tolerancia*/) {
  auto* r = new TRuta(&rutas);
  Convierte_Track_a_Ruta_Reduce(track, *r, 0, cuenta);
  r->TeModifique();
  rutas.Inserta(r, -1);
  return r;
}

TVolGPS* TDatos_Kartovel::Crea_Track_MovingMap(const char* nombre_archivo, std::unique_ptr<TVolGPS>& leido) {
  // Found and added in one hold of the fleet lock, so that two ports never
  // make two tracks of one file.
  TBloqueoFlota guarda(control_flota);
  if (TVolGPS* abierto = Busca_Track_MovingMap(nombre_archivo)) return abierto;
  if (!leido || Dstrcmpi(leido->nombre.c_str(), nombre_archivo ? nombre_archivo : "") != 0) return nullptr;
  TVolGPS* t = leido.release();
  vuelos.Anyade(t, -1);
  return t;
}

TVolGPS* TDatos_Kartovel::Busca_Track_MovingMap(const char* nombre_archivo) {
  TBloqueoFlota guarda(control_flota);
  const int i = vuelos.Busca_Archivo(TStringNomFitx(nombre_archivo ? nombre_archivo : ""));
  return i >= 0 ? &vuelos.vuelos[i] : nullptr;
}

namespace {

// The grid a track of the list was last drawn in (the painter projects a
// track into its view's grid under the track's points lock), newest track
// first; false when none was drawn. Under the fleet lock.
bool Rejilla_Dibujada(TVecVuelos& vuelos, TProyeccion& rejilla) {
  for (int i = vuelos.vuelos.Numero() - 1; i >= 0; --i) {
    if (!vuelos.vuelos.Ocupado(i)) continue;
    TVolGPS& t = vuelos.vuelos[i];
    TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
    if (t.proyeccion.Esta_Vacia()) continue;
    rejilla = t.proyeccion;
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<TVolGPS> TDatos_Kartovel::Lee_Track_MovingMap(const char* nombre_archivo) {
  const TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  auto t = std::make_unique<TVolGPS>(nullptr);
  t->nombre = nombre;
  t->ancho_linea_m = config_global.Espesor_m_Track_MovingMap;  // kept when the file gives none
  if (nombre.Verifica_Existencia_Archivo()) {
    DString error;
    TMonitorProc monitor;
    // A file read in part still gives the points read.
    t->Lee(nombre, error, &monitor);
    // The track is this file's whatever name a reader gives it: the fleet
    // takes it by that name.
    t->nombre = nombre;
  }
  // What its first fix and first paint would otherwise do over every point
  // under the fleet lock is done here, with no lock held; a view that
  // draws in another grid by then projects the track again as it paints.
  TProyeccion rejilla;
  bool dibujada;
  {
    TBloqueoFlota guarda(control_flota);
    dibujada = Rejilla_Dibujada(vuelos, rejilla);
  }
  t->Prepara_Tiempo_Real(dibujada ? &rejilla : nullptr);
  return t;
}

void TDatos_Kartovel::Cambia_Datums_Todo(int origen, int destino) {
  for (int i = 0; i < balizas.ficheros.Numero(); ++i) balizas.ficheros[i].Cambia_Datums_Todo(origen, destino);
  {
    // On a copy, with the fleet lock free: a port thread adds tracks
    // meanwhile, and each conversion takes its track's lock.
    VectorP<TVolGPS> tracks(40, 40, false);
    vuelos.Copia(tracks);
    for (int i = 0; i < tracks.Numero(); ++i) tracks[i].Cambia_Datums_Todo(origen, destino);
  }
  for (int i = 0; i < rutas.rutas.Numero(); ++i) rutas.rutas[i].Cambia_Datums_Todo(origen, destino);
  charts.Cambia_Datums_Todo(origen, destino);
  relieves.Cambia_Datums_Todo(origen, destino);
  if (indice_mapas) indice_mapas->Cambia_Datums_Todo(origen, destino);
}

// --- reliefs --------------------------------------------------------------------

TRelieve* TDatos_Kartovel::AbrirRelieve(const TStringNomFitx& nombre, bool mostrar_error) {
  if (TRelieve* abierto = relieves.Busca_Relieve_Nombre(nombre)) return abierto;
  // A load the user gives up waiting for keeps the relief.
  std::unique_ptr<TElementoGPS> r(new TRelieve(&relieves));
  bool ok;
  {
    TRelojTierra espera;
    // The loaders show progress only while the fleet control is idle.
    const bool en_thread = !control_flota.Activo();
    if (mostrar_error) {
      ok = Abre_Elemento_Nuevo(r, nombre, -1, en_thread);
    } else {
      DString error;
      ok = Abre_Elemento_Nuevo_Lento(r, nombre, error, -1, en_thread);
    }
  }
  if (!ok) return nullptr;
  auto* nuevo = static_cast<TRelieve*>(r.release());
  relieves.Anyade_Relieve(nuevo, -1);
  charts.Sincroniza_Relieves();
  Modificado_Objetos(true, nuevo);
  return nuevo;
}

TRelieve* TDatos_Kartovel::Busca_Relieve(TElementoGPS* e) {
  if (!e) return nullptr;
  for (int i = 0; i < relieves.Numero_Relieves(); ++i)
    if (relieves.Obten_Relieve_Si_Existe(i) && relieves.Obten_Relieve(i) == e) return relieves.Obten_Relieve(i);
  return nullptr;
}

double TDatos_Kartovel::Altura_Suelo(const TPuntoCoord& c, double defecto) { return relieves.Altura_Suelo(c, defecto); }

TRelieve* TDatos_Kartovel::Localiza_Relieve_Proximo(const TPuntoCoord& c, int& indice, bool ocultos) {
  indice = relieves.Busca_Relieve_En(c, ocultos);
  return indice < 0 ? nullptr : relieves.Obten_Relieve(indice);
}

bool TDatos_Kartovel::CalculaAlturasWaypoints(TBalizas& lista, DString&) {
  bool cambio = false;
  for (int i = 0; i < lista.Numero(); ++i) {
    TBaliza& b = lista[i];
    const double h = relieves.Altura_Suelo(b.pos, -9999.0);
    if (h <= -9998.0) continue;
    if (b.pos.altura != static_cast<float>(h)) cambio = true;
    b.pos.altura = static_cast<float>(h);
  }
  if (cambio) lista.TeModifique();
  return true;
}

namespace {

// Appends copies of the list's points to the polyline; the first appended
// one carries `indice` in its index field (none: negative).
void Anyade_Puntos_Camino(TPolilineaCoords& camino, const VectorP<TPuntoCoord>& puntos, int indice) {
  TPolilineaCoords tramo;
  for (int k = 0; k < puntos.Numero(); ++k) {
    if (!puntos.Ocupado(k)) continue;
    TPuntoCoord* p = tramo.puntos.Nuevo();
    *p = puntos[k];
    if (indice >= 0 && tramo.puntos.Numero() == 1) p->aux = indice;
  }
  if (tramo.puntos.Numero() > 0) camino.Anyade_Puntos(tramo);
}

}  // namespace

bool TDatos_Kartovel::Calcula_Alturas_Ruta(TRuta& ruta) {
  if (!relieves.Hay_Relieves()) return false;
  TPolilineaCoords* camino = ruta.Obten_Polilinea();
  camino->Vacia_Puntos();
  const int n = ruta.Numero_Balizas();
  for (int i = 0; i < n; ++i) {
    TPuntoCoord& p = ruta.Punto(i).pos;
    const double suelo = relieves.Altura_Suelo(p, 0.0);
    if (suelo > p.altura) p.altura = static_cast<float>(suelo);
  }
  for (int i = 0; i + 1 < n; ++i) {
    VectorP<TPuntoCoord> puntos(100, 100, true);
    if (const TPolilineaCoords* guia = ruta.Polilinea_Tramo(i)) {
      for (int k = 0; k < guia->puntos.Numero(); ++k) puntos.Inserta_En_VectorP(new TPuntoCoord(guia->puntos[k]), -1);
      relieves.Calcula_Alturas_Ruta(puntos);
      Anyade_Puntos_Camino(*camino, puntos, -1);
    } else {
      relieves.Calcula_Corte(ruta.Punto(i).pos, ruta.Punto(i + 1).pos, puntos, 0.0, false);
      Anyade_Puntos_Camino(*camino, puntos, i + 1000);
    }
  }
  return true;
}

void TDatos_Kartovel::Pinta_Relieve_Surf(IDCcoord& dc, TMonitorProc* monitor) {
  if (!config_global.Pintar_Grid_Todo__DEM) return;
  const TColorIG fondo = config_global.Vision_Nocturna ? TColoresIG::F_Black()
                                                       : TColorIG(config_global.Color_Fondo_Mapa.GetValor());
  dc.SetPen(fondo, 1, 0);
  dc.SetBrush(fondo);
  dc.Borra_Fondo(fondo);
  for (int i = relieves.Numero_Relieves() - 1; i >= 0; --i)
    if (relieves.Obten_Relieve_Si_Existe(i)) relieves.Obten_Relieve(i)->Pinta_Relieve(dc, monitor);
}

void TDatos_Kartovel::Anyade_Chart_Lista_Marcos(const TStringNomFitx& fichero) {
  if (indice_mapas) indice_mapas->Anyade_Chart_Lista_Marcos(fichero);
}

TElementoGPS* TDatos_Kartovel::Localiza_Zona_Proxima(int& indice) {
  indice = -1;
  return nullptr;
}

void TDatos_Kartovel::Abre_BalizasPoi() {
  TStringNomFitx carpeta("POIS");
  carpeta.Set_Path_Exe();
  if (!kt_platform::DirectoryExists(carpeta.c_str())) return;
  DString patron(carpeta.c_str());
  patron << "\\*.*";
  for (const kt_platform::DirEntry& f : kt_platform::ListDirectory(patron.c_str())) {
    if (f.info.is_directory) continue;
    DString ruta(carpeta.c_str());
    ruta << "\\" << f.name.c_str();
    TBalizas temporal(nullptr);
    DString error;
    if (!Abre_Elemento_Lento(temporal, TStringNomFitx(ruta.c_str()), error, -1, !control_flota.Activo()))
      continue;
    if (!pois) {
      pois = new TBalizas(nullptr);
      pois->nombre = TStringNomFitx(ruta.c_str());
    }
    pois->Devora(temporal);
  }
  if (pois) pois->TeModifique();
}

void TDatos_Kartovel::SetMenuPopupEditMapaVectorial(TVectorComandas& c, bool editando, int tipo) {
  if (!editando) {
    for (int id : {1602, 1603, 1604, 1605, 1606, 1637, 1638, 1639}) c.Anyade_Comanda(id, false, nullptr, nullptr);
    return;
  }
  c.Anyade_Comanda(Command_Popup_Vistas_Ver_Propiedades, false, nullptr, nullptr);
  if (tipo == 9) {
    DString nombre;
    NomComanda(1609, nombre);
    c.Anyade_Comanda(1607, false, nombre.c_str(), nullptr);
  } else {
    c.Anyade_Comanda(1607, false, nullptr, nullptr);
    c.Anyade_Comanda(1609, false, nullptr, nullptr);
  }
  c.Anyade_Comanda(1611, false, nullptr, nullptr);
  if (tipo < 0 || tipo == 4) c.Anyade_Comanda(1612, false, nullptr, nullptr);
}

void TDatos_Kartovel::SetMenuPopupEditRelive(TVectorComandas& c, bool editando) {
  SetMenuPopupEditMapaVectorial(c, editando, -1);
}

void TDatos_Kartovel::SetMenuPopupEditTrack(TVectorComandas& c, bool editando) {
  SetMenuPopupEditMapaVectorial(c, editando, -1);
}

// --- hit testing -----------------------------------------------------------------------------

int TDatos_Kartovel::Compara_Punto_Balizas(TBalizas& lista, const TPuntoCoord& c, double& mejor,
                                           const TPointIG& pantalla, IDCcoord& dc) {
  const int k = lista.Localiza_Proxima(c);
  if (k < 0) return -1;
  TPointIG q;
  if (!dc.cvar(lista[k].pos, q)) return -1;
  const double d = std::abs(q.x - pantalla.x) + std::abs(q.y - pantalla.y);
  if (mejor >= 0.0 && d >= mejor) return -1;
  mejor = d;
  return k;
}

TBaliza* TDatos_Kartovel::Localiza_Baliza(const TPointIG& pantalla, const TPuntoCoord& c,
                                         double& distancia, IDCcoord& dc) {
  distancia = -1.0;
  auto prueba = [&](TBalizas& lista) -> TBaliza* {
    if (!Visible(lista)) return nullptr;
    const int k = Compara_Punto_Balizas(lista, c, distancia, pantalla, dc);
    return (k >= 0 && distancia <= tolerancia_click) ? &lista[k] : nullptr;
  };
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (TBaliza* b = prueba(rutas.rutas[i])) return b;
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (TBaliza* b = prueba(balizas.ficheros[i])) return b;
  return nullptr;  // the fleet control has no mobile with a Home waypoint
}

bool TDatos_Kartovel::Pregunta_Track_Editable(TElementoGPS& elemento, bool estricto) {
  const int nivel = elemento.Nivel_Proteccion();
  if (nivel == 0 || (nivel == 1 && !estricto)) return true;
  DString pregunta(elemento.nombre.c_str());
  pregunta << "\r\n" << Idioma_Vuelos[124];
  return MessageBoxGPS(pregunta.c_str(), Idioma_GPS[1], kMB_YESNO) != kIDNO;
}

bool TDatos_Kartovel::Localiza_Ruta(const TPuntoCoord& c, double& distancia, int& ruta, int& punto,
                                    const TPointIG& pantalla, int& tramo, IDCcoord& dc) {
  distancia = -1.0;
  ruta = punto = tramo = -1;
  for (int i = 0; i < rutas.rutas.Numero() && ruta < 0; ++i) {
    TRuta& r = rutas.rutas[i];
    if (!Visible(r)) continue;
    double mejor = -1.0;
    const int k = Compara_Punto_Balizas(r, c, mejor, pantalla, dc);
    if (k >= 0 && mejor <= tolerancia_click) {
      ruta = i;
      punto = k;
      distancia = mejor;
    }
  }
  if (ruta < 0) {
    const double radio = 3.0 * dc.EscalaMpix();  // [m]
    for (int i = 0; i < rutas.rutas.Numero() && distancia != 0.0; ++i) {
      TRuta& r = rutas.rutas[i];
      if (!Visible(r)) continue;
      // The legs project their points for the view (the navigation step
      // projects them for the mobile, on the port thread).
      TCriticalSectionQOREntra bloqueo(r.Bloqueo_Puntos());
      for (int k = 0; k + 1 < r.Numero_Balizas(); ++k) {
        if (TPolilineaCoords* guia = r.Polilinea_Tramo(k)) {
          int primero = -1, p = -1, seg = -1;
          if (guia->Localiza_Punto(c, primero, p, seg, radio, nullptr, nullptr, dc.Proyeccion(),
                                   TPolilineaCoords::LOC_PUNTOS | TPolilineaCoords::LOC_SEGMENTOS)) {
            ruta = i;
            tramo = k;
            distancia = 0.0;
            break;
          }
          continue;
        }
        vector2D a, b;
        if (!c.Diferencia_UTM(r.Punto(k).pos, a) || !c.Diferencia_UTM(r.Punto(k + 1).pos, b)) continue;
        const double d = Distancia_Origen_Segmento(a, b);
        if (distancia < 0.0 || d < distancia) {
          ruta = i;
          tramo = k;
          distancia = d;
        }
      }
    }
    // Metres to view pixels; a route point's distance is in pixels already.
    if (ruta >= 0) distancia *= dc.Escala();
  }
  return ruta >= 0;
}
