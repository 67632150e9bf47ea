// The text form of a whole road map, the source that `kt_mpvf --map` turns
// into a fast vector map of version 14: style layers, places, road nodes,
// roads over those nodes, and points of interest. tools/mpvf/README.md
// describes its lines; tools/mpvf/osm_a_mapa.py writes it from
// OpenStreetMap data. Texts are 8-bit (CP1252), as the program's are.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace kt_mpvf {

// LAYER <code> <style> <pen rrggbb> <brush rrggbb> <width m> <min px> <name>
// A layer with code 0 and name "POIs" gathers the point layers that follow
// it (POILAYER lines) as its sub-layers.
struct CapaFuente {
  int codigo = 0;  // 1-16383
  int estilo = 0;  // line style (6: outlined road)
  uint32_t borde = 0, relleno = 0xffffff;  // colours 0xRRGGBB
  float ancho_m = -1.0f;                   // [m]; -1 none
  int ancho_min = 1;                       // [pixels]
  std::string nombre;
  bool poi = false;  // a point category (POILAYER <code> <symbol> <name>)
  std::string simbolo;
};

// PLACE <level> <parent index or -1> <name>
struct LugarFuente {
  int nivel = 8;
  int padre = -1;
  std::string nombre;
};

// W <layer> <class> <kind> <direction> <main> <n> <node>... [name]
// direction: 0 both ways, 1 along the nodes only, -1 against them.
struct ViaFuente {
  int capa = 0;
  int clase = 1;  // speed class 1-15 [10 km/h]
  int tipo = 0;   // kind 0-7 (3 roundabout; 2 and 6 motorway kinds)
  int sentido = 0;
  bool principal = false;
  std::vector<int> nodos;  // indexes of N lines, from 0
  std::string nombre;
};

// P <layer> <lon> <lat> <name>
struct PuntoFuente {
  int capa = 0;
  double x = 0, y = 0;
  std::string nombre;
};

struct FuenteMapa {
  std::string datum = "WGS 84";  // DATUM <name>
  double tesela_x = 0.01, tesela_y = 0.005;  // TILE <lon> <lat> [degrees]
  std::vector<CapaFuente> capas;
  std::vector<LugarFuente> lugares;
  std::vector<std::pair<double, double>> nodos;  // N <lon> <lat> [degrees]
  std::vector<ViaFuente> vias;
  std::vector<PuntoFuente> puntos;
};

// Reads the text form. False with "line N: ..." in `error` for a line it
// cannot take; limits keep a hostile file from asking for unbounded memory.
bool Lee_Fuente_Mapa(std::istream& in, FuenteMapa& fuente, std::string& error);

}  // namespace kt_mpvf
