/*
 * Follows other users' positions by polling a web server over HTTP. ConectaP gets a session id
 * through Login, or reuses a recent one; Consulta then waits out the polling interval, asks for
 * the server's state when due, and asks for the positions newer than a start time. Both requests
 * go through Pide, which retries and handles error answers, and their records are read into the
 * caller's list and estado_. The session, the channel and the login time are shared under lock_,
 * and texts bound for the logs have their session ids masked first. The broadcast class logs in
 * another way, can ask for a channel and drops old fixes.
 */
#include "gps/vtr/ProtocoloVTR.hpp"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/ErrorQOR.hpp"
#include "base/InternetQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Pausa.hpp"

namespace {

// Name given to the one record left in the list before a poll; while it is still there alone,
// Consulta knows that nothing has arrived.
const char kPlaceholder[] = "XXXXXXXXXXXXXXXXXXXX";
const char kIdentidad[] = "Kartovel VTR";
// A session whose login is younger than this is taken over by ConectaP without asking the server
// again.
constexpr double kReusoSesion = 60.0;       // [s]
constexpr uint32_t kMargenDesde = 3600u;    // [s]
// With steps of 2, the third failed attempt reaches the limit.
constexpr int kIntentosFallidos = 6;        // the counter goes up by 2 per failure
constexpr int kErrorSesionCerrada = 420;

// Negative when t lies ahead of the host clock, which the "less than" tests of the callers take as
// recent.
double Segundos_Desde(const TTempsUTC& t) {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  return ahora.Segs1970() - t.Segs1970();
}

TTempsUTC Ahora() {
  TTempsUTC t;
  t.Set_Ahora();
  return t;
}

void Registra_Log(const DString& texto) {
  if (TRegistra* log = Log_Global()) (*log)(texto.c_str(), true);
}

// "MLPErr:errcode=<code> tx=<url>  rx=<answer>  descr=<text>" to the main log.
void Registra_MLPErr(int codigo, const DString& url, const DString& rx, const DString& descripcion) {
  DString t("MLPErr:errcode=");
  t << codigo << " tx=" << url << "  rx=" << rx << "  descr=" << descripcion;
  Registra_Log(Oculta_Sesion_VTR(t.c_str()));
}

bool Empieza(const char* texto, const char* prefijo) {
  return strncasecmp(texto, prefijo, std::strlen(prefijo)) == 0;
}

// Splits "key=value" at the first "=": false without one.
bool Clave_Valor(const DString& palabra, DString& clave, DString& valor) {
  // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c". Without one,
  // clave and valor stay as they were.
  const int igual = palabra.strchr('=');
  if (igual < 0) return false;
  clave = palabra.SubString(0, igual);
  valor = palabra.c_str() + igual + 1;
  return true;
}

}  // namespace

// Shared by all the protocol objects, hence atomic: the count that decides when the state is asked
// for runs over the polls of them all.
std::atomic<unsigned> TProtocolo_VTR::contador_consultas_{0};

// --- text forms ---

DString Codifica_URL(const char* texto) {
  static const char kHex[] = "0123456789ABCDEF";
  DString out;
  // Bytes are taken as unsigned because c >> 4 indexes kHex, and a signed byte from 0x80 up would
  // give a negative index. A space becomes "%20", and a UTF-8 letter one group for each of its
  // bytes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto ? texto : ""); *p; ++p) {
    const unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Two upper-case digits for each byte, without separators: "A1" gives "4131". The result needs no
// URL escaping, whatever the text holds.
DString Hexadecimal_VTR(const char* texto) {
  DString out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto ? texto : ""); *p; ++p) {
    DString h;
    h.Dsprintf("%02X", *p);
    out << h;
  }
  return out;
}

DString Oculta_Sesion_VTR(const char* texto) {
  std::string t(texto ? texto : "");
  // Both spellings are needed: "sid=" is the parameter in request URLs, "SESSION_ID=" the key in
  // the login answer.
  for (const char* clave : {"sid=", "SESSION_ID="}) {
    size_t desde = 0;
    for (;;) {
      const size_t k = t.find(clave, desde);
      if (k == std::string::npos) break;
      const size_t inicio = k + std::strlen(clave);
      // The value ends at a separator of the query or of the answer, or with the text:
      // "?sid=AB12&fecha=5" becomes "?sid=***&fecha=5".
      const size_t fin = t.find_first_of("&\r\n ", inicio);
      t.replace(inicio, (fin == std::string::npos ? t.size() : fin) - inicio, "***");
      // The search goes on after the three asterisks just written, so each round moves forward,
      // even over an empty value.
      desde = inicio + 3;
    }
  }
  return DString(t.c_str());
}

// --- construction ---

TProtocolo_VTR::TProtocolo_VTR() : TProtocolo_VTR("Vanto-Friends", "Friends") {}

TProtocolo_VTR::TProtocolo_VTR(const char* largo, const char* corto) : TProtocolo(largo, corto) {
  estado_.intervalo = estado_.intervalo_configurado = int(config_global.GPRS_Sending_Timing);
  estado_.protocolo = nombre_corto;
}

// The client is created by the first Login and owned by this object.
TProtocolo_VTR::~TProtocolo_VTR() { delete cliente_; }

// Returns a copy, so the caller holds nothing that another thread could change. The mutex is not
// recursive: this and the three accessors after it must not be called with lock_ held.
DString TProtocolo_VTR::Canal() const {
  std::lock_guard<std::mutex> g(lock_);
  return canal_;
}

void TProtocolo_VTR::Pon_Canal(const DString& canal) {
  std::lock_guard<std::mutex> g(lock_);
  canal_ = canal;
}

DString TProtocolo_VTR::Sesion() const {
  std::lock_guard<std::mutex> g(lock_);
  return sesion_;
}

void TProtocolo_VTR::Pon_Sesion(const DString& sesion) {
  std::lock_guard<std::mutex> g(lock_);
  sesion_ = sesion;
}

bool TProtocolo_VTR::Hay_Sesion() const { return !Sesion().is_null(); }

DString TProtocolo_VTR::GetStrLoginVTR() {
  DString t("?login=");
  t << Codifica_URL(config_global.GPRS_User_Name.Copia().c_str());
  return t;
}

// "http://" and the host; a host given with its scheme ("https://...") is
// used as it is. Empty without a host.
DString TProtocolo_VTR::Base_URL() const {
  DString host = config_global.GPRS_Web_Host.Copia();
  host.Saca_Espacios_AntesDespues();
  while (!host.is_null() && host.Ultimo_Caracter() == '/') host = host.SubString(0, host.strlen() - 1);
  // The empty text is passed on without a scheme, since Login recognises a missing host by it.
  if (host.is_null()) return host;
  if (Empieza(host.c_str(), "https://") || Empieza(host.c_str(), "http://")) return host;
  return DString("http://") + host;
}

// --- login ---

bool TProtocolo_VTR::Login(TMonitorProc* monitor, DString& error) {
  const DString base = Base_URL();
  DString url = base;
  url << "/login.php" << GetStrLoginVTR() << "&version=" << kVersionLoginVTR;
  // Made once and kept for the later requests; Pide counts an attempt without a client as failed.
  if (!cliente_) cliente_ = new TInternetQOR("", "", nullptr);
  DString rx, error_http;
  if (base.is_null()) error_http = "no host";
  // Without a host the download is not tried, and the failure is logged and reported like one of
  // the connection.
  if (base.is_null() || !cliente_->DescargaHTTP_QOR_Str(url.c_str(), rx, error_http, monitor)) {
    Registra_MLPErr(1003, url, rx, error_http);
    error = Idioma_Mapas[35];
    return false;
  }
  Vector<DString> palabras(10, 10);
  rx.Separa_En_Palabras("&", palabras);
  DString sesion;
  for (int i = 0; i < palabras.Numero(); ++i) {
    DString palabra = palabras[i];
    palabra.Saca_Espacios_AntesDespues();
    DString clave, valor;
    // One word without "=" spoils the whole answer, even when a session id came before it.
    if (!Clave_Valor(palabra, clave, valor)) {
      error = "Error parseando respuesta de login";
      return false;
    }
    // An ERROR fails the login wherever it stands among the words, also after a SESSION_ID.
    if (clave == "ERROR") {
      Registra_MLPErr(1001, url, rx, DString());
      error = Texto_Error_VTR(valor.atoi());
      return false;
    }
    if (clave == "SESSION_ID") sesion = valor;
  }
  if (sesion.is_null()) {
    error = "No se ha recibido session_id";
    return false;
  }
  // Stored only once the whole answer has been read, so a failed login leaves the earlier session
  // in place.
  Pon_Sesion(sesion);
  return true;
}

bool TProtocolo_VTR::ConectaP(TEventoGPS&, TPuertoCom&, DString& identidad, std::atomic<bool>*, int&, int, DString&, DString&,
                              DString&, bool, TErrorPr& error) {
  // Zero makes the next Consulta skip its wait and ask for the state before the positions, also
  // when the session is reused.
  estado_.hora_servidor = 0;
  DString sesion;
  TTempsUTC ultimo;
  {
    // Session and login time are copied together under one lock, which is released before the
    // network is used, so other threads don't wait for the server.
    std::lock_guard<std::mutex> g(lock_);
    sesion = sesion_;
    ultimo = ultimo_login_;
  }
  if (!sesion.is_null() && Segundos_Desde(ultimo) < kReusoSesion) {
    identidad = kIdentidad;
    return true;
  }
  ultima_consulta_.Set_NULL();
  TMonitorProc monitor;
  DString texto;
  if (!Login(&monitor, texto)) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), "");
    return false;
  }
  kt_platform::Pausa(1000);
  {
    std::lock_guard<std::mutex> g(lock_);
    // Only a login made here sets this time; one made by Pide in the middle of a request does not.
    ultimo_login_ = Ahora();
  }
  identidad = kIdentidad;
  return true;
}

// --- requests ---

bool TProtocolo_VTR::Pide(const DString& url, TMonitorProc* monitor, DString& rx, Vector<DString>& palabras,
                          DString& error) {
  // Counts failed downloads only, 2 for each. An answer that carries an error ends the loop at
  // once instead of being retried.
  int fallos = 0;
  for (;;) {
    DString error_http;
    rx = "";
    bool ok = cliente_ && cliente_->DescargaHTTP_QOR_Str(url.c_str(), rx, error_http, monitor);
    // An empty answer counts as a failed download and is asked for again.
    if (ok && rx.is_null()) {
      ok = false;
      error_http = "rx vacio";
    }
    if (!ok) {
      fallos += 2;
      if (fallos >= kIntentosFallidos) {
        Registra_MLPErr(1004, url, rx, error_http);
        error = "Error de Conexion con VTR: ";
        error << error_http;
        return false;
      }
      continue;
    }
    rx.Separa_En_Palabras("&\r\n", palabras);
    DString primera = palabras.Numero() > 0 ? palabras[0] : DString();
    primera.Saca_Espacios_AntesDespues();
    DString clave, valor;
    // The result can be ignored: without "=" the key stays empty, and the word is neither ERROR
    // nor STATUS.
    Clave_Valor(primera, clave, valor);
    if (clave == "ERROR") {
      valor.Saca_Espacios_AntesDespues();
      if (valor.atoi() == kErrorSesionCerrada && fallos <= 2) {
        // Dropped before the new login, so that if it fails Consulta finds no session and ConectaP
        // has to log in again.
        Pon_Sesion(DString());
        return Login(monitor, error);
      }
      error = Texto_Error_VTR(valor.atoi());
      return false;
    }
    if (clave == "STATUS") {
      if (valor == "OK") return true;
      error = primera;
      return false;
    }
    if (fallos >= 4) {
      error = primera;
      return false;
    }
    return true;
  }
}

// Leaves a trace of the exchange in the MLP log, with the session ids masked; without that log
// nothing is written.
void TProtocolo_VTR::Registra_Intercambio(const char* peticion, const DString& url, const DString& rx) {
  Abre_Registro_MLP();
  TRegistra* log = Registro_MLP();
  if (!log) return;
  DString fecha;
  Ahora().A_str_aaaa_mm_dd_hora(fecha);
  DString t(peticion);
  t << ": tx=" << url << "\n" << "rx=" << rx << "\n" << fecha << "\n";
  (*log)(Oculta_Sesion_VTR(t.c_str()).c_str(), false);
}

bool TProtocolo_VTR::Pide_Estado(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error) {
  const DString canal = Canal();
  DString url = Base_URL();
  // Without a channel the request is for the user's own session; with one, another page is asked
  // and the channel is added as a parameter.
  url << "/" << (canal.is_null() ? "getstatee.php" : "getstatebroad.php") << "?sid=" << Codifica_URL(Sesion());
  if (!canal.is_null()) url << "&channel=" << Codifica_URL(canal);
  DString rx;
  Vector<DString> palabras(20, 20);
  if (!Pide(url, monitor, rx, palabras, error)) return false;
  Registra_Intercambio("getstatee", url, rx);
  // Reading starts at word 1 because Pide has already judged word 0.
  if (!Lee_Registros_VTR(palabras, 1, datos, estado_)) {
    error = "Error: Mensaje incompleto. Falta F.";
    return false;
  }
  return true;
}

bool TProtocolo_VTR::Pide_Posiciones(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error) {
  const DString canal = Canal();
  DString url = Base_URL();
  url << "/" << (canal.is_null() ? "gete.php" : "getbroad.php") << "?sid=" << Codifica_URL(Sesion())
      << "&fecha=" << (unsigned long)desde_;
  if (!canal.is_null()) url << "&channel=" << Codifica_URL(canal);
  DString rx;
  Vector<DString> palabras(20, 20);
  bool ok = Pide(url, monitor, rx, palabras, error);
  if (ok) {
    Registra_Intercambio("gete", url, rx);
    ok = Lee_Registros_VTR(palabras, 1, datos, estado_);
    if (!ok) error = "Error: Mensaje incompleto. Falta F.";
  }
  // Covers both a failed request and an answer that does not read. rx still holds the last answer,
  // whose length goes into the report.
  if (!ok) Informa_Error(url, error, rx.strlen());
  return ok;
}

// Tells the server which request failed; its answer is not used.
void TProtocolo_VTR::Informa_Error(const DString& url, const DString& error, int rx_len) {
  // Builds the report around the URL it is given: the server gets the failed one as it was sent,
  // the log a masked one. Masking must come before the hexadecimal coding, as Oculta_Sesion_VTR
  // could not find "sid=" afterwards.
  auto informe = [&](const DString& url_fallida) {
    DString u = Base_URL();
    u << "/regerror.php?sid=" << Codifica_URL(Sesion()) << "&urlerr=" << Hexadecimal_VTR(url_fallida.c_str())
      << "&err=" << Hexadecimal_VTR(error.c_str()) << "&rxlen=" << rx_len;
    return u;
  };
  if (cliente_) {
    DString rx, error_http;
    cliente_->DescargaHTTP_QOR_Str(informe(url).c_str(), rx, error_http, nullptr);
  }
  // The logged form carries the failed URL without its session id.
  DString t(Oculta_Sesion_VTR(informe(Oculta_Sesion_VTR(url.c_str())).c_str()));
  t << " " << error;
  Registra_Log(t);
}

// --- polling ---

bool TProtocolo_VTR::Consulta(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error) {
  datos.Ultimo().Protocolo = nombre_corto;
  if (!Hay_Sesion()) {
    error = "Error , no hay login";
    return false;
  }
  // The list is cut down to its last record, which becomes datos[0] and takes the placeholder
  // name.
  datos.Deja_Ultimo();
  datos[0].Nombre = kPlaceholder;
  auto parada = [monitor] { return monitor && monitor->HayStop(); };
  do {
    // Waits in steps of a second, so a STOP is noticed soon. With a server time below 2, as
    // ConectaP leaves it, there is no wait.
    while (Segundos_Desde(ultima_consulta_) < estado_.intervalo && estado_.hora_servidor >= 2) {
      if (parada()) {
        error = "Error orden STOP";
        return false;
      }
      kt_platform::Pausa(1000);
    }
    const unsigned n = ++contador_consultas_;
    // The state is asked for when the server time is unknown, and otherwise when the shared count
    // reaches a multiple of ten. In the other rounds desde_ keeps its value.
    if (estado_.hora_servidor == 0 || n % 10 == 0) {
      if (!Pide_Estado(datos, monitor, error)) return false;
      const uint32_t servidor = estado_.hora_servidor;
      // The later of the last time kept and one hour before the server's: with the server at
      // 100000, a last time of 99000 stays, while 50000 becomes 96400.
      desde_ = std::max(uint32_t(int(config_global.GPRS_Last_Time)), servidor - kMargenDesde);
      // Caps a start later than the server's time. It also catches the unsigned subtraction
      // wrapping around: for a server time of 1000, 1000 - 3600 comes out huge and is brought back
      // to 1000.
      if (servidor > 1 && desde_ > servidor) desde_ = servidor;
    }
    if (!Pide_Posiciones(datos, monitor, error)) return false;
    config_global.GPRS_Last_Time = int(estado_.hora_servidor);
    // Set inside the loop, so that another round waits the interval again before asking.
    ultima_consulta_ = Ahora();
  } while (datos.Numero() < 2 && datos[0].Nombre == kPlaceholder && !parada());
  if (parada()) {
    error = "Error orden STOP";
    return false;
  }
  if (datos.Numero() == 0) {
    error = "Error, no hay puntos tras el get";
    return false;
  }
  ultima_consulta_ = Ahora();
  return true;
}

bool TProtocolo_VTR::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom&, TMonitorProc* monitor, bool marca,
                                           TErrorPr& error, TEventoGPS*) {
  if (marca) {
    // A call with marca only marks the last record as valid; the server is not asked.
    datos.Ultimo().Posicion_Valida = true;
    return true;
  }
  DString texto;
  try {
    if (Consulta(datos, monitor, texto)) return true;
  } catch (const TErrorQOR&) {
    // TErrorQOR goes on to the caller unchanged; any other exception becomes a retryable error
    // below.
    throw;
  } catch (...) {
    texto = "Exception in TProtocolo_VTR::Pregunta_Datos_Actual";
  }
  error = TErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), "");
  return false;
}

bool TProtocolo_VTR::Envia_Punto(TPuertoCom&, const TDatosGPSActual&, bool) {
  // Sending a point is not supported: the call ends in a final error, and so no value is returned.
  Lanza_ErrorPr(ERROR_PR_FINAL, " TProtocolo_VTR::Envia_Punto no debug!", "");
}

void TProtocolo_VTR::Bajar_Track(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*, bool, TVectorTracksDisp*) {}
// There is no serial port behind this protocol, so no speed applies.
int TProtocolo_VTR::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return -1; }
bool TProtocolo_VTR::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocolo_VTR::Requiere_Activar_Puerto() { return false; }
bool TProtocolo_VTR::Usa_Puerto() { return false; }
bool TProtocolo_VTR::Es_Dispositivo() { return false; }
bool TProtocolo_VTR::Bajar_Balizas_Con_Track() { return true; }

// --- broadcast ---

TProtocolo_VTR_Broadcast::TProtocolo_VTR_Broadcast() : TProtocolo_VTR("Vanto-Broadcast", "Brod") {}

// A null or empty name clears the channel, and the requests go back to the pages without one. The
// prefix is stored with the name and both are URL-encoded together, so "=" travels as "%3D".
void TProtocolo_VTR_Broadcast::Set_Canal(const char* nombre) {
  DString canal;
  if (nombre && *nombre) canal << "X611=" << nombre;
  Pon_Canal(canal);
}

DString TProtocolo_VTR_Broadcast::GetStrLoginVTR() {
  DString cuenta = config_global.GPRS_Broadcast_User.Copia();
  cuenta << "&" << config_global.GPRS_Broadcast_Id.Copia() << "&" << "6.4.h";
  DString t("?login=BROADCAST&register=");
  // Coding the joined text as hexadecimal keeps its "&" signs from splitting the query.
  t << Hexadecimal_VTR(cuenta.c_str());
  return t;
}

// Removes the fixes older than limite, but keeps those with an event or GGAM text whose name still
// has a fix in the list. With a limit of 1000 and the fixes A 900 with an event, A 1100 and B 800,
// both old ones are taken out and only A 900 returns.
void Poda_Fixes_VTR(TVecDatosGPSActual& datos, const TTempsUTC& limite) {
  const double limite_s = limite.Segs1970();
  Vector<TDatosGPSActual> apartados(10, 10);
  // Going backwards, Quita does not shift the records still to be looked at. One record is always
  // left, the first when all are old.
  for (int i = datos.Numero() - 1; i >= 0 && datos.Numero() > 1; --i) {
    if (datos[i].Hora.Segs1970() < limite_s) {
      // Inserting at the front undoes the backward walk, so the records set aside keep their
      // original order.
      apartados.Inserta(&datos[i], 0);
      datos.Quita(i);
    }
  }
  auto sigue_en_lista = [&datos](const DString& nombre) {
    for (int i = 0; i < datos.Numero(); ++i)
      if (datos[i].Nombre == nombre) return true;
    return false;
  };
  for (int i = 0; i < apartados.Numero(); ++i) {
    const TDatosGPSActual& d = apartados[i];
    if ((!d.Texto_Evento.is_null() || !d.Texto_GGAM.is_null()) && sigue_en_lista(d.Nombre)) datos.Inserta(&d);
  }
}

bool TProtocolo_VTR_Broadcast::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom&, TMonitorProc* monitor,
                                                     bool marca, TErrorPr& error, TEventoGPS*) {
  if (marca) {
    datos.Ultimo().Posicion_Valida = true;
    return true;
  }
  DString texto;
  try {
    if (Consulta(datos, monitor, texto)) {
      TTempsUTC limite = Ahora();
      // One hour back by the host clock, not by the server's time.
      limite.SetSegs1970(limite.Segs1970() - 3600.0);
      Poda_Fixes_VTR(datos, limite);
      // A STOP seen here turns the poll into an error, although datos has already been filled and
      // pruned.
      if (!(monitor && monitor->HayStop())) return true;
      texto = "Error orden STOP";
    }
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    texto = "Exception in TProtocolo_VTR_Broadcast::Pregunta_Datos_Actual";
  }
  error = TErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), "");
  return false;
}
