// Opening and closing data in the common view: a file by its kind
// (program, library function, track, route, waypoint file, map), the
// waypoint and track opens, the map opens and closes, saving everything and
// the exit's clear-all.
#include <memory>
#include <string>

#include "base/DString.hpp"
#include "base/RelojTierra.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/containers/VecBalizas.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/Modules.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kTipoVuelo = 0, kTipoRuta = 1, kTipoBalizas = 3, kTipoRelieve = 6, kTipoMapa = 8, kTipoPerfil = 19;
constexpr int kIconoError = 16;
constexpr int kSiNo = 20;
constexpr int kSi = 6;
constexpr int kArchivoImagenMapa = 27;

// The language text with its first "%s" replaced by `valor` (the text is
// never used as a format).
DString Sustituye(const char* texto, const char* valor) {
  const std::string t(texto ? texto : "");
  const size_t p = t.find("%s");
  const std::string r = p == std::string::npos ? t : t.substr(0, p) + (valor ? valor : "") + t.substr(p + 2);
  return DString(r.c_str());
}

// Loads a map from its file; when that fails and the map index knows a map
// of that file name elsewhere, loads the indexed file once more, always as a
// slow process. `error` holds the last attempt's text.
bool Carga_Mapa(TDatos_Kartovel& datos, std::unique_ptr<TElementoGPS>& mapa, const TStringNomFitx& fichero,
                DString& error) {
  int tamanyo = -1;  // the index's estimate of the memory the map needs [bytes]
  {
    TUsoIndiceMapas uso(datos.indice_mapas);
    if (uso.Libre()) tamanyo = datos.indice_mapas->Tamany_Mem_Mapa(fichero);
  }
  if (Abre_Elemento_Nuevo_Lento(mapa, fichero, error, tamanyo, !datos.control_flota.Activo())) return true;
  // A load the user gave up waiting for keeps the element.
  if (!mapa) return false;
  TStringNomFitx indexado = fichero;
  {
    TUsoIndiceMapas uso(datos.indice_mapas);
    if (!uso.Libre() || !datos.indice_mapas->Busca_Mapa_ConNombre(indexado)) return false;
  }
  if (Dstrcmpi(indexado.c_str(), fichero.c_str()) == 0) return false;
  error.Vacia();
  return Abre_Elemento_Nuevo_Lento(mapa, indexado, error, -1, true);
}

}  // namespace

void TVisor_Kartovel_Comun::Modificado_Objetos(bool ver_todo, TElementoGPS* elemento) {
  TRectCoord extension;
  Incre_Extremos(extension, false);
  Modificado_Objetos(extension, ver_todo, elemento);
}

TElementoGPS* TVisor_Kartovel_Comun::Abre_Archivo(TStringNomFitx& especificacion, bool primario, const TPointIG*,
                                                  TMonitorProc* monitor) {
  // "name" then the argument text, when the closing quote stands at 3 or later.
  std::string argumentos;
  {
    const std::string t(especificacion.c_str());
    if (!t.empty() && t[0] == '"') {
      const size_t cierre = t.find('"', 1);
      if (cierre != std::string::npos && cierre >= 3) {
        argumentos = t.substr(cierre + 1);
        especificacion = t.substr(1, cierre - 1).c_str();
      }
    }
  }
  if (especificacion.es_extension("EXE")) {
    // Started directly, without a shell.
    kt_platform::Ejecuta_Programa(kt_platform::ToSystemPath(especificacion.c_str()), argumentos);
    return nullptr;
  }
  if (especificacion.es_extension("DLL")) {
    kt_platform::Modulo modulo = kt_platform::Carga_Modulo(especificacion.c_str());
    if (!modulo) {
      DString texto("Cannot Load DLL: ");
      texto << especificacion.c_str();
      if (datos) datos->MessageBoxGPS(texto, Idioma_GPS[1], kIconoError);
      return nullptr;
    }
    std::string funcion = argumentos, parametro;
    const size_t blanco = argumentos.find(' ');
    if (blanco != std::string::npos && blanco > 0) {
      funcion = argumentos.substr(0, blanco);
      parametro = argumentos.substr(blanco + 1);
    }
    using TFuncion = void (*)(const char*);
    auto* f = reinterpret_cast<TFuncion>(kt_platform::Busca_Simbolo(modulo, funcion.c_str()));
    if (!f) {
      DString texto("Cannot Load DLL function: ");
      texto << funcion.c_str();
      if (datos) datos->MessageBoxGPS(texto, Idioma_GPS[1], kIconoError);
    } else {
      f(parametro.c_str());
    }
    kt_platform::Libera_Modulo(modulo);
    return nullptr;
  }
  switch (Tipo_Objeto_Archivo(especificacion.c_str())) {
    case kTipoVuelo:
      return Anyadir_Vuelo_GPS(especificacion.c_str(), monitor);
    case kTipoRuta:
      if (!datos) return nullptr;
      return datos->Abrir_Ruta(especificacion.c_str());
    case kTipoBalizas:
      return Abre_Balizas(especificacion.c_str());
    case kTipoRelieve: {
      if (!datos) return nullptr;
      TRelieve* relieve = datos->AbrirRelieve(especificacion, true);
      // The map that shows the model tells this view when its image loads.
      if (relieve && relieve->Modelo() && relieve->Modelo()->Mapa()) relieve->Modelo()->Mapa()->contexto_aviso = &dc;
      Modificado_Objetos(false, nullptr);
      return relieve;
    }
    case kTipoMapa:
      return Abrir_Chart(especificacion.c_str(), primario ? 2 : 1, monitor == nullptr, monitor);
    case kTipoPerfil:
      // A profile, or the mixed GPX, KML and KMZ files: their errors shown.
      Abrir_Perfil(especificacion, true);
      return nullptr;
    default:
      return nullptr;
  }
}

TElementoGPS* TVisor_Kartovel_Comun::Abre_Balizas(const char* nombre) {
  if (!datos || !nombre) return nullptr;
  const TStringNomFitx fichero(nombre);
  if (!config_global.Multiples_WaypointFiles) {
    TBalizas* user = datos->BalizasUserN();
    if (!Pregunta_Guardar_Elemento(*user, true)) return nullptr;
    user->Vacia();
    if (!Abre_Elemento(*user, fichero, -1, true) && user->Numero() == 0) return nullptr;
    Modificado_Objetos(false, user);
    return user;
  }
  if (datos->balizas.Busca_Archivo(fichero) >= 0) return nullptr;
  auto* nuevo = new TBalizas(&datos->balizas, BALIZAS_NORMAL);
  if (!Abre_Elemento(*nuevo, fichero, -1, true)) {
    delete nuevo;
    return nullptr;
  }
  if (!datos->Anyade_Archivo_Balizas(nuevo)) {
    delete nuevo;
    return nullptr;
  }
  Modificado_Objetos(false, nuevo);
  return nuevo;
}

TVolGPS* TVisor_Kartovel_Comun::Anyadir_Vuelo_GPS(const char* nombre, TMonitorProc* monitor) {
  if (!datos || !nombre) return nullptr;
  std::unique_ptr<TElementoGPS> carga;
  try {
    carga.reset(new TVolGPS(&datos->vuelos));
    const TStringNomFitx fichero(nombre);
    bool ok;
    if (!monitor) {
      // A load the user gives up waiting for keeps the track.
      ok = Abre_Elemento_Nuevo(carga, fichero, -1, true);
    } else {
      DString error;
      ok = carga->Lee(fichero, error, monitor);
    }
    auto* track = static_cast<TVolGPS*>(carga.get());
    if (!ok || !Anyadir_Vuelo_GPS(track)) return nullptr;
    carga.release();
    return track;
  } catch (...) {
    carga.reset();
    datos->MessageBoxGPS("Undef.Error in TVisor_Kartovel_Comun::Anyadir_Vuelo_GPS", Idioma_GPS[1], kIconoError);
    return nullptr;
  }
}

bool TVisor_Kartovel_Comun::Anyadir_Vuelo_GPS(TVolGPS* track) {
  if (!datos || !track) return false;
  {
    // A port thread adds a new mobile's track under the fleet lock.
    TBloqueoFlota flota(datos->control_flota);
    if (datos->vuelos.Busca_Archivo(track->nombre) >= 0) return false;
    datos->vuelos.Anyade(track, -1);
  }
  Modificado_Objetos(false, nullptr);
  return true;
}

TMapa* TVisor_Kartovel_Comun::Abrir_Chart(const char* nombre, int modo, bool mostrar_errores,
                                          TMonitorProc* monitor) {
  if (!datos || !nombre) return nullptr;
  const TStringNomFitx fichero(nombre);
  TCjtoCharts& charts = datos->charts;
  // The view before: kept when a map was open.
  const bool sin_datos = datos->DatosVacio();
  const bool habia_mapa = charts.Numero_Abiertos() > 0;
  TRectCoord visible;
  double escala = 0.0;
  if (habia_mapa) {
    Obten_Rect_Pantalla(visible, 1.0);
    escala = dc.Escala();
  }
  if (TMapa* abierto = charts.Busca_Mapa_Nombre(fichero)) {
    charts.Pasa_a_Primario(abierto);
    Calcula_Vistas_Chart_Primario(habia_mapa && !sin_datos, visible, escala);
    return abierto;
  }
  // A load the user gives up waiting for keeps the map until it has ended.
  std::unique_ptr<TElementoGPS> carga(new TMapa(&charts));
  DString error;
  if (!Carga_Mapa(*datos, carga, fichero, error)) {
    if (mostrar_errores && !error.is_null()) datos->MessageBoxGPS(error, Idioma_GPS[1], kIconoError);
    return nullptr;
  }
  auto* mapa = static_cast<TMapa*>(carga.release());
  error.Vacia();
  // Cells that arrive later (threads, plug-ins, remote images) repaint the view.
  mapa->contexto_aviso = &dc;
  unsigned char falta = 0;
  bool anyadido = charts.Anyade_Mapa(mapa, modo, error, falta, monitor);
  if (falta) {
    const DString pregunta = Sustituye(Idioma_Mapas[118], mapa->nombre_imagen.c_str());
    if (datos->MessageBoxGPS(pregunta, Idioma_GPS[1], kSiNo) == kSi) {
      TStringNomFitx imagen(mapa->nombre_imagen.c_str());
      if (Get_Nombre_Archivo(static_cast<ETipoArchivo>(kArchivoImagenMapa), imagen, MODO_ABRIR,
                             Idioma_Mapas[23])) {
        mapa->nombre_imagen = imagen;
        error.Vacia();
        falta = 0;
        anyadido = charts.Anyade_Mapa(mapa, modo, error, falta, nullptr);
        if (error.is_null()) mapa->TeModifique();
      }
    }
  }
  if (!error.is_null()) datos->MessageBoxGPS(error, Idioma_GPS[1], 0);
  if (!anyadido) {
    delete mapa;
    return nullptr;
  }
  bool mantener = habia_mapa;
  if (!habia_mapa && fichero.es_extension("top50")) {
    visible = TRectCoord();
    mapa->Incre_Extremos(visible);
    escala = mapa->Calcula_Escala();
    mantener = true;
  }
  if (sin_datos) mantener = false;
  Calcula_Vistas_Chart_Primario(mantener, visible, escala);
  return mapa;
}

void TVisor_Kartovel_Comun::Cierra_Mapa(TMapa* mapa) {
  if (!datos || !mapa) return;
  if (!datos->charts.Cierra_Mapa(mapa)) return;
  TRectCoord visible;
  const bool con_area = Obten_Rect_Pantalla(visible, 1.0);
  const double escala = dc.Escala();
  dc.Proyeccion_NULL();
  estado_edicion = 0;
  if (datos->charts.Numero_Abiertos() == 0)
    Modificado_Objetos(false, nullptr);
  else
    Calcula_Vistas_Chart_Primario(con_area, visible, escala);
}

void TVisor_Kartovel_Comun::Cerrar_Todos_Mapas() {
  if (!datos || !datos->Guarda_Mapas_Preguntando(true)) return;
  estado_edicion = 0;
  {
    TRelojTierra espera;
    datos->charts.Cierra_Todos();
  }
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Rutas_CerrarTodas() {
  if (!datos || !datos->Guarda_Rutas_Preguntando(true)) return;
  for (int i = datos->rutas.rutas.Numero() - 1; i >= 0; --i) Elimina_Objeto(&datos->rutas.rutas[i]);
  Modificado_Objetos(false, nullptr);
}

bool TVisor_Kartovel_Comun::GuardarTodo(bool preguntar) { return !datos || datos->Guardar_Todo(preguntar); }

void TVisor_Kartovel_Comun::Guarda_Fin_Sesion() {
  if (!datos) return;
  // Every recording reaches its file, a station's too: nobody is asked. The
  // own receiver's is saved whole below, with the user's edits.
  const bool activo = datos->control_flota.Activo();
  datos->control_flota.Guarda_Grabaciones_Fin_Sesion();
  if (activo) datos->control_flota.Desactiva_Todos(dc);
  // Saved with the fleet lock free, from a copy of the list.
  VectorP<TVolGPS> abiertos(40, 40, false);
  datos->vuelos.Copia(abiertos);
  for (int i = 0; i < abiertos.Numero(); ++i) {
    TElementoGPS& track = abiertos[i];
    if (track.Modificado() && Se_Guarda_Sin_Preguntar(track)) Guarda_Elemento(track);
  }
  if (config_global.Cargar_Ultimos_Objetos) {
    DString error;
    Guarda_Perfil(fichero_perfil, error);
  }
}

bool TVisor_Kartovel_Comun::Clear_All_b(bool guardar_perfil) {
  if (!datos) return true;
  if (datos->control_flota.Activo()) datos->control_flota.Desactiva_Todos(dc);
  Hook_Antes_Vaciar();
  apuntado = seleccionado = nullptr;
  if (!GuardarTodo(true)) return false;
  datos->control_flota.Vacia();
  datos->vuelos.Vacia();
  if (config_global.Cargar_Ultimos_Objetos && guardar_perfil) {
    DString error;
    Guarda_Perfil(fichero_perfil, error);
  }
  dc.Proyeccion_NULL();
  estado_edicion = 0;
  {
    TRelojTierra espera;
    datos->charts.Vacia();
    datos->balizas.Vacia();
    datos->rutas.Vacia();
    datos->vuelos.Vacia();
    datos->relieves.Vacia();
    datos->charts.Sincroniza_Relieves();
  }
  Modificado_Objetos(false, nullptr);
  Hook_Despues_Vaciar();
  dc.Borra_Scrolls(3);
  Invalidate(nullptr);
  return true;
}
