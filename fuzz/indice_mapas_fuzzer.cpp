// Map index file reader: the input as "indexmap.dat" in the program folder,
// read without a scan (the schedule says not due); whatever was read (maps,
// elevation-model records, object records) is searched at a point and by name.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "maps/raster/IndiceMapas.hpp"

namespace {
VectorP<DString> ninguna(1, 1, true);
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  config_global.Scan_forMaps_NextTime = false;
  config_global.Scan_forMaps_Interval = TDifTemps(1e9);
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  kt_fuzz::SinError([&] {
    kt_fuzz::Escribe("indexmap.dat", data, size);
    TIndiceMapas ix;
    ix.carpetas_prueba = &ninguna;
    ix.Crea_Indice(nullptr, false);
    VectorP<TMapa> lista(4, 4, false);
    ix.Busca_Lista_Mapas_En(TPuntoCoord(2.0, 41.0), lista, true, "A", false);
    ix.Busca_Mejor_Mapa_En(TPuntoCoord(2.0, 41.0), false, 1.0, 2, 0xFFFFFFFFu);
    ix.Busca_Mejor_DEM(TPuntoCoord(2.03, 41.97));
    VectorP<TItemElemRectRet> todo(4, 4, true);
    ix.Busca_Lista_Objetos_En(TPuntoCoord(2.0, 41.0), nullptr, todo);
    TStringNomFitx nombre("a.imp");
    ix.Busca_Mapa_ConNombre(nombre);
  });
  return 0;
}
