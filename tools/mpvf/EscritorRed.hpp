// Writer of the road-network section of fast vector map files, for tests,
// benchmarks and the kt_mpvf command. It chooses per node between the full
// record and the compact one (format '7', when every arc of the node can be
// stored compactly without loss), builds the per-cell arc-type tables,
// optionally the coordinate low bytes, and compresses each cell's block with
// zlib's compress. The byte layout is the one maps/vector/RedMapa.hpp reads.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kt_mpvf {

struct Arco {
  int destino = 0;          // target node id
  float longitud = 0.0f;    // [m]
  int clase = 0;            // 0-31, 0 = unclassified
  int tipo = 0;             // kind 0-7
  uint32_t clave = 0;       // road key (24 bits in format '7')
  uint16_t giros = 0xffff;  // 2 bits per incoming arc index
  int barrera = 0;          // 0-15
  bool principal = false;   // main road (format '7')
  bool abierto = true;      // open (format '7')
  bool bandera = false;     // the flag kept in bit 28 of the attribute word
};

struct Nodo {
  double x = 0.0;           // longitude [degrees]
  double y = 0.0;           // latitude [degrees]
  std::vector<Arco> arcos;  // at most 7
};

struct Grafo {
  int primer_id = 0;
  std::vector<Nodo> nodos;  // ids primer_id, primer_id + 1, ...
};

// A cell given by its first node (index in the graph) and its rectangle
// [degrees], which must hold its nodes; it ends where the next one begins.
struct CeldaDada {
  int desde = 0;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct OpcionesRed {
  char formato = '7';  // '4' .. '7'
  int nodos_por_celda = 4000;
  bool compactos = true;        // compact records where lossless (format '7')
  bool bajos = false;           // coordinate low bytes (format '7')
  double tolerancia = 4.5e-06;  // point tolerance [degrees] (format '5'+)
  // The cells; none: cells of nodos_por_celda nodes, each the box of its
  // nodes. A position is snapped to the nodes of the cell that holds it,
  // so a whole map's cells cover its area.
  std::vector<CeldaDada> celdas;
};

struct Red {
  Grafo grafo;
  OpcionesRed opciones;
};

// Cells for the positions `puntos` (longitude, latitude) in the box `caja`
// (min x, min y, max x, max y), which holds them: the box cut in two at
// the median position along its longer side (in metres), and each half
// again, until a part holds at most `por_celda` positions. The parts tile
// the box, so that every position in it lies in one cell. `orden` receives
// the positions' indexes cell after cell, within a cell by bands of 0.005
// degrees of latitude, west to east: numbering the nodes in that order
// makes each cell a range of ids. A cell of a network in row strips holds
// a thin band across the whole map, and a route from south to north reads
// every strip it crosses; these cells are as square as the nodes allow.
std::vector<CeldaDada> Celdas_Por_Cortes(const std::vector<std::pair<double, double>>& puntos,
                                         const double caja[4], int por_celda, std::vector<int>& orden);

// The section as bytes; `posicion_base` is the file position of its first
// byte (block positions are absolute). Throws std::invalid_argument for a
// graph the format cannot hold (more than 7 arcs, a bad format, no nodes).
std::string Escribe_Seccion(const std::vector<Red>& redes, int version = 2,
                            const std::string& extension = "", int64_t posicion_base = 0);

// Reads a graph from text lines:
//   N <lon> <lat>
//   A <from> <to> <length> <class> <kind> <key> [turns=<hex>] [barrier=<n>] [main] [closed] [flag]
// '#' starts a comment. Node ids count from the graph's first id in order.
bool Lee_Grafo_Texto(std::istream& in, Grafo& grafo, std::string& error);

}  // namespace kt_mpvf
