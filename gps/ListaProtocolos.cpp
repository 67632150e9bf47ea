/*
 * Builds the protocol catalogue and opens connections to devices through it. Init appends one
 * object per receiver family, and a port record picks one of them by name or by position. ConectaL
 * copies the record, settles protocol and baud rate, opens the port with Conecta_S where the
 * protocol uses one, and lets the protocol's ConectaP identify the device; a search repeats this
 * port by port. Failure comes back either as false or as an exception, so a caller has to handle
 * both. Init has to run before ConectaL, which finds no protocol in an empty catalogue.
 */
#include "gps/ListaProtocolos.hpp"

#include <new>

#include "base/IdiomaDef.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/PuertosSerie.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloAPRS.hpp"
#include "gps/ProtocoloGalileo.hpp"
#include "gps/ProtocoloGlobal.hpp"
#include "gps/ProtocoloGraviter.hpp"
#include "gps/ProtocoloMagellan.hpp"
#include "gps/ProtocoloNMEA.hpp"
#include "gps/ProtocoloSirf.hpp"
#include "gps/ProtocoloTOP.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"
#include "gps/mlr/LoggersMLR.hpp"
#include "gps/mlr/ProtocoloMLR.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"

TListaProtocolos LProtocolos;

const char* const kTextoNoUSB =
    "This protocol does not admit USB connections. Try a serial COM port connection.";

namespace {

// Posts nothing: the sink of a connection made without one.
class TEventoNulo : public TEventoGPS {
 public:
  int Envia(unsigned, uintptr_t, intptr_t) override { return 0; }
  int Envia_Si_No_Pendiente(unsigned, uintptr_t, intptr_t) override { return 0; }
};

// The port records name their protocol to the settings through this.
const char* Nombre_Protocolo(int index) {
  // One buffer per thread: the pointer returned is good until the same thread asks for another
  // name.
  static thread_local DString nombre;
  if (index < 0 || index >= LProtocolos.Numero()) return "";
  nombre = LProtocolos[index].Nombre_Largo();
  return nombre.c_str();
}

// The nothrow allocations in Init give null when memory runs out, which is reported here before
// anything reaches the list. Position -1 appends.
void Inserta(TListaProtocolos& lista, TProtocolo* p) {
  if (!p) Error_Vectores_DG(16);
  lista.Inserta_En_VectorP(p, -1);
}

}  // namespace

TListaProtocolos::TListaProtocolos() : VectorP<TProtocolo>(5, 5, true) {}

TListaProtocolos::~TListaProtocolos() {
  // The settings hold a pointer to a function that reads this catalogue, so it is withdrawn before
  // the entries go.
  Set_Nombre_Protocolo(nullptr);
  Borra_Todo(true);
}

void TListaProtocolos::Init() {
  if (Numero() > 0) return;
  // The order is stored data: a record without a name keeps only the index, and the first six
  // entries match the PROTOCOLO_ constants. An insertion in the middle would make a stored number
  // mean another protocol.
  Inserta(*this, new (std::nothrow) TProtocoloGlobal());
  Inserta(*this, new (std::nothrow) TProtocoloGarmin());
  Inserta(*this, new (std::nothrow) TProtocoloMLR());
  Inserta(*this, new (std::nothrow) TProtocoloMagellan());
  Inserta(*this, new (std::nothrow) TProtocoloNMEA());
  Inserta(*this, new (std::nothrow) TProtocolo_Sirf());
  Inserta(*this, new (std::nothrow) TProtocolo_MuzzyLogger());
  Inserta(*this, new (std::nothrow) TProtocolo_Tracklogger());
  Inserta(*this, new (std::nothrow) TProtocoloTOP());
  Inserta(*this, new (std::nothrow) TProtocoloTOP_Rapido());
  Inserta(*this, new (std::nothrow) TProtocoloAircotec_XC_MXP());
  Inserta(*this, new (std::nothrow) TProtocolo_Log_It());
  Inserta(*this, new (std::nothrow) TProtocolo_Renschler());
  Inserta(*this, new (std::nothrow) TProtocoloGalileo());
  Inserta(*this, new (std::nothrow) TProtocoloFlytech5030());
  Inserta(*this, new (std::nothrow) TProtocoloGraviter());
  Inserta(*this, new (std::nothrow) TProtocolo_APRS());
  Inserta(*this, new (std::nothrow) TProtocolo_MLR_Nmea());
  Inserta(*this, new (std::nothrow) TProtocolo_Kenwood_Nmea());
  Inserta(*this, new (std::nothrow) TProtocolo_VTR());
  broadcast_ = new (std::nothrow) TProtocolo_VTR_Broadcast();
  Inserta(*this, broadcast_);
  Set_Nombre_Protocolo(Nombre_Protocolo);
}

int TListaProtocolos::BuscaNom(const char* nombre) const {
  if (!nombre) return -1;
  for (int i = 0; i < Numero(); ++i)
    if (Dstrcmpi(const_cast<TProtocolo&>((*this)[i]).Nombre_Largo().c_str(), nombre) == 0) return i;
  return -1;
}

TProtocolo* TListaProtocolos::Protocolo_Puerto(int num_registro) {
  int indice = 0;
  TConfigPuerto registro(config_global);
  if (config_global.Puertos.Copia(num_registro, registro))
    indice = registro.nombre_protocolo.is_null() ? registro.protocolo : BuscaNom(registro.nombre_protocolo.c_str());
  // A name that matches nothing gives -1 and ends at entry 0; the record's number is not consulted
  // then, even if it is valid.
  if (indice < 0 || indice >= Numero()) indice = 0;
  if (Numero() == 0) return nullptr;
  return &(*this)[indice];
}

bool TListaProtocolos::Conecta_S(int baudios, int puerto, TPuertoCom& com, int baudios_config, TErrorPr& error,
                                 const TConfigPuerto& registro) {
  // Ports count from 0 here and from 1 in the text: port 2 is shown as COM3.
  auto mensaje = [puerto](const char* motivo) {
    DString texto;
    texto.Dsprintf(Texto_Formato(Idioma_Comm, 5, "d", "Cannot open the port COM%d"), puerto + 1);
    if (motivo && *motivo) texto << " (" << motivo << ")";
    return texto;
  };
  DString motivo;
  try {
    if (com.Abre(baudios, puerto, baudios_config, motivo, registro)) return true;
  } catch (const TErrorPr& e) {
    const DString texto = mensaje(e.Texto.c_str());
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), e.Detalle.c_str());
  }
  const DString texto = mensaje(motivo.c_str());
  error = TErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), "");
  return false;
}

bool TListaProtocolos::ConectaL(TEventoGPS* sink, DString& identidad, std::atomic<bool>* cancela, int& entero, int operacion,
                                int num_registro, TPuertoCom& com, bool identifica, DString& id2, DString& id3,
                                DString& id4, TErrorPr& error) {
  TEventoNulo nulo;
  TEventoGPS& destino = sink ? *sink : nulo;
  TConfigPuerto registro(config_global);
  config_global.Puertos.Copia(num_registro, registro);
  TProtocolo* p = Protocolo_Puerto(num_registro);
  if (!p) Error_Vectores_DG(7);
  int puerto = registro.puerto;
  int baudios = p->Baudios_Defecto(com, operacion, registro);
  bool espera = true;
  const bool busqueda = puerto == PUERTO_AUTOMATICO;
  if (busqueda) {
    Lista_Puertos_Serie();
    puerto = Puerto_Serie_Valido(registro.ultimo_puerto);
    // Every port of the list is a port to move on from (COM0 has index
    // -1), so a search never waits on one of them.
    espera = false;
    // Without identification the loop would return at the first port that opens, whatever is
    // attached to it.
    identifica = true;
  }
  for (;;) {
    try {
      // -1 means no preference: the protocol's rate comes first, then the record's, then 4800.
      if (baudios == -1) baudios = registro.baudios;
      if (baudios == -1) baudios = 4800;
      if (puerto == PUERTO_USB && !p->Admite_USB()) {
        error = TErrorPr(ERROR_PR_FINAL, kTextoNoUSB, "");
        p->Desconecta();
        return false;
      }
      bool abierto = true;
      if (p->Usa_Puerto())
        abierto = Conecta_S(baudios, puerto, com, registro.baudios, error, registro);
      else
        com.Num_Puerto = puerto;
      if (abierto && !identifica) return true;
      if (abierto) {
        const bool ok =
            p->ConectaP(destino, com, identidad, cancela, entero, operacion, id2, id3, id4, espera, error);
        // The text receivers (NMEA and its kin) identify by talking: bytes
        // waiting in the port count as an answer.
        if (ok && (!identidad.is_null() || espera || com.num_recibidos > 0)) {
          com.Nombre_Dispositivo = identidad;
          if (busqueda) config_global.Puertos.Pon_Ultimo_Puerto(num_registro, puerto);
          return true;
        }
      }
      p->Desconecta();
      if (!busqueda) return false;
    } catch (...) {
      p->Desconecta();
      // A port that throws during a search is passed over; after a cancel, or outside a search,
      // the exception goes on to the caller.
      if (!busqueda || Esta_Cancelado(cancela)) throw;
    }
    const int siguiente = Siguiente_Puerto_Serie(puerto);
    // The search ends when the next port is the one it began with: over ports 0, 2 and 5,
    // beginning at 2, it tries 2, 5 and 0, then stops.
    if (siguiente < 0 || siguiente == Puerto_Serie_Valido(registro.ultimo_puerto)) {
      const char* texto = Idioma_Comm[63];
      error = TErrorPr(ERROR_PR_FINAL, texto && *texto ? texto : "No device was found on any serial port", "");
      return false;
    }
    com.Cierra_Puerto();
    puerto = siguiente;
    DString nombre("COM");
    nombre << (puerto + 1);
    DString estado;
    estado.Dsprintf(Texto_Formato(Idioma_Comm, 12, "s", "Searching %s..."), nombre.c_str());
    Envia_Texto(destino, WM_GPS_ESTADO, estado.c_str());
    if (Esta_Cancelado(cancela)) {
      p->Desconecta();
      return false;
    }
  }
}
