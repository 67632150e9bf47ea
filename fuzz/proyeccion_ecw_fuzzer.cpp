// The ECW projection tables: "project.dat" and a definition file "def.dat"
// in the program's "projections\ecw" folder, then a few names looked up and
// read as projections. The input holds the two files separated by a line
// "%%" (its line end LF or CR LF); the first line's first field is looked
// up too.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.hpp"
#include "base/vector2D.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/raster/VisorECW.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  std::filesystem::create_directories(kt_fuzz::Carpeta() / "projections" / "ecw");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string entrada = kt_fuzz::Texto(data, size);
  const size_t corte = entrada.find("\n%%");
  const std::string tabla = entrada.substr(0, corte == std::string::npos ? corte : corte + 1);
  const size_t resto = corte == std::string::npos ? corte : entrada.find('\n', corte + 3);
  const std::string def = resto == std::string::npos ? std::string() : entrada.substr(resto + 1);
  const std::string carpeta = "projections/ecw/";
  kt_fuzz::Escribe((carpeta + "project.dat").c_str(), reinterpret_cast<const uint8_t*>(tabla.data()), tabla.size());
  kt_fuzz::Escribe((carpeta + "def.dat").c_str(), reinterpret_cast<const uint8_t*>(def.data()), def.size());
  std::string primero = tabla.substr(0, tabla.find_first_of(",\r\n"));
  kt_fuzz::SinError([&] {
    for (const char* nombre : {primero.c_str(), "LM93", "TMFIN", "LOCAL", ""}) {
      TStringNomFitx fichero;
      DString linea, error;
      Lee_Proyeccion_ECW(nombre, fichero, linea, error);
      TProyeccion p;
      if (p.Lee_ECW(nombre, error) && p.GetProyeccion()) {
        vector2D v;
        p.Coords_a_Proyeccion2D(TPuntoCoord(2.0, 41.0), v, 0);
      }
    }
  });
  return 0;
}
