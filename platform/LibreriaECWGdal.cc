// The decoding half of the wavelet-image module (LibreriaECWProceso.hpp):
// GDAL over the program's file callbacks, run in the process forked for one
// view. Here the callbacks are questions to the program over the view's
// socket; the virtual-file handler that GDAL reads through is installed in
// the program before any fork, so every decoder inherits it.
#include "platform/LibreriaECWProceso.hpp"

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char kPrefijo[] = "/vsikartovel/";

struct Callbacks {
  NCSAbreCallback abre = nullptr;
  NCSCierraCallback cierra = nullptr;
  NCSLeeCallback lee = nullptr;
  NCSBuscaCallback busca = nullptr;
  NCSPosicionCallback posicion = nullptr;
};

Callbacks g_callbacks;
std::atomic<bool> g_con_callbacks{false};
std::once_flag g_inicio;
int64_t g_cache_defecto = 0;

// --- the virtual-file handler over the callbacks ----------------------------------

// One open file: the callback handle, the position we keep for GDAL and the
// size, found once through the callbacks when GDAL needs it.
struct Fichero {
  void* handle = nullptr;
  uint64_t pos = 0;
  int64_t tam = -1;
  bool fin = false;
};

// Whether a byte exists at `pos`: one seek and one 1-byte read.
bool Hay_Byte(void* handle, uint64_t pos) {
  uint8_t b;
  return g_callbacks.busca(handle, pos) == kNCSExito && g_callbacks.lee(handle, &b, 1) == kNCSExito;
}

// The size through the callbacks alone: the first missing byte, found by
// doubling and then halving (about 2 x log2(size) one-byte reads).
int64_t Tamanyo(void* handle) {
  if (!Hay_Byte(handle, 0)) return 0;
  uint64_t bajo = 0, alto = 1;  // byte `bajo` exists
  while (Hay_Byte(handle, alto)) {
    bajo = alto;
    if (alto > (uint64_t{1} << 62)) return -1;
    alto *= 2;
  }
  while (alto - bajo > 1) {
    const uint64_t medio = bajo + (alto - bajo) / 2;
    if (Hay_Byte(handle, medio))
      bajo = medio;
    else
      alto = medio;
  }
  return static_cast<int64_t>(alto);
}

const char* Sin_Prefijo(const char* nombre) {
  const size_t n = sizeof kPrefijo - 1;
  return std::strncmp(nombre, kPrefijo, n) == 0 ? nombre + n : nombre;
}

int64_t Tam_Fichero(Fichero& f) {
  if (f.tam < 0) {
    f.tam = Tamanyo(f.handle);
    g_callbacks.busca(f.handle, f.pos);
  }
  return f.tam;
}

void* VsiAbre(void*, const char* nombre, const char* acceso) {
  if (!acceso || std::strchr(acceso, 'w') || std::strchr(acceso, 'a') || std::strchr(acceso, '+')) return nullptr;
  void* handle = nullptr;
  if (g_callbacks.abre(Sin_Prefijo(nombre), &handle) != kNCSExito || !handle) return nullptr;
  auto* f = new Fichero;
  f->handle = handle;
  return f;
}

int VsiStat(void*, const char* nombre, VSIStatBufL* st, int) {
  void* handle = nullptr;
  if (g_callbacks.abre(Sin_Prefijo(nombre), &handle) != kNCSExito || !handle) return -1;
  const int64_t tam = Tamanyo(handle);
  g_callbacks.cierra(handle);
  if (tam < 0) return -1;
  std::memset(st, 0, sizeof *st);
  st->st_mode = S_IFREG | 0444;
  st->st_size = tam;
  return 0;
}

vsi_l_offset VsiPosicion(void* p) { return static_cast<Fichero*>(p)->pos; }

int VsiBusca(void* p, vsi_l_offset offset, int desde) {
  Fichero& f = *static_cast<Fichero*>(p);
  uint64_t destino = offset;
  if (desde == SEEK_CUR) {
    destino = f.pos + offset;
  } else if (desde == SEEK_END) {
    const int64_t tam = Tam_Fichero(f);
    if (tam < 0) return -1;
    destino = static_cast<uint64_t>(tam) + offset;
  }
  if (g_callbacks.busca(f.handle, destino) != kNCSExito) return -1;
  f.pos = destino;
  f.fin = false;
  return 0;
}

// Reads whole blocks; near the end only what the file still holds (the
// read callback reads all or nothing).
size_t VsiLee(void* p, void* buffer, size_t tam, size_t cuenta) {
  Fichero& f = *static_cast<Fichero*>(p);
  if (tam == 0 || cuenta == 0) return 0;
  uint64_t pedido = static_cast<uint64_t>(tam) * cuenta;
  auto* destino = static_cast<uint8_t*>(buffer);
  uint64_t leido = 0;
  constexpr uint64_t kTrozo = kt_ecw::kMaxLecturaECW;
  bool corto = false;
  while (leido < pedido) {
    const uint32_t n = static_cast<uint32_t>(std::min(pedido - leido, kTrozo));
    if (g_callbacks.lee(f.handle, destino + leido, n) != kNCSExito) {
      corto = true;
      break;
    }
    leido += n;
  }
  if (corto) {
    const int64_t total = Tam_Fichero(f);
    const uint64_t pos = f.pos + leido;
    const uint64_t queda = total > 0 && static_cast<uint64_t>(total) > pos ? static_cast<uint64_t>(total) - pos : 0;
    const uint64_t resto = std::min(queda, pedido - leido);
    if (resto > 0 && g_callbacks.busca(f.handle, pos) == kNCSExito &&
        g_callbacks.lee(f.handle, destino + leido, static_cast<uint32_t>(resto)) == kNCSExito)
      leido += resto;
    f.fin = true;
  }
  f.pos += leido;
  if (corto) g_callbacks.busca(f.handle, f.pos);
  return static_cast<size_t>(leido / tam);
}

int VsiFin(void* p) { return static_cast<Fichero*>(p)->fin ? 1 : 0; }

int VsiCierra(void* p) {
  auto* f = static_cast<Fichero*>(p);
  g_callbacks.cierra(f->handle);
  delete f;
  return 0;
}

// No side files: GDAL looks for none of its own beside an image.
char** VsiHermanos(void*, const char*) { return static_cast<char**>(CPLCalloc(1, sizeof(char*))); }

void Inicia() {
  std::call_once(g_inicio, [] {
    // GDAL's messages never reach the program's output.
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
    // No ".aux.xml" is ever written beside an image.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "TRUE");
    g_cache_defecto = GDALGetCacheMax64();
  });
}

// --- views ----------------------------------------------------------------------------

struct Datum {
  const char* codigo;
  const char* nombre;
};

const Datum kDatums[] = {
    {"4326", "WGS84"}, {"4269", "NAD83"},   {"4267", "NAD27"},    {"4230", "ED50"},   {"4258", "ETRS89"},
    {"4283", "GDA94"}, {"4202", "AGD66"},   {"4203", "AGD84"},    {"4167", "NZGD2000"}, {"4272", "NZGD49"},
};

// A view of the decoder: the open data set and its information.
struct VistaGdal {
  GDALDatasetH ds = nullptr;
  NCSFileViewFileInfo info;
  std::string datum, proyeccion;
};

void Rellena_Info(VistaGdal& v) {
  NCSFileViewFileInfo& i = v.info;
  i.nSizeX = static_cast<uint32_t>(GDALGetRasterXSize(v.ds));
  i.nSizeY = static_cast<uint32_t>(GDALGetRasterYSize(v.ds));
  i.nBands = static_cast<uint16_t>(std::min(GDALGetRasterCount(v.ds), 65535));
  double gt[6] = {0, 1, 0, 0, 0, 1};
  const bool con_gt = GDALGetGeoTransform(v.ds, gt) == CE_None;
  OGRSpatialReferenceH srs = GDALGetSpatialRef(v.ds);
  v.datum.clear();
  if (!con_gt || !srs) {
    v.proyeccion = "RAW";
    i.eCellSizeUnits = kECWUnidadesMetros;
    i.fOriginX = i.fOriginY = 0.0;
    i.fCellIncrementX = i.fCellIncrementY = 1.0;
    v.datum = "RAW";
  } else {
    i.fOriginX = gt[0];
    i.fOriginY = gt[3];
    i.fCellIncrementX = gt[1];
    i.fCellIncrementY = gt[5];
    const bool girada = gt[2] != 0.0 || gt[4] != 0.0;
    if (OSRIsGeographic(srs)) {
      i.eCellSizeUnits = kECWUnidadesGrados;
      v.proyeccion = "GEODETIC";
    } else {
      char* unidad = nullptr;
      const double metros = OSRGetLinearUnits(srs, &unidad);
      if (std::fabs(metros - 1.0) < 1e-9)
        i.eCellSizeUnits = kECWUnidadesMetros;
      else if (std::fabs(metros - 0.3048) < 1e-5)
        i.eCellSizeUnits = kECWUnidadesPies;
      else
        i.eCellSizeUnits = kECWUnidadesInvalidas;
      int norte = 0;
      const int zona = OSRIsProjected(srs) ? OSRGetUTMZone(srs, &norte) : 0;
      if (zona > 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%cUTM%02d", norte ? 'N' : 'S', zona);
        v.proyeccion = buf;
      } else {
        v.proyeccion = "LOCAL";
      }
    }
    if (girada) v.proyeccion = "LOCAL";
    const char* codigo = OSRGetAuthorityCode(srs, "GEOGCS");
    const char* autoridad = OSRGetAuthorityName(srs, "GEOGCS");
    if (codigo && autoridad && std::strcmp(autoridad, "EPSG") == 0)
      for (const Datum& d : kDatums)
        if (std::strcmp(d.codigo, codigo) == 0) v.datum = d.nombre;
    if (v.datum.empty()) {
      const char* nombre = OSRGetAttrValue(srs, "DATUM", 0);
      v.datum = nombre ? nombre : "";
    }
  }
}

// --- the callbacks as questions to the program -----------------------------------------

int g_canal = -1;  // the decoder's socket
// GDAL reads from several threads at once (JPEG 2000 tiles decode in
// parallel, each thread through its own file): one question and its answer
// at a time on the socket.
std::mutex g_pregunta;

// Sends a question; the answer's result, or the failure result when the
// program is gone (the decoder then ends at its next read of a request).
NCSError Pregunta(const kt_ecw::Mensaje& m, NCSError fallo) {
  uint32_t r = 0;
  if (!m.Envia(g_canal) || !kt_ecw::LeeU32(g_canal, r)) return fallo;
  return static_cast<NCSError>(static_cast<int32_t>(r));
}

NCSError Abre_Remoto(const char* nombre, void** handle) {
  std::lock_guard<std::mutex> l(g_pregunta);
  *handle = nullptr;
  uint64_t h = 0;
  // The handle follows the result, whatever it is.
  const NCSError r = Pregunta(kt_ecw::Mensaje('o').Texto(nombre), kNCSFicheroNoAbierto);
  if (!kt_ecw::LeeU64(g_canal, h) || r != kNCSExito || h == 0) return kNCSFicheroNoAbierto;
  // Handle 0 is never given: the program counts from 1.
  *handle = reinterpret_cast<void*>(static_cast<uintptr_t>(h));
  return kNCSExito;
}

uint64_t Token(void* handle) { return reinterpret_cast<uintptr_t>(handle); }

NCSError Cierra_Remoto(void* handle) {
  std::lock_guard<std::mutex> l(g_pregunta);
  return Pregunta(kt_ecw::Mensaje('c').U64(Token(handle)), kNCSErrorFichero);
}

NCSError Lee_Remoto(void* handle, void* buffer, uint32_t longitud) {
  std::lock_guard<std::mutex> l(g_pregunta);
  if (longitud > kt_ecw::kMaxLecturaECW) return kNCSErrorFichero;
  const NCSError r = Pregunta(kt_ecw::Mensaje('r').U64(Token(handle)).U32(longitud), kNCSErrorFichero);
  if (r != kNCSExito) return r;
  return kt_ecw::Recibe(g_canal, buffer, longitud) ? kNCSExito : kNCSErrorFichero;
}

NCSError Busca_Remoto(void* handle, uint64_t posicion) {
  std::lock_guard<std::mutex> l(g_pregunta);
  return Pregunta(kt_ecw::Mensaje('s').U64(Token(handle)).U64(posicion), kNCSErrorFichero);
}

NCSError Posicion_Remota(void* handle, uint64_t* posicion) {
  std::lock_guard<std::mutex> l(g_pregunta);
  // The position follows the result, whatever it is.
  const NCSError r = Pregunta(kt_ecw::Mensaje('t').U64(Token(handle)), kNCSErrorFichero);
  return kt_ecw::LeeU64(g_canal, *posicion) ? r : kNCSErrorFichero;
}

// --- the requests -------------------------------------------------------------------------

void Responde(NCSError r) { kt_ecw::Mensaje('R').U32(static_cast<uint32_t>(r)).Envia(g_canal); }

// 'A': opens the data set and answers its information.
void Abre(VistaGdal& v) {
  std::string nombre;
  uint64_t cache = 0;
  if (!kt_ecw::LeeTexto(g_canal, nombre) || !kt_ecw::LeeU64(g_canal, cache)) _exit(0);
  GDALSetCacheMax64(cache > 0 ? static_cast<int64_t>(cache) : g_cache_defecto);
  if (v.ds) GDALClose(v.ds);
  v.ds = nullptr;
  const std::string ruta = g_con_callbacks ? std::string(kPrefijo) + nombre : nombre;
  char* sin_hermanos[] = {nullptr};
  v.ds = GDALOpenEx(ruta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr,
                    g_con_callbacks ? sin_hermanos : nullptr);
  if (!v.ds || GDALGetRasterCount(v.ds) < 1 || GDALGetRasterXSize(v.ds) < 1 || GDALGetRasterYSize(v.ds) < 1)
    return Responde(kNCSErrorAbrir);
  Rellena_Info(v);
  const NCSFileViewFileInfo& i = v.info;
  kt_ecw::Mensaje('R')
      .U32(kNCSExito)
      .U32(i.nSizeX)
      .U32(i.nSizeY)
      .U32(i.nBands)
      .U32(static_cast<uint32_t>(i.eCellSizeUnits))
      .F64(i.fCellIncrementX)
      .F64(i.fCellIncrementY)
      .F64(i.fOriginX)
      .F64(i.fOriginY)
      .Texto(v.datum)
      .Texto(v.proyeccion)
      .Envia(g_canal);
}

// 'V': reads a window at the destination size, in one request (JPEG 2000
// decodes at the matching resolution level). The program has checked it
// against the image.
void Ventana(VistaGdal& v) {
  uint32_t bandas = 0;
  if (!kt_ecw::LeeU32(g_canal, bandas) || bandas == 0 || bandas > 65535) _exit(0);
  std::vector<int> mapa(bandas);
  for (int& b : mapa) {
    uint32_t x = 0;
    if (!kt_ecw::LeeU32(g_canal, x) || x >= INT_MAX) _exit(0);
    b = static_cast<int>(x) + 1;
  }
  uint32_t c[6];
  for (uint32_t& x : c)
    if (!kt_ecw::LeeU32(g_canal, x) || x >= INT_MAX) _exit(0);
  const uint32_t izquierda = c[0], arriba = c[1], derecha = c[2], abajo = c[3], ancho = c[4], alto = c[5];
  if (!v.ds || derecha < izquierda || abajo < arriba) return Responde(kNCSParametroErroneo);
  std::vector<uint8_t> ventana;
  try {
    ventana.resize(static_cast<size_t>(uint64_t{ancho} * alto * bandas));
  } catch (...) {
    return Responde(kNCSParametroErroneo);
  }
  const CPLErr e = GDALDatasetRasterIO(v.ds, GF_Read, static_cast<int>(izquierda), static_cast<int>(arriba),
                                       static_cast<int>(derecha - izquierda + 1), static_cast<int>(abajo - arriba + 1),
                                       ventana.data(), static_cast<int>(ancho), static_cast<int>(alto), GDT_Byte,
                                       static_cast<int>(bandas), mapa.data(), 0, 0, 0);
  if (e != CE_None) return Responde(kNCSErrorLectura);
  Responde(kNCSExito);
  kt_ecw::Envia(g_canal, ventana.data(), ventana.size());
}

// The program's signal handlers are the program's: here the default ones,
// so that an abort or a crash ends this process as it would any other.
void Senales_Por_Defecto() {
  struct sigaction d {};
  d.sa_handler = SIG_DFL;
  sigemptyset(&d.sa_mask);
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) sigaction(s, &d, nullptr);
  sigset_t ninguna;
  sigemptyset(&ninguna);
  sigprocmask(SIG_SETMASK, &ninguna, nullptr);
}

}  // namespace

namespace kt_ecw {

void Sirve_Decodificador(int fd) {
  Senales_Por_Defecto();
  // Only the socket stays open (as descriptor 3), and the standard ones.
  if (fd != 3) {
    if (dup2(fd, 3) < 0) _exit(0);
  }
  close_range(4, ~0u, 0);
  g_canal = 3;
  if (g_con_callbacks) g_callbacks = Callbacks{Abre_Remoto, Cierra_Remoto, Lee_Remoto, Busca_Remoto, Posicion_Remota};
  VistaGdal v;
  for (;;) {
    char tipo = 0;
    if (!Recibe(g_canal, &tipo, 1)) break;
    if (tipo == 'A') Abre(v);
    else if (tipo == 'V') Ventana(v);
    else break;
  }
  _exit(0);
}

void Inicia_Gdal() { Inicia(); }

int64_t Cache_Defecto_Gdal() {
  Inicia();
  return g_cache_defecto;
}

NCSError Instala_Callbacks_Gdal(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
                                NCSBuscaCallback busca, NCSPosicionCallback posicion) {
  if (!abre || !cierra || !lee || !busca || !posicion) return kNCSParametroErroneo;
  Inicia();
  static std::once_flag una_vez;
  std::call_once(una_vez, [&] {
    g_callbacks = Callbacks{abre, cierra, lee, busca, posicion};
    VSIFilesystemPluginCallbacksStruct* cb = VSIAllocFilesystemPluginCallbacksStruct();
    cb->open = VsiAbre;
    cb->stat = VsiStat;
    cb->tell = VsiPosicion;
    cb->seek = VsiBusca;
    cb->read = VsiLee;
    cb->eof = VsiFin;
    cb->close = VsiCierra;
    cb->sibling_files = VsiHermanos;
    if (VSIInstallPluginHandler(kPrefijo, cb) == 0) g_con_callbacks = true;
    VSIFreeFilesystemPluginCallbacksStruct(cb);
  });
  return g_con_callbacks ? kNCSExito : kNCSParametroErroneo;
}

}  // namespace kt_ecw
