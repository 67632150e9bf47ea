// Layer sets of maps made by kt_mpvf (see CapasMapa.hpp).
#include "CapasMapa.hpp"

#include "base/FicheroQORdatos.hpp"
#include "maps/vector/CapaPolilineas.hpp"

namespace kt_mpvf {

namespace {

// 0xRRGGBB of the source as the platform's colour word (red in the low byte).
uint32_t Palabra(uint32_t rgb) { return (rgb >> 16 & 0xff) | (rgb & 0xff00) | (rgb & 0xff) << 16; }

}  // namespace

// Keeps the source's order, except that point layers are gathered under a single "POIs" group,
// created when the first of them appears.
std::string Bytes_Capas_Fuente(const FuenteMapa& f) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas* pois = nullptr;
  for (const CapaFuente& c : f.capas) {
    if (c.poi && !pois) {
      pois = new TCapaPolilineas(&set);
      pois->nombre = "POIs";
      pois->subcapas = new TCapasPolilineas(pois);
      set.capas.Inserta_En_VectorP(pois, -1);
    }
    // The list that receives the layer is also given to it as its parent, so both must be chosen
    // together.
    TCapasPolilineas& dentro = c.poi ? *pois->subcapas : set;
    auto* capa = new TCapaPolilineas(&dentro);
    capa->categoria = c.codigo;
    capa->nombre = c.nombre.c_str();
    if (c.poi) {
      capa->nombre_simbolo = c.simbolo.c_str();
    } else {
      // Palabra swaps the red and blue bytes: 0x123456 becomes 0x563412.
      capa->atributos.color_borde = Palabra(c.borde);
      capa->atributos.color_relleno = Palabra(c.relleno);
      capa->atributos.estilo_linea = static_cast<int16_t>(c.estilo);
      capa->atributos.ancho_m = c.ancho_m;
      capa->atributos.ancho_minimo = c.ancho_min;
    }
    dentro.capas.Inserta_En_VectorP(capa, -1);
  }
  TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
  set.Graba(out);
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  // The record is binary and may hold zero bytes, so the string is built from the length n. The
  // buffer belongs to this function and is freed once copied.
  std::string bytes(p, static_cast<size_t>(n));
  delete[] p;
  return bytes;
}

}  // namespace kt_mpvf
