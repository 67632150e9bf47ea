// Shared by the road-network tests: a deterministic graph, the section
// written by the network writer into a file, and the file opened as a map
// file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EscritorRed.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"

namespace kt_red_test {

// Small linear congruential generator: the same graph on every run.
class Azar {
 public:
  explicit Azar(uint32_t semilla) : s_(semilla) {}
  uint32_t Siguiente() {
    s_ = s_ * 1664525u + 1013904223u;
    return s_ >> 8;
  }
  int Entre(int a, int b) {
    return a + static_cast<int>(Siguiente() % static_cast<uint32_t>(b - a + 1));
  }
  double Real(double a, double b) { return a + (b - a) * (Siguiente() % 1000000) / 1000000.0; }

 private:
  uint32_t s_;
};

// n nodes in [2.0, 2.5] x [41.3, 41.6]; arcs to nodes within 60 ids. About
// half the nodes have only "plain" arcs (integer lengths, every turn
// permitted, no barrier, class <= 15), which the writer may store compactly.
inline kt_mpvf::Grafo Grafo_Prueba(int n, uint32_t semilla, int primer_id = 0) {
  Azar azar(semilla);
  kt_mpvf::Grafo g;
  g.primer_id = primer_id;
  g.nodos.resize(n);
  uint32_t clave = 1;
  for (int k = 0; k < n; k++) {
    kt_mpvf::Nodo& nodo = g.nodos[k];
    nodo.x = azar.Real(2.0, 2.5);
    nodo.y = azar.Real(41.3, 41.6);
    const bool plano = azar.Entre(0, 1) == 0;
    const int arcos = azar.Entre(0, 5);
    for (int i = 0; i < arcos; i++) {
      kt_mpvf::Arco a;
      a.destino = primer_id + std::clamp(k + azar.Entre(-60, 60), 0, n - 1);
      a.clave = clave++;
      a.tipo = azar.Entre(0, 7);
      a.principal = azar.Entre(0, 1) == 1;
      a.abierto = azar.Entre(0, 3) != 0;
      a.bandera = azar.Entre(0, 4) == 0;
      if (plano) {
        a.clase = azar.Entre(0, 15);
        a.longitud = static_cast<float>(azar.Entre(0, 3) == 0 ? azar.Entre(1, 65535) * 8
                                                              : azar.Entre(0, 65535));
      } else {
        a.clase = azar.Entre(0, 31);
        a.longitud = static_cast<float>(azar.Real(0.5, 9000.0));
        a.giros = static_cast<uint16_t>(azar.Siguiente());
        a.barrera = azar.Entre(0, 3) == 0 ? azar.Entre(1, 15) : 0;
      }
      nodo.arcos.push_back(a);
    }
  }
  return g;
}

// A section file in a temporary folder, opened as the map file.
class FicheroRed {
 public:
  explicit FicheroRed(const std::string& bytes, const std::string& nombre = "red.bin") {
    ruta_ = dir_.file(nombre);
    kt_test::WriteFile(ruta_, bytes);
    f_.Abre(TStringNomFitx(ruta_.c_str()), FQ_READ | FQ_BINARY | FQ_HANDLE);
  }
  TFicheroThreaded& f() { return f_; }
  bool Abierto() const { return f_.Abierto(); }

 private:
  kt_test::TempDir dir_;
  std::string ruta_;
  TFicheroThreaded f_;
};

// The map's pair of networks, read from the file.
struct Redes {
  Redes() : redes(new TRedMapa(true), new TRedMapa(false)) {}
  bool Lee(FicheroRed& fichero, bool perezoso = true) {
    return redes.Lee(fichero.f(), perezoso, 0, nullptr);
  }
  TRedMapa& detallada() { return *redes.detallada; }
  TRedMapa& gruesa() { return *redes.gruesa; }
  TRedesMapa redes;
};

inline void Pon32(std::string& s, size_t pos, uint32_t v) {
  for (int i = 0; i < 4; i++) s[pos + i] = static_cast<char>(v >> (8 * i));
}
inline uint32_t Lee32(const std::string& s, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[pos + i])) << (8 * i);
  return v;
}

}  // namespace kt_red_test
