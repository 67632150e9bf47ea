// ImageMagick's pixel enumeration (`convert X -depth 8 txt:-`) read into a
// table, and ImageMagick run on a file at test time.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kt_test {

struct PixelIM {
  int x, y;  // y counted from the top
  int r, g, b, a;  // 0..255; a is 255 when the enumeration has no alpha
};

// The pixels of a txt: enumeration ("x,y: (...)  #RRGGBB[AA] ...").
inline std::vector<PixelIM> LeePixelesIM(const std::string& texto) {
  std::vector<PixelIM> out;
  std::istringstream in(texto);
  std::string linea;
  while (std::getline(in, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    PixelIM p{};
    const size_t hash = linea.find('#');
    if (std::sscanf(linea.c_str(), "%d,%d:", &p.x, &p.y) != 2 || hash == std::string::npos) continue;
    const std::string hex = linea.substr(hash + 1, linea.find(' ', hash) - hash - 1);
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    if (hex.size() == 8) {
      p.r = (v >> 24) & 255, p.g = (v >> 16) & 255, p.b = (v >> 8) & 255, p.a = v & 255;
    } else {
      p.r = (v >> 16) & 255, p.g = (v >> 8) & 255, p.b = v & 255, p.a = 255;
    }
    out.push_back(p);
  }
  return out;
}

// ImageMagick's reading of a file, through `convert` at test time; empty
// when it cannot read it.
inline std::vector<PixelIM> LeeConImageMagick(const std::string& ruta) {
  const std::string orden = "convert '" + ruta + "' -depth 8 txt:- 2>/dev/null";
  std::string texto;
  if (FILE* p = popen(orden.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) texto.append(buf, n);
    pclose(p);
  }
  return LeePixelesIM(texto);
}

}  // namespace kt_test
