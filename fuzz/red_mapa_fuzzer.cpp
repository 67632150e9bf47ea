// The road-network section of a fast vector map: read lazily from a file,
// then every node of every cell visited through the lookups and the arc
// accessors (cells load, decode and unload on the way).
#include <cstdint>

#include "FuzzSupport.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

namespace {

void Recorre(TRedMapa& red) {
  int visitados = 0;
  for (int ci = 0; ci < red.Num_Celdas() && visitados < 5000; ci++) {
    const TCeldaNodos::Registro r = red.Celda(ci).registro;
    for (int64_t id = r.primer_nodo; id <= r.ultimo_nodo && visitados < 5000; id++, visitados++) {
      const int nodo = static_cast<int>(id);
      TCursorNodo c;
      if (!c.Carga(red, nodo)) continue;
      for (int i = 0; i < c.Num_Arcos(); i++) {
        const int destino = c.Destino(i);
        (void)c.Longitud(i);
        (void)c.Clase(i);
        (void)c.Tipo(i);
        (void)c.Giro(i, i);
        (void)c.Barrera(i);
        (void)c.Principal(i);
        (void)c.Abierto(i);
        (void)c.Atributos(i);
        (void)red.Velocidad_Arco(nodo, c.Clave(i));
        (void)red.Busca_Arco_Entre(nodo, destino);
        red.Fija_Cerrado(destino, nodo, i);
        (void)red.Esta_Cerrado(destino, nodo, i);
      }
      (void)red.Punto_Nodo(nodo);
    }
  }
  red.Limpia_Marcas();
  red.Descarga_Celdas();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("red.bin", data, size);
  kt_fuzz::SinError([&] {
    TFicheroThreaded f;
    if (!f.Abre(kt_fuzz::Nombre(ruta), FQ_READ | FQ_BINARY | FQ_HANDLE)) return;
    TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
    if (!redes.Lee(f, true, 0, nullptr)) return;
    Recorre(*redes.detallada);
    if (redes.num_redes == 2) Recorre(*redes.gruesa);
  });
  return 0;
}
