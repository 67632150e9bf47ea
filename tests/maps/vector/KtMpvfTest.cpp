// The kt_mpvf command: graph text files in, the network section out, read
// back as the graph says; bad input gets a message and exit status 1, and
// so do map sources that would need unbounded tiles or pieces.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "RedMapaSupport.hpp"

using namespace kt_red_test;

namespace {

// Runs the command (after `antes`, a command that runs it); its exit
// status, stderr in `salida`.
int Ejecuta(const std::string& argumentos, std::string& salida, const kt_test::TempDir& dir,
            const std::string& antes = "") {
  const std::string errores = dir.file("stderr.txt");
  const std::string orden = antes + KT_MPVF + " " + argumentos + " 2>" + errores;
  const int r = std::system(orden.c_str());
  salida = kt_test::ReadFile(errores);
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

}  // namespace

TEST(KtMpvf, WritesTheGraphFilesAsSections) {
  kt_test::TempDir dir;
  const std::string detallada = kt_test::DataPath("mpvf/grafo40.txt");
  const std::string gruesa = kt_test::DataPath("mpvf/grafo12.txt");
  const std::string salida_bin = dir.file("red.bin");
  std::string errores;
  ASSERT_EQ(
      Ejecuta("--format 7 --cell 8 --low-bytes " + detallada + " " + gruesa + " " + salida_bin,
              errores, dir),
      0)
      << errores;
  kt_mpvf::Grafo g40, g12;
  std::string error;
  std::ifstream a(detallada), b(gruesa);
  ASSERT_TRUE(kt_mpvf::Lee_Grafo_Texto(a, g40, error)) << error;
  ASSERT_TRUE(kt_mpvf::Lee_Grafo_Texto(b, g12, error)) << error;
  FicheroRed fichero(kt_test::ReadFile(salida_bin));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  EXPECT_EQ(redes.detallada().Num_Celdas(), 5);
  for (auto [red, grafo] :
       {std::pair{&redes.detallada(), &g40}, std::pair{&redes.gruesa(), &g12}}) {
    ASSERT_EQ(red->num_nodos, static_cast<int>(grafo->nodos.size()));
    for (int k = 0; k < red->num_nodos; k++) {
      SCOPED_TRACE(k);
      TCursorNodo c;
      ASSERT_TRUE(c.Carga(*red, k));
      ASSERT_EQ(c.Num_Arcos(), static_cast<int>(grafo->nodos[k].arcos.size()));
      for (int i = 0; i < c.Num_Arcos(); i++) {
        const kt_mpvf::Arco& arco = grafo->nodos[k].arcos[i];
        EXPECT_EQ(c.Destino(i), arco.destino);
        EXPECT_EQ(c.Clave(i), static_cast<int>(arco.clave));
        EXPECT_EQ(c.Longitud(i), arco.longitud);
        EXPECT_EQ(c.Clase(i), arco.clase);
        EXPECT_EQ(c.Barrera(i), arco.barrera);
        EXPECT_EQ(c.Principal(i), arco.principal);
        EXPECT_EQ(c.Abierto(i), arco.abierto);
      }
      const float* xy = red->Coordenadas_Nodo(k);
      EXPECT_NEAR(xy[0], grafo->nodos[k].x, 3e-7);
      EXPECT_NEAR(xy[1], grafo->nodos[k].y, 4e-6);
    }
  }
}

TEST(KtMpvf, BadInputIsReported) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("malo.txt"), "N 2.0 41.0\nA 0 0 10 1 1 5 sideways\n");
  std::string ocho = "N 2.0 41.0\n";
  for (int i = 0; i < 8; i++) ocho += "A 0 0 10 1 1 5\n";
  kt_test::WriteFile(dir.file("ocho.txt"), ocho);
  struct Caso {
    const char* leyenda;
    std::string argumentos;
    int estado;
    const char* mensaje;
  } casos[] = {
      {"unknown option", dir.file("malo.txt") + " " + dir.file("o.bin"), 1,
       "unknown option sideways"},
      {"missing file", dir.file("nada.txt") + " " + dir.file("o.bin"), 1, "cannot open"},
      {"eight arcs", dir.file("ocho.txt") + " " + dir.file("o.bin"), 1, "more than 7 arcs"},
      {"bad format", "--format 3 " + dir.file("ocho.txt") + " " + dir.file("o.bin"), 1,
       "format must be 4 to 7"},
      {"no output", dir.file("malo.txt"), 2, "usage"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    std::string errores;
    EXPECT_EQ(Ejecuta(caso.argumentos, errores, dir), caso.estado);
    EXPECT_NE(errores.find(caso.mensaje), std::string::npos) << errores;
  }
}

// Map sources whose tiles or cut roads would need unbounded time and memory
// fail at once with one line on stderr and no map written: more than
// 1000000 tiles, and a few hundred segments drawn across the whole globe on
// tiles of 0.001 degrees (each cut 360000 times). `timeout` ends a run
// that would not stop.
TEST(KtMpvf, HostileMapSourcesFailAtOnce) {
  kt_test::TempDir dir;
  std::string cruces = "KTMAP 1\nTILE 0.001 0.001\nN -180 0\nN 180 0.0005\nW 4 4 0 0 0 1000";
  for (int i = 0; i < 500; i++) cruces += " 0 1";
  kt_test::WriteFile(dir.file("cruces.txt"), cruces + " Across\n");
  kt_test::WriteFile(dir.file("teselas.txt"), "KTMAP 1\nTILE 0.001 0.001\nN -180 -85\nN 180 85\nW 4 4 0 0 0 2 0 1 Far\n");
  const struct {
    const char* legend;
    const char* fuente;
    const char* mensaje;
  } casos[] = {
      {"segments cut without end", "cruces.txt",
       "kt_mpvf: the tiles would cut the roads into more than 10000000 pieces: give a larger TILE\n"},
      {"too many tiles", "teselas.txt", "kt_mpvf: the map would need more than 1000000 tiles: give a larger TILE\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    std::string errores;
    const std::string salida = dir.file("hostil.mpvf");
    EXPECT_EQ(Ejecuta("--map " + dir.file(c.fuente) + " " + salida, errores, dir, "timeout 120 "), 1);
    EXPECT_EQ(errores, c.mensaje);
    EXPECT_FALSE(std::ifstream(salida).good());
  }
}
