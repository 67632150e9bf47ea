// The address-index section of a fast vector map: read from a file, then a
// place search and the street searches of every searchable place (with and
// without house numbers and street-type words).
#include <cstdint>

#include "FuzzSupport.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/IndiceGeocodes.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("indice.bin", data, size);
  kt_fuzz::SinError([&] {
    TFicheroThreaded f;
    if (!f.Abre(kt_fuzz::Nombre(ruta), FQ_READ | FQ_BINARY | FQ_HANDLE)) return;
    TIndiceGeocodes indice(nullptr);
    if (!indice.Lee_Geocodes(f, true, 0, static_cast<int64_t>(size))) return;
    VectorP<TGeoCode> resultados(10, 10, true);
    DString letras;
    TGeoCode q;
    q.nombre = "a";
    indice.Geocode_a_Coords(q, resultados, 20, letras);
    const char* calles[] = {"a", "Carrer M", "Avinguda Sant"};
    for (int i = 0; i < resultados.Numero() && i < 5; i++) {
      for (const char* calle : calles) {
        TGeoCode c;
        c.nombre = resultados[i].nombre;
        c.carretera = calle;
        c.numero = 25 * i;
        VectorP<TGeoCode> r(10, 10, true);
        DString l;
        indice.Geocode_a_Coords(c, r, 3, l);
      }
    }
  });
  return 0;
}
