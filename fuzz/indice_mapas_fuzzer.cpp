// The map index file (indexmap.dat): maps, elevation-model records and
// object records, read by a build that scans no folder.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/VectorI.hpp"
#include "engine/Config.hpp"
#include "maps/raster/IndiceMapas.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The program folder is the fuzz folder: the index is read from there.
  kt_fuzz::Escribe("indexmap.dat", data, size);
  kt_fuzz::SinError([&] {
    static const VectorP<DString> ninguna(1, 1, true);
    config_global.Scan_forMaps_NextTime = false;
    config_global.Scan_forMaps_Interval = TDifTemps(1e9);
    TTempsLocal ahora;
    ahora.Set_Ahora();
    config_global.LastTime_Scan_forMaps = ahora;
    TIndiceMapas ix;
    ix.carpetas_prueba = &ninguna;
    ix.Crea_Indice(nullptr, false);
    ix.Busca_Mejor_DEM(TPuntoCoord(2.03, 41.97));
    VectorP<TItemElemRectRet> cosas(4, 4, true);
    ix.Busca_Lista_Objetos_En(TPuntoCoord(2.03, 41.97), nullptr, cosas);
  });
  return 0;
}
