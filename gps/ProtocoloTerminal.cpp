/*
 * Waits for a device to talk, cuts its byte stream into lines or pieces, and builds fix records
 * out of NMEA sentences. The port's receive buffer ties the steps together: the connection leaves
 * in it the bytes that ended the wait, and the readers take from it first and put back what
 * follows the text they return. The real-time read feeds line after line to the sentence parser
 * until one completes the record, too many give nothing, reading fails or the user cancels. The
 * last depth and the GLL permission outlive a call in the protocol object.
 */
#include "gps/ProtocoloTerminal.hpp"

#include <cstring>
#include <string>

#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Reloj.hpp"

namespace {

const char kNoNmea[] = "Error: Receiving no-nmea bytes. Perhaps the GPS is using an other protocol.";

void Registra(const char* texto, bool hora) {
  if (TRegistra* log = Log_Global()) (*log)(texto, hora);
}

// The receive buffers are byte runs (a receiver may send NULs) held as a
// DString and a count.
std::string Bytes(const DString& buffer, int num) {
  return num > 0 ? std::string(buffer.c_str(), size_t(num)) : std::string();
}

void Pon_Bytes(DString& buffer, int& num, const std::string& bytes) {
  char* p = buffer.pchar(int(bytes.size()) + 1);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  p[bytes.size()] = 0;
  num = int(bytes.size());
}

void Pon_Texto(DString& texto, const std::string& bytes) {
  int n = 0;
  Pon_Bytes(texto, n, bytes);
}

// Reads up to `max` bytes within `ms` [ms]; appends them. Answers the count.
int Recibe(TRscombase& canal, int ms, int max, bool lanza, std::string& destino) {
  DString tmp;
  const int n = canal.Recibe_Bytes(ms, tmp, max, lanza);
  if (n > 0) destino.append(tmp.c_str(), size_t(n));
  return n < 0 ? 0 : n;
}

// The operations that connect without waiting for bytes: the sending ones,
// and the communication test (26), which asks the version itself.
bool Conecta_Sin_Esperar(int operacion) {
  return operacion == 1 || operacion == 3 || operacion == 6 || operacion == 15 || operacion == 26;
}

bool Sentencia_Posicion_Elegida(const DString& comanda, const char* nombre) {
  return comanda.is_null() || comanda == nombre;
}

}  // namespace

TProtocolo_Terminal::TProtocolo_Terminal(const char* largo, char inicio, int tiempo_lectura, const char* corto)
    : TProtocolo(largo, corto), Tiempo_Lectura(tiempo_lectura), Caracter_Inicio(inicio) {}

// --- waiting for a talking device ---

bool TProtocolo_Terminal::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString&, std::atomic<bool>* cancela, int&,
                                   int operacion, DString&, DString&, DString&, bool espera, TErrorPr& error) {
  // `paso` marks how far a pass got: the catch-all below logs it, and a failure at 3, the read
  // itself, gets its own message.
  int paso = 1;
  auto cancelado = [cancela] { return Esta_Cancelado(cancela); };
  try {
    puerto.buffer_recepcion = "";
    paso = 2;
    puerto.num_recibidos = 0;
    if (Conecta_Sin_Esperar(operacion)) return true;
    Registra("TerminalProtocol: Waiting for bytes", false);
    int esperado = 0;
    do {
      paso = 1;
      puerto.buffer_recepcion = "";
      paso = 2;
      puerto.num_recibidos = 0;
      puerto.Escape_Com(5);
      paso = 3;
      std::string bytes;
      const int n = Recibe(puerto, 300, puerto.tam_cola_entrada, true, bytes);
      paso = 4;
      if (config_global.Log_NMEA) Registra(n > 0 ? bytes.c_str() : "No bytes received!", false);
      paso = 5;
      if (n == 0) {
        // Only empty reads add up, 300 ms each. The totals 1200, 1500 and 1800 fall inside the
        // window, so the 4th, 5th and 6th empty read reset the waiting state and post the message;
        // later ones do not.
        esperado += 300;
        if (esperado > 1000 && esperado < 2000 && puerto.Estado_Espera) {
          *puerto.Estado_Espera = 0;
          sink.Envia(WM_POSTIEMPOREAL, 4, 0);
        }
      }
      if (Caracter_Inicio != 0 && n > 0) {
        const size_t inicio = bytes.find(Caracter_Inicio);
        if (inicio != std::string::npos) {
          bytes.erase(0, inicio);
        } else if (n < 100) {
          // A short run without the start character is dropped as noise; the count stays 0, which
          // keeps a waiting loop going.
          bytes.clear();
        } else {
          error = TErrorPr(ERROR_PR_FINAL, kNoNmea, bytes.c_str());
        }
      }
      Pon_Bytes(puerto.buffer_recepcion, puerto.num_recibidos, bytes);
    } while (puerto.num_recibidos == 0 && !cancelado() && espera);
    // A cancel wins over bytes that came in the same pass. Without `espera` the loop runs once,
    // and silence too counts as connected.
    if (!cancelado()) {
      Registra("Terminal Protocol: Bytes received!", false);
      return true;
    }
    error = TErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
    return false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString texto;
    texto << "Undeferror en TProtocolo_Terminal::ConectaP, tr=" << paso;
    Registra(texto.c_str(), false);
    if (paso == 3) texto = Idioma_Comm[64];
    error = TErrorPr(ERROR_PR_FINAL, texto.c_str(), "");
    return false;
  }
}

// --- readers ---

int TProtocolo_Terminal::Lee_Linea(TPuertoCom& puerto, DString& linea, bool espera, int& diagnostico,
                                   TErrorPr& error) {
  return Lee_Linea_Canal(puerto, puerto.buffer_recepcion, puerto.num_recibidos, linea, espera, diagnostico,
                         error);
}

// Takes any channel with its own buffer and count, so the main port and the auxiliary input share
// it. A line found always answers at least 1, hence the callers' test for less than 1.
int TProtocolo_Terminal::Lee_Linea_Canal(TRscombase& canal, DString& buffer, int& num, DString& linea,
                                         bool espera, int& diagnostico, TErrorPr& error) {
  std::string bytes = Bytes(buffer, num);
  diagnostico = 0;
  int gastado = 0;
  const int limite = config_global.Comm_NNEA_Timeout;
  // Without waiting, at most one read of 1 ms is made, so polling the auxiliary input hardly
  // delays the main one.
  const int plazo = espera ? 100 : 1;
  // The end character counts from the second byte on: a line is never
  // the end character alone.
  auto completa = [&] {
    return bytes.find(char(Caracter_Fin), 1) != std::string::npos && bytes.find('$') != std::string::npos;
  };
  while (!completa() && gastado < limite) {
    const uint32_t t0 = kt_platform::Milisegundos_Tick();
    const int n = Recibe(canal, plazo, 100, false, bytes);
    const int pasado = int(kt_platform::Milisegundos_Tick() - t0);
    diagnostico += pasado + 10000 * (canal.num_lecturas > 1 ? canal.num_lecturas - 1 : 0);
    gastado += pasado > plazo ? pasado : plazo;
    // While fewer than 100 bytes are held, new bytes restart the time-out, so a slow sentence is
    // not cut off. From 100 on the time keeps running, which ends the wait on a stream that never
    // forms a line.
    if (espera && n > 0 && bytes.size() < 100) gastado = 0;
    if (!espera) break;
  }
  const size_t fin = bytes.find(char(Caracter_Fin), 1);
  if (fin == std::string::npos) {
    if (!espera) {
      Pon_Bytes(buffer, num, bytes);
      return -1;
    }
    // Each failed wait leaves one "@" in the buffer. On a port that stays silent, starting from an
    // empty buffer that nobody clears, the first 100 errors are retryable and the next, with 101
    // bytes held, is final.
    bytes += '@';
    Pon_Bytes(buffer, num, bytes);
    if (bytes.size() <= 100) {
      const char texto[] = " Error receiving NMEA, no message received! ";
      Registra(texto, true);
      error = TErrorPr(ERROR_PR_REINTENTABLE, texto, "");
    } else {
      Registra(kNoNmea, true);
      Registra(bytes.c_str(), true);
      error = TErrorPr(ERROR_PR_FINAL, kNoNmea, bytes.c_str());
    }
    return -1;
  }
  // A receiver may glue sentences onto one line: each "$" after the first
  // starts the next line, left in the buffer for the next read.
  const size_t dolar = bytes.find('$');
  const size_t otro = dolar < fin ? bytes.find('$', dolar + 1) : std::string::npos;
  // For "$GPGGA,1$GPRMC,2" and LF, `otro` is 8: the line is "$GPGGA,1", the answer 8, and the
  // second sentence stays buffered with its LF.
  const size_t corte = otro < fin ? otro : fin + 1;
  // A receiver that mixes a binary protocol with NMEA on one port (u-blox)
  // can put a NUL before the "$": the line is a text that ends at its first
  // NUL, so those bytes are left out of it and the sentence starts it.
  const size_t inicio = dolar < corte && std::memchr(bytes.data(), 0, dolar) ? dolar : 0;
  Pon_Texto(linea, bytes.substr(inicio, corte - inicio));
  Pon_Bytes(buffer, num, bytes.substr(corte));
  return int(otro < fin ? otro : fin) - int(inicio);
}

// A piece already complete in the buffer is cut off without touching the channel or the counters:
// "AB", LF, "CD" gives "AB", answers 2 and keeps "CD". Unlike in the line reader, a leading end
// character counts and gives an empty piece.
int TProtocolo_Terminal::Lee_Trozo(TPuertoCom& puerto, DString& texto, bool falla, int max_vacias,
                                   int max_bytes) {
  std::string bytes = Bytes(puerto.buffer_recepcion, puerto.num_recibidos);
  size_t fin = bytes.find(char(Caracter_Fin));
  if (fin == std::string::npos) {
    const int max = max_bytes > 0 ? max_bytes : 1000;
    int vacias = 0;
    int n;
    std::string llegados;
    do {
      n = Recibe(puerto, Tiempo_Lectura, max, true, llegados);
      // Fewer than 100 bytes may be the start of a message still arriving, so one more read
      // collects what follows.
      if (n > 0 && n < 100) Recibe(puerto, Tiempo_Lectura, max, true, llegados);
      if (n == 0) ++vacias;
    } while (n == 0 && vacias < max_vacias);
    // The throw comes before the buffer is rewritten, so a half piece stays there for the next
    // call. Without `falla` that half piece is returned and the buffer emptied.
    if (n == 0 && falla)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], " Se han dejado de recibir paquetes");
    ++Lecturas;
    bytes += llegados;
    fin = bytes.find(char(Caracter_Fin));
    if (fin != std::string::npos) ++Lineas;
  }
  // A piece without end character is kept whole.
  const size_t corte = fin == std::string::npos ? bytes.size() : fin;
  const size_t resto = fin == std::string::npos ? bytes.size() : fin + 1;
  Pon_Texto(texto, bytes.substr(0, corte));
  Pon_Bytes(puerto.buffer_recepcion, puerto.num_recibidos, bytes.substr(resto));
  return int(corte);
}

int TProtocolo_Terminal::Lee_Sentencia(TPuertoCom& puerto, DString& texto, bool reintenta, bool falla,
                                       int max_vacias) {
  int r = Lee_Trozo(puerto, texto, falla, max_vacias, 1000);
  if (texto.strchr('$') < 0 && reintenta) r = Lee_Trozo(puerto, texto, falla, max_vacias, 1000);
  if (config_global.Comm_Register_All) Registra(texto.c_str(), false);
  return r;
}

// --- real-time fixes ---

void TProtocolo_Terminal::Sustituye_Profundidad(TDatosGPSActual& dato) {
  // Read once, because another port's thread may store a new depth between the test and the two
  // assignments. A depth of 0 counts; a negative one leaves the altitude alone.
  const double profundidad = Profundidad;
  if (profundidad < 0) return;
  dato.Punto.altura = float(profundidad);
  dato.Profundidad = profundidad;
}

// A sentence that completes the record returns true. A chosen GGA or RMC, or a "D", that its
// reader refuses returns false uncounted, so such refusals alone never lead to the position error.
// Other sentences that complete nothing are counted, after filling whatever fields they carry.
bool TProtocolo_Terminal::Procesa_Frase_NMEA(const char* linea, TDatosGPSActual& d, int& contador,
                                             DString& anterior, const TConfigPuerto& registro,
                                             TErrorPr& error) {
  TMensajeNMEA m;
  if (!m.Lee_Mensaje_NMEA(linea, error)) {
    // An unreadable line counts as a sentence without position, so that a
    // device sending only such lines ends in the position error.
    ++contador;
    return false;
  }
  if (config_global.Log_NMEA) {
    Registra(linea, true);
    if (!m.Checksum_Correcto) Registra("ChecksumError!", false);
  }
  if (!m.Checksum_Correcto && config_global.Use_Checksum_NMEA) {
    // Counted: a receiver whose every sentence fails the check must end in
    // the position error, not read forever.
    ++contador;
    return false;
  }
  const DString comanda = config_global.Comanda_NMEA_MovingMap.Copia();
  const DString& id = m.Identificador;
  if ((id == "GGA" || id == "RMC") && Sentencia_Posicion_Elegida(comanda, id.c_str())) {
    const bool ok = id == "GGA" ? Lee_GGA(m, d, registro) : Lee_RMC(m, d, registro);
    if (ok) {
      Sustituye_Profundidad(d);
      // Once GGA or RMC has given a position, GLL sentences merely count as giving nothing, until
      // the position error allows them again.
      Permite_GLL = false;
      d.Estado = ESTADO_GPS_DATOS;
    }
    return ok;
  }
  if (id == "GLL" && Permite_GLL && Sentencia_Posicion_Elegida(comanda, "GLL")) {
    Lee_GLL(m, d, registro);
    Sustituye_Profundidad(d);
    d.Estado = ESTADO_GPS_DATOS;
    return true;
  }
  if (id == "GGAM") {
    Lee_GGAM(m, d, registro);
    Sustituye_Profundidad(d);
    Permite_GLL = false;
    d.Estado = ESTADO_GPS_DATOS;
    return true;
  }
  if (id == "VTG") {
    Lee_VTG(m, d, registro);
  } else if (id == "VWR") {
    d.Hay_Viento_Rel = Lee_VWR(m, d, registro);
  } else if (id == "VWT") {
    d.Hay_Viento = Lee_VWT(m, d, registro);
  } else if (id == "MTW") {
    d.Hay_Temperatura_Agua = Lee_MTW(m, d, registro);
  } else if (id == "VHW") {
    d.Hay_Velocidad_Agua = Lee_VHW(m, d, registro);
  }
  if (id == "DBT") {
    if (Lee_DBT(m, d, registro)) {
      Profundidad = d.Profundidad;
      d.Hay_Profundidad = true;
    }
  } else if (id == "HDT") {
    d.Hay_Rumbo_Proa = Lee_HDT(m, d, registro);
  } else if (id == "WPL" && Admite_WPL) {
    Lee_WPL(m, d, registro);
    d.Estado = ESTADO_GPS_DATOS;
    return true;
  } else if (id == "GSV") {
    if (anterior != "GSV") d.Sentencias_GSV = "";
    d.Sentencias_GSV << "$" << m.Texto;
    // After more than ten counted sentences, a GSV hands the record over marked as having no valid
    // position, so the satellite data get through even while there is no fix.
    if (contador > 10) {
      d.Estado = ESTADO_GPS_DATOS;
      d.Posicion_Valida = false;
      return true;
    }
  } else if (id == "GSA") {
    d.Sentencia_GSA = "$";
    d.Sentencia_GSA << m.Texto;
  } else if (id == "D") {
    const bool ok = Lee_D(m, d, registro);
    if (ok) d.Estado = ESTADO_GPS_DATOS;
    return ok;
  } else if (id == "d" || id == "VABD") {
    if (id == "d" ? Lee_d(m, d, registro) : Lee_VABD(m, d, registro)) {
      d.Estado = ESTADO_GPS_DATOS;
      return true;
    }
  }
  ++contador;
  anterior = id;
  return false;
}

bool TProtocolo_Terminal::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto,
                                                TMonitorProc* monitor, bool, TErrorPr& error, TEventoGPS*) {
  TDatosGPSActual& d = datos.Ultimo();
  d.Protocolo = nombre_corto;
  int contador = 0;
  DString anterior;
  for (;;) {
    DString linea;
    int diagnostico = 0;
    if (Lee_Linea(puerto, linea, true, diagnostico, error) < 1) return false;
    d.Diagnostico_Lectura = diagnostico;
    const bool completo = Procesa_Frase_NMEA(linea.c_str(), d, contador, anterior, puerto.Config, error);
    // The auxiliary sentence may fill fields and shares the counter, but its answer is ignored:
    // only a main line completes the record. Its separate error object keeps a silent auxiliary
    // input from overwriting the caller's error.
    if (puerto.Aux_Entrada) {
      TErrorPr error_aux;
      DString linea_aux;
      int diagnostico_aux = 0;
      if (Lee_Linea_Canal(*puerto.Aux_Entrada, puerto.buffer_aux_entrada, puerto.num_aux_entrada, linea_aux,
                          false, diagnostico_aux, error_aux) >= 1)
        Procesa_Frase_NMEA(linea_aux.c_str(), d, contador, anterior, puerto.Config, error_aux);
    }
    if (puerto.Aux_Salida) puerto.Aux_Salida->Envia_Bytes(linea.c_str(), -1);
    if (completo) return true;
    const bool cancelado = monitor && monitor->HayStop();
    // Tested after the completion return, so a stop does not discard a finished record. With a
    // limit of 20, the call fails once 20 sentences are counted.
    if (contador >= int(config_global.Num_Mensajes_NMEA_Error) || cancelado) {
      if (!cancelado) {
        // The sentences that shut GLL out have stopped giving positions, so the next call may use
        // it. A cancel leaves this flag alone.
        Permite_GLL = true;
        d.Estado = ESTADO_GPS_SIN_DATOS;
        error = TErrorPr(ERROR_PR_REINTENTABLE, "No se reciben mensajes NMEA de posicion", "");
      } else {
        error = TErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[8], "");
      }
      return false;
    }
  }
}
