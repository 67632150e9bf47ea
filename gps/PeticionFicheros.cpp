/*
 * Has an HTTP request carried out through files: Peticion_HTTP_Por_Ficheros writes the request
 * into the private folder, waits for a reply file to appear there, reads it and deletes both. The
 * file names are fixed, so old files are removed first and a mutex lets one exchange run at a time
 * within the process.
 */
#include "gps/PeticionFicheros.hpp"

#include <mutex>
#include <string>

#include "base/MonitorProc.hpp"
#include "platform/CarpetaPrivada.hpp"
#include "platform/Pausa.hpp"

namespace {

constexpr std::size_t kMaxRespuesta = 64u << 20;

std::mutex& Cerrojo() {
  static std::mutex m;
  return m;
}

bool Empieza(const char* s, const char* prefijo) {
  for (; *prefijo; ++s, ++prefijo)
    if (*s != *prefijo) return false;
  return true;
}

// One request, one token: an http(s) URL without blanks or control bytes.
bool Peticion_Valida(int tipo, const char* peticion) {
  if (tipo != kPeticionDescargaHTTP || !peticion) return false;
  if (!Empieza(peticion, "http://") && !Empieza(peticion, "https://")) return false;
  for (const char* p = peticion; *p; ++p) {
    // Unsigned, because a byte above 0x7F in a signed char would be negative and be refused as a
    // control byte.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool Lee_Respuesta_HTTP_Fichero(const char* ruta, DString& respuesta, DString& error) {
  std::string bytes;
  if (kt_platform::LeeFicheroPropio(ruta, bytes, kMaxRespuesta) != kt_platform::TLecturaPropia::Leido) {
    error = "Error reading ";
    error << ruta;
    return false;
  }
  respuesta = bytes.c_str();
  return true;
}

bool Peticion_HTTP_Por_Ficheros(int tipo, const char* peticion, DString& respuesta, DString& error,
                                TMonitorProc* monitor) {
  // Held through the whole wait: a second caller stays here until the first exchange is over.
  std::lock_guard<std::mutex> l(Cerrojo());
  std::string carpeta, motivo;
  const bool carpeta_ok = kt_platform::CarpetaPrivada(carpeta, motivo);
  const std::string tx = carpeta + "/" + kFicheroPeticionHTTP;
  const std::string rx = carpeta + "/" + kFicheroRespuestaHTTP;

  // A reply left over from an earlier exchange is never taken as the answer;
  // neither is an earlier request left in place.
  if (carpeta_ok) {
    kt_platform::BorraEntrada(rx);
    kt_platform::BorraEntrada(tx);
  }
  // The request is checked before the file is made. A blank follows the URL in the file, and
  // Peticion_Valida admits none inside it.
  if (!carpeta_ok || !Peticion_Valida(tipo, peticion) ||
      !kt_platform::CreaFicheroPrivado(tx, std::to_string(tipo) + " \r\n " + peticion + " ")) {
    if (carpeta_ok) kt_platform::BorraEntrada(tx);
    error = "Error writing ";
    error << tx.c_str();
    return false;
  }

  // The interface thread reads the monitor and cancels through it meanwhile.
  if (monitor) monitor->Pon_Total(30);
  bool parado = false;
  // Only a cancel or the reply ends the wait; the stop is looked at about once a second.
  do {
    if (monitor && monitor->HayStop()) {
      parado = true;
      break;
    }
    if (monitor) {
      const int pos = monitor->Lee_Pos() + 1;
      // Runs from 1 to 28 and back to 1, so the position moves without reaching the total of 30.
      monitor->Pon_Pos((pos >= 29 || pos < 1) ? 1 : pos);
    }
    kt_platform::Pausa(1000);
  } while (!kt_platform::ExisteEntrada(rx));

  bool ok = false;
  if (parado)
    error = "";
  else
    ok = Lee_Respuesta_HTTP_Fichero(rx.c_str(), respuesta, error);
  kt_platform::BorraEntrada(tx);
  kt_platform::BorraEntrada(rx);
  return ok;
}

bool Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString& error, TMonitorProc* monitor) {
  return Peticion_HTTP_Por_Ficheros(kPeticionDescargaHTTP, peticion, respuesta, error, monitor);
}
