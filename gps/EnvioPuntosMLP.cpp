/*
 * Buffers position records on the caller's thread and sends them on its own. Envia appends under
 * the lock and sets the event; Run wakes, calls Login while the device number is 0, then
 * genera_trama_MLP. That one copies records out under the lock, sends them unlocked as a URL or a
 * TCP packet, and removes them only after success. Toca_Enviar reads the atomic flags to tell the
 * caller when to hand over more. Para_Por_Error ends the body through parar and the same event.
 */
#include "gps/EnvioPuntosMLP.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Dispositivo.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "base/SocketTCP.hpp"
#include "services/Config.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"

TThreadEnvioPuntosMLP* Thread_Envio_Puntos_MLP = nullptr;

namespace {

// 0 means that kPuertoMLP is used. Atomic because the setter and the body may run on different
// threads.
std::atomic<int> puerto_pruebas{0};

// The thread whose body is running on this thread, if any.
thread_local const TThreadEnvioPuntosMLP* cuerpo_actual = nullptr;

double Ahora_UTC() {
  TTempsUTC t;
  t.Set_Ahora();
  return t.Segs1970();
}

// compare stops at the end of s, so a text shorter than the prefix is simply unequal.
bool Empieza(const std::string& s, const char* prefijo) { return s.compare(0, std::strlen(prefijo), prefijo) == 0; }

// "http://" and the host of the setting; a host written with its scheme is
// used as it is. Empty without a host.
std::string Base_URL(TstringConfig& ajuste) {
  DString copia = ajuste.Copia();
  copia.Saca_Espacios_AntesDespues();
  std::string host = copia.c_str();
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) return host;
  if (Empieza(host, "https://") || Empieza(host, "http://")) return host;
  return "http://" + host;
}

// The host of the setting without scheme, path or port, for the TCP socket.
std::string Host_TCP(TstringConfig& ajuste) {
  DString copia = ajuste.Copia();
  copia.Saca_Espacios_AntesDespues();
  std::string host = copia.c_str();
  for (const char* s : {"https://", "http://"})
    if (Empieza(host, s)) host.erase(0, std::strlen(s));
  host = host.substr(0, host.find('/'));
  if (host.size() > 0 && host[0] != '[') host = host.substr(0, host.find(':'));
  return host;
}

std::string Recorta(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  // A text of blanks alone has no first character to keep; returning here keeps npos out of the
  // substr below.
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Appends the low bytes of v, highest first: 0x0123 with bytes = 2 gives 01 23. bytes must not
// exceed 4, or the shift would pass the width of v.
void Pon_BE(std::string& p, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) p.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

// --- frames ---------------------------------------------------------------

std::string Trama_Texto_MLP(const TPuntoMLP* puntos, int n, uint32_t dispositivo) {
  std::string t = "dtp=";
  char buf[96];
  for (int i = 0; i < n; ++i) {
    const TPuntoMLP& p = puntos[i];
    // Widened before the sign is removed, since the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const long long lat = p.latitud, lon = p.longitud;
    // Fixed widths with zeros in front, the sign turned into a letter: latitude -345678 gives
    // "S0345678", longitude 1234567 gives "E01234567".
    std::snprintf(buf, sizeof buf, "%010u%010u%c%07lld%c%08lld", dispositivo, p.tiempo, lat < 0 ? 'S' : 'N',
                  lat < 0 ? -lat : lat, lon < 0 ? 'W' : 'E', lon < 0 ? -lon : lon);
    t += buf;
    if (p.altitud >= 0)
      std::snprintf(buf, sizeof buf, "+%04d", int(p.altitud));
    else
      std::snprintf(buf, sizeof buf, "%04d", int(p.altitud));
    t += buf;
    // With two or more records every entry ends in '|', the last one too; a single record has
    // none.
    if (n >= 2) t += "|";
  }
  return t;
}

bool Trama_Binaria_MLP(const TPuntoMLP* puntos, int n, uint32_t dispositivo, std::string& paquete, DString& error) {
  // Ten bytes surround the records: marker, two of length, a byte 2, four of device number,
  // checksum and end byte. 73 records would give 1032 and are refused.
  const int longitud = 10 + 14 * n;
  if (n < 0 || longitud >= 1024) {
    error = "Maximum paquet size overflow.";
    return false;
  }
  paquete.clear();
  paquete.push_back(char(0x01));
  // The length field leaves out the marker, itself, the checksum and the end byte: for one record
  // 24 - 5 = 19, that is 1 + 4 + 14.
  Pon_BE(paquete, uint32_t(longitud - 5), 2);
  paquete.push_back(char(2));
  Pon_BE(paquete, dispositivo, 4);
  for (int i = 0; i < n; ++i) {
    Pon_BE(paquete, puntos[i].tiempo, 4);
    Pon_BE(paquete, uint32_t(puntos[i].latitud), 4);
    Pon_BE(paquete, uint32_t(puntos[i].longitud), 4);
    // A negative altitude travels in two's complement: -1 is sent as FF FF.
    Pon_BE(paquete, uint32_t(uint16_t(puntos[i].altitud)), 2);
  }
  unsigned char x = 0;
  // Starts at 1 to leave out the marker, and runs before the checksum and the end byte are
  // appended, so it covers the length field to the last record.
  for (std::size_t i = 1; i < paquete.size(); ++i) x ^= static_cast<unsigned char>(paquete[i]);
  paquete.push_back(char(x));
  paquete.push_back(char(0x0F));
  return true;
}

bool Lee_Respuesta_Login_MLP(const char* respuesta, const char* identificador, uint32_t& dispositivo,
                             std::string& motivo) {
  // Words at '&', CR and LF; each "key=value". The last known key decides.
  const std::string texto = respuesta ? respuesta : "";
  const std::string id = identificador ? identificador : "";
  bool bueno = false;
  std::size_t i = 0;
  while (i <= texto.size()) {
    std::size_t f = texto.find_first_of("&\r\n", i);
    // The last word has no separator; taking the end of the text puts i past it, which ends the
    // loop.
    if (f == std::string::npos) f = texto.size();
    const std::string palabra = Recorta(texto.substr(i, f - i));
    i = f + 1;
    const std::size_t igual = palabra.find('=');
    // Without '=' igual is npos, so the whole word is the key and the value stays empty.
    const std::string clave = Recorta(palabra.substr(0, igual));
    const std::string valor = igual == std::string::npos ? std::string() : Recorta(palabra.substr(igual + 1));
    if (clave == "imei") {
      // Text that is not a number gives 0, which Run takes as not logged in yet.
      dispositivo = uint32_t(std::strtoul(valor.c_str(), nullptr, 10));
      bueno = true;
    } else if (clave == "id") {
      if (valor != id) motivo = "id not equal";
      bueno = true;
    } else if (clave == "login") {
      bueno = true;
    } else if (clave == "ERROR") {
      // "login=1&ERROR=busy" returns false with the cause "busy"; in the reverse order the result
      // is true and the cause remains.
      motivo = valor;
      bueno = false;
    }
  }
  return bueno;
}

// --- the thread -----------------------------------------------------------

TThreadEnvioPuntosMLP::TThreadEnvioPuntosMLP()
    : TThreadQOR("TThreadEnvioPuntosMLP"), estado("Off"), internet("", "", nullptr) {}

// Nothing here waits for the body, which uses socket, so delete the object only once the body has
// ended.
TThreadEnvioPuntosMLP::~TThreadEnvioPuntosMLP() { delete socket; }

void TThreadEnvioPuntosMLP::Set_Puerto_Pruebas(int puerto) { puerto_pruebas.store(puerto); }

void TThreadEnvioPuntosMLP::Pon_Estado(const char* e) {
  std::lock_guard<std::mutex> l(cerrojo);
  estado = e;
}

DString TThreadEnvioPuntosMLP::Texto_Error() {
  std::lock_guard<std::mutex> l(cerrojo);
  return texto_error;
}

int TThreadEnvioPuntosMLP::Puntos_Pendientes() {
  std::lock_guard<std::mutex> l(cerrojo);
  return num_puntos;
}

bool TThreadEnvioPuntosMLP::Toca_Enviar() {
  // Lets the first call of Envia happen, which is what starts the thread.
  if (!iniciado.load()) return true;
  if (!esperando.load() || ocupado.load()) return false;
  const double ultimo = ultimo_envio.load();
  // With no report sent yet the huge value makes one due at once. Otherwise, with a timing of 60
  // and 45 seconds passed, 15 are left and the answer is false.
  const double pasados = ultimo > 0 ? Ahora_UTC() - ultimo : 1e18;
  const double faltan = double(config_global.GPRS_Sending_Timing.GetValor()) - pasados;
  // The lower bound keeps the value within int, to which Texto_Estado converts it.
  segundos_faltan.store(std::max(faltan, -1e9));
  return faltan <= 0;
}

void TThreadEnvioPuntosMLP::Envia(const TPuntoMLP* puntos, int n) {
  int paso = 0;
  try {
    if (n < 0 || n > kMaxPuntosMLP || (n > 0 && !puntos)) return;
    paso = 1;
    bool arranca = false;
    {
      std::lock_guard<std::mutex> l(cerrojo);
      if (buffer.empty()) buffer.resize(kMaxPuntosMLP);
      paso = 2;
      // Records that do not fit discard all the pending ones: 994 + 5 = 999 is kept, 995 + 5
      // starts again at 0. The new generation tells genera_trama_MLP that the records it copied
      // are no longer at the front.
      if (num_puntos + n > kMaxPuntosMLP - 1) {
        num_puntos = 0;
        ++generacion;
      }
      std::copy(puntos, puntos + n, buffer.begin() + num_puntos);
      num_puntos += n;
      // Tested and set under the lock, so two calls cannot both start the thread.
      if (!iniciado.load()) {
        iniciado.store(true);
        esperando.store(true);
        arranca = true;
      }
    }
    paso = 3;
    // Done after the lock is released: Para_Por_Error takes cerrojo itself and a std::mutex cannot
    // be locked twice by one thread.
    if (arranca && !Start()) {
      Para_Por_Error("Start error");
      return;
    }
    paso = 4;
    evento.SetEvent();
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString t("Undef err in TThreadEnvioPuntosMLP::Envia, tr=");
    t << paso;
    Registra_Log_Global(t.c_str());
  }
}

void TThreadEnvioPuntosMLP::Texto_Estado(DString& texto) {
  {
    std::lock_guard<std::mutex> l(cerrojo);
    texto = estado;
  }
  // Only Toca_Enviar refreshes the seconds, so they are as old as its last call.
  if (esperando.load()) texto << " " << int(segundos_faltan.load());
}

void TThreadEnvioPuntosMLP::Para_Por_Error(const char* causa) {
  config_global.GPRS_Sending_Enabled = false;
  DString texto("MLP sending err: ");
  texto << (causa ? causa : "");
  {
    std::lock_guard<std::mutex> l(cerrojo);
    estado = "Log Err.";
    texto_error = texto;
  }
  Registra_Log_Global(texto.c_str());
  // Raised after the text is stored, so whoever sees the flag finds the cause.
  error_flag.store(true);
  parar.store(true);
  // parar is set first; the woken body then reads it and leaves without sending.
  evento.SetEvent();
  // Called from the body itself, the ended flag cannot come while it waits.
  if (cuerpo_actual == this) return;
  // Blocks the caller for about one second at most, then returns even if the body has not ended.
  for (int i = 0; i < 100 && !terminado.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TThreadEnvioPuntosMLP::Run() {
  int paso = 0;
  cuerpo_actual = this;
  try {
    Pon_Estado("Thr");
    {
      std::lock_guard<std::mutex> l(cerrojo);
      texto_error = "";
    }
    iniciado.store(true);
    terminado.store(false);
    parar.store(false);
    paso = 1;
    do {
      paso = 2;
      esperando.store(true);
      evento.WaitForSingleObject(TEventQOR::Infinito);
      ocupado.store(true);
      esperando.store(false);
      paso = 3;
      if (!parar.load()) {
        if (dispositivo.load() == 0) {
          paso = 4;
          Pon_Estado("Log..");
          Login();
        }
        // Asked again because Login may have left the number at 0; the records then stay buffered.
        if (dispositivo.load() != 0) {
          paso = 5;
          {
            std::lock_guard<std::mutex> l(cerrojo);
            estado = "Snd:";
            estado << num_puntos;
          }
          DString error;
          paso = 6;
          if (genera_trama_MLP(error)) {
            Pon_Estado("Ok");
          } else {
            Pon_Estado("Err");
            DString t("Tcp error: ");
            t << error.c_str();
            Registra_Log_Global(t.c_str());
          }
          // Set after a failed send too, so the retry waits a full interval.
          ultimo_envio.store(Ahora_UTC());
        }
      }
      ocupado.store(false);
    } while (!parar.load());
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Pon_Estado("Undef.Err");
    DString t("Undef. Error in TThreadEnvioPuntosMLP::Run tr=");
    t << paso;
    Registra_Log_Global(t.c_str());
  }
  esperando.store(false);
  ocupado.store(false);
  cuerpo_actual = nullptr;
  // The last access to the object: its owner may delete it once this is set.
  terminado.store(true);
}

void TThreadEnvioPuntosMLP::Login() {
  DString identificador;
  Lee_ID_Dispositivo(identificador);
  const std::string base = Base_URL(config_global.GPRS_Web_Host);
  // The identifier is encoded so that characters such as '&' in it cannot split the query.
  std::string url = base + "/loginbroad.php?" + "id=" + Codifica_URL(identificador.c_str()).c_str();
  DString respuesta, error;
  if (base.empty()) {
    Para_Por_Error("no host");
    return;
  }
  if (!internet.DescargaHTTP_QOR_Str(url.c_str(), respuesta, error, nullptr)) {
    Para_Por_Error(error.c_str());
    return;
  }
  std::string motivo;
  // An answer without "imei" leaves the number as it was.
  uint32_t numero = dispositivo.load();
  const bool bueno = Lee_Respuesta_Login_MLP(respuesta.c_str(), identificador.c_str(), numero, motivo);
  dispositivo.store(numero);
  if (!bueno) Para_Por_Error(motivo.empty() ? "Error parsing Kartovel login." : motivo.c_str());
}

bool TThreadEnvioPuntosMLP::genera_trama_MLP(DString& error) {
  try {
    // The records to send: a copy of the oldest, taken under the lock.
    std::vector<TPuntoMLP> envio;
    unsigned gen;
    const bool por_web = config_global.GPRS_Envia_por_web.GetValor() == 1;
    {
      // Held only for the copy, so Envia is not blocked while the network is slow.
      std::lock_guard<std::mutex> l(cerrojo);
      // With 100 records pending the web form takes all of them, the TCP packet 72; the other 28
      // wait.
      const int n = por_web ? num_puntos : std::min(num_puntos, kMaxPuntosPaqueteMLP);
      envio.assign(buffer.begin(), buffer.begin() + n);
      gen = generacion;
    }
    bool ok;
    if (por_web) {
      const std::string base = Base_URL(config_global.GPRS_Sending_Host);
      const std::string url = base + "/importtxt.php?" +
                              Trama_Texto_MLP(envio.data(), int(envio.size()), dispositivo.load());
      DString respuesta;
      if (!Empieza(base, "https://")) internet.Pon_Modo_Sockets(true);
      ok = !base.empty() && internet.DescargaHTTP_QOR_Str(url.c_str(), respuesta, error, nullptr);
      if (base.empty()) error = "no host";
    } else {
      ok = Envia_Binario(envio.data(), int(envio.size()), error);
    }
    if (ok) {
      // The records sent leave the buffer; the newer ones wait for the next
      // report (unless the buffer started again meanwhile).
      std::lock_guard<std::mutex> l(cerrojo);
      if (gen == generacion) {
        const int n = std::min<int>(int(envio.size()), num_puntos);
        // If 72 of 100 were sent and 5 arrived meanwhile, 105 - 72 = 33 records move to the front.
        std::copy(buffer.begin() + n, buffer.begin() + num_puntos, buffer.begin());
        num_puntos -= n;
      }
    }
    return ok;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = "Undef Error in genera_trama_MLP";
    return false;
  }
}

bool TThreadEnvioPuntosMLP::Envia_Binario(const TPuntoMLP* puntos, int n, DString& error) {
  std::string paquete;
  if (!Trama_Binaria_MLP(puntos, n, dispositivo.load(), paquete, error)) return false;
  if (config_global.GPRS_Sending_PointsPerPacket.GetValor() > 70) config_global.GPRS_Sending_PointsPerPacket = 70;
  if (config_global.GPRS_Kbyte_reconnect.GetValor() > 1000) config_global.GPRS_Kbyte_reconnect = 1000;
  // Created at the first packet and reused until the destructor; only its connection is closed
  // after each exchange.
  if (!socket) socket = new TSocketTCP;
  socket->host = Host_TCP(config_global.GPRS_Sending_Host).c_str();
  const int pp = puerto_pruebas.load();
  socket->puerto = pp > 0 ? pp : kPuertoMLP;
  if (!socket->Abierto() && !socket->Conecta(error)) return false;
  if (!socket->Envia(paquete.data(), int(paquete.size()), error)) {
    socket->Cierra();
    return false;
  }
  DString respuesta;
  int total = 0;
  const bool ok = socket->RecibeTodo(respuesta, total, error, 60000);
  socket->Cierra();
  if (!ok) return false;
  // One byte of answer is enough for success; its content is not examined.
  if (total <= 0) {
    error = "socket error: buf=0";
    return false;
  }
  return true;
}
