/*
 * Reads the key=value description of a remote raster, downloads texts and pictures through the
 * engine's HTTP record, and names the temporary files that hold zone pictures. Lee_Fichero_IMP
 * reads the file, Lineas splits it and Clave stores each value, asking the plug-in's own keys
 * first. For a zone, Nombre_Temporal has to run before Pon_Fichero_Zona, because it checks that
 * the path fits the request. The temporary folder is module-wide state and has to be set before
 * zones are opened.
 */
#include "plugins/common/PlugInComun.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.hpp"
#include "platform/NumerosC.hpp"
#include "platform/Paths.hpp"

namespace kt_plugin {

std::string carpeta_temporal;
std::string login1, login2;

const char* const kErrorVersionMotor = "This plugin can only work with Kartovel 6.3 or higher";

namespace {

// Size of the text buffer of a text download and what is reserved for it.
constexpr int kTamTexto = 1000;
constexpr int kReservaTexto = 1010;

// Trims spaces only, tabs stay. A text of nothing but spaces gives "", which Lineas relies on to
// drop blank lines.
std::string Recorta(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Changes ASCII letters only, whatever the locale. Lee_Texto_IMP applies it to keys, so "scale=2"
// matches SCALE while the value keeps its case.
std::string Mayusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

double Doble(const std::string& s) { return kt_platform::Strtod_C(s.c_str(), nullptr); }

// A bounded copy of a fixed text field of a request.
std::string Campo(const char* campo, size_t tam) { return std::string(campo, strnlen(campo, tam)); }

}  // namespace

// The new folder is built in a local and assigned last, so a failed conversion leaves the old one
// in place. Exceptions stop here because a C entry point calls this. A null folder becomes "", or
// a lone backslash with `barra_final`.
void Pon_Carpeta_Temporal(const char* carpeta, bool barra_final) {
  try {
    std::string c = carpeta ? kt_platform::FromSystemPath(carpeta) : "";
    if (barra_final && (c.empty() || c.back() != '\\')) c += '\\';
    carpeta_temporal = c;
  } catch (...) {
  }
}

// The callback gets a pointer into `texto`, which may be a temporary of the caller, so it has to
// copy what it wants to keep.
void Pon_Texto(TTextoCallbackPlugIn* registro, const std::string& texto) {
  if (registro && registro->pon_texto) registro->pon_texto(registro, texto.c_str());
}

std::string Formato(const char* formato, ...) {
  char buffer[512];
  va_list args;
  va_start(args, formato);
  const int n = kt_platform::Vsnprintf_C(buffer, sizeof buffer, formato, args);
  va_end(args);
  if (n < 0) return "";
  // n counts the characters without the terminator, so a text of exactly 512 does not fit the
  // 512-byte buffer and takes the second pass below.
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string largo(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the argument list, so it has to be started again. A text of 600
  // characters is written into 601 bytes and then cut back to 600, dropping the terminator.
  va_start(args, formato);
  kt_platform::Vsnprintf_C(largo.data(), largo.size(), formato, args);
  va_end(args);
  largo.resize(static_cast<size_t>(n));
  return largo;
}

void TDescripcionMapaPlugIn::Clave(const std::string& clave, const std::string& valor) {
  // The plug-in sees the key first, so it can take over a common key. When a key is repeated, the
  // last line wins.
  if (Clave_Propia(clave, valor)) return;
  if (clave == "SCALE") escala = Doble(valor);
  else if (clave == "LAT1") lat1 = Doble(valor);
  else if (clave == "LON1") lon1 = Doble(valor);
  else if (clave == "LAT2") lat2 = Doble(valor);
  else if (clave == "LON2") lon2 = Doble(valor);
  else if (clave == "DXM") dxm = Doble(valor);
  else if (clave == "DYM") dym = Doble(valor);
  else if (clave == "PROJECTION") proyeccion = valor;
  else if (clave == "COORDS") coords = std::atoi(valor.c_str());
  else if (clave == "DATUM") datum = valor;
  else if (clave == "CACHEDX") cache_dx = std::atoi(valor.c_str());
  else if (clave == "CACHEDY") cache_dy = std::atoi(valor.c_str());
  else if (clave == "FORMAT") formato = valor;
  else if (clave == "ZONE") zona = valor;
  // VERSION and keys of other versions are ignored.
}

std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> lineas;
  size_t inicio = 0;
  // The start may equal the size: a text that ends in a line end gives one last empty piece, which
  // is dropped. "a\r\nb" splits into "a", "" and "b", so CR LF needs no case of its own.
  while (inicio <= texto.size()) {
    size_t fin = texto.find_first_of("\r\n", inicio);
    if (fin == std::string::npos) fin = texto.size();
    std::string linea = Recorta(texto.substr(inicio, fin - inicio));
    if (!linea.empty()) lineas.push_back(std::move(linea));
    inicio = fin + 1;
  }
  return lineas;
}

bool Lee_Fichero_Texto(const std::string& path, std::string& texto) {
  // Binary mode keeps CR, LF and NUL bytes as they are in the file; the callers deal with them.
  // `texto` is cleared only once the file is open.
  FILE* f = kt_platform::OpenFile(kt_platform::FromSystemPath(path), "rb");
  if (!f) return false;
  texto.clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) texto.append(buffer, n);
  std::fclose(f);
  return true;
}

bool Lee_Texto_IMP(const std::string& texto, TDescripcionMapaPlugIn& d, std::string& error) {
  // A NUL ends the text, as it ends the text a C reader sees.
  const std::string hasta_nul(texto.c_str());
  bool imp = false;
  for (const std::string& linea : Lineas(hasta_nul)) {
    // The marker has to stand alone on its line, in capitals. Lines after it are calibration text
    // and need not have the key=value form.
    if (d.Para_En_IMP() && linea == "[IMP]") {
      imp = true;
      break;
    }
    // The first '=' divides the line, so a URL value may hold more of them: "KEY=a=b" gives KEY
    // and "a=b". A line without '=' or without a key fails the whole text, and `d` keeps the
    // values already read.
    const size_t igual = linea.find('=');
    if (igual == std::string::npos || igual == 0) {
      error = "Error in file map";
      return false;
    }
    d.Clave(Mayusculas(linea.substr(0, igual)), linea.substr(igual + 1));
  }
  // Without "[IMP]" the servers are needed; the plug-in's own checks hold
  // either way.
  if ((!imp && !d.Completa()) || !d.Valida()) {
    error = "Error in onmp file.";
    return false;
  }
  return true;
}

bool Lee_Fichero_IMP(const std::string& path, TDescripcionMapaPlugIn& d, std::string& error) {
  std::string texto;
  if (!Lee_Fichero_Texto(path, texto)) {
    error = "error reading file: " + path;
    return false;
  }
  return Lee_Texto_IMP(texto, d, error);
}

void Toma_Http(const TDatosDibPlugIn* raster, TDescripcionMapaPlugIn& d) {
  // `tamanyo` is the record size the caller states. A shorter record ends before the http field,
  // and reading it would go past the record's end; d.http then stays null and the downloads return
  // false.
  if (raster && raster->tamanyo > static_cast<int32_t>(offsetof(TDatosDibPlugIn, http))) d.http = raster->http;
}

bool Descarga_Texto_PlugIn(TInterfazHttpPlugIn* http, const std::string& url, std::string& texto,
                           std::string& error, TMonitorProcessPlugIn* monitor) {
  if (!http || !http->descarga) return false;
  // The request states 1000 bytes of the 1010 reserved, and Campo reads no more than 1000, so an
  // answer that fills the buffer needs no terminator.
  char buffer[kReservaTexto] = {};
  TPeticionHttpPlugIn p{};
  p.tamanyo = sizeof p;
  p.modo = 0;
  // The request borrows the caller's strings and the local buffer, so the download has to be over
  // when `descarga` returns.
  p.url = url.c_str();
  p.monitor = monitor;
  p.buffer = buffer;
  p.tam_buffer = kTamTexto;
  if (!http->descarga(http->contexto, &p)) {
    error = Campo(p.error, sizeof p.error);
    return false;
  }
  texto = Campo(buffer, kTamTexto);
  return true;
}

bool Descarga_Fichero_PlugIn(TInterfazHttpPlugIn* http, const std::string& url, const std::string& fichero,
                             std::string& error, TMonitorProcessPlugIn* monitor, std::string* primera,
                             std::string* tipo) {
  if (!http || !http->descarga) return false;
  TPeticionHttpPlugIn p{};
  p.tamanyo = sizeof p;
  p.modo = 1;
  p.url = url.c_str();
  p.monitor = monitor;
  p.fichero = fichero.c_str();
  if (!http->descarga(http->contexto, &p)) {
    error = Campo(p.error, sizeof p.error);
    return false;
  }
  if (primera) *primera = Campo(p.nombre_fichero, sizeof p.nombre_fichero);
  if (tipo) *tipo = Campo(p.tipo_contenido, sizeof p.tipo_contenido);
  return true;
}

bool Nombre_Temporal(TDescripcionMapaPlugIn& d, const char* base, bool separador, std::string& fichero,
                     std::string& error) {
  // The count goes up before use, so with the base "vanto_wgom_temp" and the format "jpg" the
  // first file is vanto_wgom_temp1.jpg. Pass `separador` as false when the folder already ends in
  // a backslash, or the path gets two.
  ++d.contador_zonas;
  const std::string interno = carpeta_temporal + (separador ? "\\" : "") + base +
                              std::to_string(d.contador_zonas) + "." + d.formato;
  fichero = kt_platform::ToSystemPath(interno);
  // A path as long as the field is refused too, because Pon_Fichero_Zona needs the last byte for
  // the terminator.
  if (fichero.size() >= sizeof(TPeticionZonaPlugIn::fichero)) {
    error = "The temporary file name is too long: " + fichero.substr(0, 60);
    return false;
  }
  return true;
}

void Borra_Fichero(const std::string& fichero) { kt_platform::DeleteFile(kt_platform::FromSystemPath(fichero)); }

void Pon_Fichero_Zona(TPeticionZonaPlugIn* peticion, const std::string& fichero) {
  const size_t n = std::min(fichero.size(), sizeof peticion->fichero - 1);
  std::memcpy(peticion->fichero, fichero.data(), n);
  peticion->fichero[n] = '\0';
}

bool Peticion_Antigua(const TPeticionZonaPlugIn* peticion) {
  // A null request counts as too old, so a caller that passes this test may write to `peticion`.
  // Larger records are accepted.
  return !peticion || peticion->tamanyo < static_cast<int32_t>(sizeof(TPeticionZonaPlugIn));
}

std::string Texto_Opciones(const TDescripcionMapaPlugIn& d, bool barritas) {
  // Only the two cache sizes come from the description, so call this after the file has been read;
  // before that they are the defaults of 512.
  std::string t = "cache_it=1\r\n";
  t += "cache_dx=" + std::to_string(d.cache_dx) + "\r\n";
  t += "cache_dy=" + std::to_string(d.cache_dy) + "\r\n";
  t += "cache_quality=0.5\r\ncache_multithread=1\r\nconstant_palete=0\r\ncache_disk=1\r\n";
  if (barritas) t += "barritas=1\r\n";
  return t;
}

}  // namespace kt_plugin
