// Projection files (projections\VantoTMProy_*.dat in the program folder):
// one file read as its own transverse Mercator variant, then the whole
// catalogue filled with it in the folder; a variant that reads is used.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.hpp"
#include "ProyeccionComun.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  std::filesystem::create_directories(kt_fuzz::Carpeta() / "projections");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("projections/VantoTMProy_fuzz.dat", data, size);
  kt_fuzz::SinError([&] {
    auto* tm = new TProyeccion_TM_File(kt_fuzz::Nombre(ruta), PROY_PRIMERA_FICHERO);
    TProyeccion p;
    p.SetProyeccion(tm);
    if (tm->Lee()) kt_fuzz::Usa_Proyeccion(p);
  });
  kt_fuzz::SinError([&] {
    TListaProyecciones lista;
    lista.Init();
    for (int i = 0; i < lista.Numero(); ++i) lista.NomProyeccion(i);
  });
  return 0;
}
