// The position-report thread: sends the receiver's recent positions to the
// position-report service while the moving map runs.
//
// The moving map asks Toca_Enviar whether a report is due and, when it is,
// hands the records to Envia, which buffers them and wakes the thread. The
// thread logs in once to learn its device number ("/loginbroad.php?id=<device
// identifier>" on the host of GPRS_Web_Host), then sends the buffered records
// either as a text frame ("/importtxt.php?dtp=..." on GPRS_Sending_Host, a
// plain GET on port 80; a host written with "https://" goes through the
// normal client with its certificates checked) or as a binary packet over TCP
// to GPRS_Sending_Host, port 8082. Errors that prevent reporting (login,
// start) make an error stop: GPRS_Sending_Enabled cleared, error text
// "MLP sending err: <cause>", error flag, body ended; the main view then
// shows the text and deletes the object. A failed send keeps the records for
// the next report.
//
// Threads: Envia and Toca_Enviar run on the real-time thread, Texto_Estado
// and the error accessors on the user-interface thread, the body on its own
// thread. The buffer, the count and the texts are under one lock; the flags
// are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/EventQOR.hpp"
#include "base/InternetQOR.hpp"
#include "base/Temps.hpp"
#include "base/ThreadQOR.hpp"

class TSocketTCP;

// One report record, filled by the moving map.
struct TPuntoMLP {
  uint32_t tiempo = 0;   // seconds since 2000-01-01 00:00:00 UTC
  int32_t longitud = 0;  // 1/100000 degree
  int32_t latitud = 0;   // 1/100000 degree
  int16_t altitud = 0;   // metres
};

// Buffer capacity; Envia starts the buffer again at 0 past kMaxPuntosMLP - 1.
inline constexpr int kMaxPuntosMLP = 1000;
// The most records one binary packet holds (10 + 14 x 72 = 1018 bytes).
inline constexpr int kMaxPuntosPaqueteMLP = 72;
// The TCP port of the binary packets.
inline constexpr int kPuertoMLP = 8082;

// The text frame of the records: "dtp=" and one entry per record.
KT_API std::string Trama_Texto_MLP(const TPuntoMLP* puntos, int n, uint32_t dispositivo);
// The binary packet of the records; false with "Maximum paquet size
// overflow." when it would be 1024 bytes or more.
KT_API bool Trama_Binaria_MLP(const TPuntoMLP* puntos, int n, uint32_t dispositivo, std::string& paquete,
                              DString& error);

// Reads the login answer: words at '&', CR and LF, each "key=value".
// "imei" gives the device number, "id" must equal identificador (else the
// cause "id not equal"), "login" is accepted, "ERROR" gives the cause. True
// when the last of these words was imei, id or login.
KT_API bool Lee_Respuesta_Login_MLP(const char* respuesta, const char* identificador, uint32_t& dispositivo,
                                    std::string& motivo);

class KT_API TThreadEnvioPuntosMLP : public TThreadQOR {
public:
  TThreadEnvioPuntosMLP();
  ~TThreadEnvioPuntosMLP() override;

  // True before the first start; false while the body is not waiting or is
  // busy; otherwise true once GPRS_Sending_Timing seconds have passed since
  // the last report.
  bool Toca_Enviar();
  // Buffers n records (at most kMaxPuntosMLP) and wakes the thread, starting
  // it on the first call.
  void Envia(const TPuntoMLP* puntos, int n);
  // The status text, and while the body waits a blank and the seconds left.
  void Texto_Estado(DString& texto);

  void Run() override;

  // What the main view reads once Error() and Terminado() are both set.
  bool Error() const { return error_flag.load(); }
  bool Terminado() const { return terminado.load(); }
  DString Texto_Error();
  // Records waiting to be sent, and the device number learnt at the login.
  int Puntos_Pendientes();
  uint32_t Dispositivo() const { return dispositivo.load(); }

  // Tests only: the TCP port that stands for kPuertoMLP (0 restores it).
  static void Set_Puerto_Pruebas(int puerto);

private:
  void Para_Por_Error(const char* causa);
  void Pon_Estado(const char* estado);
  void Login();
  // Sends the oldest buffered records; false with error filled.
  bool genera_trama_MLP(DString& error);
  bool Envia_Binario(const TPuntoMLP* puntos, int n, DString& error);

  std::mutex cerrojo;          // guards the buffer, the count and the texts
  DString texto_error;
  DString estado;
  std::vector<TPuntoMLP> buffer;
  int num_puntos = 0;
  unsigned generacion = 0;     // bumped when the buffer starts again at 0

  std::atomic<bool> error_flag{false};
  std::atomic<bool> iniciado{false};
  std::atomic<bool> terminado{false};
  std::atomic<bool> esperando{false};
  std::atomic<bool> ocupado{false};
  std::atomic<bool> parar{false};
  std::atomic<double> segundos_faltan{0};
  std::atomic<double> ultimo_envio{0};  // seconds since 1970, UTC; 0 never
  std::atomic<uint32_t> dispositivo{0};

  TEventQOR evento;
  TSocketTCP* socket = nullptr;
  TInternetQOR internet;
};

// The single instance, created by the moving map on first use.
extern KT_API TThreadEnvioPuntosMLP* Thread_Envio_Puntos_MLP;
