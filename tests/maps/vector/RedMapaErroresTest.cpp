// Broken network sections: every check of the section against the file and
// of a cell against its block. A bad section is refused; a bad cell leaves
// its nodes without records; nothing is read outside a buffer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "RedMapaSupport.hpp"

using namespace kt_red_test;

namespace {

// Byte offsets of a format-7 section of one network.
constexpr size_t kCuentaRedes = 8;
constexpr size_t kFormato = 12;
constexpr size_t kCuentaCeldas = 21;
constexpr size_t kTabla = 42;
// In format '7', cell 1 starts at 42 + 52 = 94 and cell 2 at 146. Format '6' has another stride,
// so its tests work out the offset themselves.
size_t Celda(int i) { return kTabla + 52 * static_cast<size_t>(i); }
enum : size_t {
  kPrimero = 16,
  kUltimo = 20,
  kBloque = 24,
  kComprimido = 28,
  // Eight bytes wide: a change at +4 hits the high half, which is how the position is made
  // negative.
  kPosicion = 32,
  // From here on the fields exist only in the 52-byte cells of format '7'; a 40-byte cell of
  // format '6' ends before them.
  kTipos = 40,
  kOfsTipos = 44,
  kOfsBajos = 48
};

// Writes 90 nodes at 30 a cell, so the cells hold nodes 0-29, 30-59 and 60-89. The node numbers
// and sizes in the tests below depend on this split.
std::string Seccion(char formato = '7', int version = 2, bool bajos = true) {
  kt_mpvf::Red red;
  red.grafo = Grafo_Prueba(90, 3u);
  red.opciones.formato = formato;
  red.opciones.nodos_por_celda = 30;
  red.opciones.bajos = bajos;
  return kt_mpvf::Escribe_Seccion({red}, version);
}

using Cambio = std::function<void(std::string&)>;

}  // namespace

// Many values sit just past a limit. First node 30 exceeds cell 0's last node 29; first node 29 in
// cell 1 overlaps cell 0; a block of 119 bytes is one short of 4 * 30; low bytes placed 59 before
// the block's end are one short of two for each of 30 nodes.
TEST(RedMapaErrores, BadSectionsAreRefused) {
  struct Caso {
    const char* leyenda;
    Cambio cambio;
  } casos[] = {
      {"wrong magic", [](std::string& s) { Pon32(s, 0, 0x12894512); }},
      {"version 3", [](std::string& s) { Pon32(s, 4, 3); }},
      {"no network", [](std::string& s) { Pon32(s, kCuentaRedes, 0); }},
      {"three networks", [](std::string& s) { Pon32(s, kCuentaRedes, 3); }},
      {"format '3'", [](std::string& s) { s[kFormato] = '3'; }},
      {"format '8'", [](std::string& s) { s[kFormato] = '8'; }},
      {"no cell", [](std::string& s) { Pon32(s, kCuentaCeldas, 0); }},
      {"negative cell count", [](std::string& s) { Pon32(s, kCuentaCeldas, 0x80000000u); }},
      {"cell table past the end", [](std::string& s) { Pon32(s, kCuentaCeldas, 0x7fffffff); }},
      {"first node above last", [](std::string& s) { Pon32(s, Celda(0) + kPrimero, 30); }},
      {"ranges not ascending", [](std::string& s) { Pon32(s, Celda(1) + kPrimero, 29); }},
      {"stored size 0", [](std::string& s) { Pon32(s, Celda(1) + kComprimido, 0); }},
      {"stored size past the file",
       [](std::string& s) { Pon32(s, Celda(1) + kComprimido, 0x7fff0000); }},
      {"negative block position",
       [](std::string& s) { Pon32(s, Celda(2) + kPosicion + 4, 0xffffffffu); }},
      {"block position past the file",
       [](std::string& s) { Pon32(s, Celda(2) + kPosicion, static_cast<uint32_t>(s.size())); }},
      {"block beyond 1032:1",
       [](std::string& s) {
         // Deflate cannot expand data beyond about 1032:1, so a block size of 1033 times the
         // stored size cannot be true and can be refused without inflating anything.
         Pon32(s, Celda(0) + kBloque, Lee32(s, Celda(0) + kComprimido) * 1033);
       }},
      {"block smaller than 4 bytes a node",
       [](std::string& s) { Pon32(s, Celda(0) + kBloque, 4 * 30 - 1); }},
      {"arc-type table outside the block",
       [](std::string& s) { Pon32(s, Celda(0) + kTipos, 0x10000000); }},
      {"arc-type table without offset", [](std::string& s) { Pon32(s, Celda(0) + kOfsTipos, 0); }},
      {"low bytes outside the block",
       [](std::string& s) { Pon32(s, Celda(0) + kOfsBajos, Lee32(s, Celda(0) + kBloque) - 59); }},
      {"extension past the file", [](std::string& s) { Pon32(s, s.size() - 4, 5); }},
      {"negative extension", [](std::string& s) { Pon32(s, s.size() - 4, 0xfffffff0u); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    // A fresh section for each case, so that the one change is the only reason for the refusal.
    std::string s = Seccion();
    caso.cambio(s);
    FicheroRed fichero(s);
    Redes redes;
    EXPECT_FALSE(redes.Lee(fichero));
    EXPECT_EQ(redes.detallada().Num_Celdas(), 0) << "nothing of a refused network is kept";
    EXPECT_EQ(redes.redes.num_redes, 0);
  }
}

TEST(RedMapaErrores, TruncatedSectionsAreRefused) {
  const std::string s = Seccion();
  // Every length up to 120 cuts the header, the first cell entry and part of the second at each
  // byte; after that steps of 37 keep the run short. The full length is never tried, as it would
  // be accepted.
  for (size_t n = 0; n < s.size(); n += (n < 120 ? 1 : 37)) {
    SCOPED_TRACE(n);
    FicheroRed fichero(s.substr(0, n));
    Redes redes;
    EXPECT_FALSE(redes.Lee(fichero));
  }
}

// These faults lie in one cell's contents, so Lee still accepts the section and the failure shows
// only when a node of cell 1 is asked for.
TEST(RedMapaErrores, BadCellsGiveNoRecords) {
  // Cell offsets in the cell table: 52 bytes a cell in format '7', 40 in '6'.
  struct Caso {
    const char* leyenda;
    char formato;
    std::function<void(std::string&, size_t)> cambio;  // (section, offset of cell 1)
  } casos[] = {
      {"bad zlib stream", '7',
       [](std::string& s, size_t c) {
         // Skips the two-byte zlib header and four bytes more, so the stream still looks like zlib
         // and fails while inflating. The low half of the position is enough for a section this
         // small.
         const size_t pos = Lee32(s, c + kPosicion) + 6;
         for (size_t i = pos; i < pos + 8; i++) s[i] = static_cast<char>(s[i] ^ 0x5a);
       }},
      {"block size too small", '6',
       [](std::string& s, size_t c) { Pon32(s, c + kBloque, Lee32(s, c + kBloque) - 4); }},
      {"block size too large", '7',
       [](std::string& s, size_t c) { Pon32(s, c + kBloque, Lee32(s, c + kBloque) + 4); }},
      {"arc-type index past the table", '7',
       [](std::string& s, size_t c) { Pon32(s, c + kTipos, 1); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    std::string s = Seccion(caso.formato, 2, caso.formato == '7');
    // Cell 1 is at 94 in format '7' and at 82 in format '6'.
    caso.cambio(s, kTabla + (caso.formato == '7' ? 52 : 40));
    FicheroRed fichero(s);
    Redes redes;
    ASSERT_TRUE(redes.Lee(fichero));
    TRedMapa& red = redes.detallada();
    TTablaTiposArco tabla;
    EXPECT_NE(red.Registro_Nodo(5, tabla), nullptr) << "a sound cell";
    // First, middle and last node of the damaged cell: the whole cell is lost, not just one
    // record.
    for (int id : {30, 45, 59}) {
      EXPECT_EQ(red.Registro_Nodo(id, tabla), nullptr) << id;
      EXPECT_EQ(red.Coordenadas_Nodo(id), nullptr);
      // 200 is no possible longitude, so it marks a node without a position.
      EXPECT_EQ(red.Punto_Nodo(id).x, 200.0);
    }
    EXPECT_EQ(red.Busca_Arco_Entre(30, 5), -1);
    EXPECT_NE(red.Registro_Nodo(75, tabla), nullptr) << "a sound cell after it";
  }
}

// A record whose arcs run past the end of its block (format '6': the block
// holds records only): the last node of the last cell claims 7 arcs.
TEST(RedMapaErrores, RecordsPastTheBlock) {
  {
    // Index within the last cell, so the node's number is 60 + 29 = 89.
    const int nodo = 29;
    std::string s = Seccion('6', 1, false);
    // Format '6' header: no low bytes and 40-byte cells.
    auto celda6 = [](int i) { return kTabla + 40 * static_cast<size_t>(i); };
    // In: the room in the buffer; out: the bytes inflated.
    uLongf n = Lee32(s, celda6(2) + kBloque);
    std::string b(n, '\0');
    const size_t pos = Lee32(s, celda6(2) + kPosicion);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(b.data()), &n,
                         reinterpret_cast<const Bytef*>(s.data() + pos),
                         Lee32(s, celda6(2) + kComprimido)),
              Z_OK);
    size_t r = 0;
    // A record is 4 bytes plus 16 for each arc, with the arc count in bits 28-30 of its first
    // word; three arcs make 52 bytes. Summing the sizes of the 29 records before it gives the
    // start of the last one.
    for (int k = 0; k < nodo; k++) r += 4 + 16 * ((Lee32(b, r) >> 28) & 7);
    // Clears bits 28-30 and sets them to 7, leaving bit 31 alone. The record now claims 4 + 7 * 16
    // = 116 bytes at the end of the block.
    Pon32(b, r, (Lee32(b, r) & 0x8fffffffu) | 7u << 28);
    uLongf m = compressBound(b.size());
    std::string z(m, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &m,
                       reinterpret_cast<const Bytef*>(b.data()), b.size()),
              Z_OK);
    z.resize(m);
    // The last cell's block can change length because no other block has to move behind it.
    s = s.substr(0, pos) + z;
    // Only the stored size changes; the inflated size is as before, so the cell passes that check
    // and the arc count alone is at fault.
    Pon32(s, celda6(2) + kComprimido, static_cast<uint32_t>(z.size()));
    FicheroRed fichero(s);
    Redes redes;
    ASSERT_TRUE(redes.Lee(fichero));
    TTablaTiposArco tabla;
    EXPECT_NE(redes.detallada().Registro_Nodo(0, tabla), nullptr);
    EXPECT_EQ(redes.detallada().Registro_Nodo(60 + nodo, tabla), nullptr);
  }
}
