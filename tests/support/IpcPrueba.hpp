// The engine's event and message queues under names of the test's own
// (KARTOVEL_IPC_ETIQUETA), removed when the test ends. The system keeps
// named queues and semaphores until they are removed and counts every
// queue against the user's limit (819200 bytes by default, about 75 of
// ours), so a run that leaves them behind makes later runs fail to open
// theirs: the first test of a process also removes those that runs killed
// half-way left, once they are older than ten minutes.
#pragma once

#include <dirent.h>
#include <mqueue.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/IpcUsuario.hpp"
#include "TestSupport.hpp"

namespace kt_test {

// Objects named by the tests' tag ("kartoveltest" and the temporary
// folder's letters), this user's, untouched for ten minutes.
inline void BorraIpcAbandonados() {
  const auto abandonado = [](const std::string& nombre, const struct stat& st) {
    return nombre.find("-kartoveltest") != std::string::npos && st.st_uid == ::getuid() &&
           std::time(nullptr) - st.st_mtime > 600;
  };
  // Queues: listed where a queue file system is mounted, or (as root) on a
  // private mount point of our own for the time of the look.
  std::string dir;
  {
    std::ifstream montajes("/proc/self/mounts");
    std::string linea;
    while (dir.empty() && std::getline(montajes, linea)) {
      std::istringstream campos(linea);
      std::string origen, punto, tipo;
      campos >> origen >> punto >> tipo;
      if (tipo == "mqueue") dir = punto;
    }
  }
  std::string propio;
  if (dir.empty() && ::geteuid() == 0) {
    std::string plantilla = "/tmp/kartovel-mq-XXXXXX";
    if (::mkdtemp(plantilla.data())) {
      if (::mount("kartovel-mq", plantilla.c_str(), "mqueue", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  nullptr) == 0)
        dir = propio = plantilla;
      else
        ::rmdir(plantilla.c_str());
    }
  }
  const auto recorre = [&](const std::string& carpeta, const std::string& prefijo, auto borra) {
    if (DIR* d = ::opendir(carpeta.c_str())) {
      while (const dirent* e = ::readdir(d)) {
        const std::string nombre = e->d_name;
        struct stat st;
        if (nombre.rfind(prefijo, 0) != 0 || ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || !abandonado(nombre, st))
          continue;
        borra(nombre);
      }
      ::closedir(d);
    }
  };
  if (!dir.empty())
    recorre(dir, "", [](const std::string& nombre) { ::mq_unlink(("/" + nombre).c_str()); });
  if (!propio.empty()) {
    ::umount2(propio.c_str(), MNT_DETACH);
    ::rmdir(propio.c_str());
  }
  // Semaphores: files "sem.<name>" in /dev/shm.
  recorre("/dev/shm", "sem.", [](const std::string& nombre) { ::sem_unlink(("/" + nombre.substr(4)).c_str()); });
}

class IpcPrueba {
 public:
  explicit IpcPrueba(const std::string& etiqueta) : etiqueta_("KARTOVEL_IPC_ETIQUETA", etiqueta) {
    static std::once_flag una_vez;
    std::call_once(una_vez, BorraIpcAbandonados);
  }
  ~IpcPrueba() {
    for (const char* cola : {"VantoApiMsgQ_tx", "VantoApiMsgQ_rx"}) kt_platform::TColaUsuario::Elimina(cola);
    kt_platform::TEventoUsuario::Elimina("EventVantoAPI");
  }
  IpcPrueba(const IpcPrueba&) = delete;
  IpcPrueba& operator=(const IpcPrueba&) = delete;

 private:
  ScopedEnv etiqueta_;
};

}  // namespace kt_test
