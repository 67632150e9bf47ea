// The common base of the protocols that talk text over a byte channel
// (NMEA receivers, MLR, Magellan, the flight instruments, APRS): the wait
// for a talking device, three readers (a line up to the end character, a
// piece with retries, a sentence with logging) and the real-time read of
// NMEA 0183 sentences into fix records: the choice of the position
// sentence, the checksum policy, the marine and instrument sentences.
//
// The readers run on the thread of the operation (real-time or device
// operation thread) and keep what they have not consumed in the port's
// receive buffer.
#pragma once

#include <atomic>

#include "gps/Protocolo.hpp"

class TConfigPuerto;
class TRscombase;

class KT_API TProtocolo_Terminal : public TProtocolo {
 public:
  // `inicio`: the character a talking device must send (0 = none);
  // `tiempo_lectura`: read time-out of the piece reader [ms].
  TProtocolo_Terminal(const char* largo, char inicio, int tiempo_lectura, const char* corto);

  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;

  // The next line of the port (up to and including the end character):
  // the end character's position, or -1 with `error` filled (waiting) or
  // nothing more (not waiting). Sentences glued onto one line come as one
  // line each: a line ends before its second "$" (the answer is then that
  // position). `diagnostico`: milliseconds spent reading plus 10000 per
  // extra read call of the channel.
  int Lee_Linea(TPuertoCom& puerto, DString& linea, bool espera, int& diagnostico, TErrorPr& error);
  // Reads one NMEA sentence into the fix: true when the record is
  // complete. `contador` counts the sentences that gave nothing;
  // `anterior` is the identifier of the sentence before.
  bool Procesa_Frase_NMEA(const char* linea, TDatosGPSActual& dato, int& contador, DString& anterior,
                          const TConfigPuerto& registro, TErrorPr& error);
  // The next piece up to the end character (excluded), reading with
  // retries: its length. Throws TErrorPr code 1 when nothing comes after
  // `max_vacias` empty reads and `falla` is set.
  int Lee_Trozo(TPuertoCom& puerto, DString& texto, bool falla, int max_vacias, int max_bytes);
  // A piece of at most 1000 bytes per read; with `reintenta`, a piece
  // without "$" is replaced by the next one.
  int Lee_Sentencia(TPuertoCom& puerto, DString& texto, bool reintenta, bool falla, int max_vacias);

  // The port threads of two ports reading NMEA share the catalogue's
  // protocol object: the state their sentences leave is atomic.
  std::atomic<bool> Permite_GLL{true};     // GLL may give the position
  bool Admite_WPL = false;                 // WPL sentences give fixes of other mobiles
  std::atomic<double> Profundidad{-1.0};   // last DBT depth [m]; -1 = none
  char Caracter_Fin = 10;     // end of a line or piece (LF)
  int Tiempo_Lectura;         // [ms]
  char Caracter_Inicio;       // 0 = none
  int Lecturas = 0;           // pieces read by Lee_Trozo
  int Lineas = 0;             // pieces that ended with the end character

 private:
  int Lee_Linea_Canal(TRscombase& canal, DString& buffer, int& num, DString& linea, bool espera,
                      int& diagnostico, TErrorPr& error);
  void Sustituye_Profundidad(TDatosGPSActual& dato);
};
