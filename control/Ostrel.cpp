// The external-control library: requests to the running navigation program
// through the exchange files, its window's class socket and its event.
#include "control/Ostrel.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "control/RespuestaOstrel.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/CodePage.hpp"
#include "platform/Intercambio.hpp"
#include "platform/IpcUsuario.hpp"
#include "platform/NumerosC.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"
#include "platform/SocketClase.hpp"

namespace {

constexpr char kClaseVentana[] = "VANTOQUIVETMAINW";
constexpr uint32_t kMensajeAPI = 17698;
constexpr int kEsperaRespuestaMs = 3000;
constexpr size_t kMaximaPeticion = 200;  // [bytes] the program reads no more
constexpr int kRespuestaComando = 1000;  // [bytes]
constexpr int kIntentosArranque = 100;   // times 100 ms

// Process-wide state. The lock makes exchanges take turns within the
// process (the request file's lock does so between processes); it is
// recursive because a query may run the start-up, which sends a query.
std::recursive_mutex lock_estado;
std::string programa;  // "Path_EXE", internal form
std::string carpeta;   // its folder, internal form
bool ventana = false;
std::unique_ptr<kt_platform::TEventoUsuario> evento;

std::string Formato(const char* formato, ...) __attribute__((format(printf, 1, 2)));
std::string Formato(const char* formato, ...) {
  char b[256];
  va_list args;
  va_start(args, formato);
  const int n = kt_platform::Vsnprintf_C(b, sizeof b, formato, args);
  va_end(args);
  if (n < 0) return "";
  if (static_cast<size_t>(n) < sizeof b) return std::string(b, static_cast<size_t>(n));
  std::string largo(static_cast<size_t>(n) + 1, '\0');
  va_start(args, formato);
  kt_platform::Vsnprintf_C(largo.data(), largo.size(), formato, args);
  va_end(args);
  largo.resize(static_cast<size_t>(n));
  return largo;
}

std::string Texto(const char* s) { return s ? s : ""; }

std::string Estrecho(const wchar_t* s) {
  std::string t;
  if (s) kt_platform::Wide_A_Cp1252(s, std::wcslen(s), t);
  return t;
}

// Copies at most tam - 1 bytes and a terminator.
void Copia(char* destino, size_t tam, const std::string& texto) {
  if (!destino || tam == 0) return;
  const size_t n = std::min(texto.size(), tam - 1);
  std::memcpy(destino, texto.data(), n);
  destino[n] = '\0';
}

// The program's window answers on its class socket. The program serves
// the socket from its message loop: while it is busy (a paint, a file
// opened, a loaded machine) the answer comes late, and the client waits
// for it as long as for a reply (at most `espera_ms`) rather than take a
// busy program for none. A program that takes the connection owns the
// class: its window is there even when it does not answer in time (the
// request then finds no reply).
bool Existe_Ventana(int espera_ms) {
  kt_platform::PeticionClase p;
  p.tipo = kt_platform::PeticionClase::Find;
  std::string respuesta;
  bool conectado = false;
  const bool respondio =
      kt_platform::EnviaPeticionClase(kClaseVentana, p, respuesta, std::max(espera_ms, 1), &conectado);
  return respondio ? respuesta == "ok" : conectado;
}

// A post the program took late is still carried out: a client that gave
// up on it would write its next request over this one before the program
// read it.
bool Posta_Ventana(uintptr_t wparam) {
  kt_platform::PeticionClase p;
  p.tipo = kt_platform::PeticionClase::Post;
  p.mensaje = kMensajeAPI;
  p.wParam = wparam;
  std::string respuesta;
  return kt_platform::EnviaPeticionClase(kClaseVentana, p, respuesta, kEsperaRespuestaMs) && respuesta == "ok";
}

std::string Fichero(const char* nombre) { return kt_platform::ToSystemPath(carpeta + "\\" + nombre); }

// One exchange: the request line, the message, the wait, the reply (at
// most `maximo` bytes).
int Envia_Paquete(char letra, const std::string& argumentos, size_t maximo, std::string& respuesta) {
  std::lock_guard<std::recursive_mutex> guarda(lock_estado);
  const std::string linea = (letra ? std::string(1, letra) + "|" : std::string()) + argumentos + "\n";
  if (linea.size() > kMaximaPeticion) return 6;
  // Without the program's folder and window the message goes nowhere.
  if (carpeta.empty() || !ventana) return 7;
  kt_platform::TFicheroPeticion peticion;
  if (!peticion.Abre(Fichero("PACKETTX.DAT"))) return 5;
  if (!peticion.Escribe(linea)) return 6;
  if (!evento) evento = std::make_unique<kt_platform::TEventoUsuario>("EventVantoAPI");
  evento->Resetea();
  // The reply is waited for kEsperaRespuestaMs from the post, the post's
  // own wait included.
  const auto inicio = std::chrono::steady_clock::now();
  if (!Posta_Ventana(15)) return 7;
  const auto pasado =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  if (!evento->Espera(std::max(0, kEsperaRespuestaMs - static_cast<int>(pasado)))) return 7;
  if (kt_platform::LeeFicheroPropio(Fichero("PACKETRX.DAT"), respuesta, maximo, true) !=
      kt_platform::TLecturaPropia::Leido)
    return 8;
  return 0;
}

int Envia_Comando(char letra, const std::string& argumentos) {
  std::string r;
  const int e = Envia_Paquete(letra, argumentos, kRespuestaComando, r);
  if (e) return e;
  if (r.size() < 2) return 8;
  return r[0] == 'A' ? 0 : 9;
}

// A query's answer text (after "G|"), whole.
int Consulta(const std::string& peticion, int maximo, std::string& respuesta) {
  std::lock_guard<std::recursive_mutex> guarda(lock_estado);
  if (!ventana) {
    const int e = KartovelPort_Init();
    if (e) return e;
  }
  std::string r;
  const int e = Envia_Paquete('F', peticion, static_cast<size_t>(std::max(maximo, 0)) + 10, r);
  return e ? e : kt_ostrel::Lee_Respuesta_Consulta(r, respuesta);
}

// "ddmm.fff" of a non-negative angle [degrees].
std::string Grados_Minutos(double x) {
  const int d = static_cast<int>(x);
  const double m = (x - d) * 60.0;
  const int mi = static_cast<int>(m);
  const int f = static_cast<int>((m - mi) * 1000.0);
  return Formato("%d%02d.%.03d", d, mi, f);
}

std::string Sentencia_GGAM(double g, double t, double h, const std::string& nombre, const std::string& texto,
                           double v, int n) {
  const char ns = t < 0 ? 'S' : 'N';
  const char ew = g < 0 ? 'W' : 'E';
  std::string s = "$AAGGAM,," + Grados_Minutos(t < 0 ? -t : t) + "," + ns + "," + Grados_Minutos(g < 0 ? -g : g) +
                  "," + ew + ",1,5,0," + Formato("%d", static_cast<int>(h)) + ",m,,,,,,," + nombre + "," + texto +
                  "," + Formato("%f", v) + "," + Formato("%d", n);
  unsigned char x = 0;
  for (size_t i = 1; i < s.size(); ++i) x ^= static_cast<unsigned char>(s[i]);
  return s + Formato("*%02X\r\n", x);
}

}  // namespace

extern "C" {

int KartovelPort_Version(void) { return 3; }

int KartovelPort_Init(void) {
  std::lock_guard<std::recursive_mutex> guarda(lock_estado);
  std::string ruta;
  if (!kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE", ruta) || ruta.empty() ||
      ruta.size() > 200)
    return 4;
  programa = ruta;
  const size_t barra = ruta.find_last_of('\\');
  carpeta = barra == std::string::npos ? std::string() : ruta.substr(0, barra);
  // The window is looked for, and the program started and waited for, for
  // at most kIntentosArranque x 100 ms in all.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIntentosArranque * 100);
  auto resta_ms = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count());
  };
  ventana = Existe_Ventana(std::min(kEsperaRespuestaMs, resta_ms()));
  if (!ventana && kt_platform::Ejecuta_Programa(kt_platform::ToSystemPath(programa), "")) {
    while (!ventana && resta_ms() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ventana = Existe_Ventana(std::min(kEsperaRespuestaMs, resta_ms()));
    }
  }
  if (!ventana) return 1;
  char hola[20];
  return KartovelPort_GetString("0", sizeof hola, hola);
}

int KartovelPort_GetString(const char* peticion, int maximo, char* salida) {
  std::string r;
  const int e = Consulta(Texto(peticion), maximo, r);
  if (e == 0 && maximo > 0) Copia(salida, static_cast<size_t>(maximo), r);
  return e;
}

int KartovelPort_StringProtocolW(const wchar_t* peticion, int tam, wchar_t* salida) {
  std::string r;
  const int e = Envia_Paquete(0, Estrecho(peticion), kRespuestaComando, r);
  if (e == 0 && salida && tam > 0) {
    std::wstring w;
    kt_platform::Cp1252_A_Wide(r.data(), r.size(), w);
    const size_t n = std::min(w.size(), static_cast<size_t>(tam) - 1);
    std::wmemcpy(salida, w.data(), n);
    salida[n] = L'\0';
  }
  return e;
}

int KartovelPort_MovingMapInit(void) {
  std::lock_guard<std::recursive_mutex> guarda(lock_estado);
  if (!ventana) {
    const int e = KartovelPort_Init();
    if (e) return e;
  }
  Posta_Ventana(2);
  return 0;
}

int KartovelPort_OpenFile(const char* fichero) { return Envia_Comando('D', Texto(fichero)); }
int KartovelPort_OpenFileW(const wchar_t* fichero) { return Envia_Comando('D', Estrecho(fichero)); }
int KartovelPort_NewPoint_nmea(const char* sentencia) { return Envia_Comando('E', Texto(sentencia)); }
int KartovelPort_NewPoint_nmeaW(const wchar_t* sentencia, const wchar_t*) {
  return Envia_Comando('E', Estrecho(sentencia));
}

int KartovelPort_NewPoint(double longitud, double latitud, double altitud, const char* nombre, const char* texto,
                          double valor, int numero) {
  return Envia_Comando('E', Sentencia_GGAM(longitud, latitud, altitud, Texto(nombre), Texto(texto), valor, numero));
}

int KartovelPort_NewPointW(int longitud, int latitud, int altitud, const wchar_t* nombre, const wchar_t* texto,
                           int valor, int numero) {
  return Envia_Comando('E', Sentencia_GGAM(longitud / 360000.0, latitud / 360000.0, altitud, Estrecho(nombre),
                                           Estrecho(texto), static_cast<double>(valor), numero));
}

int KartovelPort_DeleteMobile(const char* nombre) { return Envia_Comando('H', Texto(nombre)); }
int KartovelPort_ExecCommand(int comando) { return Envia_Comando('I', Formato("%d", comando)); }
int KartovelPort_SetViewportLen(int a, int b) { return Envia_Comando('K', Formato("%d,%d", a, b)); }
int KartovelPort_CenterWaypoint(const char* nombre, double valor) {
  return Envia_Comando('L', Formato("%s,%f", Texto(nombre).c_str(), valor));
}
int KartovelPort_CenterCoordinate(double a, double b, double c) {
  return Envia_Comando('O', Formato("%f,%f,%f", a, b, c));
}
int KartovelPort_ExportViewFile(const char* fichero) { return Envia_Comando('J', Texto(fichero)); }
int KartovelPort_New_Waypoint(const char* nombre, const char* descripcion, double a, double b, double c,
                              const char* icono) {
  return Envia_Comando('M', Formato("%s,%s,%f,%f,%f,%s", Texto(nombre).c_str(), Texto(descripcion).c_str(), a, b, c,
                                    Texto(icono).c_str()));
}
int KartovelPort_Move_Waypoint(const char* nombre, double a, double b, double c) {
  return Envia_Comando('P', Formato("%s,%f,%f,%f", Texto(nombre).c_str(), a, b, c));
}
int KartovelPort_Delete_Waypoint(const char* nombre) { return Envia_Comando('N', Texto(nombre)); }

int KartovelPort_Get_WaypointCount(int* cuenta) {
  std::string r;
  const int e = Consulta("4", 100, r);
  if (e == 0 && cuenta) *cuenta = std::atoi(r.substr(0, 100).c_str());
  return e;
}

int KartovelPort_Get_Waypoint(int indice, char* nombre, char* descripcion, double* a, double* b, double* c,
                              char* icono) {
  std::string r;
  const int e = Consulta(Formato("2,%d", indice), 1000, r);
  if (e) return e;
  if (nombre) std::strcpy(nombre, "ID!!");
  if (descripcion) std::strcpy(descripcion, "!!!");
  if (icono) std::strcpy(icono, "icon");
  if (a) *a = 2.0;
  if (b) *b = 42.0;
  if (c) *c = 33.0;
  return 0;
}

int KartovelPort_Get_WaypointW(int indice, wchar_t* salida) {
  std::string r;
  const int e = Consulta(Formato("2,%d", indice), 1000, r);
  if (e == 0 && salida) std::wcscpy(salida, L"A");
  return e;
}

int KartovelPort_GetMovingMapCount(void) {
  std::string r;
  if (Consulta("2", 100, r)) return -1;
  return std::atoi(r.substr(0, 100).c_str());
}

int KartovelPort_GetMovingMapPosition(int indice, char* nombre, double* latitud, double* longitud, double* altitud,
                                      int tam_texto, char* texto) {
  std::string r;
  const int maximo = tam_texto > 0 ? tam_texto + 100 : 100;
  const int e = Consulta(Formato("3,%d", indice), maximo, r);
  if (e) return e;
  r = r.substr(0, static_cast<size_t>(maximo));
  double lon = 0, lat = 0, alt = 0;
  std::string n, t;
  const int p = kt_ostrel::Lee_Posicion_Movil(r, lon, lat, alt, n, t);
  // The numbers read before a missing comma are handed out, as the fields
  // are read one by one.
  if (longitud && p != 5) *longitud = lon;
  if (latitud && p != 5 && p != 6) *latitud = lat;
  if (altitud && (p == 0 || p == 8)) *altitud = alt;
  if (p) return p;
  if (nombre) std::strcpy(nombre, n.c_str());
  if (tam_texto > 0) Copia(texto, static_cast<size_t>(tam_texto), t);
  return 0;
}

int GetDiskFreeSpaceQorCe(unsigned long tam_entrada, unsigned char* entrada, unsigned long* tam_salida,
                          unsigned char** salida) {
  static unsigned char bloque[12];
  std::wstring carpeta_w;
  if (entrada) {
    const wchar_t* w = reinterpret_cast<const wchar_t*>(entrada);
    const size_t n = tam_entrada / sizeof(wchar_t);
    carpeta_w.assign(w, std::find(w, w + n, L'\0'));
  }
  uint64_t libres = 0;
  const bool ok = kt_platform::EspacioLibre(kt_platform::ToSystemPath(Estrecho(carpeta_w.c_str())), libres);
  std::memset(bloque, 0, sizeof bloque);
  bloque[0] = ok ? 1 : 0;
  for (int i = 0; i < 8; ++i) bloque[4 + i] = static_cast<unsigned char>(libres >> (8 * i));
  if (tam_salida) *tam_salida = sizeof bloque;
  if (salida) *salida = bloque;
  return 0;
}

int SendNMEACe(unsigned long tam_entrada, unsigned char* entrada, unsigned long* tam_salida, unsigned char** salida) {
  static unsigned char ok[3] = {'o', 'k', '\0'};
  const std::string sentencia =
      entrada ? std::string(reinterpret_cast<const char*>(entrada), strnlen(reinterpret_cast<const char*>(entrada),
                                                                           tam_entrada))
              : std::string();
  KartovelPort_SendNMEA(sentencia.c_str());
  if (tam_salida) *tam_salida = sizeof ok;
  if (salida) *salida = ok;
  return 0;
}

}  // extern "C"

int KartovelPort_SendNMEA(const char* sentencia) { return Envia_Comando('Q', Texto(sentencia)); }
