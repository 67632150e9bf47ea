/*
 * Plays wav files on a background thread so that whoever asks for a sound goes on at once. A
 * request replaces the waiting list under the lock, counts itself in peticiones_ and wakes the
 * body, which plays a copy of the list and then notes in servidas_ the request it served. The two
 * counters together tell whether the thread is at rest. A file-level object offers the global
 * thread to route guidance at load and withdraws it at unload.
 */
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
  // The call to Pitidos() finishes building the thread object before this one is complete, so at
  // exit this one is destroyed first and the queue is withdrawn while the object it points to
  // still exists.
  TRegistroCola() { Registra_Cola_Sonidos(&Pitidos()); }
  // Swapping in null gives back what was registered; a queue that someone else put there meanwhile
  // is registered again.
  ~TRegistroCola() {
    TColaSonidos* registrado = Registra_Cola_Sonidos(nullptr);
    if (registrado != &Pitidos()) Registra_Cola_Sonidos(registrado);
  }
};

}  // namespace

TThreadPitidos::TThreadPitidos() : TThreadQOR("TThreadPitidos"), cola_(10, 10, true) {}

TThreadPitidos::~TThreadPitidos() {
  if (arrancado_.load()) {
    // Set before the event, so that the body finds it on waking and does not go on to play a list.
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
    cola_.Borra_Todo(true);
    for (int i = 0; i < lista.Numero(); ++i) cola_.Inserta_En_VectorP(new TStringNomFitx(lista[i]), -1);
    repite_ = repite;
    // Counted under the same lock as the list, so the number the body copies belongs to the list
    // it copies.
    ++peticiones_;
  }
  Despierta();
  return true;
}

bool TThreadPitidos::Anyade_Sonido(const char* fichero, bool repite) {
  {
    TCriticalSectionQOREntra g(lock_);
    cola_.Borra_Todo(true);
    cola_.Inserta_En_VectorP(new TStringNomFitx(fichero ? fichero : ""), -1);
    repite_ = repite;
    ++peticiones_;
  }
  Despierta();
  return true;
}

// With the program in C:\kt, state 1 gives C:\kt\symbols\sounds\posokgps_es.wav for language 1 and
// posokgps_uk.wav in the same folder for language 2.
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
  // Like any request it replaces what waits: a change of state that
  // follows another before the body wakes is the one heard.
  Anyade_Sonido(fichero.c_str(), false);
}

bool TThreadPitidos::En_Reposo() {
  TCriticalSectionQOREntra g(lock_);
  // If request 2 comes while the list of request 1 plays, the end of that pass sets servidas_ to 1
  // against 2 requests, and the answer stays false until the second list has had its turn.
  return servidas_ == peticiones_;
}

void TThreadPitidos::Reproduce(const TListaSonidos& lista) { Pon_Lista_Sonidos(lista, false); }

void TThreadPitidos::Despierta() {
  bool esperado = false;
  // The exchange lets one caller start the thread, however many ask at once; a failed start clears
  // the flag, so the next request tries again.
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
    unsigned long long tomadas = 0;
    {
      TCriticalSectionQOREntra g(lock_);
      // Playing from a copy keeps the lock free during the sounds, so a new request does not wait
      // for one to end.
      for (int i = 0; i < cola_.Numero(); ++i) copia.push_back(kt_platform::ToSystemPath(cola_[i].c_str()));
      tomadas = peticiones_;
      if (copia.empty()) servidas_ = tomadas;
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
    TCriticalSectionQOREntra g(lock_);
    servidas_ = tomadas;  // later requests have woken the body again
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
