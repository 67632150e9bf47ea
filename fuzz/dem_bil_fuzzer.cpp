// Elevation models in the BIL layout: the header (.hdr), world file (.blw),
// offset file (.ext), projection file (.prj) and cells (.bil), then height
// look-ups and a cross-section over whatever was read. The input holds the
// five files in that order, separated by lines "%%".
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/VectorI.hpp"
#include "maps/raster/Dem.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string entrada = kt_fuzz::Texto(data, size);
  const char* extensiones[] = {"hdr", "blw", "ext", "prj", "bil"};
  size_t desde = 0;
  std::string ruta_hdr;
  for (int i = 0; i < 5; i++) {
    size_t hasta = i < 4 ? entrada.find("\n%%\n", desde) : std::string::npos;
    const std::string parte = entrada.substr(std::min(desde, entrada.size()),
                                             hasta == std::string::npos ? std::string::npos : hasta - desde);
    const std::string ruta = kt_fuzz::Escribe((std::string("m.") + extensiones[i]).c_str(),
                                              reinterpret_cast<const uint8_t*>(parte.data()), parte.size());
    if (i == 0) ruta_hdr = ruta;
    desde = hasta == std::string::npos ? entrada.size() : hasta + 4;
  }
  kt_fuzz::SinError([&] {
    Tdem d(nullptr, nullptr);
    DString error;
    if (!d.Lee2(kt_fuzz::Nombre(ruta_hdr), error, true, nullptr)) return;
    TPuntoCoord c;
    if (d.extension.Centro(c)) {
      d.Altura_Coord(c, -1.0);
      d.Tiene_Altura(c, true, true);
    }
    VectorP<TPuntoCoord> corte(10, 10, true);
    d.Calcula_Corte(vector3D(d.esquina1, 0), vector3D(d.esquina2, 0), corte, false, 0.0, true);
  });
  return 0;
}
