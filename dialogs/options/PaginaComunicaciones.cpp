// The communications page of the options sheet and the advanced port
// settings: they edit the first port record (section "Com", "config0"),
// which is written after every change. The record is changed on a copy and
// put back whole, as the port list asks of the user interface.
//
// The port list shows the ports that name a serial device of this machine
// (services/PuertosSerie.hpp); a device path typed under it (1203, button
// 1204: a pseudo-terminal, a link in /dev/serial/by-id) is given a port of
// its own. A port the user chooses is opened once at its rate and closed
// again, and the line under the list (1205) shows why when it cannot be.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Mensaje.hpp"
#include "base/VectorI.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/PuertosSerie.hpp"
#include "geodesy/ControlLista.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolo.hpp"
#include "gps/Protocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

int Id(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
int Codigo(uintptr_t w) { return static_cast<int>(w >> 16); }

TConfigPuertos& Puertos() { return config_global.Puertos; }

// A copy of the first record (a new default one when there is none).
TConfigPuerto Registro() {
  TConfigPuerto r(config_global);
  Puertos().Copia(0, r);
  return r;
}

// Puts the record back; with `guarda` the records are written.
void Pon_Registro(const TConfigPuerto& r, bool guarda) {
  Puertos().Asigna(0, r);
  if (guarda) Puertos().Guarda();
}

bool Empieza(const std::string& texto, const std::string& prefijo) { return texto.compare(0, prefijo.size(), prefijo) == 0; }

// Fills the baud list for the protocol chosen; with `defecto` the
// protocol's default rate is shown whatever the record holds.
void Cambio_Protocolo(kd::TDialogo& d, bool defecto) {
  TControlLista* baudios = d.Lista(1019);
  baudios->Vacia();
  const int sel = d.Lista(1018)->Seleccionado();
  if (sel < 0 || sel >= LProtocolos.Numero()) {
    d.EnableItem(1037, false);
    d.EnableItem(1019, false);
    return;
  }
  d.EnableItem(1037, true);
  d.EnableItem(1019, true);
  TConfigPuerto r = Registro();
  r.protocolo = sel;
  r.nombre_protocolo = LProtocolos[sel].Nombre_Largo();
  Pon_Registro(r, true);
  Vector<int> lista(8, 8);
  int por_defecto = -1;
  DString nota;
  LProtocolos[sel].Lista_Baudios(lista, por_defecto, nota);
  if (lista.Numero() == 0) {
    d.EnableItem(1037, false);
    d.EnableItem(1019, false);
    return;
  }
  for (int i = 0; i < lista.Numero(); i++) kd::AnadeTexto(*baudios, std::to_string(lista[i]).c_str());
  const std::string texto_defecto = std::to_string(por_defecto);
  const std::string buscado = defecto || r.baudios < 0 ? texto_defecto : std::to_string(r.baudios);
  int elegido = -1;
  for (const std::string& t : {buscado, texto_defecto}) {
    for (int i = 0; i < lista.Numero() && elegido < 0; i++)
      if (Empieza(kd::TextoEntrada(*baudios, i), t)) elegido = i;
    if (elegido >= 0) break;
  }
  baudios->Selecciona(elegido);
}

// Rebuilds the port list and selects the entry of the record's port.
void Rellena_Puertos(kd::TDialogo& d) {
  const TConfigPuerto r = Registro();
  Lista_Puertos_Serie();
  TControlLista* puertos = d.Lista(1017);
  puertos->Vacia();
  int elegido = -1;
  for (const TDescPuertoSerie& p : Copia_Puertos_Serie()) {
    const std::string texto = std::string(p.nombre.c_str()) + ": " + p.nombre_amigable.c_str();
    const int pos = kd::AnadeTexto(*puertos, texto.c_str());
    if (p.puerto == r.puerto) elegido = pos;
  }
  puertos->Selecciona(elegido);
}

// Opens the record's port as a connection does and closes it again; the
// line under the list gets the error, or nothing.
void Prueba_Puerto(kd::TDialogo& d) {
  const TConfigPuerto r = Registro();
  TPuertoCom com;
  TErrorPr error;
  std::string texto;
  try {
    const int baudios = r.baudios > 0 ? r.baudios : 4800;
    if (!LProtocolos.Conecta_S(baudios, r.puerto, com, r.baudios, error, r)) texto = error.Texto.c_str();
  } catch (const TErrorPr& e) {
    texto = e.Texto.c_str();
  }
  com.Cierra_Puerto();
  d.SetDlgItemText(1205, texto.c_str());
}

void Usa_Dispositivo(kd::TDialogo& d) {
  const std::string ruta = d.GetDlgItemText(1203);
  if (ruta.empty()) return;
  if (ruta[0] != '/') {
    d.SetDlgItemText(1205, ("Not a device path: " + ruta).c_str());
    return;
  }
  const int puerto = Puerto_De_Dispositivo(ruta.c_str());
  if (puerto < 0) {
    d.SetDlgItemText(1205, "Every port from COM1 to COM32 has a device already");
    return;
  }
  TConfigPuerto r = Registro();
  r.puerto = puerto;
  Pon_Registro(r, true);
  Rellena_Puertos(d);
  Prueba_Puerto(d);
}

void Inicia_Comunicaciones(kd::TDialogo& d) {
  if (!Puertos().Existe(0)) Puertos().Anyade(new TConfigPuerto(config_global), 0);
  const TConfigPuerto r = Registro();
  Rellena_Puertos(d);
  TControlLista* protocolos = d.Lista(1018);
  protocolos->Vacia();
  for (int i = 0; i < LProtocolos.Numero(); i++)
    if (LProtocolos[i].Es_Dispositivo()) kd::AnadeTexto(*protocolos, LProtocolos[i].Nombre_Largo().c_str());
  const int por_nombre = r.nombre_protocolo.IsEmpty() ? -1 : LProtocolos.BuscaNom(r.nombre_protocolo.c_str());
  protocolos->Selecciona(por_nombre >= 0 ? por_nombre : r.protocolo);
  Cambio_Protocolo(d, false);
  d.SetDlgItemText(1034, Idioma_Opciones[5]);
  d.SetDlgItemText(1036, Idioma_Opciones[2]);
  d.SetDlgItemText(1037, Idioma_Opciones[42]);
  d.SetDlgItemText(1113, Idioma_Opciones[104]);
}

}  // namespace

intptr_t Dlg_Opciones_Comunicaciones(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    Inicia_Comunicaciones(d);
    return 1;
  }
  if (m != kp::kWmCommand) return 0;
  const int id = Id(w);
  if (Codigo(w) == kd::kSelChange) {
    if (id == 1017) {
      const std::string t = kd::TextoEntrada(*d.Lista(1017), d.Lista(1017)->Seleccionado());
      if (t.size() >= 4) {
        TConfigPuerto r = Registro();
        r.puerto = std::atoi(t.c_str() + 3) - 1;
        Pon_Registro(r, true);
        Prueba_Puerto(d);
      }
    } else if (id == 1018) {
      Cambio_Protocolo(d, true);
    } else if (id == 1019) {
      const int sel = d.Lista(1019)->Seleccionado();
      TConfigPuerto r = Registro();
      r.baudios = sel < 0 ? -1 : std::atoi(kd::TextoEntrada(*d.Lista(1019), sel).c_str());
      Pon_Registro(r, true);
    }
    return 0;
  }
  if (Codigo(w) != kd::kBnClicked) return 0;
  if (id == 1113) {
    void* anterior = Ventana_Padre_Dialogos();
    Set_Ventana_Padre_Dialogos(&d);
    Ejecuta_Dlg_Puerto_Avanzado();
    Set_Ventana_Padre_Dialogos(anterior);
  } else if (id == 1204) {
    Usa_Dispositivo(d);
  } else if (id == 1167) {
    Protocolos.TestGPSMovingMap("");
  }
  return 0;
}

int Ejecuta_Dlg_Puerto_Avanzado() {
  return kd::Lanza_Dialogo(158, [](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      kd::Inicia_Dialogo(d);
      kd::PonTitulo(d, Idioma_Opciones[104]);
      const TConfigPuerto r = Registro();
      d.SetDlgItemText(1025, Idioma_Opciones[105]);
      Lista_Datums().Rellena_Combo(*d.Lista(1026), r.datum);
      d.SetDlgItemText(1111, Idioma_Opciones[103]);
      d.SetDlgItemText(1128, Idioma_Opciones[107]);
      d.SetDlgItemText(1114, Idioma_Opciones[106]);
      d.CheckDlgButton(1111, r.marca ? 1 : 0);
      d.CheckDlgButton(1128, config_global.Use_GPS_bearing ? 1 : 0);
      d.CheckDlgButton(1114, Puertos().ActivateMovingMap_at_Start ? 1 : 0);
      bool datum = false, elipsoidal = false;
      if (TProtocolo* p = LProtocolos.Protocolo_Puerto(0)) p->Caracteristicas_Nmea(datum, elipsoidal);
      d.ShowItem(1025, datum);
      d.ShowItem(1026, datum);
      d.ShowItem(1111, elipsoidal);
      return 1;
    }
    if (m != kp::kWmCommand) return 0;
    const int id = Id(w);
    if (id == 1026 && Codigo(w) == kd::kSelChange) {
      const int datum = TListaDatums::Lee_Combo(*d.Lista(1026));
      if (datum < 0) return 1;
      TConfigPuerto r = Registro();
      r.datum = datum;
      Pon_Registro(r, false);
      Muestra_Mensaje(&d, Idioma_Comm[55], Idioma_GPS[1], MSG_OK | MSG_ICONO_INFORMACION);
    } else if (id == kd::kIdOk && Codigo(w) == kd::kBnClicked) {
      TConfigPuerto r = Registro();
      r.marca = d.IsDlgButtonChecked(1111) != 0;
      Puertos().ActivateMovingMap_at_Start = d.IsDlgButtonChecked(1114) != 0;
      config_global.Use_GPS_bearing = d.IsDlgButtonChecked(1128) != 0;
      Pon_Registro(r, true);
      d.EndDialog(kd::kIdOk);
    } else if (id == kd::kIdCancel && Codigo(w) == kd::kBnClicked) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
}
