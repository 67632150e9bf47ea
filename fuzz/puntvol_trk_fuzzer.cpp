// Lines of the own text track format: "T" point lines (geographic and UTM),
// "t " segment lines and "a "/"A " link lines; every point read is written
// back and read again. Input: track text, one line per line.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

void Punto(const DString& linea, EProyeccion sistema, TPuntVol& ultimo) {
  TPuntVol p;
  if (!p.Lee_Linea_TRK(linea, sistema)) return;
  ultimo = p;
  DString texto;
  p.Graba_Linea_TRK(texto, sistema);
  TPuntVol q;
  q.Lee_Linea_TRK(texto, sistema);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TPuntVol ultimo;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) {
      const DString linea(l.c_str());
      if (l[0] == 'T') {
        Punto(linea, PROY_LATLON, ultimo);
        Punto(linea, PROY_UTM, ultimo);
      } else if (l[0] == 't') {
        ultimo.Lee_Linea_Tramo(linea);
      } else {
        if (!ultimo.ficheros) ultimo.ficheros = new TContenedor(nullptr);
        ultimo.ficheros->Lee_Linea(linea);
      }
    });
    DString out;
    ultimo.Graba_Linea_TRK(out, PROY_LATLON);
  });
  return 0;
}
