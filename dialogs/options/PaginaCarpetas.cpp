// The folders page of the options sheet: the data folder (one path for
// tracks, recorded tracks, waypoints, routes and profiles) and the list of
// map folders. A change of the map folders is written at once; the map
// index is read again once the page is left, or before the data folder
// chooser opens.
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/files/SelectorCarpetas.hpp"
#include "dialogs/options/SecuenciaOpciones.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/ProcesosLentos.hpp"
#include "geodesy/ControlLista.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "platform/WindowSystem.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

constexpr size_t kMaxCarpetaDatos = 99;

// Set by every change of the map folder list since the index was last
// read.
bool carpetas_cambiadas = false;

// Makes the page the parent of the dialogs opened during its scope. The destructor puts the
// previous parent back on every way out, including an early return or a break.
struct VentanaActual {
  explicit VentanaActual(kd::TDialogo& d) : anterior(Ventana_Padre_Dialogos()) { Set_Ventana_Padre_Dialogos(&d); }
  ~VentanaActual() { Set_Ventana_Padre_Dialogos(anterior); }
  void* anterior;
};

// Rows follow the order of Dir_Mapas, because the handlers use the selected row directly as an
// index into it. Emptying the list loses the selection, so the caller names the row to select, -1
// for none.
void Rellena_Lista(kd::TDialogo& d, int seleccion) {
  TControlLista* lista = d.Lista(1008);
  if (!lista) return;
  lista->Vacia();
  TConfigDirMapas& dirs = config_global.Dir_Mapas;
  for (int i = 0; i < dirs.Numero(); i++) kd::AnadeTexto(*lista, Nombre_Mostrado(dirs[i].c_str()).c_str());
  lista->Selecciona(seleccion);
}

// The page shows and reads back Vuelos alone, so the five settings are written together; any that
// differed before become equal here.
void Pon_Carpeta_Datos(const char* carpeta) {
  config_global.Vuelos = carpeta;
  config_global.Vuelos_moving_map = carpeta;
  config_global.Balizas = carpeta;
  config_global.Rutas = carpeta;
  config_global.Perfiles = carpeta;
}

// The slow process hands the index over as an untyped pointer. With a null one there is nothing to
// read, and the task still reports success.
bool Tarea_Indice(void* datos, DString&, TMonitorProc* monitor) {
  if (TIndiceMapas* ix = static_cast<TIndiceMapas*>(datos)) ix->Crea_Indice(monitor, true);
  return true;
}

// Stores the folder typed in the field, then reads the map index again if the folder list has
// changed since the last reading.
void Guarda_Carpeta_Datos(kd::TDialogo& d) {
  Pon_Carpeta_Datos(Nombre_Desde_Mostrado(kd::LeeTexto(d, 1078, kMaxCarpetaDatos).c_str()).c_str());
  if (!carpetas_cambiadas) return;
  // Cleared before the slow process starts, so a further call made while it runs returns early
  // instead of starting a second reading.
  carpetas_cambiadas = false;
  DString error;
  Ejecuta_Proceso_Lento(Tarea_Indice, Indice_Mapas_Opciones(), error, "Reading maps", Idioma_GPS[1]);
}

// The list was changed: written at once, the index later.
void Carpetas_Cambiadas(kd::TDialogo& d, int seleccion) {
  config_global.Dir_Mapas.Guarda();
  carpetas_cambiadas = true;
  Rellena_Lista(d, seleccion);
}

void Cambia_Carpeta_Mapas(kd::TDialogo& d) {
  const int sel = d.Lista(1008)->Seleccionado();
  TConfigDirMapas& dirs = config_global.Dir_Mapas;
  if (sel < 0 || sel >= dirs.Numero()) return;
  // The chooser works on a copy, so cancelling it leaves the list as it was and writes nothing.
  DString carpeta = dirs[sel].c_str();
  {
    VentanaActual actual(d);
    if (!kd::Ejecuta_Select_Dir(Idioma_Opciones[11], carpeta)) return;
  }
  dirs[sel] = carpeta.c_str();
  Carpetas_Cambiadas(d, sel);
}

}  // namespace

intptr_t Dlg_Opciones_Carpetas(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1078, Nombre_Mostrado(config_global.Vuelos.c_str()).c_str());
    Rellena_Lista(d, -1);
    d.SetDlgItemText(1089, kd::SinAmpersand(Idioma_Opciones[11]));
    d.SetDlgItemText(1079, kd::SinAmpersand(Idioma_Opciones[99]));
    // The flag outlives the page, so each new page starts with no reading pending.
    carpetas_cambiadas = false;
    return 1;
  }
  if (m == kd::kWmNotify) {
    const auto* n = reinterpret_cast<const kd::NotificacionControl*>(l);
    if (!n) return 0;
    if (n->codigo == kd::kPsnSetActive) {
      // Text input goes on when the page becomes active and off when it is left; the two calls
      // must stay paired.
      kp::EntradaTexto(kd::Ventana_Programa(), true);
    } else if (n->codigo == kd::kPsnKillActive) {
      kp::EntradaTexto(kd::Ventana_Programa(), false);
      Guarda_Carpeta_Datos(d);
    }
    return 0;
  }
  if (m != kp::kWmCommand) return 0;
  const int id = static_cast<int>(w & 0xFFFF);
  // The low 16 bits hold the control and the high 16 its notification: 0x000203F0 is control 1008
  // with code 2.
  const int codigo = static_cast<int>(w >> 16);
  TConfigDirMapas& dirs = config_global.Dir_Mapas;
  switch (id) {
    case 1012: {
      // Storing the field first makes the chooser start from the folder just typed, not from the
      // one stored earlier.
      Guarda_Carpeta_Datos(d);
      DString carpeta = config_global.Vuelos.c_str();
      VentanaActual actual(d);
      if (kd::Ejecuta_Select_Dir(Idioma_Opciones[99], carpeta)) {
        Pon_Carpeta_Datos(carpeta.c_str());
        d.SetDlgItemText(1078, Nombre_Mostrado(carpeta.c_str()).c_str());
      }
      break;
    }
    case 1087: {
      DString carpeta;
      {
        VentanaActual actual(d);
        if (!kd::Ejecuta_Select_Dir(Idioma_Opciones[11], carpeta)) break;
      }
      dirs.Inserta_En_VectorP(new DString(carpeta.c_str()), -1);
      Carpetas_Cambiadas(d, -1);
      break;
    }
    case 1013:
      Cambia_Carpeta_Mapas(d);
      break;
    case 1008:
      if (codigo == kd::kDblClk) Cambia_Carpeta_Mapas(d);
      break;
    case 1088: {
      const int sel = d.Lista(1008)->Seleccionado();
      // Besides a missing selection, this refuses to remove the only folder left, so removal never
      // empties the list.
      if (sel < 0 || sel >= dirs.Numero() || dirs.Numero() < 2) break;
      dirs.Quita(sel);
      Carpetas_Cambiadas(d, -1);
      break;
    }
    case 1172:
      // The list is saved and the index marked for reading only when the search returns true.
      if (dirs.Busca_CF_SD_Mapas()) Carpetas_Cambiadas(d, -1);
      break;
    default:
      break;
  }
  return 0;
}
