// The lines a fast vector map (.mpvf) sends to an MLR receiver: the map is
// opened, its lines are read from every tile of its first level
// (TMapaVectorialFast::Lineas, the map upload's reader), and each point is
// composed as the upload's command sentence, which must read back as one
// sentence with a correct checksum and the fields of the first one. Input:
// the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("mapa.mpvf", data, size);
  kt_fuzz::SinError([&] {
    TMapaVectorialFast mapa(nullptr);
    DString error;
    if (!mapa.Lee_Mapa(kt_fuzz::Nombre(ruta), error, nullptr, nullptr, false)) return;
    std::vector<std::vector<TPuntoCoord>> lineas;
    mapa.Lineas(lineas);
    int campos = -1, enviados = 0;
    for (const auto& linea : lineas) {
      if (linea.size() < 2) std::abort();  // a line has two points at least
      for (size_t i = 0; i < linea.size() && enviados < 2000; ++i, ++enviados) {
        TMensajeNMEA m("WPL");
        Compone_Comando_MLR(m, linea[i], i == 0);
        DString texto;
        m.Compone_Mensaje_NMEA(texto);
        TMensajeNMEA leido;
        TErrorPr e;
        if (!leido.Lee_Mensaje_NMEA(texto.c_str(), e) || !leido.Checksum_Correcto ||
            (campos >= 0 && leido.Numero_Campos() != campos)) {
          std::fprintf(stderr, "MLR command of point %d does not read back: %s\n", enviados, texto.c_str());
          std::abort();
        }
        campos = leido.Numero_Campos();
      }
    }
  });
  return 0;
}
