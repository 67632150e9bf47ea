// File kinds and dialog titles by element type.
#include "base/DString.hpp"
#include "base/SelectorArchivos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// A dialog title: a line of a language section, none when section is null.
struct TTitulo {
  TIdiomaSeccion* seccion;
  int linea;
};

struct TFichaTipo {
  int tipo_elemento;
  int tipo_archivo;
  TTitulo abrir;
  TTitulo guardar;
};

constexpr TTitulo kSinTitulo{nullptr, 0};

// Types whose kind or title needs more than one row (elevation models and
// maps look at the extension; the second waypoint kind has a fixed title)
// are handled before the table is searched.
const TFichaTipo kFichas[] = {
    {TIPO_VUELO, ARCHIVO_VUELOS, {&Idioma_Menu, 6}, {&Idioma_Vuelos, 8}},
    {TIPO_RUTA, ARCHIVO_RUTAS, {&Idioma_Menu, 18}, kSinTitulo},
    {TIPO_BALIZA, 50, kSinTitulo, kSinTitulo},
    {TIPO_BALIZAS, ARCHIVO_BALIZAS, {&Idioma_Menu, 12}, {&Idioma_Menu, 16}},
    {TIPO_BALIZA_LISTA2, 50, kSinTitulo, kSinTitulo},
    {TIPO_BALIZAS2, ARCHIVO_BALIZAS2, kSinTitulo, kSinTitulo},
    {TIPO_RELIEVE, ARCHIVO_RELIEVES, {&Idioma_Menu, 62}, kSinTitulo},
    {TIPO_POLILINEA, 50, kSinTitulo, kSinTitulo},
    {TIPO_MAPA, ARCHIVO_MAPAS, {&Idioma_Menu, 3}, {&Idioma_Mapas, 17}},
    {9, 50, kSinTitulo, kSinTitulo},
    {10, 21, kSinTitulo, kSinTitulo},
    {11, 7, kSinTitulo, kSinTitulo},
    {TIPO_POLAR, ARCHIVO_POLARES, kSinTitulo, kSinTitulo},
    {15, 37, kSinTitulo, kSinTitulo},
    {TIPO_MAPA_VECTORIAL_FAST, ARCHIVO_MAPAS_VECTORIALES, kSinTitulo, kSinTitulo},
    {TIPO_DEM, ARCHIVO_RELIEVES, kSinTitulo, kSinTitulo},
    {TIPO_CAPAS_POLILINEAS, ARCHIVO_CAPAS_POLILINEAS, kSinTitulo, kSinTitulo},
    {36, 51, kSinTitulo, kSinTitulo},
    {39, 50, kSinTitulo, kSinTitulo},
};

// Title of the open dialog of waypoint files of the second kind.
constexpr const char kTituloAbrirBalizas2[] = "Abrir archivo de Marcas";

const TFichaTipo* Ficha(const TElementoGPS& elemento) {
  for (const TFichaTipo& f : kFichas)
    if (f.tipo_elemento == elemento.tipo) return &f;
  return nullptr;
}

void Pon_Titulo(const TTitulo& t, DString& titulo) {
  if (t.seccion) titulo = (*t.seccion)[t.linea];
}

}  // namespace

int Tipo_Fichero_Elemento(const TElementoGPS& elemento) {
  if (elemento.tipo == TIPO_RELIEVE && elemento.nombre.es_extension("3dr"))
    return ARCHIVO_RELIEVES_3DR;
  if (elemento.tipo == TIPO_MAPA && elemento.nombre.es_extension("mpv"))
    return ARCHIVO_MAPAS_VECTORIALES;
  const TFichaTipo* f = Ficha(elemento);
  return f ? f->tipo_archivo : ARCHIVO_NINGUNO;
}

void Titulo_Abrir_Elemento(const TElementoGPS& elemento, DString& titulo) {
  if (elemento.tipo == TIPO_BALIZAS2) {
    titulo = kTituloAbrirBalizas2;
    return;
  }
  if (const TFichaTipo* f = Ficha(elemento)) Pon_Titulo(f->abrir, titulo);
}

void Titulo_Guardar_Elemento(const TElementoGPS& elemento, DString& titulo) {
  const TFichaTipo* f = Ficha(elemento);
  if (!f || !f->guardar.seccion) return;
  Pon_Titulo(f->guardar, titulo);
  // The track save title is also a menu caption, with its access key.
  if (elemento.tipo == TIPO_VUELO) titulo.Elimina_Umpersand();
}
