/*
 * Serves zones of wavelet images as bitmaps and answers georeference and projection queries about
 * them. Opening first installs the file callbacks through which the library does its reading, then
 * keeps one library view whose size and bands drive each later zone read. A zone read holds the
 * lock from setting the view to copying its last line, since both work on the same view, and a
 * serious library error closes that view until the next opening. Georeference queries use a
 * short-lived view of their own. The projection tables are plain text files, and their lookup is
 * registered with the geodesy while this module is loaded.
 */
#include "maps/raster/VisorECW.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/TablaProyeccionesECW.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/DescomprimeZlib.hpp"
#include "platform/LibreriaECW.hpp"

const char* const kTextoECWNoSoportado = ": ECW images are not supported on this system";
const char* const kTextoDecodificadorTerminado = ": the image decoder stopped on this image's data";

namespace {

// --- the library's file callbacks ------------------------------------------------

struct FicheroECW {
  // Declared by value, so deleting the handle also destroys its file object.
  TFicheroQOR f;
  int64_t base = 0;
};

// "rmap:<offset>><file>": the image starts at byte <offset> of <file>.
NCSError Abre_CB(const char* nombre, void** handle) {
  *handle = nullptr;
  int64_t base = 0;
  const char* real = nombre;
  // With "rmap:4096>C:\mapa.dat" the base becomes 4096 and the file opened is "C:\mapa.dat". A
  // name without the prefix is opened as it stands, with base 0.
  if (std::strncmp(nombre, "rmap:", 5) == 0) {
    const char* fin = std::strchr(nombre + 5, '>');
    if (!fin) return kNCSFicheroNoAbierto;
    // strtoll reports an overflowing number only through errno, so it must be cleared first. The
    // number must also end exactly at the first ">", which refuses text such as "12x>".
    errno = 0;
    char* resto = nullptr;
    const long long v = std::strtoll(nombre + 5, &resto, 10);
    if (resto != fin || errno != 0 || v < 0) return kNCSFicheroNoAbierto;
    base = v;
    real = fin + 1;
  }
  // Owned here until the open succeeds, so the early return frees it; release() then leaves it to
  // the library, which gives it back to Cierra_CB for deletion.
  auto h = std::make_unique<FicheroECW>();
  h->base = base;
  if (!h->f.Abre(TStringNomFitx(real), FQ_READ | FQ_BINARY | FQ_HANDLE)) return kNCSFicheroNoAbierto;
  // The library takes position 0 as the image's start, so the file must stand at the base before
  // the first read.
  h->f.Posicionate64(base);
  *handle = h.release();
  return kNCSExito;
}

NCSError Cierra_CB(void* handle) {
  delete static_cast<FicheroECW*>(handle);
  return kNCSExito;
}

NCSError Lee_CB(void* handle, void* buffer, uint32_t longitud) {
  auto* h = static_cast<FicheroECW*>(handle);
  // LeeBytes takes an int; a greater length would turn negative in the cast below.
  if (longitud > 0x7FFFFFFFu) return kNCSErrorFichero;
  return h->f.LeeBytes(buffer, static_cast<int>(longitud)) ? kNCSExito : kNCSErrorFichero;
}

NCSError Busca_CB(void* handle, uint64_t posicion) {
  auto* h = static_cast<FicheroECW*>(handle);
  // Keeps base + posicion within 64 signed bits. The subtraction cannot overflow because Abre_CB
  // refuses negative bases.
  if (posicion > static_cast<uint64_t>(INT64_MAX - h->base)) return kNCSErrorFichero;
  h->f.Posicionate64(h->base + static_cast<int64_t>(posicion));
  return kNCSExito;
}

NCSError Posicion_CB(void* handle, uint64_t* posicion) {
  auto* h = static_cast<FicheroECW*>(handle);
  // Positions go back to the library relative to the image's start, the inverse of the shift in
  // Busca_CB; one before the base is reported as 0.
  const int64_t p = h->f.PosActual64() - h->base;
  *posicion = p < 0 ? 0 : static_cast<uint64_t>(p);
  return kNCSExito;
}

void Instala_Callbacks() {
  // Viewers may be opened from several threads; call_once lets one of them install the callbacks
  // while the others wait for it to finish.
  static std::once_flag una_vez;
  std::call_once(una_vez, [] { NCSecwSetIOCallbacks(Abre_CB, Cierra_CB, Lee_CB, Busca_CB, Posicion_CB); });
}

void Comprueba_Libreria(DString& error) {
  // The language table may hold fewer lines than this one needs, hence the count check before
  // indexing.
  const char* mensaje = Idioma_GPS.Numero_Lineas() > 74 ? Idioma_GPS[74] : "";
  Verifica_DLL("NCSEcw.dll", mensaje, error);
  Instala_Callbacks();
}

// Names whose data can only be ECW: ".ecw" files, streams, embedded tiles.
bool Nombre_ECW(const TStringNomFitx& n) {
  return n.es_extension("ecw") || n.strncmp("ecwp://", 7) == 0 || n.strncmp("rmap:", 5) == 0;
}

// The added text appears only when the name proves ECW data. A JPEG 2000 file that fails to open
// gets the plain text and its name.
void Error_Abrir(DString& error, const char* texto, const TStringNomFitx& nombre) {
  error = texto;
  error << nombre;
  if (Nombre_ECW(nombre)) error << kTextoECWNoSoportado;
}

// Keeps the top 5, 6 and 5 bits of the channels: (255, 128, 8) gives 31, 32 and 1, packed as
// 0xFC01.
uint16_t A_565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

TVisorECW::TVisorECW() = default;

TVisorECW::~TVisorECW() { TVisorECW::Cierra(); }

// Can be called repeatedly, as Abre and the destructor do, because the view pointer is cleared
// after closing. The name and the image size keep their last values.
void TVisorECW::Cierra() {
  remoto = false;
  if (vista) NCScbmCloseFileViewEx(vista, true);
  vista = nullptr;
  bandas = bandas_usadas = 0;
}

int TVisorECW::Tipo_Remoto() const { return fichero.strncmp("ecwp://", 7) == 0 ? 2 : 0; }

bool TVisorECW::Estado_Carga(double& completo, DString& texto) const {
  if (Tipo_Remoto() == 0) return false;
  completo = 0.5;
  texto = "TVisorECW::!!";
  return true;
}

bool TVisorECW::GetPalete(int& n) const {
  // One band read gives 8 bits and so 256 entries; three bands, or a closed viewer, give 0 and
  // false.
  n = Bits_Per_Pixel() == 8 ? 256 : 0;
  return n > 0;
}

bool TVisorECW::Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc*) {
  Comprueba_Libreria(error);
  // Must come before the new state is set, since Cierra clears the stream flag and the band
  // counts.
  Cierra();
  fichero = nombre;
  remoto = Tipo_Remoto() != 0;
  if (NCScbmOpenFileView(nombre.c_str(), &vista, nullptr) != kNCSExito || !vista) {
    vista = nullptr;
    Error_Abrir(error, "Could not open view for file (3) ", nombre);
    return false;
  }
  NCSFileViewFileInfo* info = nullptr;
  if (NCScbmGetViewFileInfo(vista, &info) != kNCSExito || !info) {
    Error_Abrir(error, "Could not open view for file (4): ", nombre);
    Cierra();
    return false;
  }
  ancho = static_cast<int32_t>(info->nSizeX);
  // Stored negative, the convention for top-down images; zone reads take the positive height from
  // AHeight().
  alto = -static_cast<int32_t>(info->nSizeY);
  bandas = info->nBands;
  // One band, or the first three: a single line pointer serves one band.
  bandas_usadas = bandas >= 3 ? 3 : 1;
  if (remoto) {
    NCSFileViewSetInfo* set = nullptr;
    if (NCScbmGetViewInfo(vista, &set) == kNCSExito && set) set->pClientData = this;
  }
  return true;
}

bool TVisorECW::Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) {
  if (!params.dib) return false;
  int dw = destino.right - destino.left;
  int dh = destino.bottom - destino.top;
  // Setting the view and reading its lines form one sequence on a shared view, so the lock covers
  // both. The view is tested after entering because another thread's failed read may have closed
  // it.
  TCriticalSectionQOREntra dentro(lock);
  if (!vista) return false;
  try {
    const int x0 = origen.left, y0 = origen.top;
    int x1 = origen.right, y1 = origen.bottom;
    const int h = AHeight();
    if (x1 >= ancho) {
      const int viejo = x1;
      x1 = ancho - 1;
      // Cuts the output in proportion to the source lost at the right edge. With an image 1000
      // wide, source 800 to 1199 and 400 output pixels, x1 becomes 999 and dw becomes 400 * 199 /
      // 399 + 1, truncated to 200. A right side equal to the width counts as an exclusive edge and
      // leaves dw alone.
      if (viejo > ancho && viejo > x0) dw = static_cast<int>(dw * static_cast<double>(x1 - x0) / (viejo - x0) + 1.0);
    }
    if (y1 >= h) {
      const int viejo = y1;
      y1 = h - 1;
      if (viejo > h && viejo > y0) dh = static_cast<int>(dh * static_cast<double>(y1 - y0) / (viejo - y0) + 1.0);
    }
    // The library refuses to enlarge, so the output never exceeds the window: 100 source pixels
    // asked at 300 give a bitmap 100 wide, smaller than the destination.
    dw = std::min(dw, x1 - x0 + 1);
    dh = std::min(dh, y1 - y0 + 1);
    // Starts as the zero-size error, so an empty or negative window skips the library call and is
    // reported like the library's own refusal.
    NCSError r = kNCSTamanyoCero;
    if (x0 >= 0 && y0 >= 0 && x1 >= x0 && y1 >= y0 && dw > 0 && dh > 0)
      r = NCScbmSetFileView(vista, static_cast<uint32_t>(bandas_usadas), lista_bandas, static_cast<uint32_t>(x0),
                            static_cast<uint32_t>(y0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y1),
                            static_cast<uint32_t>(dw), static_cast<uint32_t>(dh));
    // These two results concern only the requested window; the view stays open for the next zone.
    if (r == kNCSSupermuestreo || r == kNCSTamanyoCero) {
      params.error = "ECW error: Supersample or Zero Size.";
      return false;
    }
    if (r != kNCSExito) {
      DString texto("Could not open view ");
      texto << " Error = " << r;
      if (r == kNCSDecodificadorTerminado) texto << kTextoDecodificadorTerminado;
      Registra_Log_Global(texto.c_str());
      params.error = texto;
      // After other errors the view is given up, and later zone reads return false at the test
      // above until Abre is called again.
      NCScbmCloseFileViewEx(vista, true);
      vista = nullptr;
      return false;
    }
    const int bits = bandas_usadas == 3 ? 16 : 8;
    TDibIG dib;
    if (!dib.Crea(dw, -dh, bits)) return false;
    TMonitorProc* monitor = params.monitor;
    // One line of three bytes per pixel, needed only for colour; a single band is decoded straight
    // into the bitmap's row.
    std::vector<uint8_t> bgr(bits == 16 ? static_cast<size_t>(dw) * 3 : 0);
    for (int y = 0; y < dh; ++y) {
      uint8_t* fila = dib.Fila(y);
      NCSError e;
      if (bits == 16) {
        e = NCScbmReadViewLineBGR(vista, bgr.data());
        if (e == kNCSExito) {
          auto* d = reinterpret_cast<uint16_t*>(fila);
          // The library delivers blue first, so red is the third byte of each pixel.
          for (int x = 0; x < dw; ++x) d[x] = A_565(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]);
        }
      } else {
        uint8_t* lineas[1] = {fila};
        e = NCScbmReadViewLineBIL(vista, lineas);
      }
      if (monitor) monitor->Pon_Pos(y);
      // A stop request ends the reading early, and the rows copied so far are still handed over.
      if (e != kNCSExito || (monitor && monitor->HayStop())) break;
    }
    // The pixels change hands without a copy; what the caller's bitmap held goes away with the
    // local one.
    params.dib->Swap(dib);
    params.modo_resultado = 1;
    return true;
  } catch (...) {
    return false;
  }
}

bool TVisorECW::Lee_Info_Fichero(const TStringNomFitx& nombre, TInfoFicheroECW& info, DString& error) {
  Comprueba_Libreria(error);
  NCSFileView* v = nullptr;
  if (NCScbmOpenFileView(nombre.c_str(), &v, nullptr) != kNCSExito || !v) {
    Error_Abrir(error, "Could not open view for file: ", nombre);
    return false;
  }
  NCSFileViewFileInfo* i = nullptr;
  if (NCScbmGetViewFileInfo(v, &i) != kNCSExito || !i) {
    Error_Abrir(error, "Could not open view for file2 : ", nombre);
    NCScbmCloseFileViewEx(v, true);
    return false;
  }
  // The record belongs to the open view, so its fields are taken before the view is closed. The
  // height stays positive here, unlike in an opened viewer.
  info.ancho = static_cast<int>(i->nSizeX);
  info.alto = static_cast<int>(i->nSizeY);
  info.datum = i->szDatum;
  info.proyeccion = i->szProjection;
  info.unidades = i->eCellSizeUnits;
  info.incremento_x = i->fCellIncrementX;
  info.incremento_y = i->fCellIncrementY;
  info.origen_x = i->fOriginX;
  info.origen_y = i->fOriginY;
  NCScbmCloseFileViewEx(v, true);
  return true;
}

void Set_Config_ECW(int64_t valor) { NCSecwSetConfig(kNCSCfgCacheMaxMem, valor); }

int64_t Get_Config_ECW() {
  int64_t v = 0;
  return NCSecwGetConfig(kNCSCfgCacheMaxMem, &v) == kNCSExito ? v : 0;
}

// --- projection tables -------------------------------------------------------------

namespace {

// Lines split at line ends (a CR before the LF is dropped).
std::vector<std::string> Lineas(const DString& texto) {
  std::vector<std::string> out;
  std::string s(texto.c_str());
  size_t i = 0;
  // The "<=" lets the text after the last line end count as a line too: "a\r\nb" gives "a" and
  // "b", while "a\n" gives "a" and an empty line.
  while (i <= s.size()) {
    size_t k = s.find('\n', i);
    if (k == std::string::npos) k = s.size();
    std::string l = s.substr(i, k - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    i = k + 1;
  }
  return out;
}

std::string Recorta(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Without a comma, find returns npos and the whole trimmed line is the field.
std::string Primer_Campo(const std::string& l) { return Recorta(l.substr(0, l.find(','))); }

TStringNomFitx En_Carpeta_ECW(const std::string& fichero) {
  std::string ruta(TStringNomFitx::Ret_Path_Exe().c_str());
  if (!ruta.empty() && ruta.back() != '\\') ruta += '\\';
  ruta += "projections\\ecw\\" + fichero;
  return TStringNomFitx(ruta.c_str());
}

bool Lee_Texto(const TStringNomFitx& nombre, DString& texto) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) return false;
  f.Lee_Todo_Str(texto);
  return true;
}

}  // namespace

// Follows two tables by exact, case-sensitive name. If project.dat holds "ABC, defs, 1", the name
// "ABC" leads to "defs.dat", whose line starting with "ABC" is returned whole. fichero_def is
// already set when that second file cannot be read.
bool Lee_Proyeccion_ECW(const DString& proyeccion, TStringNomFitx& fichero_def, DString& linea, DString& error) {
  DString texto;
  if (!Lee_Texto(En_Carpeta_ECW("project.dat"), texto)) {
    error = "File project.dat not found";
    return false;
  }
  const std::string buscado(proyeccion.c_str());
  for (const std::string& l : Lineas(texto)) {
    if (Primer_Campo(l) != buscado) continue;
    const size_t coma = l.find(',');
    if (coma == std::string::npos) continue;
    // With no second comma the length becomes huge and substr stops at the end of the line.
    const std::string def = Recorta(l.substr(coma + 1, l.find(',', coma + 1) - coma - 1));
    fichero_def = En_Carpeta_ECW(def + ".dat");
    DString contenido;
    if (!Lee_Texto(fichero_def, contenido)) {
      char buf[1024];
      std::snprintf(buf, sizeof buf, "File %s not found", fichero_def.c_str());
      error = buf;
      return false;
    }
    for (const std::string& d : Lineas(contenido)) {
      if (Primer_Campo(d) != buscado) continue;
      linea = d.c_str();
      return true;
    }
    // The first usable project.dat line decides; later lines with the same name are not tried.
    error = "Projection not found in the ecw dat files";
    return false;
  }
  error = "Projection not found in the ECW project.dat file";
  return false;
}

namespace {

bool Busca_Definicion(const DString& nombre, DString& linea, DString& error) {
  TStringNomFitx fichero;
  return Lee_Proyeccion_ECW(nombre, fichero, linea, error);
}

// The geodesy reads ECW projection names through these tables.
struct InstalaTablasECW {
  InstalaTablasECW() { Set_Busca_Proyeccion_ECW(Busca_Definicion); }
  ~InstalaTablasECW() {
    // Withdraws the function only if it is still the registered one, so another installed later
    // stays. Left in place, the pointer would outlive this module when it is unloaded.
    if (Busca_Proyeccion_ECW() == Busca_Definicion) Set_Busca_Proyeccion_ECW(nullptr);
  }
} instala_tablas_ecw;

}  // namespace
