// The satellite sky view (dialog 131): the satellites of the last
// sentences the receiver sent, refreshed every 800 ms, or, when the caller
// keeps a slot for the dialog's window (the device transfer), only when
// the caller sends the sentences (message 5701).
#include "dialogs/DlgSatelites.hpp"

#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "base/ValCampo.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/MapaSatelites.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

constexpr int kBotonRefresca = 1012;
constexpr int kBotonNmea = 1013;
constexpr uintptr_t kTimerSatelites = 1;
constexpr uint32_t kMsRefresco = 800;
constexpr TEnumCampo kCampoSentenciasSatelites = 49;

// A null ranura means that the dialog refreshes itself by timer; otherwise the caller feeds it
// through messages. A timer of 0 means that none is running.
struct EstadoSatelites {
  TDatos_Kartovel* datos = nullptr;
  void** ranura = nullptr;
  uintptr_t timer = 0;
};
EstadoSatelites estado;

TMapaSatelites& Mapa() { return Mapa_Satelites_Dialogo(); }

// Without a document from the caller, the current engine interface supplies its own. The result is
// null when there is no interface, which is why Refresca and the sentence button test
// estado.datos.
TDatos_Kartovel* Documento(void* documento) {
  if (documento) return static_cast<TDatos_Kartovel*>(documento);
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i ? static_cast<TDatos_Kartovel*>(i->datos) : nullptr;
}

// The document's last satellite sentences and its two flags.
void Refresca(kd::TDialogo& d) {
  if (!estado.datos) return;
  const TDatosGPSActual& gps = estado.datos->control_flota.Estado_GPS();
  // Both sentence kinds are joined into one text, because the map takes them in a single call
  // together with the flags for a valid position and for incoming data.
  DString texto = gps.Sentencias_GSV;
  texto += gps.Sentencia_GSA;
  Mapa().Lee_Satelites(texto.c_str(), gps.Posicion_Valida, gps.Estado == ESTADO_GPS_DATOS);
  d.cambiado = true;
}

// Both ways out, the buttons and the close message, pass through here, so the timer is stopped
// before the dialog ends. In slot mode the id is 0 and there is nothing to stop.
void Termina(kd::TDialogo& d, int id) {
  if (estado.timer) d.Ventana()->KillTimer(estado.timer);
  estado.timer = 0;
  d.EndDialog(id);
}

intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kd::kWmInitDialog:
      kd::Inicia_Dialogo(d);
      // Publishing the window lets the caller address its sentence messages to it while the dialog
      // runs.
      if (estado.ranura) *estado.ranura = d.Ventana();
      // The map outlives the dialog, so without this the satellites of an earlier run would show
      // until the first new reading.
      Mapa().satelites.Vacia(true);
      if (!estado.ranura) {
        // The first automatic reading comes 800 ms after the start; until then the map stays empty
        // unless the refresh button is pressed.
        d.Ventana()->SetTimer(kTimerSatelites, kMsRefresco);
        estado.timer = kTimerSatelites;
      }
      d.SetTitulo(kd::Titulo_Idioma(Idioma_MovingMap[46]));
      return 1;
    case kp::kWmTimer:
      if (w == kTimerSatelites) Refresca(d);
      return 0;
    case WM_GPS_SATELITES: {
      // The sentences come as a text the receiver owns from now on.
      DString* texto = Toma_Texto_Mensaje(w);
      // Bit 0 of l is the valid position and bit 1 the incoming data, in the same order as in
      // Refresca: l = 3 sets both, l = 1 only the first. A null text is read as an empty one.
      Mapa().Lee_Satelites(texto ? texto->c_str() : "", (l & 1) != 0, (l & 2) != 0);
      delete texto;
      d.cambiado = true;
      return 0;
    }
    case kp::kWmPaint: {
      const auto* p = reinterpret_cast<const kd::DibujoItem*>(l);
      const TRectIG r(p->rect.left, p->rect.top, p->rect.right, p->rect.bottom);
      Mapa().Pinta(*p->dc, r, false);
      p->dc->SetBkMode(kp::kTransparente);  // as the controls are drawn
      return 0;
    }
    case kp::kWmClose:
      // The close message may carry the ending id in w; 0 counts as Cancel.
      Termina(d, static_cast<int>(w) ? static_cast<int>(w) : kd::kIdCancel);
      return 0;
    case kp::kWmCommand:
      if ((w >> 16) != kd::kBnClicked) return 0;
      switch (static_cast<int>(w & 0xFFFF)) {
        case kBotonRefresca:
          Refresca(d);
          break;
        case kBotonNmea:
          if (estado.datos) {
            TValCampo valor;
            estado.datos->Retorna_Val_Campo_Global(kCampoSentenciasSatelites, valor, false, true);
            Muestra_Mensaje(Ventana_Padre_Dialogos(), valor.texto.c_str(), "", 0);
          }
          break;
        case kd::kIdOk:
        case kd::kIdCancel:
          Termina(d, static_cast<int>(w & 0xFFFF));
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

TMapaSatelites& Mapa_Satelites_Dialogo() {
  // Created at the first use and not deleted, so references handed out stay valid until the
  // program ends.
  static TMapaSatelites* mapa = new TMapaSatelites;
  return *mapa;
}

void TDialogosKartovel::Ejecuta_Dlg_Satelites(void* documento, void** ventana) {
  // The state must be complete before the launch, because the start message already reads the slot
  // to choose between timer and messages.
  estado.datos = Documento(documento);
  estado.ranura = ventana;
  estado.timer = 0;
  if (ventana) *ventana = nullptr;
  kd::Lanza_Dialogo(131, Procedimiento);
  // The window is gone once the launch returns, so the slot is cleared to keep the caller from
  // sending to it.
  if (ventana) *ventana = nullptr;
  estado.ranura = nullptr;
}
