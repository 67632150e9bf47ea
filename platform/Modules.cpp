/*
 * Turns a module name into a Linux path and hands it to the dynamic loader. Carga_Modulo changes
 * the extension, adds the program's folder when the name has none, and resolves the case of the
 * path before loading.
 */
#include "platform/Modules.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"
#include "platform/Text.hpp"

namespace kt_platform {

std::string Nombre_Modulo_Linux(const std::string& name) {
  if (name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".dll"))
    return name.substr(0, name.size() - 4) + ".so";
  return name;
}

Modulo Carga_Modulo(const std::string& name) {
  if (name.empty()) return nullptr;
  std::string path = Nombre_Modulo_Linux(name);
  if (path.find('\\') == std::string::npos) {
    const std::string exe = ExecutablePath();
    const size_t cut = exe.find_last_of('\\');
    if (cut == std::string::npos) return nullptr;
    // The cut keeps the "\" itself, so the folder and the file name join directly.
    path = exe.substr(0, cut + 1) + path;
  }
  // A path with "/" makes dlopen take the file itself, never a search.
  std::string sys = ResolvePath(path);
  if (sys.find('/') == std::string::npos) sys = "./" + sys;
  return dlopen(sys.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* Busca_Simbolo(Modulo module, const char* symbol) {
  if (!module || !symbol) return nullptr;
  return dlsym(module, symbol);
}

// Takes the path as given: unlike Carga_Modulo it neither changes ".dll" nor adds the program's
// folder. stat follows symbolic links, so the mode and owner tested are those of the target.
bool Modulo_Confiable(const std::string& name) {
  struct stat st{};
  if (::stat(ResolvePath(name).c_str(), &st) != 0) return false;
  if (st.st_mode & S_IWOTH) return false;
  return st.st_uid == ::getuid() || st.st_uid == 0;
}

void Libera_Modulo(Modulo module) {
  if (module) dlclose(module);
}

}  // namespace kt_platform
