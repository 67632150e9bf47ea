// Datum files (datumsb.dat, datumsbp.dat): the binary datum table read into
// a list of its own; the names of a table that reads are looked up, and
// the table is written back and read again.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "geodesy/ListaDatums.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("datums.dat", data, size));
  kt_fuzz::SinError([&] {
    TListaDatums lista;
    DString error;
    if (!lista.LeeBin(nombre, error) || lista.Numero() == 0) return;
    for (int i = 0; i < lista.Numero(); ++i) {
      DString texto;
      lista.Obten_Str(texto, i);
      lista.Obten_Datum_Geotiff(texto.c_str());
    }
    const TStringNomFitx copia = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.dat").string());
    lista.GuardaBin(copia, 0, lista.Numero() - 1);
    TListaDatums otra;
    otra.LeeBin(copia, error);
  });
  return 0;
}
