// The HTTP client: fetches a URL into a text or a file, posts a text body.
//
// Every operation answers a bool and fills an error text on failure; nothing
// throws. Progress goes to a TMonitorProc; a cancel of that monitor stops
// the transfer at once through the monitor's cancel hook. When a URL cannot
// be connected to at all, the client falls back to a plain HTTP/1.1 GET over
// a TSocketTCP on port 80, and keeps using that path for the rest of its life
// once it worked.
//
// Safety: HTTPS certificates and host names are always checked; a redirect
// from https to http is refused; the file name a server suggests
// (Content-Disposition filename="...") is handed out as a bare file name, never
// a path; the plain-socket GET waits at most 60 s per receive and keeps at
// most 64 KiB of response header.
//
// A client is used by one thread at a time; the cancel hook is the only thing
// another thread runs on it.
#pragma once

#include <atomic>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "platform/Export.hpp"

class TMonitorProc;
class TStringNomFitx;
class TFicheroDescarga;

namespace kt_platform {
class THttpSession;
class THttpRequest;
}  // namespace kt_platform

// The Internet handle of a client. The cancel hook only marks it closed: the
// transfer running on it then fails, and the client's own thread replaces the
// session at its next operation (no thread ever frees what another uses).
struct TManejoInternet {
  kt_platform::THttpSession* sesion = nullptr;
  std::atomic<bool> cerrado{false};
};

// The process's record of the handheld data connection (connection
// manager). This system has no connection manager: the first client that
// asks marks it unavailable and connects directly.
struct KT_API TConexionDatos {
  ~TConexionDatos();

  int usuarios = 0;           // client references to the open connection
  long conexion = -1;         // the open connection; -1 none
  TCriticalSectionQOR lock;   // guards this record, nothing else
  void* func_establece = nullptr;
  void* func_libera = nullptr;
  void* biblioteca = nullptr;
  bool no_disponible = false; // set once: never tried again
};

KT_API extern TConexionDatos Conexion_Datos;

KT_API bool Establece_Conexion_Datos(TConexionDatos& conexion, DString& error);
KT_API void Libera_Conexion_Datos(TConexionDatos& conexion);
// The cancel hook: argument a TManejoInternet*.
KT_API void Cierra_Handle_Internet(void* manejo);

class KT_API TInternetQOR {
 public:
  // usuario and password are kept as pointers (the caller keeps them alive);
  // both non-null, "" for none. Without a user name a server or proxy that
  // asks for a login (401, 407) gets what the user answers to the
  // credential dialog (CredencialesHttp.hpp); a cancel there fails the
  // download with "Error autentification <status>". ventana: kept for the
  // callers (the dialog is shown over the program's window).
  TInternetQOR(const char* usuario, const char* password, void* ventana);
  ~TInternetQOR();
  TInternetQOR(const TInternetQOR&) = delete;
  TInternetQOR& operator=(const TInternetQOR&) = delete;

  // The body of the answer (an error page too) into texto.
  bool DescargaHTTP_QOR_Str(const char* url, DString& texto, DString& error, TMonitorProc* monitor);
  // The body into fichero; nombre_fichero and tipo_contenido (may be null)
  // get the server's file name and content type.
  bool DescargaHTTP_QOR_File(const char* url, TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                             DString* nombre_fichero, DString* tipo_contenido);
  // Posts cuerpo (a C text) to an "http://" URL on port 80; the answer is
  // appended to respuesta.
  bool Post_HTTP_QOR_Str(const char* url, const char* cuerpo, DString& respuesta, DString& error,
                         TMonitorProc* monitor);
  // Brings up the data connection and opens the Internet handle.
  bool InitProxy(DString& error);

  // The HTTP status code of the last download's answer; 0 when none came or
  // the plain-socket path fetched it (that path does not read the status).
  int Estado_HTTP() const { return estado_http; }

  bool Modo_Sockets() const { return modo_sockets; }
  // Sends every later GET through the plain-socket path (a plain HTTP/1.1
  // GET on the fixed port 80): for "http://" URLs only.
  void Pon_Modo_Sockets(bool activo) { modo_sockets = activo; }

  // Tests only: the port that stands for the fixed port 80 of the
  // plain-socket GET and of the POST (0 restores 80).
  static void Set_Puerto_Fijo_Pruebas(int puerto);

  DString Agente;  // agent text; "Kartovel" at construction

 private:
  void Desconect();
  bool DescargaHTTP_QOR(const char* url, bool a_fichero, DString& texto, TStringNomFitx& fichero, DString& error,
                        TMonitorProc* monitor, DString* nombre_fichero, DString* tipo_contenido);
  bool Descarga_Fichero_HTTP(kt_platform::THttpRequest& peticion, bool a_fichero, DString& texto,
                             TFicheroDescarga& destino, DString& error, TMonitorProc* monitor,
                             DString* nombre_fichero, DString* tipo_contenido);
  bool DescargaHTTP_QOR_sockets(const char* url, bool a_fichero, DString& texto, TStringNomFitx& fichero,
                                DString& error);
  void Separa_URL(const char* url, DString& host, DString& path);
  bool Autentifica(kt_platform::THttpRequest& peticion, const char* url, DString& error);
  bool Autentifica_Usuario(kt_platform::THttpRequest& peticion, const char* url, DString& error);

  bool modo_sockets = false;
  int estado_http = 0;
  TManejoInternet hInternet;
  void* ventana_;
  const char* usuario_;
  const char* password_;
  bool tiene_conexion = false;
};
