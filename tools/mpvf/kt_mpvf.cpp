// kt_mpvf: writes fast vector maps.
//
//   kt_mpvf --map source.txt output.mpvf
//       a whole map of version 14 (layers, both networks, tiles, address
//       index) from the map source text (FuenteMapa.hpp, README.md);
//   kt_mpvf [--format 4|5|6|7] [--cell N] [--full] [--low-bytes]
//           [--tolerance D] [--version V] [--first-id N]
//           detailed.txt [coarse.txt] output
//       the road-network section alone from graph text files (see
//       EscritorRed.hpp for their lines).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "CapasMapa.hpp"
#include "ConstruyeMapa.hpp"
#include "EscritorRed.hpp"
#include "FuenteMapa.hpp"

namespace {

// Returns 2 for a wrong command line; failures while reading, building or writing give 1.
int Uso() {
  std::fprintf(
      stderr,
      "usage: kt_mpvf --map source.txt output.mpvf\n"
      "       kt_mpvf [--format 4|5|6|7] [--cell N] [--full] [--low-bytes] [--tolerance D]\n"
      "               [--version V] [--first-id N] detailed.txt [coarse.txt] output\n");
  return 2;
}

// Prints its own message on failure, so callers only pass on the exit code. The temporary file
// lies beside the target, which keeps the rename within one directory.
bool Escribe(const std::string& nombre, const std::string& bytes) {
  // A temporary file renamed over the target: a failed run leaves the old map.
  const std::string temporal = nombre + ".tmp";
  {
    // The inner block closes the stream before the rename, since some systems refuse to rename an
    // open file.
    std::ofstream out(temporal, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream keeps its error state, so this one test also catches a failed open or a short
    // write above.
    if (!out.flush()) {
      std::fprintf(stderr, "kt_mpvf: cannot write %s\n", temporal.c_str());
      std::remove(temporal.c_str());
      return false;
    }
  }
  if (std::rename(temporal.c_str(), nombre.c_str()) != 0) {
    std::fprintf(stderr, "kt_mpvf: cannot write %s\n", nombre.c_str());
    std::remove(temporal.c_str());
    return false;
  }
  return true;
}

// Reads the whole source, builds the map in memory and only then touches the output, so a source
// that is refused leaves an existing map alone. Exceptions from building pass through to main,
// which reports them.
int Mapa_Entero(const char* fuente_txt, const char* salida) {
  // Binary mode leaves any CR at the line ends; the reader strips it from names.
  std::ifstream in(fuente_txt, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kt_mpvf: cannot open %s\n", fuente_txt);
    return 1;
  }
  kt_mpvf::FuenteMapa fuente;
  std::string error;
  if (!kt_mpvf::Lee_Fuente_Mapa(in, fuente, error)) {
    std::fprintf(stderr, "kt_mpvf: %s: %s\n", fuente_txt, error.c_str());
    return 1;
  }
  // Filled by Construye_Mapa and read only for the summary line below.
  kt_mpvf::InformeMapa i;
  const kt_mpvf::Mapa m = kt_mpvf::Construye_Mapa(fuente, kt_mpvf::Bytes_Capas_Fuente(fuente), "1", i);
  if (!Escribe(salida, kt_mpvf::Escribe_Mapa(m))) return 1;
  std::printf("%s: %d network nodes, %d arcs, coarse network %d nodes; %d road pieces (%d outside the network); "
              "%d streets; %d tiles\n",
              salida, i.nodos, i.arcos, i.nodos_gruesa, i.tramos, i.fuera_de_red, i.calles, i.teselas);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Recognised only as the first argument. Further on, "--map" falls to the unknown-option test
  // and prints the usage.
  if (argc >= 2 && std::strcmp(argv[1], "--map") == 0) {
    if (argc != 4) return Uso();
    try {
      return Mapa_Entero(argv[2], argv[3]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kt_mpvf: %s\n", e.what());
      return 1;
    }
  }
  kt_mpvf::OpcionesRed o;
  int version = 2, primer_id = 0;
  std::vector<std::string> ficheros;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    // An option that needs a value but stands last fails its own test and reaches the "--" test
    // below, so "--cell" at the end prints the usage instead of reading past argv.
    const bool valor = i + 1 < argc;
    // Options and file names may be mixed, and a repeated option keeps its last value. Of the
    // format only the first character counts.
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
  // The last name is the output and the ones before it are inputs, so two names mean one network
  // and three mean a detailed and a coarse one.
  if (ficheros.size() < 2 || ficheros.size() > 3) return Uso();
  try {
    std::vector<kt_mpvf::Red> redes;
    // Stops before the last name, the output. Each input becomes its own network, in command-line
    // order, with the same options and the same first id.
    for (size_t i = 0; i + 1 < ficheros.size(); i++) {
      std::ifstream in(ficheros[i]);
      if (!in) {
        std::fprintf(stderr, "kt_mpvf: cannot open %s\n", ficheros[i].c_str());
        return 1;
      }
      kt_mpvf::Red red;
      red.opciones = o;
      // Set before reading, because the node ids in the text count from it: with --first-id 100,
      // the first N line is node 100.
      red.grafo.primer_id = primer_id;
      std::string error;
      if (!kt_mpvf::Lee_Grafo_Texto(in, red.grafo, error)) {
        std::fprintf(stderr, "kt_mpvf: %s: %s\n", ficheros[i].c_str(), error.c_str());
        return 1;
      }
      redes.push_back(std::move(red));
    }
    // Built in full before the output is opened, so a graph that makes it throw leaves the old
    // file untouched. From there on the target is written directly, without the temporary file
    // that Escribe uses.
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
