#include "graphics/bitmaps/DibIGformat.hpp"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/InternetQOR.hpp"
#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "graphics/bitmaps/LectorGIF.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/FicheroTemporal.hpp"

namespace {

// Not owned, and null until Set_Fabrica_Visores is called, so it is tested before a viewer is
// asked for.
TFabricaVisores* fabrica_visores = nullptr;

// Region rendering of every dynamic image, one at a time.
std::atomic_flag renderizando = ATOMIC_FLAG_INIT;

// Holds the flag for one scope, so an exception during rendering releases it too. It is not
// recursive: a thread that already holds it would wait for itself.
class OcupaRenderizador {
public:
  OcupaRenderizador() {
    // Acquire here pairs with the release in the destructor, so the next holder sees what the
    // previous one wrote.
    while (renderizando.test_and_set(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OcupaRenderizador() { renderizando.clear(std::memory_order_release); }
  OcupaRenderizador(const OcupaRenderizador&) = delete;
  OcupaRenderizador& operator=(const OcupaRenderizador&) = delete;
};

// Returns false so that a reader can fail with a single return statement.
bool ErrorExtension(const TStringNomFitx& nombre, DString& error) {
  error = "Kartovel Quivet cannot open files with this extension: ";
  error += nombre.extension();
  return false;
}

// The extension of the file part of an address (query and fragment left
// out), with its dot, when it is 1 to 5 letters or digits; else "".
std::string ExtensionDireccion(const std::string& url) {
  // The query goes first because it may hold slashes and dots of its own: "maps/a.ecw?f=b.gif"
  // gives ".ecw", not ".gif".
  std::string ruta = url.substr(0, url.find_first_of("?#"));
  const size_t barra = ruta.find_last_of('/');
  if (barra != std::string::npos) ruta = ruta.substr(barra + 1);
  const size_t punto = ruta.find_last_of('.');
  if (punto == std::string::npos) return "";
  const std::string ext = ruta.substr(punto + 1);
  if (ext.empty() || ext.size() > 5) return "";
  // The cast is needed because isalnum is undefined for negative char values.
  for (const char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) return "";
  return "." + ext;
}

// Removes the temporary download whatever happens to the reading.
class BorraAlSalir {
public:
  // Keeps a reference, so the name must be declared before this object and outlive it.
  explicit BorraAlSalir(TStringNomFitx& nombre) : nombre_(nombre) {}
  ~BorraAlSalir() { nombre_.Borrate(); }
  BorraAlSalir(const BorraAlSalir&) = delete;
  BorraAlSalir& operator=(const BorraAlSalir&) = delete;

private:
  TStringNomFitx& nombre_;
};

}  // namespace

TFabricaVisores::~TFabricaVisores() = default;

void Set_Fabrica_Visores(TFabricaVisores* fabrica) { fabrica_visores = fabrica; }
TFabricaVisores* Fabrica_Visores() { return fabrica_visores; }

TDibIGformat::~TDibIGformat() {
  BorraVisor();
  TDibIG::Deletea();
}

// Clearing the pointer makes EsDinamico false and sends the size methods back to the bitmap's own
// pixels; repeated calls do no harm.
void TDibIGformat::BorraVisor() {
  delete visor_;
  visor_ = nullptr;
}

int TDibIGformat::Width() const { return visor_ ? visor_->Width() : TDibIG::Width(); }
int TDibIGformat::Height() const { return visor_ ? visor_->Height() : TDibIG::Height(); }
int TDibIGformat::Bits_Per_Pixel() const { return visor_ ? visor_->Bits_Per_Pixel() : TDibIG::Bits_Per_Pixel(); }

void TDibIGformat::Deletea() {
  BorraVisor();
  TDibIG::Deletea();
}

void TDibIGformat::Aplica_Filtro(TFiltroDib* filtro) {
  if (visor_) visor_->Aplica_Filtro(filtro);
}

bool TDibIGformat::Lee_Cabecera_File(const TStringNomFitx& nombre, int& width, int& height, int& bits) {
  return nombre.es_extension("BMP") && TDibIG::Lee_Cabecera_File_BMP(nombre, width, height, bits);
}

bool TDibIGformat::Lee(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  TRelojTierra reloj;
  // Emptied before anything is tried, so after a failed read the previous image is gone.
  Deletea();
  // The match is case-sensitive; a name with any other prefix goes to LeeFichero as a file name.
  if (std::strncmp(nombre.c_str(), "http://", 7) == 0) return LeeHTTP(nombre, error, monitor);
  return LeeFichero(nombre, error, monitor);
}

bool TDibIGformat::LeeHTTP(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  std::string motivo;
  // The extension has to be carried over because LeeFichero chooses the reader from the temporary
  // name.
  TStringNomFitx temporal(kt_platform::CreaFicheroTemporal(ExtensionDireccion(nombre.c_str()), motivo).c_str());
  if (temporal.is_null()) {
    error = motivo.c_str();
    return false;
  }
  // Set up before the download, so a partly written file is removed as well.
  BorraAlSalir borra(temporal);
  TInternetQOR cliente("", "", nullptr);
  if (!cliente.DescargaHTTP_QOR_File(nombre.c_str(), temporal, error, monitor, nullptr, nullptr)) return false;
  return LeeFichero(temporal, error, monitor);
}

bool TDibIGformat::LeeFichero(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  if (nombre.es_extension("BMP")) return ReadFile_BMP(nombre, error, monitor);
  if (nombre.es_extension("ECW") || nombre.es_extension("JP2")) return Lee_ECW(nombre, error, monitor);
  if (nombre.es_extension("RMAP") || nombre.es_extension("VDEM")) return Lee_Kartovel_Format(nombre, error, monitor);
  if (nombre.es_extension("GIF")) return Lee_GIF(nombre, error);
  // Asked last, so a plug-in cannot take over the extensions handled above.
  if (fabrica_visores && fabrica_visores->EsFicheroRaster(nombre, false)) return Lee_PlugIn(nombre, error, monitor);
  return ErrorExtension(nombre, error);
}

bool TDibIGformat::Lee_GIF(const TStringNomFitx& nombre, DString& error) {
  return Lee_GIF_Dib(nombre, *this, error);
}

bool TDibIGformat::Lee_ECW(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  // visor_ is overwritten below, so a viewer still attached would leak.
  Deletea();
  TVisorGrandesBitmaps* ecw = fabrica_visores ? fabrica_visores->Crea_Visor_ECW() : nullptr;
  if (!ecw) return ErrorExtension(nombre, error);
  if (config_global.Cache_ECW) {
    TParamsCacheVisor p;
    p.ancho_celda = p.alto_celda = 128;
    p.flag1 = 1;
    p.factor = 0.25;
    p.flag2 = 1, p.flag3 = 0, p.flag4 = 1;
    p.numero = 0;
    // The cache owns ecw from here on, so deleting visor_ disposes of both.
    visor_ = fabrica_visores->Crea_Visor_Cache(ecw, p);
  } else {
    visor_ = ecw;
  }
  return Lee_GranBitmap(nombre, error, monitor);
}

bool TDibIGformat::Lee_Kartovel_Format(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  Deletea();
  std::unique_ptr<TVisorGrandesBitmaps> propio(fabrica_visores ? fabrica_visores->Crea_Visor_Kartovel_Format()
                                                                : nullptr);
  if (!propio) return ErrorExtension(nombre, error);
  // Opened only to learn whether the image fits whole, then closed, because Lee_GranBitmap opens
  // whichever viewer ends up in visor_. Until then unique_ptr frees it on an early return.
  if (!propio->Abre(nombre, error, monitor)) return false;
  const bool entero = propio->Cabe_Entero();
  propio->Cierra();
  if (entero) {
    visor_ = propio.release();
  } else {
    TParamsCacheVisor p;
    fabrica_visores->Tamanyo_Tesela(*propio, p.ancho_celda, p.alto_celda);
    p.flag1 = 1;
    p.factor = 0.75;
    p.flag2 = 1, p.flag3 = 0, p.flag4 = 0;
    p.numero = 0;
    visor_ = fabrica_visores->Crea_Visor_Cache(propio.release(), p);
  }
  return Lee_GranBitmap(nombre, error, monitor);
}

// Relies on LeeFichero having checked that fabrica_visores is not null.
bool TDibIGformat::Lee_PlugIn(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  Deletea();
  std::unique_ptr<TVisorGrandesBitmaps> plugin(fabrica_visores->Crea_Visor_PlugIn());
  if (!plugin) return ErrorExtension(nombre, error);
  // Opened this early because Parametros_Cache_PlugIn expects an open viewer.
  if (!plugin->Abre(nombre, error, nullptr)) return false;
  TParamsCacheVisor p;
  if (fabrica_visores->Parametros_Cache_PlugIn(*plugin, p)) visor_ = fabrica_visores->Crea_Visor_Cache(plugin.release(), p);
  else visor_ = plugin.release();
  return Lee_GranBitmap(nombre, error, monitor);
}

// Common last step of the viewer readers, which must have set visor_. If opening fails the viewer
// is deleted, so the bitmap does not stay dynamic.
bool TDibIGformat::Lee_GranBitmap(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  if (!visor_ || !visor_->Abre(nombre, error, monitor)) {
    BorraVisor();
    return false;
  }
  if (!visor_->Cabe_Entero()) {
    // Genera_SubTdib2 refuses to render until this is set.
    visor_->utilizable = true;
    return true;
  }
  std::unique_ptr<TVisorGrandesBitmaps> visor(visor_);
  // Detached before rendering because the output goes into this same bitmap: with visor_ still
  // set, Width and Height would describe the viewer instead of the pixels being made. The local
  // unique_ptr deletes the viewer on leaving.
  visor_ = nullptr;
  TParamsSubTDib params;
  params.dib = this;
  // Read whole, so every cell now: none may be left to a background load.
  params.multithread = false;
  // The source rectangle ends at the last pixel and the output rectangle at the size: a 100 × 50
  // image passes (0, 0, 99, 49) and (0, 0, 100, 50).
  const int alto = visor->AHeight();
  const bool ok =
      visor->Genera_SubTdib(TRectIG(0, 0, visor->Width() - 1, alto - 1), TRectIG(0, 0, visor->Width(), alto), params);
  if (ok && GetInfo()) {
    GetInfo()->biXPelsPerMeter = kResolucionVisor;
    GetInfo()->biYPelsPerMeter = kResolucionVisor;
  }
  // The viewer's reason, for the reader's caller to show.
  if (!ok) error = params.error;
  return ok;
}

bool TDibIGformat::Genera_SubTdib2(TRectIG& deseado, TRectIG& origen, TParamsSubTDib& params) {
  if (!visor_ || !visor_->utilizable) return false;
  const int w = origen.Width(), h = origen.Height();
  if (w < 1 || h < 1) return false;
  int sale_w = deseado.Width(), sale_h = deseado.Height();
  // Enlarging on either axis makes the reported size that of the source on both: 100 × 50 asked
  // for at 200 × 20 reports 100 × 50. The division is done in double because 150 / 100 in integers
  // is 1 and would pass as no enlargement. The viewer still receives deseado as it came.
  if (static_cast<double>(sale_w) / w > 1.0 || static_cast<double>(sale_h) / h > 1.0) sale_w = w, sale_h = h;
  bool ok;
  try {
    // Declared inside the try block, so the flag is already free when a handler runs.
    OcupaRenderizador ocupado;
    ok = visor_->Genera_SubTdib(origen, deseado, params);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    ok = false;
  }
  // The argument that carried the source rectangle now carries the output size, so a caller must
  // set it again before the next render.
  if (ok) origen = TRectIG(0, 0, sale_w, sale_h);
  return ok;
}
