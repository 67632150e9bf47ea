// The program's half of the wavelet-image module (LibreriaECWProceso.hpp):
// the calls of LibreriaECW.hpp, each view served by a decoder forked for
// it. The module ecw_gdal.so is loaded by the engine library the first time
// an image is opened, so that GDAL and its many libraries stay out of the
// program until then; its one export hands out the calls.
//
// Threads: a view serves one thread at a time (its owner locks), so each
// view's socket carries one conversation. Forks are serialised with the
// program's only GDAL calls (registration and the callbacks' handler), so
// that no decoder starts with a GDAL lock held by another thread.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/LibreriaECWProceso.hpp"
#include "platform/LibreriaECWTabla.hpp"

namespace kt_ecw {

bool Envia(int fd, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  while (n > 0) {
    const ssize_t k = send(fd, b, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    b += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool Recibe(int fd, void* p, size_t n) {
  auto* b = static_cast<uint8_t*>(p);
  while (n > 0) {
    const ssize_t k = recv(fd, b, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    b += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

Mensaje& Mensaje::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) b_.push_back(static_cast<char>(v >> (8 * i)));
  return *this;
}

Mensaje& Mensaje::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) b_.push_back(static_cast<char>(v >> (8 * i)));
  return *this;
}

Mensaje& Mensaje::F64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return U64(u);
}

Mensaje& Mensaje::Texto(const std::string& t) {
  const size_t n = std::min<size_t>(t.size(), kMaxNombreECW);
  U32(static_cast<uint32_t>(n));
  b_.append(t, 0, n);
  return *this;
}

bool LeeU32(int fd, uint32_t& v) {
  uint8_t b[4];
  if (!Recibe(fd, b, 4)) return false;
  v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b[i];
  return true;
}

bool LeeU64(int fd, uint64_t& v) {
  uint8_t b[8];
  if (!Recibe(fd, b, 8)) return false;
  v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return true;
}

bool LeeF64(int fd, double& v) {
  uint64_t u;
  if (!LeeU64(fd, u)) return false;
  std::memcpy(&v, &u, sizeof v);
  return true;
}

bool LeeTexto(int fd, std::string& t) {
  uint32_t n = 0;
  if (!LeeU32(fd, n) || n > kMaxNombreECW) return false;
  t.assign(n, '\0');
  return Recibe(fd, t.data(), n);
}

}  // namespace kt_ecw

// One view: its decoder, its file information and the window last read.
struct NCSFileView {
  pid_t pid = -1;
  int fd = -1;                 // the socket to the decoder; -1 once it has ended
  NCSFileViewFileInfo info;
  NCSFileViewSetInfo set;
  std::string datum, proyeccion;
  std::vector<void*> ficheros;  // the decoder's files: handle k + 1 is entry k (null once closed)
  std::vector<uint8_t> ventana;  // the window at the destination size, band after band
  std::vector<uint8_t> bloque;   // one read callback's bytes
  uint32_t linea = 0;            // next line to hand out
  bool lista = false;            // a window is set
};

namespace {

using kt_ecw::LeeTexto;
using kt_ecw::LeeU32;
using kt_ecw::LeeU64;
using kt_ecw::Mensaje;

std::mutex g_mutex;  // forks, the program's GDAL calls and the values below
struct {
  NCSAbreCallback abre = nullptr;
  NCSCierraCallback cierra = nullptr;
  NCSLeeCallback lee = nullptr;
  NCSBuscaCallback busca = nullptr;
  NCSPosicionCallback posicion = nullptr;
} g_reales;          // the program's file callbacks
int64_t g_cache = 0;  // [bytes] each decoder's GDAL cache; 0: GDAL's default

// Ends the view's decoder, whatever it is doing, and closes the files it
// left open.
void Termina(NCSFileView& v) {
  if (v.fd >= 0) {
    shutdown(v.fd, SHUT_RDWR);
    close(v.fd);
    v.fd = -1;
  }
  if (v.pid > 0) {
    kill(v.pid, SIGKILL);
    while (waitpid(v.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    v.pid = -1;
  }
  for (void*& h : v.ficheros)
    if (h) g_reales.cierra(h), h = nullptr;
}

// The decoder for a view, forked from this process.
bool Lanza(NCSFileView& v) {
  int par[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return false;
  std::lock_guard<std::mutex> l(g_mutex);
  kt_ecw::Inicia_Gdal();
  const pid_t pid = fork();
  if (pid == 0) {
    close(par[0]);
    kt_ecw::Sirve_Decodificador(par[1]);
  }
  close(par[1]);
  if (pid < 0) {
    close(par[0]);
    return false;
  }
  v.pid = pid;
  v.fd = par[0];
  return true;
}

// The file of a handle the decoder names; null for one this view did not give.
void* Fichero(NCSFileView& v, uint64_t token) {
  return token >= 1 && token <= v.ficheros.size() ? v.ficheros[token - 1] : nullptr;
}

bool Resultado(NCSFileView& v, NCSError r) { return Mensaje().U32(static_cast<uint32_t>(r)).Envia(v.fd); }

// One file callback of the decoder, answered; false when the decoder said
// something it may not.
bool Sirve_Callback(NCSFileView& v, char tipo) {
  std::string nombre;
  uint64_t token = 0, pos = 0;
  uint32_t n = 0;
  switch (tipo) {
    case 'o': {
      if (!LeeTexto(v.fd, nombre) || !g_reales.abre) return false;
      void* h = nullptr;
      const NCSError r = g_reales.abre(nombre.c_str(), &h);
      if (r != kNCSExito || !h) return Mensaje().U32(kNCSFicheroNoAbierto).U64(0).Envia(v.fd);
      v.ficheros.push_back(h);
      return Mensaje().U32(kNCSExito).U64(v.ficheros.size()).Envia(v.fd);
    }
    case 'c': {
      if (!LeeU64(v.fd, token) || !Fichero(v, token)) return false;
      g_reales.cierra(v.ficheros[token - 1]);
      v.ficheros[token - 1] = nullptr;
      return Resultado(v, kNCSExito);
    }
    case 'r': {
      if (!LeeU64(v.fd, token) || !LeeU32(v.fd, n) || !Fichero(v, token) || n > kt_ecw::kMaxLecturaECW) return false;
      v.bloque.resize(n);
      const NCSError r = g_reales.lee(Fichero(v, token), v.bloque.data(), n);
      if (!Resultado(v, r)) return false;
      return r != kNCSExito || kt_ecw::Envia(v.fd, v.bloque.data(), n);
    }
    case 's':
      if (!LeeU64(v.fd, token) || !LeeU64(v.fd, pos) || !Fichero(v, token)) return false;
      return Resultado(v, g_reales.busca(Fichero(v, token), pos));
    case 't': {
      if (!LeeU64(v.fd, token) || !Fichero(v, token)) return false;
      const NCSError r = g_reales.posicion(Fichero(v, token), &pos);
      return Mensaje().U32(static_cast<uint32_t>(r)).U64(r == kNCSExito ? pos : 0).Envia(v.fd);
    }
    default:
      return false;
  }
}

// Serves the decoder's callbacks until it answers the request; its result,
// or kNCSDecodificadorTerminado when it ended (a library abort or crash) or
// broke the conversation, and it is then ended.
NCSError Espera_Respuesta(NCSFileView& v) {
  for (;;) {
    char tipo = 0;
    if (!kt_ecw::Recibe(v.fd, &tipo, 1)) break;
    if (tipo == 'R') {
      uint32_t r = 0;
      if (!LeeU32(v.fd, r)) break;
      return static_cast<NCSError>(static_cast<int32_t>(r));
    }
    if (!Sirve_Callback(v, tipo)) break;
  }
  Termina(v);
  return kNCSDecodificadorTerminado;
}

bool Lee_Info(NCSFileView& v) {
  NCSFileViewFileInfo& i = v.info;
  uint32_t bandas = 0, unidades = 0;
  if (!LeeU32(v.fd, i.nSizeX) || !LeeU32(v.fd, i.nSizeY) || !LeeU32(v.fd, bandas) || !LeeU32(v.fd, unidades) ||
      !kt_ecw::LeeF64(v.fd, i.fCellIncrementX) || !kt_ecw::LeeF64(v.fd, i.fCellIncrementY) ||
      !kt_ecw::LeeF64(v.fd, i.fOriginX) || !kt_ecw::LeeF64(v.fd, i.fOriginY) || !LeeTexto(v.fd, v.datum) ||
      !LeeTexto(v.fd, v.proyeccion))
    return false;
  if (i.nSizeX < 1 || i.nSizeY < 1 || bandas < 1 || bandas > 65535) return false;
  i.nBands = static_cast<uint16_t>(bandas);
  i.eCellSizeUnits = static_cast<int>(unidades);
  i.szDatum = v.datum.c_str();
  i.szProjection = v.proyeccion.c_str();
  return true;
}

NCSError Proceso_SetIOCallbacks(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
                                NCSBuscaCallback busca, NCSPosicionCallback posicion) {
  std::lock_guard<std::mutex> l(g_mutex);
  const NCSError r = kt_ecw::Instala_Callbacks_Gdal(abre, cierra, lee, busca, posicion);
  if (r == kNCSExito && !g_reales.abre) g_reales = {abre, cierra, lee, busca, posicion};
  return r;
}

// The opening conversation with the view's decoder: the request, the
// decoder's file callbacks served, its answer and the image's information.
NCSError Abre(std::unique_ptr<NCSFileView> v, const char* nombre, NCSFileView** vista) {
  int64_t cache;
  {
    std::lock_guard<std::mutex> l(g_mutex);
    cache = g_cache;
  }
  if (!Mensaje('A').Texto(nombre).U64(static_cast<uint64_t>(cache)).Envia(v->fd) || Espera_Respuesta(*v) != kNCSExito ||
      !Lee_Info(*v)) {
    Termina(*v);
    return kNCSErrorAbrir;
  }
  *vista = v.release();
  return kNCSExito;
}

NCSError Proceso_OpenFileView(const char* nombre, NCSFileView** vista, void*) {
  if (!nombre || !vista) return kNCSParametroErroneo;
  *vista = nullptr;
  if (std::strncmp(nombre, "ecwp://", 7) == 0) return kNCSNoSoportado;
  if (std::strlen(nombre) > kt_ecw::kMaxNombreECW) return kNCSErrorAbrir;
  auto v = std::make_unique<NCSFileView>();
  if (!Lanza(*v)) return kNCSErrorAbrir;
  return Abre(std::move(v), nombre, vista);
}

NCSError Proceso_GetViewFileInfo(NCSFileView* vista, NCSFileViewFileInfo** info) {
  if (!vista || !info) return kNCSParametroErroneo;
  *info = &vista->info;
  return kNCSExito;
}

NCSError Proceso_GetViewInfo(NCSFileView* vista, NCSFileViewSetInfo** info) {
  if (!vista || !info) return kNCSParametroErroneo;
  *info = &vista->set;
  return kNCSExito;
}

NCSError Proceso_SetFileView(NCSFileView* v, uint32_t bandas, const uint32_t* lista, uint32_t izquierda,
                             uint32_t arriba, uint32_t derecha, uint32_t abajo, uint32_t ancho, uint32_t alto) {
  if (!v || !lista || bandas == 0) return kNCSParametroErroneo;
  v->lista = false;
  v->ventana.clear();
  for (uint32_t b = 0; b < bandas; ++b)
    if (lista[b] >= v->info.nBands) return kNCSParametroErroneo;
  if (derecha >= v->info.nSizeX || abajo >= v->info.nSizeY || izquierda > derecha || arriba > abajo)
    return kNCSParametroErroneo;
  if (ancho == 0 || alto == 0) return kNCSTamanyoCero;
  const uint32_t w = derecha - izquierda + 1, h = abajo - arriba + 1;
  if (ancho > w || alto > h) return kNCSSupermuestreo;
  const uint64_t bytes = uint64_t{ancho} * alto * bandas;
  if (bytes > (uint64_t{1} << 31)) return kNCSParametroErroneo;
  if (v->fd < 0) return kNCSDecodificadorTerminado;
  try {
    v->ventana.resize(static_cast<size_t>(bytes));
  } catch (...) {
    return kNCSParametroErroneo;
  }
  Mensaje m('V');
  m.U32(bandas);
  for (uint32_t b = 0; b < bandas; ++b) m.U32(lista[b]);
  m.U32(izquierda).U32(arriba).U32(derecha).U32(abajo).U32(ancho).U32(alto);
  NCSError r = m.Envia(v->fd) ? Espera_Respuesta(*v) : kNCSDecodificadorTerminado;
  if (r == kNCSExito && !kt_ecw::Recibe(v->fd, v->ventana.data(), v->ventana.size())) r = kNCSDecodificadorTerminado;
  if (r != kNCSExito) {
    if (r == kNCSDecodificadorTerminado) Termina(*v);
    v->ventana.clear();
    return r;
  }
  v->set.nBands = bandas;
  v->set.nTopX = izquierda;
  v->set.nLeftY = arriba;
  v->set.nBottomX = derecha;
  v->set.nRightY = abajo;
  v->set.nSizeX = ancho;
  v->set.nSizeY = alto;
  v->linea = 0;
  v->lista = true;
  return kNCSExito;
}

NCSError Proceso_ReadViewLineBGR(NCSFileView* v, uint8_t* linea) {
  if (!v || !linea || !v->lista) return kNCSParametroErroneo;
  if (v->linea >= v->set.nSizeY) return kNCSFinLineas;
  const size_t ancho = v->set.nSizeX, plano = ancho * v->set.nSizeY;
  const uint8_t* fila = v->ventana.data() + ancho * v->linea;
  // Bands 0, 1, 2 are red, green, blue; one band is grey.
  const uint8_t* r = fila;
  const uint8_t* g = v->set.nBands >= 3 ? fila + plano : fila;
  const uint8_t* b = v->set.nBands >= 3 ? fila + 2 * plano : fila;
  for (size_t x = 0; x < ancho; ++x) {
    linea[3 * x] = b[x];
    linea[3 * x + 1] = g[x];
    linea[3 * x + 2] = r[x];
  }
  ++v->linea;
  return kNCSExito;
}

NCSError Proceso_ReadViewLineBIL(NCSFileView* v, uint8_t** lineas) {
  if (!v || !lineas || !v->lista) return kNCSParametroErroneo;
  if (v->linea >= v->set.nSizeY) return kNCSFinLineas;
  const size_t ancho = v->set.nSizeX, plano = ancho * v->set.nSizeY;
  for (uint32_t k = 0; k < v->set.nBands; ++k) {
    if (!lineas[k]) return kNCSParametroErroneo;
    std::memcpy(lineas[k], v->ventana.data() + k * plano + ancho * v->linea, ancho);
  }
  ++v->linea;
  return kNCSExito;
}

NCSError Proceso_CloseFileViewEx(NCSFileView* v, bool) {
  if (!v) return kNCSParametroErroneo;
  Termina(*v);
  delete v;
  return kNCSExito;
}

NCSError Proceso_SetConfig(int item, int64_t valor) {
  if (item != kNCSCfgCacheMaxMem) return kNCSConfigDesconocida;
  std::lock_guard<std::mutex> l(g_mutex);
  g_cache = valor > 0 ? valor : 0;
  return kNCSExito;
}

NCSError Proceso_GetConfig(int item, int64_t* valor) {
  if (item != kNCSCfgCacheMaxMem || !valor) return kNCSConfigDesconocida;
  std::lock_guard<std::mutex> l(g_mutex);
  *valor = g_cache > 0 ? g_cache : kt_ecw::Cache_Defecto_Gdal();
  return kNCSExito;
}

}  // namespace

NCSError kt_ecw::Abre_Vista_Socket(int fd, const char* nombre, NCSFileView** vista) {
  if (!nombre || !vista) return kNCSParametroErroneo;
  *vista = nullptr;
  auto v = std::make_unique<NCSFileView>();
  v->fd = fd;
  return Abre(std::move(v), nombre, vista);
}

extern "C" KT_API const TablaECW* kt_tabla_ecw() {
  static const TablaECW tabla{Proceso_SetIOCallbacks,  Proceso_OpenFileView,    Proceso_GetViewFileInfo,
                              Proceso_GetViewInfo,     Proceso_SetFileView,     Proceso_ReadViewLineBGR,
                              Proceso_ReadViewLineBIL, Proceso_CloseFileViewEx, Proceso_SetConfig,
                              Proceso_GetConfig};
  return &tabla;
}
