/*
 * Keeps one process-wide table from file name to append state behind a mutex, where a lookup
 * compares the file's present stamp with the stored one and erases the entry on a difference or a
 * negative size.
 */
#include "data/tracks/EstadoAnyadido.hpp"

#include <map>
#include <mutex>

namespace {

std::mutex& Bloqueo() {
  static std::mutex m;
  return m;
}

std::map<std::string, TEstadoAnyadido>& Tabla() {
  static std::map<std::string, TEstadoAnyadido> t;
  return t;
}

}  // namespace

bool Estado_Anyadido(const std::string& fichero, TEstadoAnyadido& estado) {
  const kt_platform::SelloFichero ahora = kt_platform::Sello_Fichero(fichero);
  std::lock_guard<std::mutex> guarda(Bloqueo());
  const auto it = Tabla().find(fichero);
  if (it == Tabla().end()) return false;
  const kt_platform::SelloFichero& visto = it->second.sello;
  if (ahora.tam < 0 || ahora.tam != visto.tam || ahora.escrito != visto.escrito) {
    Tabla().erase(it);
    return false;
  }
  estado = it->second;
  return true;
}

void Recuerda_Anyadido(const std::string& fichero, TEstadoAnyadido estado, int64_t tam) {
  estado.sello = kt_platform::Sello_Fichero(fichero);
  std::lock_guard<std::mutex> guarda(Bloqueo());
  // The state describes a file of exactly `tam` bytes; on another size an entry left by an earlier
  // append goes too.
  if (estado.sello.tam != tam)
    Tabla().erase(fichero);
  else
    Tabla()[fichero] = estado;
}

void Olvida_Anyadido(const std::string& fichero) {
  std::lock_guard<std::mutex> guarda(Bloqueo());
  Tabla().erase(fichero);
}
