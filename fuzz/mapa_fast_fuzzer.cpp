// A fast vector map file (.mpvf): opened as a map, then every level's tiles
// fetched through the tile cache and the first nodes of its network looked up.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "maps/vector/RedMapa.hpp"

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
    int pedidas = 0;
    for (int i = 0; i < mapa.niveles.Numero(); i++) {
      TCapaVectorialFast& nivel = mapa.niveles[i];
      for (int f = 0; f < nivel.filas && pedidas < 200; f++)
        for (int c = 0; c < nivel.columnas && pedidas < 200; c++, pedidas++)
          (void)Cache_Celdas_MPVF().Obten_Celda_MPVF(nivel, f, c);
    }
    TRedMapa& red = *mapa.Redes()->detallada;
    for (int i = 0; i < red.Num_Celdas() && i < 50; i++) {
      TTablaTiposArco tabla;
      (void)red.Registro_Nodo(red.Celda(i).registro.primer_nodo, tabla);
    }
    (void)mapa.Memoria_Usada();
  });
  return 0;
}
