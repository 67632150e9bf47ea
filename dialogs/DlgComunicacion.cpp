/*
 * Runs one device operation on its own thread while a modal dialog follows it. Ejecuta uses the
 * on-screen dialog when it can be shown and otherwise loops over the object's own headless window.
 * Either way Inicializa fills the controls and starts the thread, Procesa turns its messages into
 * the state kept in controles_, and Termina sets fin_, which ends the run. The receiver owns the
 * texts that come with messages and must free them, also when messages are discarded. The thread
 * has to be stopped before the window it posts to disappears.
 */
#include "dialogs/DlgComunicacion.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "base/IdiomaDef.hpp"
#include "base/VectorI.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/EventoGPShWin.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/ThreadComm.hpp"
#include "gps/TracksDisp.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"

namespace {

// Language lines.
constexpr int kLineaConectando = 0;   // "Comunicaciones"
constexpr int kLineaPaquetes = 6;     // "Comunicaciones": "%d", "%d"
constexpr int kLineaTiempo = 7;       // "Comunicaciones": minutes, seconds
constexpr int kLineaTitulo = 39;      // "Menu"

constexpr unsigned kIconoError = 0x10;
constexpr uint32_t kWmCommand = 0x0111;
constexpr int kAncho = 136, kAlto = 131;  // dialog 108

// One clock for all instances; Fija_Reloj replaces it, and null brings the platform's clock back.
uint32_t (*reloj_)() = &kt_platform::Milisegundos_Tick;

DString Sin_Ampersand(const char* t) {
  DString r;
  r = kt_dialogos::SinAmpersand(t).c_str();
  return r;
}

}  // namespace

void TDlgComunicacion::Fija_Reloj(uint32_t (*reloj)()) { reloj_ = reloj ? reloj : &kt_platform::Milisegundos_Tick; }

// The thread is only created here. Its sink has no window yet, so it must not start before
// Inicializa has set one.
TDlgComunicacion::TDlgComunicacion(TEventoGPS* sink_llamador, int codigo, void* datos, int extra, bool arranca)
    : ventana_(new kt_platform::VentanaHeadless(kAncho, kAlto)),
      datos_(datos),
      extra_(extra),
      codigo_(codigo),
      sink_llamador_(sink_llamador),
      sink_propio_(new TEventoGPShWin(nullptr)) {
  for (int id : {IDC_COMM_PROGRESO, IDC_COMM_VERSION, IDC_COMM_PROTOCOLO, IDC_COMM_PAQUETES, IDC_COMM_TIEMPO,
                 IDC_COMM_COMANDA, IDC_COMM_SATS, IDC_COMM_CANCEL}) {
    ventana_->CreaControl(id, 10, 10);
    // Indexing the map is enough to create the entry with its defaults: visible, enabled, range 0
    // to 100. Refleja_Controles later walks these entries.
    controles_[id];
  }
  if (arranca) thread_ = new TThreadComm(*sink_propio_, codigo, datos, extra);
}

// The thread must have ended before it is deleted, and the queue is emptied last to catch its
// final messages. The window is still alive here, because members are destroyed after this body.
TDlgComunicacion::~TDlgComunicacion() {
  Para_Thread();
  delete thread_;
  Descarta_Mensajes(*ventana_);
}

// Texts waiting in the queue are freed with their messages, and a dialog
// call the thread waits on is refused.
void TDlgComunicacion::Descarta_Mensajes(kt_platform::VentanaHeadless& ventana) {
  kt_platform::MensajeVentana m;
  while (ventana.PeekMessage(m, true)) {
    // The text travels in wParam, except for the end message, whose wParam holds the result and
    // whose lParam holds the text. A new message that carries a text needs a case here too, or the
    // text leaks.
    switch (m.mensaje) {
      case WM_GPS_CONECTADO:
      case WM_GPS_ERROR_CONEXION:
      case WM_GPS_ESTADO_TIEMPO_REAL:
      case WM_GPS_ESTADO:
      case WM_GPS_SATELITES:
        delete Toma_Texto_Mensaje(m.wParam);
        break;
      case WM_GPS_FIN_OPERACION:
        delete Toma_Texto_Mensaje(uintptr_t(m.lParam));
        break;
      case WM_GPS_LLAMADA_DIALOGO:
        Atiende_Llamada_Dialogo(m.wParam, nullptr, false);
        break;
      default:
        break;
    }
  }
}

void TDlgComunicacion::Para_Thread() {
  if (!thread_ || thread_->Handle() == 0) return;
  thread_->Monitor().Pon_Stop(true);
  // What it posts meanwhile is dropped: it may wait on a dialog call.
  kt_platform::VentanaHeadless& destino = destino_ ? *destino_ : *ventana_;
  // Waiting without emptying the queue could last forever, as a thread blocked on a dialog call
  // gets its refusal only from Descarta_Mensajes. The queue is therefore drained every 10 ms until
  // the thread's state reads 0.
  while (thread_->Estado() != 0) {
    Descarta_Mensajes(destino);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TDlgComunicacion::Cierra_Destino() {
  Para_Thread();
  // Takes what the thread posted between the last drain in Para_Thread and its end.
  if (destino_) Descarta_Mensajes(*destino_);
  destino_ = ventana_.get();
  static_cast<TEventoGPShWin*>(sink_propio_.get())->hWnd = destino_;
}

bool TDlgComunicacion::Thread_Activo() const {
  // A started thread is judged by its own state. With none started, as in a replay, the operation
  // counts as running until an end or error message has set fin_thread_.
  if (thread_ && thread_->Handle() != 0) return thread_->Estado() != 0;
  return !fin_thread_;
}

// The operation code also decides what datos_ points to: a vector of tracks for 2 and 20, a
// waypoint file for 5. The cast is unchecked, so the caller must pass the matching type. Code 5
// with a file named "Costa" shows the menu text followed by ": Costa"; a code not listed leaves
// the text empty.
void TDlgComunicacion::Texto_Operacion() {
  DString t;
  switch (codigo_) {
    case 1:
    case 15:
      t = Sin_Ampersand(Idioma_Menu[35]);
      break;
    case 2:
    case 20: {
      t = Sin_Ampersand(Idioma_Menu[33]);
      auto* tracks = static_cast<VectorP<TVolGPS>*>(datos_);
      if (tracks && tracks->Numero() > 0) {
        t += ": ";
        t += (*tracks)[0].nombre.c_str();
      }
      break;
    }
    case 3:
      t = Sin_Ampersand(Idioma_Vuelos[2]);
      break;
    case 4:
      t = Sin_Ampersand(Idioma_Menu[37]);
      break;
    case 5:
      t = Sin_Ampersand(Idioma_Menu[34]);
      if (auto* balizas = static_cast<TBalizas*>(datos_); balizas && !balizas->nombre.IsEmpty()) {
        t += ": ";
        t += balizas->nombre.c_str();
      }
      break;
    case 6:
      t = Sin_Ampersand(Idioma_Rutas[4]);
      break;
    case 7:
      t = Sin_Ampersand(Idioma_Menu[36]);
      break;
    case 8:
      t = Sin_Ampersand(Idioma_Competicion[92]);
      break;
    case 9:
      t = Sin_Ampersand(Idioma_Comm[27]);
      break;
    case 10:
      t = Sin_Ampersand(Idioma_Menu[72]);
      break;
    case 11:
      t = Sin_Ampersand(Idioma_Menu[71]);
      break;
    case 12:
      t = Sin_Ampersand(Idioma_Menu[73]);
      break;
    case 13:
      t = Sin_Ampersand(Idioma_Menu[75]);
      break;
    case 14:
      t = Sin_Ampersand(Idioma_Comm[42]);
      break;
    case 21:
      t = Sin_Ampersand(Idioma_Menu[122]);
      break;
    case 22:
      t = Sin_Ampersand(Idioma_Menu[121]);
      break;
    default:
      break;
  }
  controles_[IDC_COMM_COMANDA].texto = t;
}

void TDlgComunicacion::Inicializa() {
  // On screen, Ejecuta has already set destino_ to the dialog's window; only otherwise does the
  // own window receive the messages.
  if (!destino_) destino_ = ventana_.get();
  static_cast<TEventoGPShWin*>(sink_propio_.get())->hWnd = destino_;
  controles_[IDC_COMM_VERSION].texto = Idioma_Comm[kLineaConectando];
  TConfigPuerto registro(config_global);
  DString protocolo;
  // If the port has no stored configuration, the protocol text starts empty and `registro` keeps
  // the values it was built with.
  if (config_global.Puertos.Copia(extra_, registro)) protocolo = registro.Descripcion();
  if (TProtocolo* p = LProtocolos.Protocolo_Puerto(extra_)) {
    Vector<int> baudios(8, 8);
    int defecto = 0;
    DString nota;
    p->Lista_Baudios(baudios, defecto, nota);
    // The speed is shown only when the protocol offers a choice of speeds.
    if (baudios.Numero() > 1) {
      int b = registro.baudios;
      // Zero or less means that no speed is configured, so the protocol is asked for its default.
      // That needs the thread's port; without a thread no speed is appended.
      if (b <= 0 && thread_) b = p->Baudios_Defecto(thread_->Puerto(), codigo_, registro);
      if (b > 0) {
        char t[24];
        std::snprintf(t, sizeof t, " %d", b);
        protocolo += t;
      }
    }
  }
  controles_[IDC_COMM_PROTOCOLO].texto = protocolo;
  Texto_Operacion();
  controles_[IDC_COMM_PAQUETES].texto = "";
  controles_[IDC_COMM_TIEMPO].texto = "";
  controles_[IDC_COMM_PROGRESO].posicion = 0;
  titulo_ = Sin_Ampersand(Idioma_Menu[kLineaTitulo]);
  controles_[IDC_COMM_CANCEL].texto = "Cancel";
  controles_[IDC_COMM_CANCEL].habilitado = true;
  controles_[IDC_COMM_SATS].visible = false;
  // This must stay the last step: from here on messages can arrive, and they rely on the sink's
  // window and the initial control values set above.
  if (thread_) thread_->Start();
}

// While the sky view is open, the result waits in pendiente_ and fin_ stays unset. If the
// operation ends with 1, the view is told to close, Comando gets control back and calls Termina(1)
// again, and fin_ becomes 1. ventana_sats_ must be null by then, or the result would be put off
// again.
void TDlgComunicacion::Termina(int codigo) {
  if (ventana_sats_) {
    // The sky view closes first; its end hands the result on.
    static_cast<kt_platform::VentanaHeadless*>(ventana_sats_)->PostMessage(kt_platform::kWmClose, 2, 0);
    pendiente_ = codigo;
    return;
  }
  fin_ = codigo;
}

void TDlgComunicacion::Comando(int id) {
  if (id == 1 || id == 2) {
    // While the operation runs, OK and Cancel only ask the thread to stop and disable the button;
    // the dialog closes when the thread's end message arrives. Once nothing runs, they close it at
    // once with 2.
    if (Thread_Activo()) {
      if (thread_) thread_->Monitor().Pon_Stop(true);
      controles_[IDC_COMM_CANCEL].habilitado = false;
    } else {
      Termina(2);
    }
  } else if (id == IDC_COMM_SATS) {
    // Returns only when the sky view has closed. Thread messages are still handled meanwhile,
    // which is how pendiente_ can be set during this call.
    Ejecuta_Dlg_Satelites(nullptr, &ventana_sats_);
    if (pendiente_ >= 0) {
      const int r = pendiente_;
      pendiente_ = -1;
      Termina(r);
    }
  }
}

void TDlgComunicacion::Refresca(bool estimacion) {
  char t[160];
  // With an unknown or zero total only the count is shown, without bar position or remaining time.
  if (total_ < 1)
    std::snprintf(t, sizeof t, "Paquete %d ", cuenta_);
  else
    std::snprintf(t, sizeof t, Texto_Formato(Idioma_Comm, kLineaPaquetes, "dd", "%d / %d"), cuenta_, total_);
  controles_[IDC_COMM_PAQUETES].texto = t;
  if (total_ > 0) {
    controles_[IDC_COMM_PROGRESO].posicion = cuenta_;
    if (estimacion) {
      // The unsigned difference stays right when the tick counter wraps around once. One second is
      // added to the elapsed time.
      const double transcurrido = double(tick_ultimo_ - tick_inicio_) * 0.001 + 1.0;
      // No estimate is made before more than 25 packets and more than one real second. With 50 of
      // 200 packets after 9 s, the elapsed time counts as 10 s, the rate is 5 per second, and the
      // remaining 150 packets give 30 s, shown as 0:30.
      if (transcurrido > 2.0 && cuenta_ > 25) {
        const int faltan = int(double(total_ - cuenta_) / (double(cuenta_) / transcurrido));
        // The shown time only goes down: after 30, an estimate of 35 is ignored and 28 is shown.
        // -1 means that nothing has been shown since the last total.
        if (segundos_mostrados_ < 0 || faltan < segundos_mostrados_) {
          segundos_mostrados_ = faltan;
          std::snprintf(t, sizeof t, Texto_Formato(Idioma_Comm, kLineaTiempo, "dd", "%d:%02d"), faltan / 60,
                        faltan % 60);
          controles_[IDC_COMM_TIEMPO].texto = t;
        }
      }
    }
  } else {
    controles_[IDC_COMM_TIEMPO].texto = "";
  }
}

void TDlgComunicacion::Elige_Track(int* elegido, TVectorTracksDisp* lista) {
  if (!elegido) return;
  // An empty slot still gets a blank row, so the row chosen equals the position in the device's
  // list.
  std::vector<DString> textos;
  for (int i = 0; lista && i < lista->Numero(); ++i)
    textos.push_back(lista->Ocupado(i) ? (*lista)[i].Nombre : DString());
  const int n = static_cast<int>(textos.size());
  int i = n > 0 ? Ejecuta_Dlg_Lista(Idioma_Comm[68], textos.data(), n) : -1;
  // An empty list, a cancel and any position out of range all become -2, so the thread gets an
  // answer in each case.
  if (i < 0 || i >= n) i = -2;
  // The waiting thread reads the same integer, so the write must be atomic. It comes last, after
  // the list has been used.
  std::atomic_ref<int>(*elegido).store(i);
}

// Each case that receives a text takes it from the message and deletes it once, after copying or
// showing it. A missing text shows as empty.
void TDlgComunicacion::Procesa(unsigned mensaje, uintptr_t w, intptr_t l) {
  const DString caption = Sin_Ampersand(Idioma_Menu[kLineaTitulo]);
  switch (mensaje) {
    case kWmCommand:
      Comando(int(w & 0xFFFF));
      break;
    case WM_GPS_CONECTADO: {
      DString* t = Toma_Texto_Mensaje(w);
      controles_[IDC_COMM_VERSION].texto = t ? *t : DString();
      delete t;
      break;
    }
    case WM_GPS_ERROR_CONEXION: {
      DString* t = Toma_Texto_Mensaje(w);
      DString texto = t ? *t : DString();
      delete t;
      texto += " !!!! !!!!";
      fin_thread_ = true;
      {
        // The message box belongs to the window in use. The block ends that ownership before
        // Termina runs.
        TPropietarioDialogos propietario(destino_ ? destino_ : ventana_.get());
        Ejecuta_Dlg_MessageBox(texto.c_str(), caption.c_str(), kMB_OK | kIconoError);
      }
      Termina(2);
      break;
    }
    case WM_GPS_FIN_OPERACION: {
      DString* t = Toma_Texto_Mensaje(uintptr_t(l));
      fin_thread_ = true;
      // A failure (w == 0) is reported even without a text and with the error icon; any other
      // result opens a box only if there is a text to show.
      if (w == 0 || (t && !t->IsEmpty())) {
        TPropietarioDialogos propietario(destino_ ? destino_ : ventana_.get());
        Ejecuta_Dlg_MessageBox(t ? t->c_str() : "", caption.c_str(), kMB_OK | (w == 0 ? kIconoError : 0u));
      }
      delete t;
      // Only 1 counts as OK; any other result closes the dialog as cancelled.
      Termina(w == 1 ? 1 : 2);
      break;
    }
    case WM_GPS_TOTAL:
      total_ = int(intptr_t(w));
      // A total of zero or more starts a new count, with the bar, the clock and the estimate
      // reset. A negative total keeps the count and only switches to the display without a total.
      if (total_ >= 0) {
        cuenta_ = 0;
        controles_[IDC_COMM_PROGRESO].minimo = 0;
        controles_[IDC_COMM_PROGRESO].maximo = total_;
        controles_[IDC_COMM_PROGRESO].posicion = 0;
        tick_inicio_ = tick_ultimo_ = reloj_();
        segundos_mostrados_ = -1;
        controles_[IDC_COMM_TIEMPO].texto = "";
      }
      Refresca(false);
      break;
    case WM_GPS_PROGRESO:
      // A negative l means one packet more; otherwise l is the count itself.
      cuenta_ = l < 0 ? cuenta_ + 1 : int(l);
      // The total grows with the count, so the text does not read "12 / 10".
      if (total_ > 0 && total_ < cuenta_) total_ = cuenta_;
      // Without this bit the count advances unseen, and the next refresh shows it.
      if (w & 2) {
        tick_ultimo_ = reloj_();
        Refresca(true);
      }
      break;
    case WM_GPS_ESTADO_TIEMPO_REAL:
    case WM_GPS_ESTADO: {
      DString* t = Toma_Texto_Mensaje(w);
      controles_[IDC_COMM_PAQUETES].texto = t ? *t : DString();
      delete t;
      break;
    }
    case WM_GPS_ELIGE_TRACK:
      Elige_Track(reinterpret_cast<int*>(w), reinterpret_cast<TVectorTracksDisp*>(l));
      break;
    case WM_GPS_ENTRE_DESCARGAS:
    case WM_GPS_PROTOCOLO:
    case WM_GPS_MLR:
      break;
    case WM_GPS_SATELITES:
      // An open sky view receives the message with its text. Otherwise the text is freed here and
      // the button that opens the view appears.
      if (ventana_sats_) {
        static_cast<kt_platform::VentanaHeadless*>(ventana_sats_)->SendMessage(mensaje, w, l);
      } else {
        delete Toma_Texto_Mensaje(w);
        controles_[IDC_COMM_SATS].visible = true;
      }
      break;
    case WM_GPS_LLAMADA_DIALOGO:
      Atiende_Llamada_Dialogo(w, destino_ ? destino_ : ventana_.get());
      break;
    default:
      break;
  }
}

void Refleja_Controles(kt_dialogos::TDialogo& d, const std::map<int, TControlDlg>& controles, const DString& titulo,
                       int barra) {
  // Runs after each message the dialog handles, so texts and bar position are compared first and
  // written only when they differ. Controls the dialog does not have are skipped.
  for (const auto& [id, c] : controles) {
    if (!d.Existe(id)) continue;
    if (id == barra) {
      if (d.Progreso(id) != c.posicion) d.SetProgreso(id, c.minimo, c.maximo, c.posicion);
    } else if (d.GetDlgItemText(id) != c.texto.c_str()) {
      d.SetDlgItemText(id, c.texto.c_str());
    }
    d.ShowItem(id, c.visible);
    d.EnableItem(id, c.habilitado);
  }
  d.SetTitulo(titulo.c_str());
}

int TDlgComunicacion::Ejecuta() {
  // On screen: dialog 108 over the program window; the thread posts to the
  // dialog's own window, whose messages reach the procedure.
  bool en_pantalla = false;
  const int fin = kt_dialogos::Lanza_Dialogo(
      108, [this, &en_pantalla](kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
        if (m == kt_dialogos::kWmInitDialog) {
          en_pantalla = true;
          Set_Ventana_Padre_Dialogos(&d);
          // Set before Inicializa, which keeps a window already chosen and starts the thread
          // posting to it.
          destino_ = d.Ventana();
          Inicializa();
        } else if (m == kt_platform::kWmDestroy) {
          // The dialog's window is about to go, whether the dialog ended
          // or the program: the thread posts to it no more.
          Cierra_Destino();
          // Returns before the controls are mirrored, since the window is going away.
          return 1;
        } else if (m == kt_platform::kWmCommand) {
          Comando(static_cast<int>(w & 0xFFFF));
        } else if (m >= WM_GPS_CONECTADO && m <= WM_GPS_LLAMADA_DIALOGO) {
          Procesa(m, w, l);
        } else {
          return 0;
        }
        Refleja_Controles(d, controles_, titulo_, IDC_COMM_PROGRESO);
        if (Terminado()) d.EndDialog(fin_);
        return 1;
      });
  // If the dialog never reached its initialisation it could not be shown, and the same operation
  // runs on the own window instead.
  if (en_pantalla) return fin;
  TPropietarioDialogos propietario(ventana_.get());
  Inicializa();
  kt_platform::MensajeVentana m;
  while (!Terminado()) {
    // The wait is limited to 100 ms, so the end condition is tested again even when no message
    // comes.
    if (ventana_->EsperaMensaje(m, 100)) Procesa(m.mensaje, m.wParam, m.lParam);
  }
  return fin_;
}

// The dialog object lives only for this call, and its destructor stops the thread, so `datos` is
// no longer in use by it when the function returns. The static initialiser below hands this
// function to TProtocolos before main runs.
bool Ejecuta_Dlg_Comunicacion(TEventoGPS* sink, int codigo, void* datos, int extra) {
  TDlgComunicacion dlg(sink, codigo, datos, extra);
  return dlg.Ejecuta() == 1;
}

namespace {
// The device layer runs its operations behind this dialog.
[[maybe_unused]] const bool registrado_transferencia = (TProtocolos::Fija_Dialogo_Transferencia(Ejecuta_Dlg_Comunicacion), true);
}  // namespace
