// kt_mpvf: writes the road-network section of a fast vector map from graph
// text files (see EscritorRed.hpp for their lines).
//
//   kt_mpvf [--format 4|5|6|7] [--cell N] [--full] [--low-bytes]
//           [--tolerance D] [--version V] [--first-id N]
//           detailed.txt [coarse.txt] output
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "EscritorRed.hpp"

namespace {

int Uso() {
  std::fprintf(
      stderr,
      "usage: kt_mpvf [--format 4|5|6|7] [--cell N] [--full] [--low-bytes] [--tolerance D]\n"
      "               [--version V] [--first-id N] detailed.txt [coarse.txt] output\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kt_mpvf::OpcionesRed o;
  int version = 2, primer_id = 0;
  std::vector<std::string> ficheros;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool valor = i + 1 < argc;
    if (a == "--format" && valor)
      o.formato = argv[++i][0];
    else if (a == "--cell" && valor)
      o.nodos_por_celda = std::atoi(argv[++i]);
    else if (a == "--full")
      o.compactos = false;
    else if (a == "--low-bytes")
      o.bajos = true;
    else if (a == "--tolerance" && valor)
      o.tolerancia = std::strtod(argv[++i], nullptr);
    else if (a == "--version" && valor)
      version = std::atoi(argv[++i]);
    else if (a == "--first-id" && valor)
      primer_id = std::atoi(argv[++i]);
    else if (a.rfind("--", 0) == 0)
      return Uso();
    else
      ficheros.push_back(a);
  }
  if (ficheros.size() < 2 || ficheros.size() > 3) return Uso();
  try {
    std::vector<kt_mpvf::Red> redes;
    for (size_t i = 0; i + 1 < ficheros.size(); i++) {
      std::ifstream in(ficheros[i]);
      if (!in) {
        std::fprintf(stderr, "kt_mpvf: cannot open %s\n", ficheros[i].c_str());
        return 1;
      }
      kt_mpvf::Red red;
      red.opciones = o;
      red.grafo.primer_id = primer_id;
      std::string error;
      if (!kt_mpvf::Lee_Grafo_Texto(in, red.grafo, error)) {
        std::fprintf(stderr, "kt_mpvf: %s: %s\n", ficheros[i].c_str(), error.c_str());
        return 1;
      }
      redes.push_back(std::move(red));
    }
    const std::string bytes = kt_mpvf::Escribe_Seccion(redes, version);
    std::ofstream out(ficheros.back(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "kt_mpvf: cannot write %s\n", ficheros.back().c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kt_mpvf: %s\n", e.what());
    return 1;
  }
  return 0;
}
