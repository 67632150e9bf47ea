#include "gps/ThreadPitidos.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/Config.hpp"
#include "platform/Pausa.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"

namespace {

constexpr int kPausaRepeticion = 2000;  // [ms] between two passes of a repeating list
constexpr int kMaxEstadosPendientes = 5;  // state sounds waiting for the body (one per state)

const char* Nombre_Estado(int estado) {
  switch (estado) {
    case SONIDO_GPS_POSICION: return "posokgps";
    case SONIDO_GPS_CONECTADO: return "conngps";
    case SONIDO_GPS_DESCONECTADO: return "discgps";
    case SONIDO_GPS_SIN_POSICION: return "noposgps";
    case SONIDO_GPS_ERROR: return "errorgps";
    default: return "";
  }
}

// Registers the global thread as the sound queue of route guidance.
struct TRegistroCola {
  TRegistroCola() { Registra_Cola_Sonidos(&Pitidos()); }
  ~TRegistroCola() {
    TColaSonidos* registrado = Registra_Cola_Sonidos(nullptr);
    if (registrado != &Pitidos()) Registra_Cola_Sonidos(registrado);
  }
};

}  // namespace

TThreadPitidos::TThreadPitidos() : TThreadQOR("TThreadPitidos"), cola_(10, 10, true) {}

TThreadPitidos::~TThreadPitidos() {
  if (arrancado_.load()) {
    parar_ = true;
    evento_.SetEvent();
    // The body wakes on the event and returns; the state word drops to 0
    // after its last touch of this object (up to 10 s, as before, when a
    // sound is still playing).
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Estado() != 0 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TCriticalSectionQOREntra g(lock_);
  cola_.Borra_Todo(true);
}

bool TThreadPitidos::Pon_Lista_Sonidos(const VectorI<TStringNomFitx>& lista, bool repite) {
  {
    TCriticalSectionQOREntra g(lock_);
    estados_pendientes_ = false;
    cola_.Borra_Todo(true);
    for (int i = 0; i < lista.Numero(); ++i) cola_.Inserta_En_VectorP(new TStringNomFitx(lista[i]), -1);
    repite_ = repite;
  }
  Despierta();
  return true;
}

bool TThreadPitidos::Anyade_Sonido(const char* fichero, bool repite) {
  {
    TCriticalSectionQOREntra g(lock_);
    estados_pendientes_ = false;
    cola_.Borra_Todo(true);
    cola_.Inserta_En_VectorP(new TStringNomFitx(fichero ? fichero : ""), -1);
    repite_ = repite;
  }
  Despierta();
  return true;
}

TStringNomFitx TThreadPitidos::Fichero_Estado_GPS(int estado_gps) {
  const int idioma = config_global.num_idioma;
  DString ruta(TStringNomFitx::Ret_Path_Exe());
  if (!ruta.IsEmpty() && ruta.Ultimo_Caracter() != '\\') ruta << "\\";
  ruta << "symbols\\sounds\\" << Nombre_Estado(estado_gps) << (idioma == 1 || idioma == 8 ? "_es" : "_uk") << ".wav";
  return TStringNomFitx(ruta.c_str());
}

void TThreadPitidos::Pitido_Estado_GPS(int estado_gps) {
  const TStringNomFitx fichero = Fichero_Estado_GPS(estado_gps);
  if (!fichero.Verifica_Existencia_Archivo()) return;
  {
    TCriticalSectionQOREntra g(lock_);
    // State sounds the body has not taken yet stay before this one: two
    // changes of state between two wake-ups ("connected", then "position")
    // are both heard, in order. At most one of each state waits.
    if (!estados_pendientes_) cola_.Borra_Todo(true);
    if (cola_.Numero() >= kMaxEstadosPendientes) cola_.Quita(0);
    cola_.Inserta_En_VectorP(new TStringNomFitx(fichero.c_str()), -1);
    repite_ = false;
    estados_pendientes_ = true;
  }
  Despierta();
}

void TThreadPitidos::Reproduce(const TListaSonidos& lista) { Pon_Lista_Sonidos(lista, false); }

void TThreadPitidos::Despierta() {
  bool esperado = false;
  if (arrancado_.compare_exchange_strong(esperado, true)) {
    if (!Start()) arrancado_ = false;
  }
  evento_.SetEvent();
}

void TThreadPitidos::Espera(int ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(kt_platform::Duracion_Pausa(ms));
  while (!parar_.load() && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TThreadPitidos::Run() {
  for (;;) {
    evento_.WaitForSingleObject(TEventQOR::Infinito);
    if (parar_.load()) return;
    std::vector<std::string> copia;
    {
      TCriticalSectionQOREntra g(lock_);
      for (int i = 0; i < cola_.Numero(); ++i) copia.push_back(kt_platform::ToSystemPath(cola_[i].c_str()));
      estados_pendientes_ = false;
    }
    if (copia.empty()) continue;
    for (;;) {
      for (const std::string& f : copia) {
        kt_platform::Reproduce_Wav(f.c_str());
        if (parar_.load()) break;
      }
      bool repite;
      {
        TCriticalSectionQOREntra g(lock_);
        repite = repite_;
      }
      if (!repite || parar_.load()) break;
      Espera(kPausaRepeticion);
      if (parar_.load()) break;
    }
    if (parar_.load()) return;
  }
}

void TThreadPitidos::Fin_Thread() { terminado_ = true; }

TThreadPitidos& Pitidos() {
  static TThreadPitidos pitidos;
  return pitidos;
}

void Pitido_Estado_GPS(int estado_gps) { Pitidos().Pitido_Estado_GPS(estado_gps); }

namespace {
TRegistroCola registro_cola;
}
