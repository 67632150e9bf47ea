#include "base/TextoTablas.hpp"

namespace kt_texto {

namespace {

// Letters of the Latin-1 codes 192..255 ('\0': no plain letter). The
// search table leaves the ones it does not name unchanged; the plain-letter
// table turns them into '-'.
const char kBusqueda[64] = {
    'A', 'A', 'A', 0,   'A', 0,   0,   0,    // 192-199
    'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // 200-207
    0,   'N', 'O', 'O', 'O', 0,   'O', 0,    // 208-215
    0,   'U', 'U', 'U', 'U', 0,   0,   0,    // 216-223
    'a', 'a', 'a', 0,   'a', 0,   0,   0,    // 224-231
    'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // 232-239
    0,   'n', 'o', 'o', 'o', 0,   'o', 0,    // 240-247
    0,   'u', 'u', 'u', 'u', 0,   0,   0,    // 248-255
};

}  // namespace

char Pliega_Busqueda(char c) {
  if (c == '-' || c == '_' || c == '\'') return ' ';
  auto u = static_cast<unsigned char>(c);
  if (u < 192) return c;
  char r = kBusqueda[u - 192];
  return r ? r : c;
}

char Letra_Simple(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 128) return c;
  if (u == 209) return '-';  // capital N with tilde has no plain form here
  if (u == 223) return 's';
  if (u < 192) return '-';
  char r = kBusqueda[u - 192];
  return r ? r : '-';
}

}  // namespace kt_texto
