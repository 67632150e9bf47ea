// Object commands of the handheld view: removing elements from the
// document, closing, deleting and renaming tracks, making and editing
// routes, waypoints at the popup point or the GPS position, map
// transparency, the moving map's rings, Home and the night view, and the
// files linked to elements (sounds, pictures, documents).
#include <memory>
#include <optional>
#include <string>

#include "base/DString.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Registra.hpp"
#include "base/RelojTierra.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/Relieve.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/Unidades.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kIconoError = 16, kSiNo = 4, kSi = 6;
constexpr int kMaxAnillos = 10;
constexpr int kTituloAbrirTrack = 6;  // "Menu"
constexpr int kPreguntaBorrar = 104;  // "DodadEDI"
constexpr int kRadioAnillos = 44, kNumeroAnillos = 45, kHomeFijado = 106;  // "MovingMap"
constexpr int kRadioAnilloFijo = 50;  // "Opciones"
constexpr int kSinTransparencia = 0;
constexpr int kArchivoTracks = 0;     // file kind of the track chooser

// A number typed by the user [user distance unit] -> metres.
double A_Metros(const DString& texto) {
  return Unidades().Convierte_a_Metrico(Datof(texto.c_str()), MAG_DISTANCIA_CORTA);
}

// The current value in the user's distance unit, as the dialog shows it.
DString En_Unidad_Usuario(double metros) {
  DString t;
  t.Dsprintf("%g", Unidades().Convierte_a_Usuario(metros, MAG_DISTANCIA_CORTA));
  return t;
}

DString Pregunta_Con_Unidad(const char* texto) {
  DString p(texto ? texto : "");
  p << " [" << Unidades().Nombre_Unidad_Mag(MAG_DISTANCIA_CORTA) << "]";
  return p;
}

}  // namespace

// --- removing from the document ---------------------------------------------------------------

bool TVisor_KartovelQuivet::Elimina_Objeto(TElementoGPS* e) {
  if (!datos || !e) return false;
  if (e == apuntado) apuntado = nullptr;
  if (e == seleccionado) seleccionado = nullptr;
  // A track leaves its mobile and the list in one hold of the fleet lock: a
  // port thread that finds its mobile without a track looks for one of that
  // file name in the list, and else reads that file. A minute save writing
  // the track is waited for before, with the fleet lock free: no save of it
  // is under way in that hold, and none starts after it.
  std::optional<TBloqueoFlota> flota;
  std::unique_ptr<TVolGPS> track;
  if (e->tipo == TIPO_VUELO) {
    datos->control_flota.Suelta_Track(*e, flota);
  } else {
    datos->control_flota.Elimina_Objeto(*e);
  }
  bool hecho = false;
  switch (e->tipo) {
    case TIPO_VUELO: {
      VectorP<TVolGPS>& v = datos->vuelos.vuelos;
      for (int i = v.Numero() - 1; i >= 0 && !hecho; --i)
        if (&v[i] == e) track.reset(v.Extrae(i)), hecho = true;
      break;
    }
    case TIPO_BALIZA: {
      VectorP<TBalizas>& ficheros = datos->balizas.ficheros;
      for (int f = 0; f < ficheros.Numero() && !hecho; ++f)
        for (int i = ficheros[f].Numero() - 1; i >= 0 && !hecho; --i)
          if (&ficheros[f][i] == e) {
            ficheros[f].Elimina(i);
            ficheros[f].TeModifique();
            hecho = true;
          }
      VectorP<TRuta>& rutas = datos->rutas.rutas;
      for (int r = 0; r < rutas.Numero() && !hecho; ++r)
        for (int i = rutas[r].Numero_Balizas() - 1; i >= 0 && !hecho; --i)
          if (&rutas[r].Punto(i) == e) {
            rutas[r].Borra_Punto(i);
            rutas[r].TeModifique();
            // The selected point keeps its place: one back when a point at
            // or before it went.
            if (static_cast<TElementoGPS*>(&rutas[r]) == seleccionado && i <= punto_seleccionado)
              punto_seleccionado -= 1;
            hecho = true;
          }
      break;
    }
    case TIPO_RUTA: {
      VectorP<TRuta>& rutas = datos->rutas.rutas;
      for (int i = rutas.Numero() - 1; i >= 0 && !hecho; --i)
        if (&rutas[i] == e) rutas.Quita(i), hecho = true;
      break;
    }
    case TIPO_RELIEVE: {
      // Only the document's own reliefs go; the layers of hipermaps stay.
      TRelieves& relieves = datos->relieves;
      for (int i = relieves.Numero_Propios() - 1; i >= 0 && !hecho; --i)
        if (&relieves.Propio(i) == e) {
          relieves.Elimina_Relieve(i);
          datos->charts.Sincroniza_Relieves();
          hecho = true;
        }
      break;
    }
    default:
      break;
  }
  flota.reset();
  track.reset();
  if (!hecho) return false;
  Modificado_Objetos(false, nullptr);
  return true;
}

// --- tracks -----------------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Vuelos_Abrir() {
  TStringNomFitx fichero;
  if (!Get_Nombre_Archivo(static_cast<ETipoArchivo>(kArchivoTracks), fichero, MODO_ABRIR,
                          Idioma_Menu[kTituloAbrirTrack]))
    return;
  // The chooser offers KML and KMZ files, which hold waypoints and tracks at
  // once and which the track's own readers do not take: they are imported
  // as the File menu's "Open..." imports them (errors shown).
  if (fichero.es_extension("KML") || fichero.es_extension("KMZ")) {
    Abrir_Perfil(fichero, true);
    return;
  }
  Anyadir_Vuelo_GPS(fichero.c_str(), nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Vuelos_CerrarTodos() {
  if (!datos || !datos->Guarda_Vuelos_Preguntando(true)) return;
  for (int i = datos->vuelos.Numero_Vuelos() - 1; i >= 0; --i)
    if (TVolGPS* t = datos->vuelos.Vuelo(i)) Elimina_Objeto(t);
  Modificado_Objetos(false, nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_Cerrar(TElementoGPS* elemento) {
  TVolGPS* t = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (t && Pregunta_Guardar_Elemento(*t, true)) Elimina_Objeto(t);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este(TElementoGPS* elemento) {
  if (!datos) return;
  TVolGPS* este = datos->Busca_Vuelo(elemento);
  // The question runs with the fleet lock free; each track is taken from
  // the list under it.
  for (int i = datos->vuelos.Numero_Vuelos() - 1; i >= 0; --i) {
    TVolGPS* t = datos->vuelos.Vuelo(i);
    if (!t || t == este) continue;
    if (!Pregunta_Guardar_Elemento(*t, true)) return;
    Elimina_Objeto(t);
  }
}

void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_Eliminar_Disk(TElementoGPS* elemento) {
  TVolGPS* t = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (!t) return;
  const TStringNomFitx fichero = t->nombre;
  DString pregunta;
  pregunta.Dsprintf(Texto_Formato(Idioma_GPS, kPreguntaBorrar, "s", "Delete %s?"), fichero.nom_fitx_ext());
  if (datos->MessageBoxGPS(pregunta.c_str(), Idioma_GPS[1], kSiNo) != kSi) return;
  Elimina_Objeto(t);
  kt_platform::DeleteFile(fichero.c_str());
}

void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_Renombrar(TElementoGPS* elemento) {
  TVolGPS* t = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (!t) return;
  const TStringNomFitx viejo = t->nombre;
  DString texto(viejo.nom_fitx_ext());
  if (!Execute_Dialog_Input("Type the new name", Idioma_GPS[1], texto)) return;
  // A port thread compares the names of the document's tracks when a new
  // station appears: the name is written under the list's lock.
  TStringNomFitx nuevo(viejo);
  nuevo.Set_nom_fitx_ext(texto.c_str());
  t->Cambia_Nombre(nuevo);
  if (!Guarda_Elemento(*t)) {
    t->Cambia_Nombre(viejo);  // the track stays with its file
    return;
  }
  if (!(t->nombre == viejo)) kt_platform::DeleteFile(viejo.c_str());
}

// --- routes ---------------------------------------------------------------------------------------------

// A new route goes into the document's routes and is edited from its last
// point.
void TVisor_KartovelQuivet::Edita_Ruta_Nueva(TRuta* ruta) {
  datos->rutas.Inserta(ruta, -1);
  datos->Modificado_Objetos(false, nullptr);
  seleccionado = ruta;
  SetEstado(ESTADO_EDITANDO_RUTA);
  punto_seleccionado = ruta->Numero_Balizas() - 1;
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Rutas_Crear() {
  if (!datos) return;
  Edita_Ruta_Nueva(new TRuta(&datos->rutas));
}

void TVisor_KartovelQuivet::Click_Command_Popup_Rutas_Empezar_Nueva_Aqui(TElementoGPS* elemento) {
  if (!datos) return;
  auto* ruta = new TRuta(&datos->rutas);
  auto* primero = new TBaliza(ruta);
  if (TBaliza* w = datos->Busca_Waypoint(elemento)) {
    w->Clonate(TIPO_BALIZA, primero);
    primero->padre = ruta;
  } else {
    TPuntoCoord c;
    if (!dc_propio.cvar_inv(punto_popup, c)) c = TPuntoCoord();
    primero->pos = c;
    ruta->Set_Nombre_porDefecto(*primero, "wpt");
  }
  ruta->Anyade(*primero, -1, true);
  Edita_Ruta_Nueva(ruta);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Rutas_Editar(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  seleccionado = ruta;
  SetEstado(ESTADO_EDITANDO_RUTA);
  punto_seleccionado = ruta->Numero_Balizas() - 1;
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Rutas_Invertir(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  ruta->Invierte_Ruta();
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Rutas_Cerrar(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  if (ruta->Modificado() && !Pregunta_Guardar_Elemento(*ruta, true)) return;
  Elimina_Objeto(ruta);
}

// --- waypoints ---------------------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Popup_Waypoints_Anyadir_a_Ruta(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(seleccionado) : nullptr;
  if (!ruta || !elemento) return;
  DString error;
  int indice = punto_seleccionado;
  ruta->Inserta_Punto(TPuntoCoord(), indice, elemento, error);
  punto_seleccionado = indice;
  Invalidate(nullptr);
  if (!error.IsEmpty()) datos->MessageBoxGPS(error.c_str(), Idioma_GPS[1], 0);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Crear_Marca_Pos_GPS() {
  if (!datos || !datos->control_flota.EsActivo()) return;
  datos->BalizasUserN()->NuevaBalizaDefault(dc_propio, datos->control_flota.Ultimo(), nullptr);
  Invalidate(nullptr);
}

// --- maps ----------------------------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Mapas_Transparencia_50() {
  if (!datos) return;
  TMapa* mapa = datos->charts.Primer_Mapa_Visible();
  if (!mapa) return;
  if (mapa->transparente == kSinTransparencia) {
    mapa->transparente = 1;
    mapa->opacidad = 0.5;
    datos->charts.Transparencia_50(mapa);
  } else {
    datos->charts.Quita_Transparencias();
  }
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Mapas_MoverCalibracion() {
  if (!datos) return;
  TMapa* mapa = datos->Busca_Mapa(seleccionado);
  if (!mapa && datos->charts.Numero_Abiertos() == 1) mapa = datos->charts.Mapa_Primario();
  if (!mapa) return;
  double x = 0.0, y = 0.0;
  if (!Ejecuta_Dlg_Desplaza_Calibracion("Desplazar Mapa", x, y)) return;
  // The user types metres east and north; the offset is added to every
  // calibration point's projected coordinates, so it is kept in the map's
  // projected units (degrees on a latitude/longitude map, converted at the
  // map's own centre: the offset belongs to the map and is saved with it,
  // wherever the view stands). The points keep their stored form (the
  // .imp writes the offset as its own key).
  vector2D unidades;
  if (!mapa->Metros_a_Unidades_Proyeccion(vector2D(x, y), unidades)) return;
  mapa->offset = unidades;
  mapa->Pon_Flag(ELEM_SIN_FICHERO);
  mapa->nombre.Cambia_Ext("imp");
  Reposiciona_Mapa(mapa);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Mapas_Recargar(TElementoGPS* elemento) {
  TMapa* mapa = datos ? datos->Busca_Mapa(elemento) : nullptr;
  if (!mapa) return;
  DString error;
  unsigned char falta = 0;
  mapa->Carga(2, error, falta, false, nullptr);
}

// --- moving map ----------------------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_MovingMap_Anillo_Variable() {
  if (config_global.Usar_Anillo_Variable) {
    config_global.Usar_Anillo_Variable = false;
    Invalidate(nullptr);
    return;
  }
  DString radio = En_Unidad_Usuario(config_global.Radio_Anillo_Variable);
  if (Execute_Dialog_Input(Pregunta_Con_Unidad(Idioma_MovingMap[kRadioAnillos]).c_str(), Idioma_GPS[1], radio)) {
    const double metros = A_Metros(radio);
    DString numero;
    numero << static_cast<int>(config_global.Numero_Anillos_Variable);
    if (Execute_Dialog_Input(Idioma_MovingMap[kNumeroAnillos], Idioma_GPS[1], numero)) {
      const int n = static_cast<int>(Datof(numero.c_str()));
      if (n > kMaxAnillos)
        config_global.Numero_Anillos_Variable = kMaxAnillos;
      else if (n >= 1)
        config_global.Numero_Anillos_Variable = n;
    }
    config_global.Radio_Anillo_Variable = metros;
    config_global.Usar_Anillo_Variable = true;
  }
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Anillo_Fijo() {
  if (config_global.Usar_Anillo_Fijo) {
    config_global.Usar_Anillo_Fijo = false;
  } else {
    DString radio = En_Unidad_Usuario(config_global.Radio_Anillo_Fijo);
    if (Execute_Dialog_Input(Pregunta_Con_Unidad(Idioma_Opciones[kRadioAnilloFijo]).c_str(), Idioma_GPS[1],
                             radio)) {
      config_global.Radio_Anillo_Fijo = A_Metros(radio);
      config_global.Usar_Anillo_Fijo = true;
    }
  }
  config_global.Usar_Paralelas_Proa = static_cast<bool>(config_global.Usar_Anillo_Fijo);
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Autozoom() {
  config_global.Autozoom_MovingMap = config_global.Autozoom_MovingMap == 0 ? 1 : 0;
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Cancel_Navigation() {
  if (!datos) return;
  datos->control_flota.Cancela_Navegacion();
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_SelectCampos() {
  Ejecuta_Barra_MovingMap(config_global.Campos_Status_MovingMap);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_SelectCampos2() {
  Ejecuta_Barra_MovingMap(config_global.Campos_Status_MovingMap2_Tundo);
}

void TVisor_KartovelQuivet::SetHomePosition(const TPuntoCoord& posicion, const char* texto, bool mensaje) {
  if (!datos) return;
  DString nombre_home(texto ? texto : "");
  datos->control_flota.SetHomePosition(posicion, nombre_home);
  if (!mensaje) return;
  DString aviso(Idioma_MovingMap[kHomeFijado]);
  aviso << "\r\n" << nombre_home.c_str();
  datos->MessageBoxGPS(aviso.c_str(), Idioma_GPS[1], 0);
}

void TVisor_KartovelQuivet::SetHomePosition(const TGeoCode& geocode, bool mensaje) {
  DString corto;
  geocode.A_StrCurt(corto);
  SetHomePosition(geocode.punto, corto.c_str(), mensaje);
}

bool TVisor_KartovelQuivet::Cancela_Movingmap_Comm(bool) {
  if (!datos || !datos->control_flota.EsActivo()) return false;
  datos->control_flota.Desactivate(-1, dc_propio);
  Actu_Checks_Global();
  return true;
}

void TVisor_KartovelQuivet::Click_Command_Vistas_Vision_Nocturna() {
  config_global.Vision_Nocturna = !config_global.Vision_Nocturna;
  dc_propio.repintar_pendiente = true;
  Invalidate(nullptr);
}

