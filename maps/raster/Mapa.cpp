// The map element's own operations: names, kinds, extent, memory, zoom
// limits, dropping, popup and properties.
#include "maps/raster/Mapa.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "platform/FileSystem.hpp"

namespace {

// A language section with too few lines yields empty text instead of an index past its end.
const char* Linea(TIdiomaSeccion& seccion, int n) {
  return n < seccion.Numero_Lineas() ? seccion[n] : "";
}

bool Es_Texto_Vacio_Mapas(const TStringNomFitx& nombre) {
  const char* vacio = Linea(Idioma_Mapas, 143);
  return *vacio != 0 && nombre == vacio;
}

}  // namespace

TMapa::TMapa(TElementoGPS* padre_) : TChartBase(padre_) {}

// `imagen_pintada` is not deleted: it is `imagen` itself or null.
TMapa::~TMapa() {
  delete imagen;
  delete vectorial;
  delete menu_contexto;
}

void TMapa::Cierra() {
  nombre.Vacia();
  nombre_imagen.Vacia();
  nombre_vectorial.Vacia();
  // Points at the same object as `imagen`, so it is dropped before that object is freed.
  imagen_pintada = nullptr;
  delete imagen;
  imagen = nullptr;
  valor_vista = -1;
  delete vectorial;
  vectorial = nullptr;
  delete capas;
  capas = nullptr;
  capas_cargadas = 0;
  offset = vector2D(0.0, 0.0);
  remoto = 0;
  TeGuarde();
}

// --- names ---

void TMapa::Nom__Elemento(DString& text) {
  text = nombre.nom_fitx_ext();
  // A hipermap is shown by its folder: `alps.hmap\mainfile.imp` becomes `alps.hmap`. The
  // comparison is case-sensitive, and a folder with another extension leaves the file name as it
  // is.
  if (!capas || std::strcmp(text.c_str(), "mainfile.imp") != 0) return;
  const TStringNomFitx carpeta = nombre.Obten_Carpeta();
  // Trailing backslashes come off so that the folder's own name is the last part of the path.
  std::string ruta(carpeta.c_str());
  while (!ruta.empty() && ruta.back() == '\\') ruta.pop_back();
  const TStringNomFitx c(ruta.c_str());
  if (c.es_extension("hmap")) text = c.nom_fitx_ext();
}

// A vector map answers for itself. An image gives its file name, with a number counted from 1 when
// `indice` is not negative: 0 shows as (1). With neither loaded the text stays empty.
void TMapa::Hint_Elemento(DString& text, int indice) {
  text.Vacia();
  if (vectorial) {
    vectorial->Hint_Elemento(text, indice);
    return;
  }
  if (!imagen) return;
  text = nombre.nom_fitx_ext();
  if (indice >= 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\r\n(%d)", indice + 1);
    text += buf;
  }
}

TStringNomFitx TMapa::Nombre_Fichero() {
  TStringNomFitx n = nombre;
  // A vector map named after some other kind of file is offered as .MPV; only the returned copy
  // changes.
  if ((vectorial || !nombre_vectorial.IsEmpty()) && !n.es_extension("MPV") && !n.es_extension("IMP"))
    n.Cambia_Ext("MPV");
  return n;
}

// The order decides: `no_cargado` wins over everything, and a map with layers counts as filled
// even without names.
bool TMapa::Esta_Vacio() {
  if (no_cargado) return true;
  if (capas) return false;
  if (Es_Texto_Vacio_Mapas(nombre)) return true;
  return nombre.IsEmpty() && nombre_imagen.IsEmpty();
}

bool TMapa::NombreElemNatural() const {
  static const char* const ajenas[] = {"DGN", "DXF", "DWG", "SHP", "MP", "JPG", "PNG", "BMP"};
  for (const char* e : ajenas)
    if (nombre.es_extension(e)) return false;
  return true;
}

void TMapa::GetIcon(int& icono, TStringNomFitx& fichero) {
  fichero.Vacia();
  if (nombre.es_extension("vdem") || nombre.es_extension("hdr")) {
    icono = 1;
  } else if (padre && padre->tipo == TIPO_DEM && padre->padre) {
    padre->padre->GetIcon(icono, fichero);
  } else if (vectorial || !nombre_vectorial.IsEmpty()) {
    icono = 24;
  } else {
    icono = Tipo_Remoto() != 0 ? 13 : 2;
  }
}

// --- kinds ---

void TMapa::Calcula_Flags_Tipo() {
  // Only the loaded bit survives; the rest is rebuilt from what the map holds now, so any other
  // bit set in `flags_tipo` is lost here. Vector and raster can both be set.
  uint32_t f = flags_tipo & TIPO_MAPA_LEIDO;
  if (!(f & TIPO_MAPA_LEIDO)) f |= TIPO_MAPA_NO_LEIDO;
  if (!nombre_vectorial.IsEmpty() || vectorial) f |= TIPO_MAPA_VECTORIAL;
  if (!nombre_imagen.IsEmpty() || imagen) f |= TIPO_MAPA_RASTER;
  if (remoto) f |= TIPO_MAPA_REMOTO;
  flags_tipo = f;
}

int TMapa::Tipo_Remoto() const {
  if (imagen && imagen->Visor()) {
    // The viewer's answer comes first; `remoto` only turns its 0 into 2.
    const int r = imagen->Visor()->Tipo_Remoto();
    return r == 0 && remoto ? 2 : r;
  }
  if (imagen && std::strncmp(nombre_imagen.c_str(), "http://", 7) == 0) return 3;
  return remoto ? 2 : 0;
}

void TMapa::Crea_Vectorial() {
  if (vectorial) return;
  if (!nombre_vectorial.es_extension("mpvf") && !nombre_vectorial.es_extension("vmap")) return;
  vectorial = Crea_Mapa_Vectorial(this);
}

void TMapa::TeModifique() {
  // With one of these vector maps loaded, the change never reaches the base class.
  if (vectorial && (nombre_vectorial.es_extension("mpvf") || nombre_vectorial.es_extension("vmap"))) return;
  TElementoGPS::TeModifique();
}

// --- bits and memory ---

void TMapa::Revisa_Bits_Per_Pixel() {
  // A loaded image is the best source. Otherwise JPG and GIF are settled by extension without
  // touching the disk, and only other existing files have their header read.
  if (imagen) {
    bits_pixel = imagen->Bits_Per_Pixel();
    return;
  }
  if (nombre_imagen.es_extension("JPG")) {
    bits_pixel = 24;
  } else if (nombre_imagen.es_extension("GIF")) {
    bits_pixel = 8;
  } else if (!kt_platform::FileExists(nombre_imagen.c_str())) {
    bits_pixel = 0;
  } else {
    int w = 0, h = 0, b = 0;
    // An unreadable header leaves the earlier `bits_pixel` in place.
    if (TDibIGformat::Lee_Cabecera_File(nombre_imagen, w, h, b)) bits_pixel = b;
  }
}

int64_t TMapa::Memoria_Uso() {
  if (Esta_Vacio()) return 0;
  // A negative value means no figure is stored, and the size is then estimated from the
  // dimensions.
  if (memoria_uso >= 0) return memoria_uso;
  const TStringNomFitx& n = nombre_imagen.IsEmpty() ? nombre : nombre_imagen;
  int64_t b = bits_pixel == 0 ? 3 : bits_pixel;
  if (n.es_extension("ECW") || n.es_extension("SID") || n.es_extension("JP2")) b = 0;
  // Widened before multiplying, so large images do not overflow 32 bits: 4000 x 3000 at 24 bits
  // gives 36,000,000 bytes. ECW, SID and JP2 come out as 0.
  const int64_t r = static_cast<int64_t>(ancho) * alto * b / 8;
  return r < 0 ? 0 : r;
}

int64_t TMapa::Memoria_Usada(bool con_estimacion) {
  // Counts 24 bytes for each polygon point plus a fixed 30 points, and 168 for each calibration
  // point: 4 pixel points, 4 coordinate points and 3 calibration points give 912 + 504 = 1416.
  int64_t m = 24 * (static_cast<int64_t>(poligono_pixels.size()) + 30 + poligono_coords.Numero_Puntos()) +
              168 * static_cast<int64_t>(puntos.Numero());
  if (imagen)
    m += imagen->MemoriaUsada();
  else if (con_estimacion)
    m += Memoria_Uso();
  return m;
}

// --- display ---

void TMapa::Modo_Transparencia(bool& transp, bool& vect, bool& tercero, double& opac) const {
  transp = vect = tercero = false;
  // The map's own transparency takes precedence, so `vect` stays false even for a vector map that
  // has it set.
  if (transparente) {
    transp = true;
  } else if (vectorial) {
    transp = vect = true;
  }
  opac = opacidad;
}

// Both limits negative, as by default, means no limits; a single limit of zero or less is ignored
// on its own. With `zoom_max` 50 and `zoom_min` 5, a view at 60 or 3 hides the map and 5, 20 or 50
// shows it.
bool TMapa::Visible_en_Escala(double m_pixel) const {
  if (!Visible()) return false;
  if (zoom_max < -0.1f && zoom_min < -0.1f) return true;
  if (zoom_max > 1e-6f && m_pixel > zoom_max) return false;
  if (!(zoom_min > 1e-6f)) return true;
  return !(m_pixel < zoom_min);
}

bool TMapa::Giro_Valido(double angulo) {
  if (std::fabs(angulo) < 0.0005) {
    imagen_pintada = imagen;
    return true;
  }
  imagen_pintada = nullptr;
  return false;
}

bool TMapa::Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision) {
  return vectorial && vectorial->Coords_a_Geocode(p, geocode, precision);
}

bool TMapa::Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado, int maximo,
                             DString& letras) {
  return vectorial && vectorial->Geocode_a_Coords(consulta, resultados, reservado, maximo, letras);
}

// --- tree ---

bool TMapa::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  // Before the drop only type 35 is accepted, even over an empty map; the fuller test below
  // applies on release.
  if (!soltar) return e.tipo == 35;
  if (Esta_Vacio()) return false;
  const int t = e.tipo;
  if (t == 35 || t == TIPO_VUELO || t == TIPO_BALIZA || t == TIPO_BALIZAS) return true;
  return vectorial && (t == TIPO_RUTA || t == 17);
}

bool TMapa::Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos) {
  if (!capas) return false;
  VectorP<TMapa>& l = capas->mapas;
  // Zero steps moves nothing and only asks whether there is any order to change.
  if (pasos == 0) return l.Numero() > 1;
  int i = -1;
  for (int k = 0; k < l.Numero(); ++k)
    if (l.Ocupado(k) && static_cast<TElementoGPS*>(&l[k]) == hijo) i = k;
  const int destino = i + pasos;
  // The test on `i` is needed on its own: a child not found (-1) moved by 1 would give a
  // valid-looking destination 0.
  if (i < 0 || destino < 0 || destino >= l.Numero() || !l.Ocupado(destino)) return false;
  // Taken out before being inserted, so `destino` is its final index: in A B C, moving A by 1
  // leaves B C, then B A C.
  TMapa* m = l.Extrae(i);
  l.Inserta_En_VectorP(m, destino);
  return true;
}

// Searches the hipermap's `elementos` only, not its map layers, and takes the child out without
// deleting it.
bool TMapa::Saca_Hijo(TElementoGPS& hijo) {
  if (!capas) return false;
  VectorP<TElementoGPS>& l = capas->elementos;
  for (int k = l.Numero() - 1; k >= 0; --k) {
    if (l.Ocupado(k) && &l[k] == &hijo) {
      l.Extrae(k);
      return true;
    }
  }
  return false;
}

// --- extent ---

bool TMapa::Incre_Extremos(TRectCoord& rect) {
  // An empty map adds nothing, yet this is not a failure; `rect` is left as it was.
  if (Esta_Vacio() && !coords_planas) return true;
  // The coordinate polygon is preferred to the image corners, and its extremes are recomputed
  // first in case its points have changed.
  if (poligono_coords.Numero_Puntos() > 0) {
    poligono_coords.Calcula_Extremos();
    rect.Incre_Rectf(poligono_coords.extremos);
    return true;
  }
  if (vectorial) {
    vectorial->Incre_Extremos(rect);
    if (rect.rellenado) return true;
  }
  TPuntoCoord esquinas[4];
  if (!Esquinas_Coords(esquinas)) return false;
  const bool check = !coords_planas;
  bool alguno = false;
  for (const TPuntoCoord& e : esquinas) {
    // Corners come back clamped, so a whole-world map's lie on the poles.
    const bool posicion = std::fabs(e.x) < 190.0 && std::fabs(e.y) <= 90.0;
    // Flat coordinates are not degrees, so the range test does not apply to them. Otherwise a
    // corner out of range is skipped and the remaining ones still count.
    if (coords_planas || posicion) {
      rect.Incre_Punto(e, 0.0, check);
      alguno = true;
    }
  }
  if (!alguno) return false;
  TPuntoCoord medios[4];
  // Projected edges can bulge beyond the corners, so the edge midpoints widen the rectangle too;
  // failing to get them is not an error.
  if (Puntos_Medios_Coords(medios))
    for (const TPuntoCoord& m : medios) rect.Incre_Punto(m, 0.0, check);
  return true;
}

// --- popup ---

bool TMapa::SetMenuPopup(TVectorComandas& c, bool sin_guardar, bool extra, int) {
  DString n;
  Nom__Elemento(n);
  c.Anyade_Comanda(354, false, nullptr, nullptr);
  // A layer inside another map gets no entry with its name.
  const bool padre_mapa = padre && padre->tipo == TIPO_MAPA;
  if (!n.IsEmpty() && !Es_Texto_Vacio_Mapas(TStringNomFitx(n.c_str())) && !padre_mapa) {
    DString caption(Linea(Idioma_Mapas, 144));
    caption += " (";
    caption += n.c_str();
    caption += ")";
    c.Anyade_Comanda(353, false, caption.c_str(), nullptr);
    if (Tipo_Remoto() == 3) c.Anyade_Comanda(368, false, nullptr, nullptr);
  }
  c.Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
  if (!sin_guardar) c.Anyade_Comanda(329, false, nullptr, nullptr);
  if (extra) c.Anyade_Comanda(123, false, nullptr, nullptr);
  c.Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
  // `sin_guardar` drops both submenus as well as command 329; the first one is also left out for a
  // loaded vector map.
  if (!sin_guardar) {
    if (!vectorial) {
      TVectorComandas* sub = new TVectorComandas;
      sub->Anyade_Comanda(365, false, nullptr, nullptr);
      c.Anyade_Popup(Linea(Idioma_Mapas, 145), sub);
    }
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(358, false, nullptr, nullptr);
    sub->Anyade_Comanda(357, false, nullptr, nullptr);
    sub->Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
    if (!extra) sub->Anyade_Comanda(303, false, nullptr, nullptr);
    c.Anyade_Popup(Linea(Idioma_Mapas, 91), sub);
  }
  return true;
}
