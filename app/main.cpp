// The program: the command line's first argument names a file to open
// after the agreement (a Linux path of an existing file is handed on in the
// engine's path form); the exit code is Run's (0, or -1 seen as 255).
#include <filesystem>
#include <string>
#include <system_error>

#include "app/WayrixApp.hpp"
#include "platform/Paths.hpp"

int main(int argc, char** argv) {
  std::string linea = argc > 1 ? argv[1] : "";
  std::error_code ec;
  if (!linea.empty() && std::filesystem::is_regular_file(linea, ec)) {
    linea = kt_platform::FromSystemPath(std::filesystem::absolute(linea, ec).string());
  }
  return WayrixMain(nullptr, linea.c_str());
}
