/*
 * Drives a Garmin receiver over a serial port: identifies it, moves waypoints, routes, tracks and
 * laps, sets its clock, switches it off and reads its position. Pregunta_Version comes first,
 * because it fills Caps, from which the transfers take their packet identifiers and record types.
 * A download sends a command and then answers the packets one by one until the end-of-transfer
 * packet or a record count below 1; an upload announces a count, sends the records and closes with
 * the end packet. Real-time reading keeps one more piece of state, PVT_Iniciado, which a new
 * identification clears. Failures travel as TErrorPr, and cancelling is polled between records.
 */
#include "gps/garmin/ProtocoloGarmin.hpp"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "data/elements/GarminIcon.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/EnlaceGarmin.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/PaqueteGarmin.hpp"
#include "platform/Pausa.hpp"
#include "platform/Reloj.hpp"

namespace {

// Packet identifiers of the serial link (L000/L001) and commands (A010).
enum : uint32_t {
  kPidAck = 6,
  kPidComando = 10,
  kPidFinTransferencia = 12,
  kPidFechaHora = 14,
  kPidPosicion = 17,
  kPidNak = 21,
  kPidRegistros = 27,
  kPidPeticionSerie = 28,
  kPidCabeceraRuta = 29,
  kPidPuntoRutaL001 = 30,
  kPidTrack = 34,
  kPidBalizaL001 = 35,
  kPidSerie = 38,
  kPidPuntoRutaL002 = 39,
  kPidBalizaL002 = 43,
  kPidPVT = 51,
  kPidEnlaceRuta = 98,
  kPidCabeceraTrack = 99,
  kPidSatelites = 114,
  kPidVuelta = 149,
  kPidProductoExt = 248,
  kPidProtocolArray = 253,
  kPidPeticionProducto = 254,
  kPidProducto = 255,
  kPidCabeceraCurso = 1064,
  kPidPuntoCurso = 1065,
};
// Orders carried in data byte 0 of a kPidComando packet; Comando builds it.
enum : uint8_t {
  kCmdPosicion = 2,
  kCmdRutas = 4,
  kCmdFechaHora = 5,
  kCmdTracks = 6,
  kCmdBalizas = 7,
  kCmdApagar = 8,
  kCmdSerie = 14,
  kCmdInicioPVT = 49,
  kCmdVueltas = 117,
};
constexpr int kIdSinSerie = 96;          // a product that is not asked its serial number
constexpr int kIconoMaximo = 20000;      // Garmin symbol numbers above it are not symbols
constexpr int kIconoBaliza = 18;
constexpr int kEsperaPVT = 1500;         // [ms]
// Serves two limits in Lee_PVT: the failed rounds tolerated, the fifth ending the read, and the
// satellite packets accepted free of charge, later ones counting as failures.
constexpr int kFallosPVT = 4;
constexpr double kJuliosCaloria = 1000.0 * 4.186;

// "Comunicaciones" lines.
constexpr int kLineaErrorComm = 1;
constexpr int kLineaCancelado = 8;
constexpr int kLineaEco = 19;
constexpr int kLineaEsperando = 20;

// Without a global log the text is dropped.
void Registra(const char* texto) {
  if (TRegistra* log = Log_Global()) (*log)(texto, false);
}

// Cancelling carries ERROR_PR_FINAL, while the protocol errors raised here carry
// ERROR_PR_REINTENTABLE, so a caller can tell a stop from a fault worth retrying.
[[noreturn]] void Lanza_Cancelado() { Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[kLineaCancelado], ""); }

void Comprueba_Cancelado(const std::atomic<bool>* cancela) {
  if (Esta_Cancelado(cancela)) Lanza_Cancelado();
}

// The Xfer_Cmplt that ends every upload (it names the track transfer
// whatever was sent; receivers do not read it).
TPaqueteRx Fin_Transferencia() { return Crea_Paquete(kPidFinTransferencia, 2, kCmdTracks, 0); }

TPaqueteRx Comando(uint8_t orden) { return Crea_Paquete(kPidComando, 2, orden, 0); }
// The acknowledged Pid goes into the data low byte first: 255 gives 0xFF, 0x00 and 1064 (0x0428)
// would give 0x28, 0x04.
TPaqueteRx Ack_De(uint32_t pid) { return Crea_Paquete(kPidAck, 2, uint8_t(pid & 0xFF), uint8_t((pid >> 8) & 0xFF)); }

// Acknowledges a packet without waiting for anything.
void Reconoce(TRscombase& puerto, uint32_t pid) { Envia_Paquete(puerto, Ack_De(pid), true); }

// A packet read at fixed offsets must hold them.
void Comprueba_Longitud(const TPaqueteRx& p, int n) {
  if (p.length < n)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Paquete corto",
                  Describe_Paquete(p).c_str());
}

// These readers index the data without testing its length, so Comprueba_Longitud has to run first.
// The sign matters: bytes 0xFF, 0xFF are -1 here and 65535 in Lee_U16.
int16_t Lee_S16(const TPaqueteRx& p, int at) { return int16_t(p.data[at] | (p.data[at + 1] << 8)); }
uint16_t Lee_U16(const TPaqueteRx& p, int at) { return uint16_t(p.data[at] | (p.data[at + 1] << 8)); }
uint32_t Lee_U32(const TPaqueteRx& p, int at) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return uint32_t(p.data[at]) | (uint32_t(p.data[at + 1]) << 8) | (uint32_t(p.data[at + 2]) << 16) |
         (uint32_t(p.data[at + 3]) << 24);
}

// The NUL-terminated string at `pos` (ending at the data's end without its
// NUL); `pos` moves past it.
DString Cadena(const TPaqueteRx& p, int& pos) {
  DString s;
  const int inicio = pos;
  while (pos < p.length && p.data[pos] != 0) ++pos;
  // The length is passed explicitly because the data need not end in a NUL. With the bytes "AB",
  // NUL, "C", the first call gives "AB" and leaves pos at 3, the second gives "C" and leaves it at
  // 4, the end.
  if (pos > inicio) s = std::string(reinterpret_cast<const char*>(p.data + inicio), size_t(pos - inicio)).c_str();
  // Even an empty string consumes its NUL, so repeated calls move on; at the end of the data there
  // is nothing to skip.
  if (pos < p.length) ++pos;
  return s;
}

TEstructuraGarmin Registro_De(int32_t tipo, const TPaqueteRx& p) { return TEstructuraGarmin(tipo, p.data, p.length); }

// The Garmin symbol number a waypoint's icon stands for.
int Numero_Icono(const TBaliza& b) {
  // Icon names of this form carry the symbol number themselves: "_garminID8300" gives 8300. Other
  // names are looked up. The sizeof - 1 leaves the NUL out of the comparison.
  static const char kPrefijo[] = "_garminID";
  const char* icono = b.icono.c_str();
  if (std::strncmp(icono, kPrefijo, sizeof kPrefijo - 1) == 0) return std::atoi(icono + sizeof kPrefijo - 1);
  return Numero_Icono_Garmin(icono);
}

// Reads a waypoint record; numbers that are no symbol become "Waypoint".
void Lee_Registro_Baliza(int32_t tipo, const TPaqueteRx& p, TBaliza& b) {
  Garmin_a_Baliza(Registro_De(tipo, p), b);
  // The test reads the icon name that the conversion has just stored, so it must come second;
  // 20000 is still accepted, 20001 is replaced.
  if (Numero_Icono(b) > kIconoMaximo) b.icono = Nombre_Icono_Garmin(kIconoBaliza);
}

void Total(TEventoGPS& sink, int n) { sink.Envia(WM_GPS_TOTAL, uintptr_t(n), 0); }
void Progreso(TEventoGPS& sink, int flags, intptr_t cuenta) { sink.Envia(WM_GPS_PROGRESO, uintptr_t(flags), cuenta); }

// The mode question handed to the transfer dialog's thread.
struct TPreguntaModo {
  TVolGPS* track = nullptr;
  DString nombre;
  // Stays 0 until the dialog has answered, and Modo_Envio_Track takes 0 as a refusal.
  int respuesta = 0;
};

void Pregunta_Modo(void* argumento, void*, int) {
  auto* p = static_cast<TPreguntaModo*>(argumento);
  p->respuesta = Ejecuta_Dlg_Modo_Log(p->track, p->nombre);
}

// 1990-01-01 00:00:00 UTC: points of a downloaded track before it carry
// no real time.
const TTempsUTC& Inicio_Tiempos_Validos() {
  static const TTempsUTC t(1990, 1, 1, 0, 0, 0);
  return t;
}

}  // namespace

int Lee_Cuenta_Registros(const TPaqueteRx& p) {
  Comprueba_Longitud(p, 2);
  // Signed, so a count of zero and a negative one both fall under the callers' n < 1 test, which
  // ends the transfer.
  return Lee_S16(p, 0);
}

void Lee_Datos_Producto(const TPaqueteRx& p, int& id, DString& identidad, DString& extra) {
  Comprueba_Longitud(p, 4);
  id = Lee_S16(p, 0);
  // The strings start after the 16-bit id and two bytes that are not used here.
  int pos = 4;
  const DString descripcion = Cadena(p, pos);
  identidad = "id=";
  identidad << id << "  " << descripcion;
  while (pos < p.length) {
    const DString s = Cadena(p, pos);
    // An empty string ends the list, even when bytes follow it. The strings are appended to extra,
    // so what the caller already had there stays.
    if (s.is_null()) break;
    extra << s << "\r\n";
  }
}

DString Lee_Numero_Serie(const TPaqueteRx& p) {
  Comprueba_Longitud(p, 4);
  DString serie;
  serie << static_cast<unsigned int>(Lee_U32(p, 0));
  return serie;
}

void Lee_Vuelta(const TPaqueteRx& p, TTempsUTC& inicio, int& calorias) {
  // The last field read is the 16-bit value at offset 36, hence 38 bytes.
  Comprueba_Longitud(p, 38);
  Tiempo_Garmin_a_Temps(Lee_U32(p, 4), inicio);
  calorias = Lee_U16(p, 36);
}

TProtocoloGarmin::TProtocoloGarmin() : TProtocolo("Garmin", "GAR") { Caps.Inicializa(); }

// --- identification ---

void TProtocoloGarmin::Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero,
                                        std::atomic<bool>* cancela, bool salta, DString& t2, DString&, DString& t4, int) {
  // A receiver identified anew has to be asked for its real-time stream again; clearing the flag
  // makes the next Lee_PVT do so.
  PVT_Iniciado = false;
  identidad.Vacia();
  const TPaqueteRx peticion = Crea_Paquete(kPidPeticionProducto, 1, 0x20);
  // Receptions are compared with whole packets, Pid and data, so an acknowledgement of some other
  // packet does not pass for this one.
  const TPaqueteRx aceptada = Ack_De(kPidPeticionProducto);
  int fallos = 0;
  // With salta set, the request is repeated until the receiver answers, a final error arises or
  // the user cancels; without it, the first failure goes to the caller. A packet that is neither
  // the echo nor the expected acknowledgement just causes another request and is not counted as a
  // failure.
  for (;;) {
    Comprueba_Cancelado(cancela);
    if (salta && fallos > 3) Envia_Texto(sink, WM_GPS_ESTADO_TIEMPO_REAL, Idioma_Comm[kLineaEsperando]);
    try {
      Envia_Paquete(puerto, peticion, true);
      TPaqueteRx r;
      Recibe_Paquete_o_Lanza(puerto, r, 0);
      // Getting the request itself back means the line echoes what is sent and no receiver has
      // answered.
      if (r == peticion)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaEco], Describe_Paquete(r).c_str());
      if (r == aceptada) break;
    } catch (const TErrorPr& e) {
      if (!salta) throw;
      if (puerto.Estado_Espera) {
        *puerto.Estado_Espera = 0;
        sink.Envia(WM_POSTIEMPOREAL, 4, 0);
      }
      // Marca is looked at before the code, so a marked error restarts the count even when its
      // code is final. The count only decides when the waiting text appears, from the fourth
      // failure on.
      if (e.Marca) fallos = 0;
      else if (e.Codigo == ERROR_PR_FINAL) throw;
      else ++fallos;
    }
  }
  puerto.Pausa(200);
  TPaqueteRx producto;
  // Packets with Pid 2 may precede the product data; they are passed over.
  do {
    Recibe_Paquete_o_Lanza(puerto, producto, 0);
  } while (producto.Pid == 2);
  if (producto.Pid != kPidProducto)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Error en el Pid_Product_Data",
                  Describe_Paquete(producto).c_str());
  int id = 0;
  Lee_Datos_Producto(producto, id, identidad, t4);
  entero = id;
  Id_Producto = id;
  // This puts the defaults into Caps before the protocol array is tried, so they are in place if
  // the array never comes. Left until later, it would wipe out what the device declared.
  Busca_Modelo_Protocolo(Modelos_Garmin(), id, Caps);
  // Acknowledged only after the packet has been parsed: a short one throws before this point and
  // gets no acknowledgement.
  Reconoce(puerto, kPidProducto);
  puerto.Pausa(200);
  try {
    TPaqueteRx p;
    Recibe_Paquete_o_Lanza(puerto, p, 0);
    // The extended product packet is optional. When it comes, its first string joins the extra
    // text and the next packet is read in its place.
    if (p.Pid == kPidProductoExt) {
      int inicio = 0;
      t4 << Cadena(p, inicio) << "\r\n";
      Recibe_Paquete_o_Lanza(puerto, p, 0);
    }
    // One further packet before the array is tolerated. If the next is not the array either,
    // Lee_Protocol_Array throws without touching Caps and the catch below takes over.
    if (p.Pid != kPidProtocolArray) Recibe_Paquete_o_Lanza(puerto, p, 0);
    Lee_Protocol_Array(*this, p, t4);
  } catch (...) {
    // Leaving here also skips the serial number, so t2 keeps what the caller put in it.
    return;  // the identity stands; the defaults serve the transfers
  }
  if (id != kIdSinSerie) Pide_Numero_Serie(puerto, t2);
}

void TProtocoloGarmin::Pide_Numero_Serie(TPuertoCom& puerto, DString& serie) {
  // The serial number is a courtesy: any failure in here ends as "NA" and never reaches the
  // caller, so it cannot undo an identification that has succeeded.
  try {
    Envia_Con_ACK(puerto, Crea_Paquete(kPidPeticionSerie, 2, 0, 0), false);
    Envia_Con_ACK(puerto, Comando(kCmdSerie), false);
    TPaqueteRx p;
    Recibe_Paquete_o_Lanza(puerto, p, 0);
    if (p.Pid != kPidSerie)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Error en la recepción del número de serie",
                    Describe_Paquete(p).c_str());
    serie = Lee_Numero_Serie(p);
    Reconoce(puerto, kPidSerie);
  } catch (...) {
    puerto.Pausa(100);
    serie = "NA";
  }
}

// --- waypoints ---

void TProtocoloGarmin::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Envia_Con_ACK(puerto, Comando(kCmdBalizas), true);
  bool fin = false;
  while (!fin) {
    // Polled before the allocation, so cancelling leaves no waypoint to release.
    Comprueba_Cancelado(cancela);
    auto* b = new (std::nothrow) TBaliza();
    Verifica_Ptr(b);
    // Says who releases b: once filled it is handed to balizas, otherwise it is deleted here, also
    // when the read throws.
    bool leida = false;
    try {
      leida = Lee_Baliza(sink, puerto, *b, fin);
    } catch (...) {
      delete b;
      throw;
    }
    if (leida) balizas.Anyade(*b, -1, true);
    else delete b;
    Progreso(sink, 2, -1);
  }
}

// Answers true only when baliza was filled. The record count is consumed in the same call as the
// first waypoint, and fin is set by a count below 1 or by the end packet, both with a false
// answer.
bool TProtocoloGarmin::Lee_Baliza(TEventoGPS& sink, TPuertoCom& puerto, TBaliza& baliza, bool& fin) {
  TPaqueteRx p;
  Recibe_Paquete_o_Lanza(puerto, p, 0);
  if (p.Pid == kPidRegistros) {
    const int n = Lee_Cuenta_Registros(p);
    Total(sink, n);
    if (n < 1) {
      fin = true;
      return false;
    }
    Reconoce(puerto, kPidRegistros);
    Recibe_Paquete_o_Lanza(puerto, p, 0);
  }
  if (p.Pid == kPidFinTransferencia) {
    fin = true;
    return false;
  }
  if (p.Pid == kPidNak)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[67], Describe_Paquete(p).c_str());
  // The L001 waypoint Pid is accepted whatever the link protocol, the L002 one only when the
  // device declared L002.
  if (p.Pid != kPidBalizaL001 && !(Caps.protocolo_enlace == 2 && p.Pid == kPidBalizaL002))
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Error en un paquete, Bajar Balizas",
                  Describe_Paquete(p).c_str());
  // Converted before it is acknowledged, so a record that cannot be read throws without having
  // been confirmed to the device.
  Lee_Registro_Baliza(Caps.tipo_baliza, p, baliza);
  Reconoce(puerto, p.Pid);
  return true;
}

void TProtocoloGarmin::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  const int16_t n = int16_t(balizas.Numero());
  Total(sink, n);
  // The count travels low byte first: 300 goes out as 0x2C, 0x01.
  Envia_Con_ACK(puerto, Crea_Paquete(kPidRegistros, 2, uint8_t(n & 0xFF), uint8_t((n >> 8) & 0xFF)), false);
  const int total = balizas.Numero();
  for (int i = 0; i < total; ++i) {
    if (!balizas.Existe(i)) continue;
    Envia_Baliza(puerto, balizas[i], false);
    // A cancel that arrives with the last record already sent is ignored, so the transfer is still
    // closed with its end packet.
    if (Esta_Cancelado(cancela) && i < total - 1) Lanza_Cancelado();
    Progreso(sink, 2, -1);
  }
  Envia_Con_ACK(puerto, Fin_Transferencia(), false);
}

void TProtocoloGarmin::Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza, bool ruta) {
  TEstructuraGarmin r;
  // The type has to be in the record before the conversion, which is given no other indication of
  // the layout to build.
  r.tipo = Caps.tipo_baliza;
  Baliza_a_Garmin(r, baliza);
  uint32_t pid = 0;
  // The record is the same for a waypoint and a route point; only the Pid tells them apart: 35 or
  // 30 under L001, 43 or 39 under L002.
  if (Caps.protocolo_enlace == 1) pid = ruta ? kPidPuntoRutaL001 : kPidBalizaL001;
  else if (Caps.protocolo_enlace == 2) pid = ruta ? kPidPuntoRutaL002 : kPidBalizaL002;
  else
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE,
                  ruta ? "Error en L0XX en Pid_Rte_Wpt_Data()" : "Error en L0XX en Pid_Wpt_Data()", "");
  const TPaqueteRx p(pid, r);
  for (int intento = 1;; ++intento) {
    try {
      Envia_Con_ACK(puerto, p, true);
      return;
    } catch (const TErrorPr&) {
      // The same packet is sent up to five times; the fifth failure goes to the caller.
      if (intento >= 5) throw;
    }
  }
}

// --- routes ---

void TProtocoloGarmin::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Envia_Con_ACK(puerto, Comando(kCmdRutas), true);
  // The route that receives the points. It belongs to rutas once inserted, and is null until the
  // first header arrives.
  TRuta* actual = nullptr;
  // The last Pid other than a NAK, kept so that a NAK can be answered by acknowledging that packet
  // again.
  uint32_t pid_anterior = 0;
  for (;;) {
    TPaqueteRx p;
    TErrorPr error;
    // A NAK comes as a failed reception that holds the packet.
    if (!Recibe_Paquete(puerto, p, error, 0) && p.Pid != kPidNak) Lanza_Error(error);
    uint32_t respuesta = p.Pid;
    bool fin = false;
    switch (p.Pid) {
      case kPidRegistros: {
        const int n = Lee_Cuenta_Registros(p);
        Total(sink, n);
        if (n < 1) return;
        break;
      }
      case kPidNak:
        respuesta = pid_anterior;
        break;
      case kPidCabeceraRuta: {
        auto* r = new (std::nothrow) TRuta();
        Verifica_Ptr(r);
        // Until it is inserted in rutas the route belongs to this method, so a header that cannot
        // be converted must delete it here.
        try {
          DString nombre;
          int32_t numero = r->numero_ruta;
          Garmin_a_Cabecera_Ruta(Registro_De(Caps.tipo_cabecera_ruta, p), nombre, numero);
          r->nombre = TStringNomFitx(nombre.c_str());
          r->numero_ruta = numero;
        } catch (...) {
          delete r;
          throw;
        }
        rutas.Inserta_En_VectorP(r, -1);
        actual = r;
        break;
      }
      case kPidPuntoRutaL001:
      case kPidPuntoRutaL002: {
        // A point before any header: the device's data are wrong, the
        // transfer may be retried.
        if (!actual) Lanza_Error_Vectores_Dispositivo(9);
        auto* b = new (std::nothrow) TBaliza();
        Verifica_Ptr(b);
        try {
          Lee_Registro_Baliza(Caps.tipo_baliza, p, *b);
        } catch (...) {
          delete b;
          throw;
        }
        actual->Anyade(*b, -1, true);
        break;
      }
      case kPidEnlaceRuta:
        break;  // the link records carry nothing kept
      case kPidFinTransferencia:
        fin = true;
        break;
      default:
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Error en Pid al recibir paquete de ruta",
                      Describe_Paquete(p).c_str());
    }
    Progreso(sink, 2, -1);
    // Sent after the packet has been stored, and before fin is tested, so the end packet is
    // acknowledged as well.
    Reconoce(puerto, respuesta);
    if (fin) return;
    // A NAK does not replace the remembered Pid; several in a row therefore all repeat the
    // acknowledgement of the same packet.
    pid_anterior = p.Pid == kPidNak ? pid_anterior : p.Pid;
    Comprueba_Cancelado(cancela);
  }
}

void TProtocoloGarmin::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  const int puntos = ruta.Numero_Balizas();
  // The header counts as a record: a route of 5 points announces 6.
  const int16_t n = int16_t(puntos + 1);
  Total(sink, n);
  Envia_Con_ACK(puerto, Crea_Paquete(kPidRegistros, 2, uint8_t(n & 0xFF), uint8_t((n >> 8) & 0xFF)), false);
  TEstructuraGarmin cabecera;
  cabecera.tipo = Caps.tipo_cabecera_ruta;
  Ruta_a_Cabecera_Garmin(cabecera, ruta.nombre, ruta.numero_ruta);
  Envia_Con_ACK(puerto, TPaqueteRx(kPidCabeceraRuta, cabecera), false);
  Progreso(sink, 2, -1);
  for (int i = 0; i < puntos; ++i) {
    Envia_Baliza(puerto, ruta.Punto(i), true);
    // Under A201 the points are followed by D210 link records; the other route protocols get the
    // points alone.
    if (Caps.protocolo_rutas == 201) {
      TEstructuraGarmin enlace;
      enlace.tipo = 210;
      Rellena_D210(enlace);
      Envia_Con_ACK(puerto, TPaqueteRx(kPidEnlaceRuta, enlace), false);
    }
    Progreso(sink, 2, -1);
    if (Esta_Cancelado(cancela) && i < puntos - 1) Lanza_Cancelado();
  }
  Envia_Con_ACK(puerto, Fin_Transferencia(), false);
}

// --- tracks ---

void TProtocoloGarmin::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                   bool marca, TVectorTracksDisp*) {
  const uint32_t inicio = kt_platform::Milisegundos_Tick();
  Envia_Con_ACK(puerto, Comando(kCmdTracks), true);
  bool completo = false;
  int llamadas = 0;
  // Cancelling only leaves the loop, so the tracks received so far are still completed and
  // recalculated; the error is thrown after that.
  while (!completo && !Esta_Cancelado(cancela)) {
    completo = Lee_Record_Track(sink, tracks, puerto, marca);
    ++llamadas;
    if (llamadas % 5 == 0) Progreso(sink, 3, llamadas);
  }
  for (int i = 0; i < tracks.Numero(); ++i) {
    if (!tracks.Ocupado(i)) continue;
    tracks[i].Completa_Posiciones();
    tracks[i].Recalculate(true);
  }
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
  // it is 512 ms. The first track holds the time of the whole download.
  if (tracks.Numero() > 0 && tracks.Ocupado(0))
    tracks[0].duracion_descarga = int32_t(kt_platform::Milisegundos_Tick() - inicio);
  if (!completo && Esta_Cancelado(cancela)) Lanza_Cancelado();
  // Laps come last because they are matched by time against the points of the finished tracks.
  if (Caps.Soporta_A906()) Descarga_Vueltas(sink, tracks, puerto, cancela);
}

namespace {

// A new track after the list's last one, with its header and no points.
TVolGPS& Nuevo_Track(VectorP<TVolGPS>& tracks) {
  auto nuevo = [] {
    auto* t = new (std::nothrow) TVolGPS(nullptr);
    Verifica_Ptr(t);
    return t;
  };
  // Ultimo() below needs a track to copy from, so an empty list gets a blank one first and holds
  // two when this returns.
  if (tracks.Numero() == 0) tracks.Inserta_En_VectorP(nuevo(), -1);
  TVolGPS* t = nuevo();
  TVolGPS& actual = tracks.Ultimo();
  t->Copia_Puntos(actual, 0, -1);
  {
    TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
    // Only the header of the copied track is wanted; any points that came with it are removed
    // before the list gets the new track.
    t->puntos.Vacia();
  }
  tracks.Inserta_En_VectorP(t, -1);
  // The flag speaks of the track's points and there are none yet; Lee_Record_Track sets it when it
  // stores a point dated before 1990.
  t->tiempos_invalidos = 0;
  return *t;
}

}  // namespace

// Reads until one packet is accepted and answers false, or true when the transfer is over (the end
// packet or a count below 1). Failed receptions, NAKs and unknown packets keep it in the loop.
bool TProtocoloGarmin::Lee_Record_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                        bool marca) {
  const bool rapido = config_global.Comm_Fast_Garmin;
  const TPaqueteRx ack = Ack_De(kPidTrack);
  bool leyendo = false;
  int negativas = 0;
  for (;;) {
    TPaqueteRx p;
    bool respondido = false;
    bool recibido = true;
    DString texto_error;
    try {
      if (rapido) {
        // Transrec is given the acknowledgement along with the reception, so nothing further down
        // may answer again; the flag is set before the call so that this also holds when it
        // throws.
        respondido = true;
        Transrec(puerto, p, ack);
      } else {
        Recibe_Paquete_o_Lanza(puerto, p, 0);
      }
    } catch (const TErrorPr& e) {
      recibido = false;
      texto_error = e.Texto;
    } catch (...) {
      recibido = false;
      texto_error = "Undefined error in TProtocoloGarmin::Lee_Record_Track";
    }
    if (!recibido || p.Pid == kPidNak) {
      if (recibido) texto_error = Idioma_Comm[67];
      // leyendo means that this call has to read once more.
      leyendo = true;
      // The third failure within one call ends the transfer. The count starts afresh with each
      // call, so failures spread over a long track do not add up.
      if (++negativas >= 3)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], texto_error.c_str(),
                      Describe_Paquete(p).c_str());
    } else {
      switch (p.Pid) {
        case kPidCabeceraTrack:
          // Without marca a header starts no new track, and the points that follow go to the last
          // track already in the list.
          if (marca) {
            TVolGPS& t = Nuevo_Track(tracks);
            Garmin_a_Cabecera_Track(Registro_De(Caps.tipo_cabecera_track, p), t);
          }
          leyendo = false;
          break;
        case kPidCabeceraCurso: {
          Comprueba_Longitud(p, 2);
          TVolGPS& t = Nuevo_Track(tracks);
          t.indice_dispositivo = Lee_U16(p, 0);
          leyendo = false;
          break;
        }
        case kPidRegistros: {
          const int n = Lee_Cuenta_Registros(p);
          Total(sink, n);
          if (n < 1) return true;
          leyendo = false;
          break;
        }
        case kPidFinTransferencia:
          return true;
        case kPidTrack:
        case kPidPuntoCurso: {
          // Points are acknowledged before they are converted, so the device can go on to the next
          // one while this one is stored.
          if (!respondido) {
            Envia_Paquete(puerto, ack, true);
            respondido = true;
          }
          // A point needs a track to go to; with an empty list the device's data are out of order.
          if (tracks.Numero() == 0) Lanza_Error_Vectores_Dispositivo(9);
          auto* punto = new (std::nothrow) TPuntVol();
          Verifica_Ptr(punto);
          TVolGPS& t = tracks.Ultimo();
          try {
            Garmin_a_Punto_Track(Registro_De(Caps.tipo_punto_track, p), *punto);
          } catch (...) {
            delete punto;
            throw;
          }
          // Worked out before the insertion, because an accepted point belongs to the track from
          // then on.
          const bool antiguo = punto->tiempo < Inicio_Tiempos_Validos();
          // A point the track refuses stays with this method and is deleted; the packet still
          // counts as received.
          if (t.Anyade_Punto_Bloqueando(punto, false)) {
            if (antiguo) t.tiempos_invalidos = 1;
          } else {
            delete punto;
          }
          leyendo = false;
          break;
        }
        default:
          // An unknown packet gets a NAK in the slow mode and another read, but does not add to
          // negativas.
          leyendo = true;
          break;
      }
    }
    if (!respondido) {
      if (leyendo) {
        // Same data as the acknowledgement, naming the track Pid, under the NAK identifier.
        TPaqueteRx nak = ack;
        nak.Pid = kPidNak;
        Envia_Paquete(puerto, nak, true);
      } else {
        Envia_Paquete(puerto, ack, true);
      }
    }
    if (!leyendo) return false;
  }
}

// The laps of an A906 device. Every packet is acknowledged like those of
// the other downloads: a receiver resends a packet that is not, and the
// laps after the first would never come.
void TProtocoloGarmin::Descarga_Vueltas(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                        std::atomic<bool>* cancela) {
  Envia_Con_ACK(puerto, Comando(kCmdVueltas), true);
  // Cancelling or a failed reception just ends the laps, without an error: the tracks are complete
  // by now and stay usable.
  while (!Esta_Cancelado(cancela)) {
    TPaqueteRx p;
    TErrorPr error;
    if (!Recibe_Paquete(puerto, p, error, 0)) return;
    if (p.Pid == kPidFinTransferencia) return;
    if (p.Pid == kPidRegistros) {
      const int n = Lee_Cuenta_Registros(p);
      Total(sink, n);
      if (n < 1) return;
      Reconoce(puerto, kPidRegistros);
    } else if (p.Pid == kPidVuelta) {
      TTempsUTC inicio;
      int calorias = 0;
      Lee_Vuelta(p, inicio, calorias);
      for (int i = 0; i < tracks.Numero(); ++i) {
        if (!tracks.Ocupado(i)) continue;
        TVolGPS& t = tracks[i];
        const int k = t.Indice_En_Tiempo(inicio, false);
        // Index 0 means that the lap starts with the track, so there is nothing to divide; a
        // negative index means that this track has no point for the lap, and it is left alone.
        if (k > 0) t.Reparte_Tramos(k);
        // The device's figure is taken as kilocalories and stored in joules: 250 adds 250 * 4186 =
        // 1046500.
        if (k >= 0) t.energia_usuario = float(t.energia_usuario + double(calorias) * kJuliosCaloria);
      }
      Reconoce(puerto, kPidVuelta);
    } else {
      Reconoce(puerto, p.Pid);
    }
  }
}

void TProtocoloGarmin::Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  DString nombre;
  // The question comes before the first packet, so refusing it leaves the receiver untouched. One
  // answer serves all the tracks.
  if (Modo_Envio_Track(sink, tracks, nombre) == 0) Lanza_Cancelado();
  for (int k = 0; k < tracks.Numero(); ++k) {
    if (!tracks.Ocupado(k)) continue;
    TVolGPS& track = tracks[k];
    const int n = track.Numero_Puntos();
    const uint16_t registros = uint16_t(n + 1);
    Total(sink, registros);
    Envia_Con_ACK(puerto, Crea_Paquete(kPidRegistros, 2, uint8_t(registros & 0xFF), uint8_t(registros >> 8)),
                  false);
    if (Caps.tipo_cabecera_track >= 0) {
      TEstructuraGarmin r;
      r.tipo = Caps.tipo_cabecera_track;
      // The header carries the chosen name; the track keeps its own (a port
      // thread reads it, under the list's lock, when a station appears).
      Track_a_Cabecera_Garmin(r, track, TStringNomFitx(nombre.c_str()));
      Envia_Con_ACK(puerto, TPaqueteRx(kPidCabeceraTrack, r), false);
    }
    for (int i = 0; i < n; ++i) {
      TPuntVol punto;
      {
        // The lock is held only while the point is copied. Sending it takes a serial exchange, and
        // holding the lock through that would block the other users of the points.
        TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
        if (!track.puntos.Existe(i)) continue;
        punto = track.puntos[i];
      }
      Envia_Punto_Track(puerto, punto);
      if (i % 5 == 0) Progreso(sink, 2, i);
      if (Esta_Cancelado(cancela) && i < n - 1) Lanza_Cancelado();
      kt_platform::Pausa(0);
    }
    kt_platform::Pausa(20);
    // All the points have gone out by now, so a failure of the end packet is only logged and the
    // next track follows.
    try {
      Envia_Con_ACK(puerto, Fin_Transferencia(), false);
    } catch (...) {
      Registra("Error en Envia_Transfer_Complete");
    }
  }
}

void TProtocoloGarmin::Envia_Punto_Track(TPuertoCom& puerto, const TPuntVol& punto) {
  TEstructuraGarmin r;
  r.tipo = Caps.tipo_punto_track;
  Punto_Track_a_Garmin(r, punto);
  const TPaqueteRx p(kPidTrack, r);
  // After ten failures the method returns without an error and the upload goes on with the next
  // point; the log lines, numbered 0 to 9, are the only sign of it.
  for (int intento = 0; intento < 10; ++intento) {
    try {
      Envia_Con_ACK(puerto, p, false);
      return;
    } catch (const TErrorPr&) {
      kt_platform::Pausa(20);
      DString linea("Reintento Envio Punto track ");
      linea << intento;
      Registra(linea.c_str());
    }
  }
}

int TProtocoloGarmin::Modo_Envio_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, DString& nombre) {
  // Without a track header there is nowhere to put a name, so nothing is asked.
  if (Caps.tipo_cabecera_track < 0) return 1;
  // An A1006 device is not asked either, and nombre stays as the caller passed it.
  if (Caps.Soporta_A1006()) return 3;
  TPreguntaModo pregunta;
  pregunta.track = tracks.Numero() > 0 && tracks.Ocupado(0) ? &tracks[0] : nullptr;
  // The question lives on this stack and its answer is read right below, so the call must not
  // return while the dialog can still write to it.
  if (!TPuertoCom::Espera_Dialogo(sink, &Pregunta_Modo, &pregunta)) return 0;
  if (pregunta.respuesta == 0) return 0;
  nombre = pregunta.nombre;
  return 1;
}

// --- clock, power and real time ---

void TProtocoloGarmin::Enviar_Fecha(TPuertoCom& puerto, const TTempsUTC& hora) {
  TEstructuraGarmin r;
  r.tipo = Caps.tipo_fecha;
  Fecha_a_D600(r, hora);
  const TPaqueteRx p(kPidFechaHora, r);
  const TPaqueteRx ack = Ack_De(kPidFechaHora);
  for (int intento = 1;; ++intento) {
    try {
      Envia_Paquete(puerto, p, true);
      TPaqueteRx respuesta;
      Recibe_Paquete_o_Lanza(puerto, respuesta, 0);
      // Any packet other than the exact acknowledgement counts as a failed attempt; the date is
      // sent again, five times at most.
      if (respuesta != ack)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "No hay respuesta al enviar baliza",
                      Describe_Paquete(respuesta).c_str());
      return;
    } catch (const TErrorPr&) {
      if (intento >= 5) throw;
    }
  }
}

// No acknowledgement is awaited from a receiver that is being switched off.
void TProtocoloGarmin::Apagar_GPS(TPuertoCom& puerto) { Envia_Paquete(puerto, Comando(kCmdApagar), true); }

bool TProtocoloGarmin::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor,
                                             bool, TErrorPr& error, TEventoGPS*) {
  TDatosGPSActual& dato = datos.Ultimo();
  // A device that declared an A8xx protocol sends complete fixes by itself; the others are asked
  // for position and time separately below.
  if (Caps.protocolo_pvt >= 800) return Lee_PVT(puerto, dato, monitor, error);
  // Position and time packets say nothing of these values, so -1 marks them as unknown.
  dato.Num_Satelites = -1;
  dato.Velocidad = -1.0;
  dato.Rumbo = -1.0;
  dato.Rumbo_Proa = -1.0;
  Pide_Posicion(puerto, dato.Punto);
  Pide_Fecha_Hora(puerto, dato.Hora);
  // Reached only when both requests succeeded; on this path failures leave as exceptions and error
  // is not filled.
  dato.Posicion_Valida = true;
  return true;
}

void TProtocoloGarmin::Pide_Posicion(TPuertoCom& puerto, TPuntoCoord& punto) {
  Envia_Con_ACK(puerto, Comando(kCmdPosicion), false);
  TPaqueteRx p;
  Recibe_Paquete_o_Lanza(puerto, p, 0);
  if (p.Pid != kPidPosicion)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Error en el Pid, != L001::Pid_Position_Data",
                  Describe_Paquete(p).c_str());
  // Two 8-byte doubles, latitude and longitude.
  Comprueba_Longitud(p, 16);
  double latitud;
  std::memcpy(&latitud, p.data, 8);  // little-endian IEEE double, as the host
  // Written as a negation so that a NaN, for which every comparison is false, is refused together
  // with a latitude of practically 0.
  if (!(std::fabs(latitud) >= 1e-5))
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "Latitud 0!", Describe_Paquete(p).c_str());
  D700_a_Coord(Registro_De(700, p), punto);
  // The D700 record has no altitude.
  punto.altura = 0;
}

void TProtocoloGarmin::Pide_Fecha_Hora(TPuertoCom& puerto, TTempsUTC& hora) {
  Envia_Con_ACK(puerto, Comando(kCmdFechaHora), false);
  TPaqueteRx p;
  Recibe_Paquete_o_Lanza(puerto, p, 0);
  if (p.Pid != kPidFechaHora)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error en el Pid, != Pid_Date_Time_Data", Describe_Paquete(p).c_str());
  D600_a_Fecha(Registro_De(Caps.tipo_fecha, p), hora);
}

void TProtocoloGarmin::Inicia_PVT(TPuertoCom& puerto) {
  Envia_Con_ACK(puerto, Comando(kCmdInicioPVT), false);
  // Set only once the command has been acknowledged; if that throws, the next Lee_PVT tries again.
  PVT_Iniciado = true;
}

bool TProtocoloGarmin::Lee_PVT(TPuertoCom& puerto, TDatosGPSActual& dato, TMonitorProc* monitor, TErrorPr& error) {
  dato.Protocolo = "PVT";
  // Outside the try below: when the first start fails, the exception goes straight to the caller
  // instead of counting as a round.
  if (!PVT_Iniciado) Inicia_PVT(puerto);
  int satelites = 0;
  for (int intentos = 0;;) {
    try {
      TPaqueteRx p;
      Recibe_Paquete_o_Lanza(puerto, p, kEsperaPVT);
      if (p.Pid == kPidPVT) {
        Garmin_a_Datos_Actual(Registro_De(800, p), dato);
        return true;
      }
      // The satellites of an epoch come in their own packet before its fix:
      // kept in the record, and the fix is awaited.
      if (p.Pid == kPidSatelites) {
        Garmin_a_Datos_Actual(Registro_De(kTipoSatelitesGarmin, p), dato);
        // The continue skips the failure count. The limit keeps a receiver that sends satellites
        // but no fix from holding the loop for ever.
        if (++satelites <= kFallosPVT) continue;
      }
      // Caught just below, so an unexpected packet takes the same path as a failed reception.
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error, no se recibe paquete PVT (1)", Describe_Paquete(p).c_str());
    } catch (const TErrorPr& e) {
      // Each failure overwrites the last, so a false answer comes with the most recent one.
      error = e;
    }
    // After the first failure alone the stream is requested again, in case the receiver has
    // stopped sending it.
    if (intentos == 0) {
      try {
        Inicia_PVT(puerto);
      } catch (const TErrorPr&) {
        // the next receptions tell
      }
    }
    // A receiver that stays silent is a failed read, so that the real-time
    // thread's attempts end in the connection error.
    if (++intentos > kFallosPVT) {
      dato.Posicion_Valida = false;
      return false;
    }
    // Looked at only after a failed round, and outside the try, so the cancellation is not taken
    // for one more failure.
    if (monitor && monitor->Lee_Stop()) Lanza_Cancelado();
  }
}

int TProtocoloGarmin::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return 9600; }

void TProtocoloGarmin::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  const int b = 9600;
  // Inserta takes the address of the value, hence the named constant.
  baudios.Inserta(&b);
  defecto = 9600;
}
