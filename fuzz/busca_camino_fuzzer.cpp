// The route search on a road network read from the input: the network
// section of a fast vector map read lazily from the file (as the red_mapa
// target reads it), then searches between nodes the last input bytes pick
// (the network's first and last nodes too) on each network it holds.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"

namespace {

void Busca(TRedMapa& red, uint32_t semilla) {
  const int n = red.num_nodos;
  if (n < 2) return;
  const int pares[][2] = {{0, n - 1}, {static_cast<int>(semilla % n), static_cast<int>((semilla >> 16) % n)}};
  for (const auto& par : pares) {
    TRuta ruta(nullptr);
    double coste = 0;
    DString error;
    Busca_Camino(red, par[0], par[1], (semilla & 1) ? -1.0 : 1.5, ruta, coste, nullptr, nullptr, error, 1.05);
    red.Limpia_Marcas();
  }
  red.Descarga_Celdas();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint32_t semilla = 0;
  if (size >= 4) std::memcpy(&semilla, data + size - 4, 4);
  const std::string ruta = kt_fuzz::Escribe("camino.bin", data, size);
  kt_fuzz::SinError([&] {
    TFicheroThreaded f;
    if (!f.Abre(kt_fuzz::Nombre(ruta), FQ_READ | FQ_BINARY | FQ_HANDLE)) return;
    TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
    if (!redes.Lee(f, true, 0, nullptr)) return;
    Busca(*redes.detallada, semilla);
    if (redes.num_redes == 2) Busca(*redes.gruesa, semilla);
  });
  return 0;
}
