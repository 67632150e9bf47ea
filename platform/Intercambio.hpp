// Exchange files between programs of the same user (a request written by
// one, read by the other, and a reply the other way), and the free space of
// a folder.
//
// Files are created 0600 and opened without following links, and are used
// only while they are regular files of this user. A request file is held
// under an exclusive lock (flock) from its writing until the writer lets
// it go, so two writers in different processes take turns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CarpetaPrivada.hpp"
#include "platform/Export.hpp"

namespace kt_platform {

class KT_API TFicheroPeticion {
 public:
  TFicheroPeticion() = default;
  // Lets the file go.
  ~TFicheroPeticion();
  TFicheroPeticion(const TFicheroPeticion&) = delete;
  TFicheroPeticion& operator=(const TFicheroPeticion&) = delete;

  // Opens or creates the file (Linux path) and waits for its lock. False
  // when it cannot be opened or is not a regular file of this user.
  bool Abre(const std::string& ruta);
  // Replaces the contents with `bytes` in one write; false when not whole.
  bool Escribe(const std::string& bytes);

 private:
  int fd_ = -1;
};

// The bytes of the folder's file system available to this user; false
// when the folder cannot be asked.
KT_API bool EspacioLibre(const std::string& carpeta, uint64_t& bytes);

}  // namespace kt_platform
