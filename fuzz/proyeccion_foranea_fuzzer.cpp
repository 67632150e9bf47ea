// Other programs' projection descriptions: the IMP one-line form, the
// OziExplorer .map "Map Projection" and "Projection Setup" lines, the
// projection name of an ECW image, a projection name alone, and the header
// of an elevation model. Input: the first line is the IMP line, the ECW name
// and the name; lines one and two are the OziExplorer pair; the whole input
// is the elevation-model header. Every grid read is used.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "ProyeccionComun.hpp"
#include "base/FicheroQOR.hpp"
#include "geodesy/ListaProyecciones.hpp"

namespace {

std::string Linea(const std::string& texto, int n) {
  size_t desde = 0;
  for (int i = 0; i < n; ++i) {
    desde = texto.find('\n', desde);
    if (desde == std::string::npos) return "";
    ++desde;
  }
  const size_t fin = texto.find('\n', desde);
  std::string linea = texto.substr(desde, fin == std::string::npos ? std::string::npos : fin - desde);
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  return linea;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  // The catalogue's prototypes serve the look-ups by name and type.
  if (Lista_Proyecciones() && Lista_Proyecciones()->Numero() == 0) Lista_Proyecciones()->Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  const DString primera(Linea(texto, 0).c_str()), segunda(Linea(texto, 1).c_str());
  kt_fuzz::SinError([&] {
    TProyeccion p;
    DString error;
    if (p.Lee_IMP(primera, error)) kt_fuzz::Usa_Proyeccion(p);
  });
  kt_fuzz::SinError([&] {
    TProyeccion p;
    DString error;
    if (p.Lee_OZI(primera, segunda, error)) kt_fuzz::Usa_Proyeccion(p);
  });
  kt_fuzz::SinError([&] {
    TProyeccion p;
    DString error;
    if (p.Lee_ECW(primera, error)) kt_fuzz::Usa_Proyeccion(p);
  });
  kt_fuzz::SinError([&] {
    TProyeccion p;
    if (p.SetTipo_Nombre(primera)) kt_fuzz::Usa_Proyeccion(p);
  });
  kt_fuzz::SinError([&] {
    TFicheroQOR fichero;
    if (!fichero.Abre(kt_fuzz::Nombre(kt_fuzz::Escribe("dem.hdr", data, size)), FQ_READ | FQ_TEXT)) return;
    TProyeccion p;
    DString error;
    int datum = 0;
    if (p.Lee_Cabecera_DEM(fichero, error, datum)) kt_fuzz::Usa_Proyeccion(p);
  });
  return 0;
}
