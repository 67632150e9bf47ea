/*
 * Drives MLR receivers through a serial port, in two layers. The first class works with NMEA
 * sentences alone: it sends points with a pause after each and picks what it wants from a list the
 * receiver keeps repeating. The second derives from it and fetches tracks and waypoints as binary
 * packets: return to NMEA mode, send the switch, move the port to the transfer rate, wait for the
 * start packet, store records until the end packet, return to NMEA mode. Sale_Modo_Transferencia
 * is the shared way back, also used after a failure other than TErrorQOR. Progress goes to the
 * event sink and errors leave as exceptions.
 */
#include "gps/mlr/ProtocoloMLR.hpp"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "base/Rscombase.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"
#include "gps/mlr/PaqueteMLR.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/RutaNMEA.hpp"
#include "platform/Pausa.hpp"
#include "platform/Reloj.hpp"

// The four digits are the sum that Anyade_Checksum_MLR would append: the bytes of "$PMLR,06,00,"
// add up to 681, which is 02A9. Changing the body means recomputing them.
const char* const kComandoNMEA_MLR = "$PMLR,06,00,02A9\r\n";
const char* const kComandoIdentidad_MLR = "$PMLR,26,01,01,0339\r\n";

namespace {

constexpr int kBaudiosNMEA = 4800;
constexpr int kSubirDTR = 5;
// Compared whole with the track's recorder description in Descarga_Track, so the runs of blanks
// are part of the match.
constexpr const char* kCabeceraVolLibre = "MLR  SP24XC 2.70  VL1  21/01/02   VOL LIBRE";

void Registra(const char* texto) {
  if (TRegistra* log = Log_Global()) (*log)(texto, false);
}

[[noreturn]] void Lanza_Cancelado(uint8_t codigo) { Lanza_ErrorPr(codigo, Idioma_Comm[8], ""); }

void Envia_Linea(TPuertoCom& puerto, TMensajeNMEA& m) {
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  puerto.Envia_Bytes(linea.c_str(), -1);
}

// A "$PMLR," command of `cuerpo` (ending in a comma) with its checksum.
void Envia_Comando(TPuertoCom& puerto, const char* cuerpo) {
  DString comando(cuerpo);
  Anyade_Checksum_MLR(comando);
  puerto.Envia_Bytes(comando.c_str(), -1);
}

void Envia_Estado(TEventoGPS& sink, const char* texto) { Envia_Texto(sink, WM_GPS_ESTADO, texto); }

// The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
// gives 32 ms.
int Transcurrido(uint32_t desde) { return int(kt_platform::Milisegundos_Tick() - desde); }

}  // namespace

// The return to NMEA mode after a failed transfer: its own failure is
// logged, so that the transfer's error is the one reported.
void TProtocoloMLR::Vuelve_A_NMEA(TPuertoCom& puerto) {
  try {
    Sale_Modo_Transferencia(puerto);
  } catch (const TErrorQOR&) {
    // A TErrorQOR is not swallowed: it leaves from here and takes the place of the transfer error
    // being handled by the caller.
    throw;
  } catch (...) {
    Registra("MLR: the receiver could not be put back in NMEA mode");
  }
}

// `comando` must already end in its comma, because the comma is part of the sum. For
// "$PMLR,58,02,0007," the bytes add up to 933, so "03A5" and CR LF are appended.
void Anyade_Checksum_MLR(DString& comando) {
  int suma = 0;
  // The cast fixes the sign whatever the platform's plain char is: a byte 0xFA adds -6, not 250.
  for (const char* p = comando.c_str(); *p; ++p) suma += static_cast<signed char>(*p);
  char cs[16];
  std::snprintf(cs, sizeof cs, "%04X\r\n", unsigned(suma));
  comando << cs;
}

// Any `tipo` other than 'W' gets the track commands. Waypoints have a switch at two rates only, so
// a caller must be ready for null, as Entra_Modo_Paquetes is.
const char* Comando_Paquetes_MLR(char tipo, int baudios) {
  if (tipo == 'W') {
    if (baudios == 38400) return "$PMLR,24,02,0301,039B\r\n";
    if (baudios == 19200) return "$PMLR,24,02,0300,039A\r\n";
    return nullptr;
  }
  switch (baudios) {
    case 115200: return "$PMLR,24,02,0103,039B\r\n";
    case 57600: return "$PMLR,24,02,0102,039A\r\n";
    case 38400: return "$PMLR,24,02,0101,0399\r\n";
    case 19200: return "$PMLR,24,02,0100,0398\r\n";
    // Stored as "...0110,0388", which breaks the sum every other command
    // carries; the checksum rule gives 0399.
    case 4800: return "$PMLR,24,02,0110,0399\r\n";
    default: return nullptr;
  }
}

// --- TProtocolo_MLR_Nmea ---

TProtocolo_MLR_Nmea::TProtocolo_MLR_Nmea() {
  nombre_largo = "MLR nmea mode";
  nombre_corto = "MLR";
}

// Can be called in either mode. The port goes to 4800 baud first, so that the command leaves at
// that rate; a port already there is not reopened. The final purge and emptying come after the 150
// ms pause, so that bytes which arrived meanwhile are not taken for the answer to the next
// command.
void TProtocolo_MLR_Nmea::Sale_Modo_Transferencia(TPuertoCom& puerto) {
  if (puerto.baudios != kBaudiosNMEA) {
    puerto.Reabre_Puerto(kBaudiosNMEA, true);
    puerto.Escape_Com(kSubirDTR);
    kt_platform::Pausa(100);
  }
  puerto.Envia_Bytes(kComandoNMEA_MLR, -1);
  kt_platform::Pausa(150);
  puerto.Purga_Com(false);
  puerto.Vacia_Recepcion();
}

// Puts the receiver in NMEA mode, asks for its identity and reads on past other sentences until a
// "PMLR" one comes. A cancel ends the loop without an error and leaves the output strings as they
// were.
void TProtocolo_MLR_Nmea::Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int&,
                                           std::atomic<bool>* cancela, bool espera, DString& t2, DString& t3, DString&, int) {
  puerto.Escape_Com(kSubirDTR);
  Sale_Modo_Transferencia(puerto);
  puerto.Envia_Bytes(kComandoIdentidad_MLR, -1);
  bool primero = true;
  int otras = 0;
  while (!Esta_Cancelado(cancela)) {
    DString s;
    Lee_Sentencia(puerto, s, primero, true, espera ? 8 : 1);
    primero = false;
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Lee_Mensaje_NMEA(s.c_str(), error)) Lanza_Error(error);
    if (m.Identificador_Completo != "PMLR") {
      // The count only changes the text shown: the first 20 foreign sentences give text 4, later
      // ones text 17. It does not end the wait.
      Envia_Estado(sink, Idioma_Comm[++otras <= 20 ? 4 : 17]);
      continue;
    }
    if (strcmp(m.Campo(1), "IDGPS") != 0) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-16", s.c_str());
    const int n = m.Numero_Campos();
    // Each field is read only when the count exceeds its index. The identity in field 3 is
    // required; fields 4 to 7 are optional, so a reply of 7 fields gives an identity made of
    // fields 3 and 6.
    if (n < 4) {
      DString texto("Error MLR-18 > ");
      texto << n;
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), s.c_str());
    }
    identidad = m.Campo(3);
    if (n > 6) identidad << " " << m.Campo(6);
    if (n > 7) identidad << " " << m.Campo(7);
    if (n > 5) t2 = m.Campo(5);
    if (n > 4) {
      t3 = m.Campo(4);
      // The cast is needed because a signed char holding 0xFF would compare as -1 and never match.
      // Such a field counts as empty.
      if (uint8_t(t3[0]) == 0xFF) t3 = "";
    }
    break;
  }
  Sale_Modo_Transferencia(puerto);
}

// The flag is tested before the port, so a receiver that is not a logger gives 8000 and is sent
// nothing. For one track the very next sentence must be the reply; for the whole log, sentences
// other than "PMLR" are skipped. Only the whole-log path goes back through Sale_Modo_Transferencia
// before returning.
int TProtocolo_MLR_Nmea::Num_Puntos_Track(TPuertoCom* puerto, int indice) {
  if (!Es_Logger) return 8000;
  if (!puerto) return 32000;
  if (indice >= 1) {
    char cuerpo[32];
    // The number is padded to four digits: track 7 is asked for as "$PMLR,58,02,0007,".
    std::snprintf(cuerpo, sizeof cuerpo, "$PMLR,58,02,%04d,", indice);
    Envia_Comando(*puerto, cuerpo);
    DString s;
    Lee_Sentencia(*puerto, s, true, true, 1);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Lee_Mensaje_NMEA(s.c_str(), error) || m.Identificador_Completo != "PMLR" || m.Numero_Campos() < 5)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-79", s.c_str());
    return DString(m.Campo(3)).atoi();
  }
  Envia_Comando(*puerto, "$PMLR,58,00,");
  for (;;) {
    DString s;
    Lee_Sentencia(*puerto, s, false, true, 1);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Lee_Mensaje_NMEA(s.c_str(), error)) Lanza_Error(error);
    if (m.Identificador_Completo != "PMLR") continue;
    if (strcmp(m.Campo(1), "NUMTRACKPOINTS") != 0) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-76", s.c_str());
    if (m.Numero_Campos() < 3) {
      DString texto("Error MLR-78 > ");
      texto << m.Numero_Campos();
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), s.c_str());
    }
    const int puntos = DString(m.Campo(2)).atoi();
    Sale_Modo_Transferencia(*puerto);
    return puntos;
  }
}

// Collects one full round of the repeating track stream. Listening can begin in the middle of a
// round, so sentences are dropped until "TR0000", and the next number 0 marks the end.
void TProtocolo_MLR_Nmea::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                      std::atomic<bool>* cancela, bool, TVectorTracksDisp*) {
  Sale_Modo_Transferencia(puerto);
  if (tracks.Numero() < 1 || !tracks.Ocupado(0)) Lanza_Error_Vectores_Dispositivo(7);
  TVolGPS& track = tracks[0];
  {
    // The points are emptied under their lock, the same one held below while each point is added.
    TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
    track.puntos.Vacia();
  }
  sink.Envia(WM_GPS_TOTAL, 1000, 0);
  Envia_Estado(sink, "Waiting for paquete TR0000");
  bool empezado = false;
  int ajenos = 0;
  for (;;) {
    DString s;
    Lee_Trozo(puerto, s, true, 8, 0);
    // Tested after the read and before its result is used, so a cancel raised during the wait
    // stores no further point.
    if (Esta_Cancelado(cancela)) Lanza_Cancelado(ERROR_PR_REINTENTABLE);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Lee_Mensaje_NMEA(s.c_str(), error) || m.Identificador != "WPL") continue;
    if (!empezado) {
      TBaliza b;
      Lee_WPL_MLR(m, b);
      if (b.nom == "TR0000") {
        // The code falls through from here, and the same sentence is parsed again below as the
        // first track point.
        empezado = true;
      } else {
        // Only names without "TR" are counted, since a "TR" name shows that the track is being
        // sent and its start will come. The eleventh foreign waypoint gives up.
        if (b.nom.strncmp("TR", 2) != 0 && ++ajenos > 10)
          Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "No TR points received.", s.c_str());
        continue;
      }
    }
    auto punto = std::make_unique<TPuntVol>();
    // Starts at a value that can never equal the number of points, so a number left unset ends in
    // the error below.
    int numero = -1;
    Lee_WPL_Track_MLR(m, *punto, numero);
    {
      TThreadBlockElem uso(&track, true);
      TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
      const int n = track.puntos.Numero();
      // Number 0 with points already stored is the start of the next round. The break releases the
      // locks and frees the repeated point.
      if (numero == 0 && n > 0) break;
      // Points must come without gaps or repeats. With 42 stored (0 to 41) the next number has to
      // be 42: 43 is an error, and 0 ends the download.
      if (numero != n)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error en el n\xFAmero de punto del track", s.c_str());
      track.Anyade_Punto(punto.release(), -1, false);
    }
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
  }
}

void TProtocolo_MLR_Nmea::Envia_WPL(TPuertoCom& puerto, const TBaliza& baliza) {
  TMensajeNMEA m("WPL");
  Compone_WPL_MLR(m, baliza);
  Envia_Linea(puerto, m);
  kt_platform::Pausa(500);
}

void TProtocolo_MLR_Nmea::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  // The total counts every slot, while the loop skips empty ones without a progress message, so
  // progress can stop short of it.
  sink.Envia(WM_GPS_TOTAL, uintptr_t(balizas.Numero()), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Existe(i)) continue;
    Envia_WPL(puerto, balizas[i]);
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
    // Tested after a waypoint has been sent with its pause, so a cancel never cuts a sentence in
    // two.
    if (Esta_Cancelado(cancela)) Lanza_Cancelado(ERROR_PR_FINAL);
  }
}

void TProtocolo_MLR_Nmea::Envia_Vuelos(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*) {}

// The stream can be joined anywhere in the list: C, D, A, B, C stores four waypoints and returns
// at the second C. That return is the only normal end; leaving the loop by a cancel reaches the
// throw at the bottom.
void TProtocolo_MLR_Nmea::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  balizas.Vacia();
  sink.Envia(WM_GPS_TOTAL, 1000, 0);
  while (!Esta_Cancelado(cancela)) {
    DString s;
    Lee_Trozo(puerto, s, true, 8, 0);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Lee_Mensaje_NMEA(s.c_str(), error) || m.Identificador != "WPL") continue;
    auto b = std::make_unique<TBaliza>();
    Lee_WPL_MLR(m, *b);
    // The receiver repeats its list: a known name ends it.
    if (balizas.Busca(b->nom.c_str()) >= 0) return;
    balizas.Anyade(*b.release(), -1, false);
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
  }
  Lanza_Cancelado(ERROR_PR_FINAL);
}

// The waypoints go out before the route sentences, which refer to them by name.
void TProtocolo_MLR_Nmea::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>*) {
  const int n = ruta.Numero_Balizas();
  // Sentences of 5 points, rounded up: 5 points give 1, 6 give 2, 11 give 3. An empty route is
  // handled apart because (0 - 1) / 5 truncates to 0 and the formula would give 1.
  const int k = n > 0 ? (n - 1) / 5 + 1 : 0;
  sink.Envia(WM_GPS_TOTAL, uintptr_t(n + k), 0);
  for (int i = 0; i < n; ++i) {
    Envia_WPL(puerto, ruta.Punto(i));
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
  }
  for (int j = 1; j <= k; ++j) {
    TMensajeNMEA m("RTE");
    Compone_RTE_MLR(m, ruta, k, j);
    Envia_Linea(puerto, m);
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
    kt_platform::Pausa(500);
  }
}

void TProtocolo_MLR_Nmea::Bajar_Ruta(TEventoGPS&, VectorP<TRuta>&, TPuertoCom&, std::atomic<bool>*) {}

void TProtocolo_MLR_Nmea::Enviar_MapaVectorial(TEventoGPS& sink, TPuertoCom& puerto, TMapaVectorial* mapa,
                                               std::atomic<bool>* cancela) {
  if (!mapa) Lanza_NOP();
  std::vector<std::vector<TPuntoCoord>> lineas;
  mapa->Lineas(lineas);
  Envia_Lineas_MLR(sink, puerto, lineas, cancela);
}

// The flag on the first point separates one line from the next: lines of 3 and 2 points make five
// commands, with the first and the fourth flagged. The total is a fixed 333, whatever the number
// of points.
void TProtocolo_MLR_Nmea::Envia_Lineas_MLR(TEventoGPS& sink, TPuertoCom& puerto,
                                           const std::vector<std::vector<TPuntoCoord>>& lineas, std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, 333, 0);
  for (const auto& linea : lineas) {
    for (size_t i = 0; i < linea.size(); ++i) {
      TMensajeNMEA m("WPL");
      Compone_Comando_MLR(m, linea[i], i == 0);
      Envia_Linea(puerto, m);
      kt_platform::Pausa(500);
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
      if (Esta_Cancelado(cancela)) Lanza_Cancelado(ERROR_PR_FINAL);
    }
  }
}

void TProtocolo_MLR_Nmea::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  opcion1 = true;
  opcion2 = false;
}

int TProtocolo_MLR_Nmea::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return kBaudiosNMEA; }
bool TProtocolo_MLR_Nmea::Admite_Bajar_Track(TPuertoCom&) { return true; }
// The track upload does nothing: answering true would report an upload
// that never happened.
bool TProtocolo_MLR_Nmea::Admite_Enviar_Tracks(TPuertoCom&) { return false; }
bool TProtocolo_MLR_Nmea::Admite_Bajar_Waypoints(TPuertoCom&) { return true; }
bool TProtocolo_MLR_Nmea::Admite_Enviar_Rutas(TPuertoCom&) { return true; }
bool TProtocolo_MLR_Nmea::Bajar_Balizas_Con_Track() { return false; }

// Besides listing its single rate, this clears Es_Logger, so Num_Puntos_Track answers 8000 from
// then on until the flag is set again.
void TProtocolo_MLR_Nmea::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  Es_Logger = false;
  int b = kBaudiosNMEA;
  baudios.Inserta(&b);
  defecto = kBaudiosNMEA;
}

bool TProtocolo_MLR_Nmea::Aviso_Operacion(TPuertoCom&, int operacion, DString& texto) {
  // Operations 3 and 16 share text 44, 7 has text 36 and all others text 47. Aviso_Operacion2
  // repeats the first pair and must change with it.
  texto = Idioma_Comm[operacion == 3 || operacion == 16 ? 44 : operacion == 7 ? 36 : 47];
  return true;
}

bool TProtocolo_MLR_Nmea::Aviso_Operacion2(TPuertoCom&, int operacion, DString& texto) {
  if (operacion != 3 && operacion != 16) return false;
  texto = Idioma_Comm[44];
  return true;
}

// --- TProtocoloMLR ---

TProtocoloMLR::TProtocoloMLR() {
  nombre_largo = "MLR";
  Es_Logger = false;
  Barometrico = false;
}

// Lets through only the two rates that have a switch for both tracks and waypoints; 4800, 57600 or
// 115200 become 38400. An override that returns another rate has to allow for Comando_Paquetes_MLR
// giving null.
int TProtocoloMLR::Valida_Baudios(int baudios) { return baudios == 19200 || baudios == 38400 ? baudios : 38400; }

// `palabra` needs at least two characters, because the length minus 2 is unsigned. For "DEBUT"
// header byte 5 must be 'E' and "BUT" is read from the channel; for "FIN" it must be 'I' and "N"
// is read.
void TProtocoloMLR::Comprueba_Marca(TFuenteBytesMLR& canal, const std::string& cabecera, const char* palabra) {
  const auto falla = [](const char* error, const std::string& leidos) {
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], error, Bytes_Hex_MLR(leidos).c_str());
  };
  // The size is tested first, so bytes 4 and 5 are never indexed in a short header. A zero in
  // either one is what a data packet carries there.
  if (cabecera.size() < 6 || cabecera[4] == 0 || cabecera[5] == 0) falla("error MLR-6", cabecera);
  if (cabecera[5] != palabra[1]) falla("error MLR-7", cabecera);
  const size_t resto = strlen(palabra) - 2;
  const std::string leidos = canal.Recibe(int(resto));
  if (leidos.size() < resto) falla("error MLR-8", leidos);
  if (leidos != palabra + 2) falla("error MLR-9", leidos);
}

void TProtocoloMLR::Lee_Punto_Track(const std::string& registro, TPuntVol& punto) {
  Lee_Punto_Track_MLR(registro, punto, Barometrico);
}

void TProtocoloMLR::Lee_Baliza(const std::string& registro, TBaliza& baliza) { Lee_Baliza_MLR(registro, baliza); }

// The order matters: the switch goes out at the rate the port still has, the pause gives it time
// to leave, and only then does the port move to the new rate. Bytes received before or during the
// move are dropped, so that packet reading starts on an empty buffer.
int TProtocoloMLR::Entra_Modo_Paquetes(TEventoGPS& sink, TPuertoCom& puerto, char tipo, int& inicio_ms) {
  const int baudios = Valida_Baudios(puerto.Baudios_Config);
  const char* comando = Comando_Paquetes_MLR(tipo, baudios);
  // No switch for that transfer at that rate.
  if (!comando) Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", "");
  puerto.Envia_Bytes(comando, -1);
  kt_platform::Pausa(100);
  puerto.Vacia_Recepcion();
  // Taken after the pause, so the time reported covers the reopening of the port and not the fixed
  // 100 ms.
  const uint32_t t0 = kt_platform::Milisegundos_Tick();
  if (baudios != kBaudiosNMEA) {
    puerto.Reabre_Puerto(baudios, true);
    puerto.Escape_Com(kSubirDTR);
  }
  puerto.Purga_Com(false);
  puerto.Vacia_Recepcion();
  // The start tick travels as an int; Descarga_Balizas casts it back to uint32_t before measuring
  // from it.
  inicio_ms = int(t0);
  const int ms = Transcurrido(t0);
  DString texto(Idioma_Comm[41]);
  texto << (tipo == 'T' ? " (trk) " : " (wpt) ") << ms;
  Envia_Estado(sink, texto.c_str());
  return ms;
}

void TProtocoloMLR::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                bool, TVectorTracksDisp* lista) {
  if (tracks.Numero() < 1 || !tracks.Ocupado(0)) Lanza_Error_Vectores_Dispositivo(7);
  // The device's number of the entry the user chose; -1 (none): the whole
  // log.
  const int elegido = lista ? lista->Indice_Elegido : -1;
  // The position in the list and the device's own number are different things. The tests run in
  // this order so that a null list, an index out of range or an empty slot is never dereferenced.
  const int indice = elegido >= 0 && elegido < lista->Numero() && lista->Ocupado(elegido) ? (*lista)[elegido].Numero : -1;
  try {
    Descarga_Track(sink, tracks[0], puerto, cancela, indice);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Vuelve_A_NMEA(puerto);
    // The handler inside Vuelve_A_NMEA has finished by now, so the current exception is the
    // transfer's again and that is the one rethrown.
    throw;
  }
}

// Everything asked in NMEA mode, the point count and the choice of track, comes before the switch,
// because afterwards the port is read as packets. Points are added as they arrive, so those
// received before a failure stay in the track.
void TProtocoloMLR::Descarga_Track(TEventoGPS& sink, TVolGPS& track, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                   int indice) {
  Sale_Modo_Transferencia(puerto);
  kt_platform::Pausa(200);
  sink.Envia(WM_GPS_TOTAL, uintptr_t(Num_Puntos_Track(&puerto, indice)), 0);
  // Without a number no track is selected, and Num_Puntos_Track has been asked for the whole log
  // in the same way.
  if (indice > 0) {
    char cuerpo[32];
    std::snprintf(cuerpo, sizeof cuerpo, "$PMLR,58,03,%d,", indice);
    DString comando(cuerpo);
    Anyade_Checksum_MLR(comando);
    puerto.Envia_Bytes(comando.c_str(), -1);
    kt_platform::Pausa(200);
  }
  int inicio = 0;
  const int ms = Entra_Modo_Paquetes(sink, puerto, 'T', inicio);
  TFuenteCanalMLR fuente(puerto);
  TPaqueteMLR paquete;
  paquete.Espera_Inicio(fuente, cancela, 'T');
  if (paquete.Tipo_Msg != MLR_INICIO || paquete.TX != 'T') {
    DString texto("Error MLR-11 ");
    texto << ms;
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), paquete.Descripcion().c_str());
  }
  int puntos = 0;
  for (;;) {
    // Once the start packet is found the headers must follow one another exactly, so realignment
    // is off and a header out of step is an error instead of a guess.
    paquete.Lee(fuente, cancela, false);
    if (paquete.Tipo_Msg == MLR_FIN) break;
    if (paquete.Tipo_Msg != MLR_DATOS)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-12", paquete.Descripcion().c_str());
    for (int i = 0; i < paquete.Datos.Numero(); ++i) {
      auto punto = std::make_unique<TPuntVol>();
      Lee_Punto_Track(paquete.Datos[i].Bytes, *punto);
      track.Anyade_Punto_Bloqueando(punto.release(), false);
      // One message for every 20 points: 45 points send two, at 20 and at 40.
      if (++puntos % 20 == 0) sink.Envia(WM_GPS_PROGRESO, 3, puntos);
    }
  }
  if (puntos == 0) Registra("Reading Track from MLR with 0 points");
  if (track.descripcion_registrador == kCabeceraVolLibre) track.Corrige_Segundos_GPS();
  // Still inside the try of Bajar_Track: a failure here is reported as a failed download, after a
  // second attempt to return to NMEA mode.
  Sale_Modo_Transferencia(puerto);
  track.Recalculate();
}

void TProtocoloMLR::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  TProtocolo_MLR_Nmea::Enviar_Balizas(sink, balizas, puerto, cancela);
  // Reached only when the whole upload went through, since an error or a cancel above leaves by
  // exception.
  Verifica_Balizas_Enviadas(sink, balizas, puerto, cancela);
}

void TProtocoloMLR::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  try {
    Descarga_Balizas(sink, balizas, puerto, cancela);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Vuelve_A_NMEA(puerto);
    throw;
  }
}

// Same course as Descarga_Track with waypoint records. Waypoints are added to `balizas` one by
// one, without emptying it first, so a failure leaves those already received.
void TProtocoloMLR::Descarga_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Sale_Modo_Transferencia(puerto);
  sink.Envia(WM_GPS_TOTAL, 10, 0);
  int inicio = 0;
  Entra_Modo_Paquetes(sink, puerto, 'W', inicio);
  TFuenteCanalMLR fuente(puerto);
  TPaqueteMLR paquete;
  paquete.Espera_Inicio(fuente, cancela, 'W');
  if (paquete.Tipo_Msg != MLR_INICIO || paquete.TX != 'W') {
    DString texto("Error MLR-14 ");
    texto << Transcurrido(uint32_t(inicio));
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), paquete.Descripcion().c_str());
  }
  DString texto("Init ok...");
  texto << Transcurrido(uint32_t(inicio));
  Envia_Estado(sink, texto.c_str());
  for (;;) {
    paquete.Lee(fuente, cancela, false);
    if (paquete.Tipo_Msg == MLR_FIN) break;
    if (paquete.Tipo_Msg != MLR_DATOS)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-15", paquete.Descripcion().c_str());
    for (int i = 0; i < paquete.Datos.Numero(); ++i) {
      auto b = std::make_unique<TBaliza>();
      Lee_Baliza(paquete.Datos[i].Bytes, *b);
      balizas.Anyade(*b.release(), -1, false);
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
    }
  }
  Sale_Modo_Transferencia(puerto);
}

// Listens to the NMEA stream and keeps the waypoints in a local list, which Lee_RTE_MLR is given
// to build the points of each route. The first waypoint name that comes again ends the download.
void TProtocoloMLR::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  TBalizas recibidas;
  sink.Envia(WM_GPS_TOTAL, 1000, 0);
  sink.Envia(WM_GPS_MLR, 0, 0);
  bool primero = true;
  while (!Esta_Cancelado(cancela)) {
    DString s;
    Lee_Sentencia(puerto, s, primero, false, 8);
    primero = false;
    TMensajeNMEA m;
    TErrorPr error;
    // A null sentence or one that does not parse is skipped, so silence only leads to another read
    // until the cancel flag is set.
    if (s.is_null() || !m.Lee_Mensaje_NMEA(s.c_str(), error)) continue;
    if (m.Identificador == "WPL") {
      auto b = std::make_unique<TBaliza>();
      Lee_WPL_MLR(m, *b);
      // "TR" names are track points, so the receiver is streaming a track instead of waypoints and
      // routes.
      if (b->nom.strncmp("TR", 2) == 0)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Data not received. Put GPS in mode modo 'WPT+RUTAS'", s.c_str());
      if (recibidas.Busca(b->nom.c_str()) >= 0) break;
      recibidas.Anyade(*b.release(), -1, false);
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
    } else if (m.Identificador == "RTE") {
      auto ruta = std::make_unique<TRuta>();
      int total = 0, numero = 0;
      Lee_RTE_MLR(m, *ruta, recibidas, total, numero);
      if (ruta->Numero_Balizas() == 0) continue;
      // Sentence 1 opens a new route, later ones extend the last: a route in three sentences gives
      // one insertion and two extensions. A sentence without points is dropped before this,
      // whatever its number.
      if (numero == 1) {
        rutas.Inserta_En_VectorP(ruta.release(), -1);
        continue;
      }
      // A continuation belongs to the route of the sentence 1 before it.
      const int ultima = rutas.Numero() - 1;
      if (ultima < 0 || !rutas.Ocupado(ultima)) Lanza_Error_Vectores_Dispositivo(7);
      // The points are copied because the temporary route that holds them is destroyed at the end
      // of this pass.
      for (int i = 0; i < ruta->Numero_Balizas(); ++i) rutas[ultima].Anyade(*new TBaliza(ruta->Punto(i)), -1, false);
    }
  }
  Sale_Modo_Transferencia(puerto);
  // Tested after the receiver is back in NMEA mode, so a cancelled download also leaves it there.
  if (Esta_Cancelado(cancela)) Lanza_Cancelado(ERROR_PR_FINAL);
}

void TProtocoloMLR::Apagar_GPS(TPuertoCom&) { Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", ""); }
bool TProtocoloMLR::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocoloMLR::Admite_Bajar_Rutas(TPuertoCom&) { return true; }

bool TProtocoloMLR::Admite_Bajar_Waypoints(TPuertoCom& puerto) {
  // strstr gives a position, not a pointer: 0 is a match at the start of the name, and a negative
  // value means that the text is absent.
  return puerto.Nombre_Dispositivo.strstr("SP24XC") >= 0;
}

void TProtocoloMLR::Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) {
  Lista_Baudios_MLR(baudios, defecto, nota);
}

bool TProtocoloMLR::Bajar_Balizas_Con_Track() { return true; }
