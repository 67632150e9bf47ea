// The program: the command line's first argument names a file to open
// after the agreement; a Linux path, whether the file is there or not, is
// handed on in the engine's path form, so that a file that cannot be opened
// shows its error. The exit code is Run's (0, or -1 seen as 255).
#include <filesystem>
#include <string>
#include <system_error>

#include "app/WayrixApp.hpp"
#include "platform/Paths.hpp"

int main(int argc, char** argv) {
  std::string linea = argc > 1 ? argv[1] : "";
  std::error_code ec;
  if (!linea.empty()) {
    const std::filesystem::path absoluta = std::filesystem::absolute(linea, ec);
    if (!ec) linea = kt_platform::FromSystemPath(absoluta.string());
  }
  return WayrixMain(nullptr, linea.c_str());
}
