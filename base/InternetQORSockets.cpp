// The plain-socket HTTP/1.1 GET of the HTTP client, and the header readers.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/FicheroQOR.hpp"
#include "base/InternetQOR.hpp"
#include "base/InternetQORInternal.hpp"
#include "base/SocketTCP.hpp"
#include "base/StringNomFitx.hpp"

namespace {

// Process-wide state: the port, plazo_total and texto_max below serve each client, and change only
// through the two setters in kt_internet.
int puerto_fijo = 80;

constexpr int kEsperaRecibe = 60000;           // [ms] per receive
constexpr int kPlazoTotal = 30 * 60 * 1000;    // [ms] for the whole transfer
constexpr std::size_t kTextoMax = 16 << 20;    // body held in memory for a text [bytes]
int plazo_total = kPlazoTotal;
std::size_t texto_max = kTextoMax;
constexpr int kTrozoCabecera = 400;            // bytes per header receive
constexpr std::size_t kCabeceraMax = 64 << 10; // header buffer bound [bytes]
constexpr int kTrozoCuerpo = 65535;            // bytes per body receive

const char kAgenteSockets[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)";

bool Contiene_Sin_Caso(const std::string& s, const char* texto) {
  std::string a(s), b(texto);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 0x7F would give where char is signed.
  std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return a.find(b) != std::string::npos;
}

// Appends bytes to a text as a C text (up to a NUL), as texts are kept.
void Anade_Texto(DString& texto, const char* p, std::size_t n) {
  // The received bytes carry no terminator of their own, so the copy supplies the one that c_str()
  // needs.
  std::string trozo(p, n);
  texto += trozo.c_str();
}

}  // namespace

TFicheroDescarga::TFicheroDescarga() : f_(new TFicheroQOR) {}

TFicheroDescarga::~TFicheroDescarga() {
  Cierra();
  delete f_;
}

// Closing first lets one object serve several files in turn; the result of that earlier close is
// dropped here, so call Cierra yourself when it matters.
bool TFicheroDescarga::Abre(const TStringNomFitx& nombre) {
  Cierra();
  return f_->Abre(nombre, FQ_WRITE | FQ_BINARY);
}

bool TFicheroDescarga::Guarda(const char* p, std::size_t n) {
  return f_->Abierto() && f_->GuardaBytes(p, int(n));
}

bool TFicheroDescarga::Cierra() {
  // Nothing open counts as success, so Abre and the destructor can call this at any time.
  if (!f_->Abierto()) return true;
  // The order matters: the flush pushes buffered bytes out so that ferror can see a failed write,
  // and the stream can only be asked before Cierra closes it.
  f_->Flush();
  auto* fp = static_cast<std::FILE*>(f_->FilePointer());
  const bool ok = !fp || !std::ferror(fp);
  f_->Cierra();
  return ok;
}

namespace kt_internet {

int Puerto_Fijo() { return puerto_fijo; }
void Set_Puerto_Fijo(int puerto) { puerto_fijo = puerto > 0 ? puerto : 80; }

void Set_Limites_Sockets(int plazo_ms, std::size_t bytes_texto) {
  plazo_total = plazo_ms > 0 ? plazo_ms : kPlazoTotal;
  texto_max = bytes_texto > 0 ? bytes_texto : kTextoMax;
}

long long Longitud_Decimal(const char* s, long long maximo) {
  while (*s == ' ' || *s == '\t') ++s;
  if (*s < '0' || *s > '9') return -1;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    // With maximo 100, "105" reaches v = 10 and d = 5; 10 > (100 - 5) / 10 = 9, so 100 is
    // returned. "100" passes, as 10 is not above 100 / 10.
    const int d = *s - '0';
    // Checked before the step, which could overflow otherwise.
    if (v > (maximo - d) / 10) return maximo;
    v = v * 10 + d;
  }
  return v;
}

DString Nombre_Fichero_Seguro(const std::string& nombre) {
  std::size_t corte = nombre.find_last_of("/\\:");
  std::string base = corte == std::string::npos ? nombre : nombre.substr(corte + 1);
  std::string limpio;
  for (char c : base)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) limpio += c;
  // Tested after the control characters are gone, since removing one from between two dots would
  // leave "..".
  if (limpio == "." || limpio == "..") limpio.clear();
  return DString(limpio.c_str());
}

void Lee_Cabeceras(const std::string& cabecera, DString& nombre_fichero, DString& tipo_contenido) {
  nombre_fichero = "";
  tipo_contenido = "";
  bool con_nombre = false, con_tipo = false;
  std::size_t i = 0;
  while (i < cabecera.size()) {
    std::size_t fin = cabecera.find_first_of("\r\n", i);
    if (fin == std::string::npos) fin = cabecera.size();
    const std::string linea = cabecera.substr(i, fin - i);
    // Only one character is skipped, so a CR LF pair yields an extra empty line, which matches
    // neither search.
    i = fin + 1;
    std::size_t p;
    if (!con_nombre && (p = linea.find("filename=\"")) != std::string::npos) {
      const std::size_t inicio = p + 10;
      const std::size_t cierre = linea.find('"', inicio);
      // Without a closing quote the name runs to the end of the line. The flag is set even if the
      // reduced name is empty, so a later line cannot replace it.
      nombre_fichero = Nombre_Fichero_Seguro(linea.substr(inicio, cierre == std::string::npos ? cierre : cierre - inicio));
      con_nombre = true;
    }
    if (!con_tipo && (p = linea.find("Content-Type:")) != std::string::npos) {
      std::string v = linea.substr(p + 13);
      const std::size_t a = v.find_first_not_of(' ');
      const std::size_t b = v.find_last_not_of(' ');
      // The substr temporary lives only to the end of this statement, so its c_str() must be
      // consumed here.
      tipo_contenido = a == std::string::npos ? "" : v.substr(a, b - a + 1).c_str();
      con_tipo = true;
    }
  }
}

long long Longitud_Contenido(const std::string& cabecera) {
  int lineas = 0;
  std::size_t i = 0;
  while (i < cabecera.size() && lineas < 40) {
    std::size_t fin = cabecera.find_first_of("\r\n", i);
    if (fin == std::string::npos) fin = cabecera.size();
    // The empty piece between CR and LF is not counted, so the limit of 40 applies to real lines.
    if (fin > i) {
      ++lineas;
      const std::string linea = cabecera.substr(i, fin - i);
      // The 15 added below is the length of this literal; change both together.
      const std::size_t p = linea.find("Content-Length:");
      // The number follows the colon, blanks skipped.
      if (p != std::string::npos) return Longitud_Decimal(linea.c_str() + p + 15, INT64_MAX / 2);
    }
    i = fin + 1;
  }
  return -1;
}

// Runs at the LF ending a size line, whether or not an extension came before it. A size of zero
// marks the last chunk, so the trailer follows instead of data.
void TFinTroceado::Fin_Linea_Tamano() {
  if (!con_digitos_) {
    estado_ = kInvalido;
  } else if (resto_ == 0) {
    estado_ = kTrailer;
    linea_vacia_ = true;
  } else {
    estado_ = kDatos;
  }
}

// The state survives between calls, so a chunk or even its size line may be split across receives
// at any byte. For "1A;x" and CR LF, the size goes 1, then 1 * 16 + 10 = 26, the ";" skips to the
// LF, and 26 data bytes are expected.
bool TFinTroceado::Alimenta(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && estado_ != kFin && estado_ != kInvalido; ++i) {
    const char c = p[i];
    switch (estado_) {
      case kTamano:
        if (std::isxdigit(static_cast<unsigned char>(c))) {
          resto_ = resto_ * 16 + uint64_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
          con_digitos_ = true;
          // Checked at each digit: a value of at most 2^48 times 16 still fits in 64 bits, so the
          // size cannot wrap before it is rejected.
          if (resto_ > (uint64_t(1) << 48)) estado_ = kInvalido;
        } else if (c == ';' || c == ' ' || c == '\t') {
          estado_ = kExtension;
        } else if (c == '\n') {
          Fin_Linea_Tamano();
        } else if (c != '\r') {
          estado_ = kInvalido;
        }
        break;
      case kExtension:
        if (c == '\n') Fin_Linea_Tamano();
        break;
      case kDatos: {
        const std::size_t tomar = std::min<uint64_t>(resto_, n - i);
        resto_ -= tomar;
        // One less than the bytes taken, because the loop adds the other. resto_ is above zero in
        // this state, so tomar is at least 1. With 26 left and 10 available, 16 remain for the
        // next call.
        i += tomar - 1;
        if (resto_ == 0) estado_ = kFinDatos;
        break;
      }
      case kFinDatos:
        if (c == '\n') {
          // resto_ is already zero here, so only the digit flag needs resetting for the next size
          // line.
          estado_ = kTamano;
          con_digitos_ = false;
        } else if (c != '\r') {
          estado_ = kInvalido;
        }
        break;
      case kTrailer:
        if (c == '\n') {
          // An LF ends the body only if nothing but CR came since the previous LF; a trailer field
          // clears the flag, and its own LF sets it again.
          if (linea_vacia_) estado_ = kFin;
          linea_vacia_ = true;
        } else if (c != '\r') {
          linea_vacia_ = false;
        }
        break;
      default:
        break;
    }
  }
  return estado_ == kFin;
}

}  // namespace kt_internet

bool TInternetQOR::DescargaHTTP_QOR_sockets(const char* url, bool a_fichero, DString& texto, TStringNomFitx& fichero,
                                            DString& error) {
  // Host up to the first '/', path from it; the port is always the fixed one.
  std::string resto(url);
  if (resto.compare(0, 7, "http://") == 0) resto.erase(0, 7);
  const std::size_t barra = resto.find('/');
  const std::string host = resto.substr(0, barra);
  const std::string path = barra == std::string::npos ? "/" : resto.substr(barra);

  std::string peticion = "GET " + path + " HTTP/1.1\r\n";
  peticion += std::string("User-Agent: ") + kAgenteSockets + "\r\n";
  peticion += "Host: " + host + "\r\n";
  peticion += "Connection: Keep-Alive\r\n";
  peticion += "\r\n\r\n";

  // Every receive waits at most kEsperaRecibe and never past the deadline of
  // the whole transfer.
  const auto fin_plazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(plazo_total);
  // Zero or negative once the deadline has passed, so callers test it before receiving. With 10 s
  // left it gives 10000 instead of 60000.
  auto espera = [&fin_plazo]() {
    const long long queda =
        std::chrono::duration_cast<std::chrono::milliseconds>(fin_plazo - std::chrono::steady_clock::now()).count();
    return int(std::min<long long>(queda, kEsperaRecibe));
  };
  auto plazo_vencido = [&error]() {
    error = "Error receiving http body: the transfer took too long";
    return false;
  };

  TSocketTCP socket;
  socket.host = host.c_str();
  socket.puerto = kt_internet::Puerto_Fijo();
  if (!socket.Conecta(error)) return false;
  if (!socket.Envia(peticion.data(), int(peticion.size()), error)) return false;

  // Header: up to the blank line, within a bounded buffer.
  std::string recibido;
  DString trozo;
  std::size_t blanco = std::string::npos;
  while (blanco == std::string::npos && recibido.size() < kCabeceraMax) {
    int n = kTrozoCabecera;
    if (espera() <= 0 || !socket.Recibe(trozo, n, error, espera()) || n == 0) break;
    recibido.append(trozo.c_str(), std::size_t(n));
    // Searches the whole buffer again, since the blank line may be split between two receives.
    blanco = recibido.find("\r\n\r\n");
  }
  if (blanco == std::string::npos || blanco == 0) {
    error = "Error receiving http header";
    return false;
  }
  // Keeps the CR LF of the last header line and drops the blank one. The last receive may also
  // have brought the start of the body, which goes to primera and must be stored and counted
  // before the loop.
  const std::string cabecera = recibido.substr(0, blanco + 2);
  const std::string primera = recibido.substr(blanco + 4);

  // Opened only after a complete header has come, so a failed connection or header leaves an
  // existing file untouched.
  TFicheroDescarga destino;
  if (a_fichero) {
    if (!destino.Abre(fichero)) {
      error = "Error creating file to download";
      return false;
    }
    if (!destino.Guarda(primera.data(), primera.size())) {
      error = "Error writing the local file for HTTP download";
      return false;
    }
  } else {
    texto = "";
  }
  // A text is held in memory: at most texto_max bytes of it.
  auto demasiado_largo = [&error]() {
    error = "Error receiving http body: the answer is too long for a text";
    return false;
  };
  if (!a_fichero) {
    if (primera.size() > texto_max) return demasiado_largo();
    Anade_Texto(texto, primera.data(), primera.size());
  }

  const long long longitud = kt_internet::Longitud_Contenido(cabecera);
  const bool conocida = longitud >= 0;
  kt_internet::TFinTroceado troceado;
  // Content-Length takes precedence over chunked coding. The leading line feed ties the match to
  // the start of a line, so a longer field name ending the same way is not taken.
  const bool con_trozos = !conocida && Contiene_Sin_Caso(cabecera, "\nTransfer-Encoding: chunked");
  if (con_trozos) troceado.Alimenta(primera.data(), primera.size());
  // Counts received bytes, not the length of texto, which can be shorter because a NUL cuts each
  // piece.
  long long llevados = (long long)primera.size();
  // The request asks for Keep-Alive, so the server may leave the connection open after the body;
  // the length and chunk tests must come before each receive, or the loop would wait for bytes
  // that never come. With length 1000 and 150 bytes already in, the next receive asks for 850.
  for (;;) {
    if (conocida && llevados >= longitud) break;
    if (con_trozos && troceado.Fin()) break;
    int n = conocida ? int(std::min<long long>(longitud - llevados, kTrozoCuerpo)) : kTrozoCuerpo;
    if (espera() <= 0) return plazo_vencido();
    if (!socket.Recibe(trozo, n, error, espera())) {
      // A receive that failed because time ran out reports the deadline; otherwise the socket's
      // own error text stands.
      if (espera() <= 0) return plazo_vencido();
      return false;
    }
    if (n == 0) {
      if (conocida) {
        // The peer closed before the announced length: a cut file is no
        // download.
        error = "Error receiving http body";
        return false;
      }
      // With no announced length, the peer's close marks the end of the body.
      break;
    }
    if (a_fichero) {
      if (!destino.Guarda(trozo.c_str(), std::size_t(n))) {
        error = "Error writing the local file for HTTP download";
        return false;
      }
    } else {
      // Tested before appending, so texto never grows past the limit.
      if (std::size_t(llevados) + std::size_t(n) > texto_max) return demasiado_largo();
      Anade_Texto(texto, trozo.c_str(), std::size_t(n));
    }
    if (con_trozos) troceado.Alimenta(trozo.c_str(), std::size_t(n));
    llevados += n;
  }
  socket.Cierra();
  // Closed explicitly because the destructor discards the result, and a failure to write the last
  // buffered bytes would go unreported.
  if (a_fichero && !destino.Cierra()) {
    error = "Error writing the local file for HTTP download";
    return false;
  }
  return true;
}
