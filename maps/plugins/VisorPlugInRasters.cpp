/*
 * Serves a raster whose pixels come from a map plug-in, and lets that plug-in download through the
 * engine's network client. Abre creates the download record, stores its address in datos and has
 * the plug-in list open the raster; zones, place texts and routes are then forwarded to the list
 * with that same datos. A plug-in reaches the network by calling the function stored in the
 * record, which gets the record back as its context. Cierra closes the raster first and frees the
 * record afterwards.
 */
#include "maps/plugins/VisorPlugInRasters.hpp"

#include <algorithm>
#include <cstring>

#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "platform/Paths.hpp"

const char* const kAgenteHttpPlugIn =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)";

namespace {

// Copies at most `maximo` characters of `texto` into a field of `tam`
// bytes, terminated when a byte is left.
void Copia_Campo(char* campo, size_t tam, const char* texto, size_t maximo) {
  // Null text counts as empty. With a field of 100 bytes and a limit of 98, a text of 120
  // characters gives 98 characters and a zero at index 98; when n equals tam no terminator is
  // written.
  const size_t n = std::min({std::strlen(texto ? texto : ""), maximo, tam});
  if (n) std::memcpy(campo, texto, n);
  if (n < tam) campo[n] = '\0';
}

}  // namespace

THttpPlugIn::THttpPlugIn() : internet("", "", nullptr) {
  tamanyo = sizeof(TInterfazHttpPlugIn);
  descarga = Descarga_HTTP_PlugIn;
  contexto = this;
  internet.Agente = kAgenteHttpPlugIn;
}

int Descarga_HTTP_PlugIn(void* contexto, TPeticionHttpPlugIn* p) {
  THttpPlugIn* http = static_cast<THttpPlugIn*>(contexto);
  if (!http || !p || !p->url) return 0;
  TMonitorProc* monitor = TMonitorProcessPlugInPriv::Monitor_De(p->monitor);
  DString error("");
  bool ok;
  if (p->modo == 0) {
    DString texto("");
    ok = http->internet.DescargaHTTP_QOR_Str(p->url, texto, error, monitor);
    // A missing or empty buffer is not a failure: the download still counts and nothing is copied.
    if (ok && p->buffer && p->tam_buffer > 0) {
      const size_t tam = static_cast<size_t>(p->tam_buffer);
      Copia_Campo(p->buffer, tam, texto.c_str(), tam);
    }
  } else {
    if (!p->fichero) return 0;
    TStringNomFitx fichero(kt_platform::FromSystemPath(p->fichero).c_str());
    DString nombre(""), tipo("");
    ok = http->internet.DescargaHTTP_QOR_File(p->url, fichero, error, monitor, &nombre, &tipo);
    // An error answer (404, 500...) is no picture of what was asked for.
    const int estado = http->internet.Estado_HTTP();
    // Only a transfer that succeeded is tested, so the client's own error text survives a failed
    // one.
    if (ok && estado >= 400) {
      ok = false;
      error = "HTTP error ";
      error << estado;
      fichero.Borrate();
    }
    if (ok) {
      Copia_Campo(p->nombre_fichero, sizeof p->nombre_fichero, nombre.c_str(), 98);
      Copia_Campo(p->tipo_contenido, sizeof p->tipo_contenido, tipo.c_str(), 98);
    }
  }
  if (!ok) Copia_Campo(p->error, sizeof p->error, error.c_str(), 90);
  return ok ? 1 : 0;
}

TVisorPlugInRasters::TVisorPlugInRasters() {
  std::memset(&datos, 0, sizeof datos);
  datos.tamanyo = sizeof datos;
  datos.numero_plugin = -1;
}

TVisorPlugInRasters::~TVisorPlugInRasters() { TVisorPlugInRasters::Cierra(); }

void TVisorPlugInRasters::Cierra() {
  // The raster is closed while the download record still exists, because datos carries a pointer
  // to it that would otherwise dangle during the call. This also runs for a viewer that was never
  // opened.
  Lista_Mapas_PlugIn.CierraRaster(datos);
  http_.reset();
  datos.http = nullptr;
  abierto = 0;
}

bool TVisorPlugInRasters::Abre(const TStringNomFitx& fichero, DString& error, TMonitorProc*) {
  if (abierto) return true;
  datos.bits_pixel = 0;
  // A failed opening leaves this record in place; the next attempt replaces it, and Cierra frees
  // it.
  http_ = std::make_unique<THttpPlugIn>();
  datos.http = http_.get();
  if (!Lista_Mapas_PlugIn.AbreRaster(fichero, datos, avanzados, error)) return false;
  ancho = datos.ancho;
  alto = datos.alto;
  abierto = 1;
  return true;
}

bool TVisorPlugInRasters::Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) {
  if (!params.dib) {
    params.error = "params.dib==NULL !";
    return false;
  }
  // Only the size of destino is passed on, not its position.
  int w = destino.right - destino.left;
  int h = destino.bottom - destino.top;
  // Built without entering the lock. When it is entered, it stays held until the return, across
  // the whole plug-in call.
  TCriticalSectionQOREntra guarda(lock, false);
  if (avanzados.concurrent == 0) guarda.Entra();
  const bool ok = Lista_Mapas_PlugIn.AbreZona(datos, origen, w, h, params.dib, params.plugin, params.monitor,
                                              params.error, params.valor_zona, params.nombre,
                                              params.respuesta_plugin);
  if (ok) params.modo_resultado = 1;
  return ok;
}

bool TVisorPlugInRasters::Coords_a_Geocode(const TPuntoCoord& punto, double d, DString& texto_lugar, int i) {
  return Lista_Mapas_PlugIn.Coords_a_Geocode(&datos, punto, d, texto_lugar, i);
}

bool TVisorPlugInRasters::CalculaRuta(const vector2D& desde, const vector2D& hasta, DString& resultado) {
  return Lista_Mapas_PlugIn.CalculaRuta(datos, desde, hasta, resultado);
}

bool TVisorPlugInRasters::Escalas_Capas(Vector<double>& escalas) const {
  if (avanzados.layer_scales.Numero() == 0) return false;
  for (int i = 0; i < avanzados.layer_scales.Numero(); ++i) escalas.Inserta(&avanzados.layer_scales[i]);
  return true;
}

bool TVisorPlugInRasters::Get_Datos_Avanzados(bool& multithread, double& calidad, int& dx, int& dy, bool& barritas,
                                              bool& cutsburder, int& concurrent, bool& cache_disk) const {
  // On false the arguments keep the values the caller gave them.
  if (!avanzados.cache_it) return false;
  multithread = avanzados.cache_multithread;
  calidad = avanzados.cache_quality;
  dx = avanzados.cache_dx;
  dy = avanzados.cache_dy;
  barritas = avanzados.barritas;
  cutsburder = avanzados.cutsburder;
  concurrent = avanzados.concurrent;
  cache_disk = avanzados.cache_disk;
  return true;
}
