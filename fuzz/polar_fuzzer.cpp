// Glider polar files: the input is read as a polar (points sorted and
// fitted), written back and read once more. Seeds (fuzz/corpus/polar): the
// shipped default polar, points out of order with equal speeds, and a file
// with malformed and collinear points.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "movingmap/polar/Polar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx entrada = kt_fuzz::Nombre(kt_fuzz::Escribe("p.pol", data, size));
  const TStringNomFitx salida = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "q.pol").string());
  kt_fuzz::SinError([&] {
    TPolar polar;
    DString error;
    if (!polar.Lee(entrada, error, nullptr)) return;
    polar.nombre = salida;
    if (!polar.Gravate(error, nullptr)) return;
    TPolar otra;
    otra.Lee(salida, error, nullptr);
  });
  return 0;
}
