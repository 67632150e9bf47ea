/*
 * Fetches URLs over HTTP into a string or a local file, and posts a body to get a text answer. A
 * download opens the session, hooks the monitor's cancel, sends the request, settles any 401 or
 * 407 answer, and then copies the body block by block. The session and its `cerrado` flag are
 * shared by these steps: a cancel sets the flag, the request holds a pointer to it, and the next
 * `InitProxy` replaces the session. If the server cannot be reached this way, a sockets path is
 * tried and, once it works, kept for later downloads of that object.
 */
#include "base/InternetQOR.hpp"

#include <chrono>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "base/CredencialesHttp.hpp"
#include "base/InternetQORInternal.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/HttpClient.hpp"

using kt_internet::Puerto_Fijo;

// One instance for the whole program, used by every `TInternetQOR`, which is why its functions
// take its own lock.
TConexionDatos Conexion_Datos;

TConexionDatos::~TConexionDatos() {
  // No connection is ever held here (see Establece_Conexion_Datos).
  conexion = -1;
  usuarios = 0;
}

bool Establece_Conexion_Datos(TConexionDatos& c, DString&) {
  TCriticalSectionQOREntra guarda(c.lock);
  // The handheld's connection manager does not exist on this system: the
  // network is up or not on its own, and requests connect directly.
  c.no_disponible = true;
  return true;
}

// Once `Establece_Conexion_Datos` has set `no_disponible`, this returns before touching the count.
// Otherwise the last user going resets the handle, and the count is put back to 0 so that it
// cannot stay negative.
void Libera_Conexion_Datos(TConexionDatos& c) {
  TCriticalSectionQOREntra guarda(c.lock);
  if (c.no_disponible) return;
  if (--c.usuarios < 1) {
    c.conexion = -1;
    c.usuarios = 0;
  }
}

// Only raises a flag and frees nothing, because the download may still be using the session on its
// own thread. `InitProxy` deletes the cancelled session later.
void Cierra_Handle_Internet(void* manejo) { static_cast<TManejoInternet*>(manejo)->cerrado = true; }

namespace {

// Installs the cancel hook in a monitor for the life of one download.
class TGanchoCancel {
 public:
  // With no monitor, or one without cancel support, `monitor_` stays null and the destructor does
  // nothing. The data pointer is set before the function pointer, and both under the monitors'
  // lock.
  TGanchoCancel(TMonitorProc* monitor, TManejoInternet* manejo) {
    if (!monitor || !monitor->VersionFuncCancel()) return;
    TCriticalSectionQOREntra guarda(TMonitorProc::Lock());
    monitor->datos_cancel = manejo;
    monitor->func_cancel = &Cierra_Handle_Internet;
    monitor->Pon_Total(1);
    monitor->Pon_Pos(0);
    monitor_ = monitor;
  }
  // Unhooks on every way out of the download, so that a later cancel cannot reach a
  // `TManejoInternet` that may be gone by then.
  ~TGanchoCancel() {
    if (!monitor_) return;
    TCriticalSectionQOREntra guarda(TMonitorProc::Lock());
    monitor_->func_cancel = nullptr;
  }
  TGanchoCancel(const TGanchoCancel&) = delete;
  TGanchoCancel& operator=(const TGanchoCancel&) = delete;

 private:
  TMonitorProc* monitor_ = nullptr;
};

// The interface thread copies the text under the monitors' lock while this
// thread rewrites it: both sides take the lock.
void Texto_Progreso(TMonitorProc* monitor, int pos, int total) {
  DString texto;
  // A Kb here is 1000 bytes and the division drops the rest: 2500999 bytes show as 2500, and 999
  // as 0.
  texto.Dsprintf("%d Kb / %d Kb transferred", pos / 1000, total / 1000);
  TCriticalSectionQOREntra guarda(TMonitorProc::Lock());
  monitor->texto_proceso = texto;
}

long long Milisegundos_Desde(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

constexpr std::size_t kLecturaMax = 1 << 20;  // bytes per read of the body

// Where `buscado` (lower case) starts in `texto` from `desde` on, the case
// of `texto` ignored; npos when nowhere.
std::size_t Busca_Sin_Caso(const std::string& texto, const char* buscado, std::size_t desde) {
  const std::size_t n = std::char_traits<char>::length(buscado);
  // Comparing `i + n` with the size avoids subtracting from an unsigned length, so a text shorter
  // than the pattern simply gives npos. Looking for "realm=" in "Basic Realm=x" gives 6.
  for (std::size_t i = desde; i + n <= texto.size(); ++i) {
    std::size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(texto[i + k])) == buscado[k]) ++k;
    if (k == n) return i;
  }
  return std::string::npos;
}

}  // namespace

TInternetQOR::TInternetQOR(const char* usuario, const char* password, void* ventana)
    : Agente("Kartovel"), ventana_(ventana), usuario_(usuario), password_(password) {}

TInternetQOR::~TInternetQOR() {
  // The session goes before the data connection it was opened on is released.
  delete hInternet.sesion;
  Desconect();
}

void TInternetQOR::Set_Puerto_Fijo_Pruebas(int puerto) { kt_internet::Set_Puerto_Fijo(puerto); }

void TInternetQOR::Desconect() {
  if (!tiene_conexion) return;
  Libera_Conexion_Datos(Conexion_Datos);
  tiene_conexion = false;
}

bool TInternetQOR::InitProxy(DString& error) {
  // A live session is reused by later requests; one closed by a cancel is replaced below.
  if (hInternet.sesion && !hInternet.cerrado) return true;
  // Closed by a cancel: nobody uses the old session any more.
  delete hInternet.sesion;
  // Cleared at once, so that the early return below does not leave a dangling pointer for the
  // destructor to delete again.
  hInternet.sesion = nullptr;
  hInternet.cerrado = false;
  // Each object takes the data connection at most once, however many sessions it opens, to match
  // the single release in `Desconect`.
  if (!tiene_conexion) {
    if (!Establece_Conexion_Datos(Conexion_Datos, error)) return false;
    tiene_conexion = true;
  }
  hInternet.sesion = new kt_platform::THttpSession(Agente.c_str());
  return true;
}

bool TInternetQOR::DescargaHTTP_QOR_Str(const char* url, DString& texto, DString& error, TMonitorProc* monitor) {
  TStringNomFitx vacio;
  return DescargaHTTP_QOR(url, false, texto, vacio, error, monitor, nullptr, nullptr);
}

bool TInternetQOR::DescargaHTTP_QOR_File(const char* url, TStringNomFitx& fichero, DString& error,
                                         TMonitorProc* monitor, DString* nombre_fichero, DString* tipo_contenido) {
  DString borrador;
  return DescargaHTTP_QOR(url, true, borrador, fichero, error, monitor, nombre_fichero, tipo_contenido);
}

bool TInternetQOR::DescargaHTTP_QOR(const char* url, bool a_fichero, DString& texto, TStringNomFitx& fichero,
                                    DString& error, TMonitorProc* monitor, DString* nombre_fichero,
                                    DString* tipo_contenido) {
  // Stays 0 when the request fails before an answer is accepted, so an old status is not taken for
  // the new one.
  estado_http = 0;
  // The sockets path gets neither the monitor nor the two header outputs, so a download in this
  // mode leaves them as they were.
  if (modo_sockets) return DescargaHTTP_QOR_sockets(url, a_fichero, texto, fichero, error);
  if (!InitProxy(error)) return false;
  TGanchoCancel gancho(monitor, &hInternet);

  TFicheroDescarga destino;
  if (a_fichero) {
    // Opened before the request, so a path that cannot be written fails without contacting the
    // server.
    if (!destino.Abre(fichero)) {
      error = "Error opening the local file for HTTP download: \"";
      error << fichero.c_str() << "\"";
      return false;
    }
  } else {
    texto.Vacia();
  }
  // Common exit for failures after the file is open: it closes the file first and then deletes it,
  // so no partial download remains. `Cierra` may already have been called by then, so it has to
  // accept a second call.
  auto falla = [&]() {
    if (a_fichero) {
      destino.Cierra();
      fichero.Borrate();
    }
    return false;
  };

  const auto t0 = std::chrono::steady_clock::now();
  kt_platform::THttpRequest peticion(*hInternet.sesion, &hInternet.cerrado);
  if (!peticion.OpenUrl(url)) {
    const int codigo = peticion.LastError();
    error = "Error opening URL ";
    error << codigo;
    if (codigo == kt_platform::kErrCannotConnect) {
      destino.Cierra();  // the fallback creates the file anew
      DString error_sockets;
      if (DescargaHTTP_QOR_sockets(url, a_fichero, texto, fichero, error_sockets)) {
        // Remembered in the object: later downloads go straight to sockets instead of failing to
        // connect first. If the fallback fails too, its own error text is dropped and the first
        // one is reported.
        modo_sockets = true;
        error = "";
        return true;
      }
      error << " " << "Verify your PC Internet connection.";
    } else if (codigo == kt_platform::kErrTimeout) {
      error << " TimeOUT Error " << " tout=" << long(Milisegundos_Desde(t0));
    } else if (codigo == kt_platform::kErrNameNotResolved) {
      error << " The server name could not be resolved";
    }
    return falla();
  }
  // Must come before the status is stored, since each resend brings a new one.
  if (!Autentifica(peticion, url, error)) return falla();
  estado_http = peticion.Status();
  if (!Descarga_Fichero_HTTP(peticion, a_fichero, texto, destino, error, monitor, nombre_fichero, tipo_contenido))
    return falla();
  // A failed close counts as a failed download, because the last data may not have reached the
  // disk.
  if (a_fichero && !destino.Cierra()) {
    error = "Error writing the local file for HTTP download: \"";
    error << fichero.c_str() << "\"";
    return falla();
  }
  return true;
}

// Any status other than 401 and 407 counts as settled, even 404 or 500; the caller can see it in
// `estado_http`. With a user name, the request is resent up to three times, server and proxy
// refusals counted together, and a fourth refusal is an error.
bool TInternetQOR::Autentifica(kt_platform::THttpRequest& peticion, const char* url, DString& error) {
  if (!usuario_ || !usuario_[0]) return Autentifica_Usuario(peticion, url, error);
  for (int reenvios = 0;; ++reenvios) {
    const int estado = peticion.Status();
    if (estado != 401 && estado != 407) return true;
    if (reenvios == 3) {
      error = "Error autentification ";
      error << estado;
      return false;
    }
    peticion.Resend(usuario_, password_ ? password_ : "", estado == 407);
  }
}

// Without a user name the user is asked (the platform's credential dialog),
// and the request is sent again with each answer while the server or the
// proxy refuses it and the user does not cancel.
bool TInternetQOR::Autentifica_Usuario(kt_platform::THttpRequest& peticion, const char* url, DString& error) {
  // Server and proxy have separate counters that live across the rounds, since one request may be
  // challenged by both in turn.
  int generacion_servidor = 0, generacion_proxy = 0;
  for (;;) {
    const int estado = peticion.Status();
    if (estado != 401 && estado != 407) return true;
    const bool proxy = estado == 407;
    TPreguntaHttp pregunta;
    pregunta.proxy = proxy;
    pregunta.servidor = proxy ? "proxy" : kt_internet::Servidor_URL(url);
    std::string reto;
    peticion.QueryHeader(proxy ? "Proxy-Authenticate" : "WWW-Authenticate", reto);
    pregunta.dominio = kt_internet::Dominio_Reto(reto);
    std::string usuario, password;
    int& generacion = proxy ? generacion_proxy : generacion_servidor;
    if (!Credenciales_Sesion(pregunta, generacion, usuario, password, &hInternet.cerrado)) {
      // A cancel of the download; else the user's: the challenge page is
      // no answer to what was asked for.
      if (hInternet.cerrado) {
        error = "Operation Canceled";
      } else {
        error = "Error autentification ";
        error << estado;
      }
      return false;
    }
    peticion.Resend(usuario, password, proxy);
    Borra_Secreto(password);
  }
}

bool TInternetQOR::Descarga_Fichero_HTTP(kt_platform::THttpRequest& peticion, bool a_fichero, DString& texto,
                                         TFicheroDescarga& destino, DString& error, TMonitorProc* monitor,
                                         DString* nombre_fichero, DString* tipo_contenido) {
  // Remains 0 when the server sends no length, as with a chunked body. It serves only for
  // progress; the loop ends on an empty read, not on this count.
  int total = 0;
  std::string valor;
  if (peticion.QueryHeader("Content-Length", valor) && !valor.empty())
    total = kt_internet::Longitud_Decimal(valor.c_str(), INT_MAX);
  if (nombre_fichero || tipo_contenido) {
    DString nombre, tipo;
    kt_internet::Lee_Cabeceras(peticion.RawHeaders(), nombre, tipo);
    if (nombre_fichero) *nombre_fichero = nombre;
    if (tipo_contenido) *tipo_contenido = tipo;
  }
  // The interface thread reads the monitor and cancels through it meanwhile.
  if (monitor) {
    monitor->Pon_Pos(0);
    monitor->Pon_Total(total);
    Texto_Progreso(monitor, 0, total);
  }
  std::vector<char> buf;
  for (bool primera = true;; primera = false) {
    std::size_t disponibles = 0;
    peticion.QueryDataAvailable(disponibles);
    if (disponibles > kLecturaMax) disponibles = kLecturaMax;
    // One byte more than announced is requested, so a read is made even when nothing is waiting
    // and can tell the end of the body. The second extra byte holds the closing NUL: with 0
    // available, the buffer is 2 bytes and the read takes at most 1.
    buf.resize(disponibles + 2);
    std::size_t leidos = 0;
    if (!peticion.Read(buf.data(), disponibles + 1, leidos)) {
      error = "Error reading HTTP ";
      error << peticion.LastError();
      return false;
    }
    // An empty first read means no body at all and is an error; an empty read after data is the
    // normal end.
    if (leidos == 0 && primera) {
      error = "Error reading HTTP : no response";
      return false;
    }
    if (leidos == 0) return true;
    if (a_fichero) {
      if (!destino.Guarda(buf.data(), leidos)) {
        error = "Error writing the local file for HTTP download";
        return false;
      }
    } else {
      buf[leidos] = 0;
      texto += buf.data();
    }
    if (monitor) {
      monitor->Suma_Pos(int(leidos));
      Texto_Progreso(monitor, monitor->Lee_Pos(), total);
      // Checked after each block, so a stop also works for monitors without the cancel hook. The
      // block just read is already stored.
      if (monitor->Lee_Stop()) {
        error = "Operation Canceled";
        return false;
      }
    }
  }
}

void TInternetQOR::Separa_URL(const char* url, DString& host, DString& path) {
  const std::string resto = std::char_traits<char>::length(url) > 7 ? std::string(url + 7) : std::string();
  const std::size_t barra = resto.find('/');
  host = resto.substr(0, barra).c_str();
  path = barra == std::string::npos ? "" : resto.substr(barra).c_str();
}

bool TInternetQOR::Post_HTTP_QOR_Str(const char* url, const char* cuerpo, DString& respuesta, DString& error,
                                     TMonitorProc* monitor) {
  if (!InitProxy(error)) return false;
  DString host, path;
  Separa_URL(url, host, path);
  // An empty host is the sign of a URL too short to split.
  if (host.is_null()) {
    error = "Unable to conect to the WEB server";
    return false;
  }
  DString destino_url("http://");
  destino_url << host << ":" << Puerto_Fijo() << path;
  kt_platform::THttpRequest peticion(*hInternet.sesion, &hInternet.cerrado);
  peticion.OpenPost(destino_url.c_str(), cuerpo ? cuerpo : "");  // failures show in the read
  // Only fills the parameter: with `a_fichero` false it is not written to.
  TFicheroDescarga ninguno;
  return Descarga_Fichero_HTTP(peticion, false, respuesta, ninguno, error, monitor, nullptr, nullptr);
}

namespace kt_internet {

std::string Servidor_URL(const char* url) {
  const std::string u = url ? url : "";
  const std::size_t esquema = u.find("://");
  if (esquema == std::string::npos) return "";
  const std::size_t inicio = esquema + 3;
  const std::size_t fin = u.find_first_of("/?#", inicio);
  std::string autoridad = u.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
  // The last "@" is taken, so one inside the password does not end up in the host.
  const std::size_t arroba = autoridad.rfind('@');
  if (arroba != std::string::npos) autoridad.erase(0, arroba + 1);
  std::string servidor = u.substr(0, inicio) + autoridad;
  for (char& c : servidor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The port of the scheme when none is written ("[::1]" has colons of its own).
  const std::size_t corchete = autoridad.rfind(']');
  // A colon before the closing bracket belongs to the address: "[::1]" gets a default port, while
  // "[::1]:8080" keeps its own.
  const std::size_t dos_puntos = autoridad.rfind(':');
  if (dos_puntos == std::string::npos || (corchete != std::string::npos && dos_puntos < corchete))
    servidor += servidor.compare(0, 8, "https://") == 0 ? ":443" : ":80";
  return servidor;
}

// Returns the first realm of the challenge, cut to 200 bytes, or an empty string if there is none.
// The name matches in any case, but the value keeps its own.
std::string Dominio_Reto(const std::string& reto) {
  constexpr std::size_t kMaxDominio = 200;
  for (std::size_t i = 0; (i = Busca_Sin_Caso(reto, "realm=", i)) != std::string::npos; i += 6) {
    // A parameter name starts the value, follows a blank or a comma.
    if (i > 0 && reto[i - 1] != ' ' && reto[i - 1] != ',' && reto[i - 1] != '\t') continue;
    std::size_t k = i + 6;
    std::string dominio;
    if (k < reto.size() && reto[k] == '"') {
      // Within quotes a backslash makes the next character literal, so "a\"b" yields a"b. A
      // missing closing quote ends the value at the end of the text.
      for (++k; k < reto.size() && reto[k] != '"'; ++k) {
        if (reto[k] == '\\' && k + 1 < reto.size()) ++k;
        dominio += reto[k];
      }
    } else {
      while (k < reto.size() && reto[k] != ',' && reto[k] != ' ' && reto[k] != '\t') dominio += reto[k++];
    }
    return dominio.substr(0, kMaxDominio);
  }
  return "";
}

}  // namespace kt_internet
