/*
 * Opens, reopens and closes a device's serial channel together with its optional auxiliary ports.
 * Abre keeps the record and numbers that later calls such as Reabre_Puerto work from. The second
 * half lets a driver lend a routine to the dialog's thread: Espera_Dialogo posts a
 * reference-counted request and waits, and Atiende_Llamada_Dialogo runs it or drops it. The
 * tracking log at the end is shared by the whole process: creation is locked, while reading goes
 * through an atomic pointer.
 */
#include "gps/PuertoCom.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/CriticalSectionQOR.hpp"
#include "gps/Protocolo.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "platform/Window.hpp"
#include "platform/Pausa.hpp"

namespace {

// Port numbers of a record's auxiliary ports below this mean "none".
constexpr int kPrimerPuertoCom = 0;

void Lanza_Error_Canal(const TXErrorRScom& e) {
  DString texto;
  Texto_Error_Com(e, texto);
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), "");
}

}  // namespace

TPuertoCom::TPuertoCom() : Config(config_global) {}

TPuertoCom::~TPuertoCom() { Cierra_Puerto(); }

void TPuertoCom::Copia_Envio(const char* bytes, int n) {
  if (n < 0) n = int(std::strlen(bytes));
  char* p = buffer_envio.pchar(n + 11);
  if (n > 0) std::memcpy(p, bytes, size_t(n));
  // The terminator uses one of the 11 spare bytes, so the copy also reads as a text.
  p[n] = 0;
}

void TPuertoCom::Vacia_Recepcion() {
  buffer_recepcion = "";
  num_recibidos = 0;
}

DString TPuertoCom::Motivo_Fallo(int puerto) const {
  const DString dispositivo = Dispositivo_Com(puerto);
  DString motivo;
  // Port numbers count from 0 and the shown names from 1: number 2 reads COM3.
  if (dispositivo.IsEmpty())
    motivo.Dsprintf("no device is set for COM%d", puerto + 1);
  else
    motivo << dispositivo << ": " << Texto_Ultimo_Error().c_str();
  return motivo;
}

bool TPuertoCom::Abre(int baudios_, int puerto, int baudios_config, DString& motivo,
                      const TConfigPuerto& registro) {
  motivo = "";
  // Stored before any attempt, because Reabre_Puerto tests it to recognise USB.
  Num_Puerto = puerto;
  Baudios_Config = baudios_config;
  if (puerto == PUERTO_USB) {
    Config = registro;  // the parsers read its datum and altitude offset
    return true;
  }
  if (Abierto()) return true;
  try {
    tam_cola_entrada = 25500;
    if (!Abre_Puerto(puerto, baudios_, false)) {
      motivo = Motivo_Fallo(puerto);
      return false;
    }
    Pon_TimeOut_Intervalo(config_global.Comm_Timeout_Chars2);
    Pon_TimeOuts(false);
    Config = registro;
    // Drops ports left by an earlier opening; assigning the pointers below would otherwise leak
    // them.
    Cierra_Auxiliares();
    if (registro.param4 >= kPrimerPuertoCom) {
      // Owned here until it has opened, so that the throw frees it.
      auto aux = std::make_unique<TRscombase>();
      if (!aux->Abre_Puerto(registro.param4, baudios_, false))
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error opening auxiliar IN COM port", "");
      Aux_Entrada = aux.release();
    }
    if (registro.param5 >= kPrimerPuertoCom) {
      auto aux = std::make_unique<TRscombase>();
      // Unlike the input port, an output port that fails to open raises no error: Aux_Salida stays
      // null.
      if (aux->Abre_Puerto(registro.param5, baudios_, false)) Aux_Salida = aux.release();
    }
  } catch (const TXErrorRScom& e) {
    Lanza_Error_Canal(e);
  }
  return true;
}

bool TPuertoCom::Reabre_Puerto(int baudios_, bool lanza) {
  if (Num_Puerto == PUERTO_USB) return true;
  // Saved first, so that reopening does not depend on what Cierra_Com leaves in indice_puerto.
  const int indice = indice_puerto;
  Cierra_Com();
  if (baudios_ == 4800) Pausa(300);
  if (!Abre_Com(indice, lanza)) return false;
  Prepara_Buffers();
  Pon_Baudios(baudios_);
  Pon_TimeOuts(lanza);
  return true;
}

// May run repeatedly: delete accepts null and both pointers are cleared.
void TPuertoCom::Cierra_Auxiliares() {
  buffer_aux_entrada = "";
  num_aux_entrada = 0;
  delete Aux_Entrada;
  delete Aux_Salida;
  Aux_Entrada = nullptr;
  Aux_Salida = nullptr;
}

void TPuertoCom::Cierra_Puerto() {
  Cierra_Com();
  Cierra_Auxiliares();
}

int PostMessage_Ventana(void* const* ventana, unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!ventana || !*ventana) return 0;
  static_cast<kt_platform::VentanaHeadless*>(*ventana)->PostMessage(mensaje, wParam, lParam);
  return 1;
}

// --- the transfer dialog's thread runs a routine for a driver ---

namespace {

// Shared by the driver that waits and the dialog that runs it; freed by
// whichever lets go last. `estado` decides who owns the run: the dialog
// takes it (0 -> 1) or the driver gives up (0 -> 2), never both.
struct TPeticionDialogo {
  TPuertoCom::TRutinaDialogo rutina = nullptr;
  void* argumento = nullptr;
  std::atomic<int> estado{0};
  // One reference for the waiting driver and one for the posted message.
  std::atomic<int> referencias{2};
  std::mutex lock;
  std::condition_variable hecho_cv;
  // Guarded by lock. Also set when the routine is skipped, since it means the driver may go on.
  bool hecho = false;
};

enum : int { kPendiente = 0, kTomada = 1, kAbandonada = 2 };

// fetch_sub answers the count before the subtraction, so 1 marks the last holder.
void Suelta(TPeticionDialogo* p) {
  if (p->referencias.fetch_sub(1) == 1) delete p;
}

}  // namespace

bool TPuertoCom::Espera_Dialogo(TEventoGPS& sink, TRutinaDialogo rutina, void* argumento) {
  auto* p = new TPeticionDialogo;
  p->rutina = rutina;
  p->argumento = argumento;
  if (sink.Envia(WM_GPS_LLAMADA_DIALOGO, reinterpret_cast<uintptr_t>(p), 0) == 0) {
    delete p;  // nobody else holds it
    return false;
  }
  std::unique_lock<std::mutex> g(p->lock);
  const auto plazo = std::chrono::milliseconds(kt_platform::Duracion_Pausa(5000));
  if (!p->hecho_cv.wait_for(g, plazo, [p] { return p->hecho; })) {
    // Time ran out. Winning this exchange guarantees that the routine never runs. Losing it means
    // the dialog is already using argumento, so the driver must stay until hecho is set.
    int esperado = kPendiente;
    if (p->estado.compare_exchange_strong(esperado, kAbandonada)) {
      // Unlocked first, because Suelta may delete the mutex.
      g.unlock();
      Suelta(p);
      return false;
    }
    p->hecho_cv.wait(g, [p] { return p->hecho; });
  }
  g.unlock();
  Suelta(p);
  return true;
}

bool Atiende_Llamada_Dialogo(uintptr_t wParam, void* dialogo, bool ejecuta) {
  auto* p = reinterpret_cast<TPeticionDialogo*>(wParam);
  if (!p) return false;
  int esperado = kPendiente;
  if (!p->estado.compare_exchange_strong(esperado, kTomada)) {
    Suelta(p);  // the driver gave up: run nothing
    return false;
  }
  if (ejecuta && p->rutina) p->rutina(p->argumento, dialogo, 1);
  {
    // This side's reference keeps the request alive through the notification, even if the driver
    // wakes at once.
    std::lock_guard<std::mutex> g(p->lock);
    p->hecho = true;
    p->hecho_cv.notify_all();
  }
  Suelta(p);
  return ejecuta;
}

// --- the tracking log ---

namespace {
std::atomic<TRegistra*> registro_mlp{nullptr};
TCriticalSectionQOR lock_registro_mlp;

struct TFinRegistroMLP {
  ~TFinRegistroMLP() { delete registro_mlp.exchange(nullptr); }
} fin_registro_mlp;
}  // namespace

void Abre_Registro_MLP() {
  TCriticalSectionQOREntra g(lock_registro_mlp);
  if (registro_mlp.load()) return;
  registro_mlp.store(new TRegistra(TStringNomFitx(true, "regInterMLP.log")));
}

// Null until Abre_Registro_MLP has run, so callers must test it.
TRegistra* Registro_MLP() { return registro_mlp.load(); }
