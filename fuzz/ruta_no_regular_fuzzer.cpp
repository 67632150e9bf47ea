// Readers handed a path that is not a regular file: the first byte picks
// the reader (by the extension it reads), the second what the path names:
// a folder (holding the rest of the input as a file), a FIFO, a link to a
// file whose reads fail (/proc/self/mem), a dangling link or a link to a
// folder. A reader answers with an error; a hang is the finding.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

const char* const kExtensiones[] = {"trk", "igc", "plt", "gpx", "rte", "wpt", "imp", "map", "rmap", "hmap"};
constexpr int kNumExtensiones = sizeof kExtensiones / sizeof kExtensiones[0];

// Makes `ruta` the kind of thing k names.
void Crea(const std::filesystem::path& ruta, int k, const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(ruta, ec);
  switch (k) {
    case 0:
      std::filesystem::create_directories(ruta, ec);
      kt_fuzz::Escribe((ruta.filename().string() + "/mainfile.imp").c_str(), data, size);
      break;
    case 1: mkfifo(ruta.c_str(), 0600); break;
    case 2: symlink("/proc/self/mem", ruta.c_str()); break;
    case 3: symlink((kt_fuzz::Carpeta() / "nada").c_str(), ruta.c_str()); break;
    default:
      std::filesystem::create_directories(kt_fuzz::Carpeta() / "carpeta", ec);
      symlink((kt_fuzz::Carpeta() / "carpeta").c_str(), ruta.c_str());
      break;
  }
}

void Lee(const std::string& ext, const TStringNomFitx& nombre) {
  DString error;
  if (ext == "trk" || ext == "igc" || ext == "plt" || ext == "gpx") {
    TVolGPS t(nullptr);
    t.Lee(nombre, error, nullptr);
  } else if (ext == "rte") {
    TRuta r(nullptr);
    r.LeeEx(nombre, error, nullptr, false);
  } else if (ext == "wpt") {
    TBalizas b(nullptr);
    b.Lee_WPT(nombre, error, nullptr, false);
  } else {
    TMapa m(nullptr);
    m.Lee(nombre, error, nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();  // WGS 84 configured
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 16)) return 0;
  const std::string ext = kExtensiones[data[0] % kNumExtensiones];
  const std::filesystem::path ruta = kt_fuzz::Carpeta() / ("especial." + ext);
  Crea(ruta, data[1] % 5, data + 2, size - 2);
  kt_fuzz::SinError([&] { Lee(ext, kt_fuzz::Nombre(ruta.string())); });
  return 0;
}
