// The wavelet-image calls over GDAL (see LibreriaECW.hpp): the loadable
// module ecw_gdal.so, which the calls of the engine library load the first
// time an image is opened, so that GDAL and its many libraries stay out of
// the program until then. Its one export hands out the calls.
#include "platform/LibreriaECWTabla.hpp"

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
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

// GDAL's messages stay out of the program's output for the call's length.
class Silencio {
public:
  Silencio() { CPLPushErrorHandler(CPLQuietErrorHandler); }
  ~Silencio() { CPLPopErrorHandler(); }
  Silencio(const Silencio&) = delete;
  Silencio& operator=(const Silencio&) = delete;
};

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
  constexpr uint64_t kTrozo = 1u << 30;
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

}  // namespace

struct NCSFileView {
  GDALDatasetH ds = nullptr;
  NCSFileViewFileInfo info;
  NCSFileViewSetInfo set;
  std::string datum, proyeccion;
  std::vector<uint32_t> bandas;   // 0-based
  std::vector<uint8_t> ventana;   // the window at the destination size, band after band
  uint32_t linea = 0;             // next line to hand out
  bool lista = false;             // a window is set
};

namespace {

void Rellena_Info(NCSFileView& v) {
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
  i.szDatum = v.datum.c_str();
  i.szProjection = v.proyeccion.c_str();
}

}  // namespace

namespace {

NCSError Gdal_SetIOCallbacks(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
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

NCSError Gdal_OpenFileView(const char* nombre, NCSFileView** vista, void*) {
  if (!nombre || !vista) return kNCSParametroErroneo;
  *vista = nullptr;
  if (std::strncmp(nombre, "ecwp://", 7) == 0) return kNCSNoSoportado;
  Inicia();
  Silencio silencio;
  const std::string ruta = g_con_callbacks ? std::string(kPrefijo) + nombre : std::string(nombre);
  char* sin_hermanos[] = {nullptr};
  GDALDatasetH ds = GDALOpenEx(ruta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr,
                               g_con_callbacks ? sin_hermanos : nullptr);
  if (!ds) return kNCSErrorAbrir;
  if (GDALGetRasterCount(ds) < 1 || GDALGetRasterXSize(ds) < 1 || GDALGetRasterYSize(ds) < 1) {
    GDALClose(ds);
    return kNCSErrorAbrir;
  }
  auto* v = new NCSFileView;
  v->ds = ds;
  Rellena_Info(*v);
  *vista = v;
  return kNCSExito;
}

NCSError Gdal_GetViewFileInfo(NCSFileView* vista, NCSFileViewFileInfo** info) {
  if (!vista || !info) return kNCSParametroErroneo;
  *info = &vista->info;
  return kNCSExito;
}

NCSError Gdal_GetViewInfo(NCSFileView* vista, NCSFileViewSetInfo** info) {
  if (!vista || !info) return kNCSParametroErroneo;
  *info = &vista->set;
  return kNCSExito;
}

NCSError Gdal_SetFileView(NCSFileView* v, uint32_t bandas, const uint32_t* lista, uint32_t izquierda,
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
  v->bandas.assign(lista, lista + bandas);
  std::vector<int> mapa(bandas);
  for (uint32_t b = 0; b < bandas; ++b) mapa[b] = static_cast<int>(lista[b]) + 1;
  try {
    v->ventana.resize(static_cast<size_t>(bytes));
  } catch (...) {
    return kNCSParametroErroneo;
  }
  Silencio silencio;
  const CPLErr e = GDALDatasetRasterIO(v->ds, GF_Read, static_cast<int>(izquierda), static_cast<int>(arriba),
                                       static_cast<int>(w), static_cast<int>(h), v->ventana.data(),
                                       static_cast<int>(ancho), static_cast<int>(alto), GDT_Byte,
                                       static_cast<int>(bandas), mapa.data(), 0, 0, 0);
  if (e != CE_None) {
    v->ventana.clear();
    return kNCSErrorLectura;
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

NCSError Gdal_ReadViewLineBGR(NCSFileView* v, uint8_t* linea) {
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

NCSError Gdal_ReadViewLineBIL(NCSFileView* v, uint8_t** lineas) {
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

NCSError Gdal_CloseFileViewEx(NCSFileView* v, bool) {
  if (!v) return kNCSParametroErroneo;
  if (v->ds) {
    Silencio silencio;
    GDALClose(v->ds);
  }
  delete v;
  return kNCSExito;
}

NCSError Gdal_SetConfig(int item, int64_t valor) {
  if (item != kNCSCfgCacheMaxMem) return kNCSConfigDesconocida;
  Inicia();
  GDALSetCacheMax64(valor > 0 ? valor : g_cache_defecto);
  return kNCSExito;
}

NCSError Gdal_GetConfig(int item, int64_t* valor) {
  if (item != kNCSCfgCacheMaxMem || !valor) return kNCSConfigDesconocida;
  Inicia();
  *valor = GDALGetCacheMax64();
  return kNCSExito;
}

}  // namespace

extern "C" KT_API const TablaECW* kt_tabla_ecw() {
  static const TablaECW tabla{Gdal_SetIOCallbacks,   Gdal_OpenFileView,     Gdal_GetViewFileInfo,
                              Gdal_GetViewInfo,      Gdal_SetFileView,      Gdal_ReadViewLineBGR,
                              Gdal_ReadViewLineBIL,  Gdal_CloseFileViewEx,  Gdal_SetConfig,
                              Gdal_GetConfig};
  return &tabla;
}
