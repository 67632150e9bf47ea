/*
 * Gathers a line's bytes in a fixed piece on the stack, with the stream locked throughout.
 */
#include "platform/LineaStream.hpp"

namespace kt_platform {

void Lee_Linea_Stream(FILE* f, std::string& linea) {
  linea.clear();
  char trozo[256];
  size_t n = 0;
  flockfile(f);
  int c;
  while ((c = getc_unlocked(f)) != EOF) {
    if (c == '\r' || c == '\n') {
      const int d = getc_unlocked(f);
      if (d != EOF && d != '\r' && d != '\n' && d != 0) ungetc(d, f);
      break;
    }
    if (c == 0) continue;
    // A line of 600 bytes goes out as 256, 256 and, after the loop, 88.
    if (n == sizeof trozo) {
      linea.append(trozo, n);
      n = 0;
    }
    trozo[n++] = static_cast<char>(c);
  }
  funlockfile(f);
  linea.append(trozo, n);
}

}  // namespace kt_platform
