// A map opened by the extension of its file (TMapa::Lee): the first byte
// picks the kind, the rest is the file. Calibration text (.imp), OziExplorer
// .map, a map folder (".hmap", the input as its "mainfile.imp") and the own
// tiled raster format (.rmap, whose extra data is a calibration text).
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

// The file the input becomes for kind k; the name handed to TMapa::Lee.
std::string Fichero(int k, const uint8_t* data, size_t size) {
  switch (k) {
    case 0: return kt_fuzz::Escribe("abre.imp", data, size);
    case 1: return kt_fuzz::Escribe("abre.map", data, size);
    case 2: {
      std::error_code ec;
      std::filesystem::create_directories(kt_fuzz::Carpeta() / "abre.hmap", ec);
      kt_fuzz::Escribe("abre.hmap/mainfile.imp", data, size);
      return (kt_fuzz::Carpeta() / "abre.hmap").string();
    }
    default: return kt_fuzz::Escribe("abre.rmap", data, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();  // WGS 84 configured
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const std::string ruta = Fichero(data[0] % 4, data + 1, size - 1);
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    m.Lee(kt_fuzz::Nombre(ruta), error, nullptr);
  });
  return 0;
}
