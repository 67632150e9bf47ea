// Reader of the map source text (see FuenteMapa.hpp and README.md).
#include "FuenteMapa.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kt_mpvf {

namespace {

constexpr size_t kMaxNodos = 5000000;
// Checked before a road's node list is sized, so a huge count in a short line allocates nothing.
constexpr int kMaxNodosVia = 100000;

// The rest of the line after the fields read, without leading blanks and
// without a CR at the end.
std::string Resto(std::istringstream& s) {
  // Stays empty when nothing is left on the line, so a missing name reads as "". The input "
  // Calle Mayor \r" gives "Calle Mayor".
  std::string r;
  std::getline(s, r);
  const size_t i = r.find_first_not_of(" \t");
  r = i == std::string::npos ? "" : r.substr(i);
  while (!r.empty() && (r.back() == '\r' || r.back() == ' ' || r.back() == '\t')) r.pop_back();
  return r;
}

// Reads six characters as one hexadecimal number, so "ff8000" becomes 0xff8000. The test on fin
// refuses text where the number stops early, such as "ff80zz"; c is then left as it was.
bool Color(const std::string& t, uint32_t& c) {
  if (t.size() != 6) return false;
  char* fin = nullptr;
  const unsigned long v = std::strtoul(t.c_str(), &fin, 16);
  if (*fin != 0) return false;
  c = static_cast<uint32_t>(v);
  return true;
}

// Shared by nodes and points of interest, so both keep to the same area, with latitude ending at
// 85 degrees either way.
bool Coordenadas(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && x >= -180 && x <= 180 && y >= -85 && y <= 85;
}

// One line of the text; false with the reason in `error`.
bool Linea(const std::string& tipo, std::istringstream& s, FuenteMapa& f, std::string& error) {
  if (tipo == "N") {
    double x, y;
    // The comma operator sets the message and then yields false; the other branches return their
    // errors in the same way.
    if (!(s >> x >> y) || !Coordenadas(x, y)) return error = "N <lon> <lat>", false;
    if (f.nodos.size() >= kMaxNodos) return error = "too many nodes", false;
    f.nodos.push_back({x, y});
  } else if (tipo == "W") {
    ViaFuente v;
    int principal = 0, n = 0;
    if (!(s >> v.capa >> v.clase >> v.tipo >> v.sentido >> principal >> n) || v.capa < 1 ||
        v.capa > 16383 || v.clase < 1 || v.clase > 15 || v.tipo < 0 || v.tipo > 7 || v.sentido < -1 ||
        v.sentido > 1 || n < 2 || n > kMaxNodosVia)
      return error = "W <layer> <class 1-15> <kind 0-7> <direction -1|0|1> <main 0|1> <n >= 2> <node>... [name]",
             false;
    v.principal = principal != 0;
    v.nodos.resize(static_cast<size_t>(n));
    // Ids are zero-based positions among the N lines read so far, so nodes must come before the
    // roads that use them. With three nodes read, 0 to 2 are accepted.
    for (int& k : v.nodos)
      if (!(s >> k) || k < 0 || static_cast<size_t>(k) >= f.nodos.size())
        return error = "W: a node that no earlier N line gives", false;
    // The name is whatever follows the n-th node id, so a count that is too small would move the
    // remaining ids into the name.
    v.nombre = Resto(s);
    f.vias.push_back(std::move(v));
  } else if (tipo == "P") {
    PuntoFuente p;
    if (!(s >> p.capa >> p.x >> p.y) || !Coordenadas(p.x, p.y) || p.capa < 1 || p.capa > 16383)
      return error = "P <layer> <lon> <lat> <name>", false;
    p.nombre = Resto(s);
    f.puntos.push_back(std::move(p));
  } else if (tipo == "LAYER") {
    CapaFuente c;
    std::string borde, relleno;
    // Code 0 is accepted here for the layer that groups the point layers, while roads, points and
    // POILAYER lines need at least 1.
    if (!(s >> c.codigo >> c.estilo >> borde >> relleno >> c.ancho_m >> c.ancho_min) || c.codigo < 0 ||
        c.codigo > 16383 || c.estilo < 0 || c.estilo > 6 || !Color(borde, c.borde) || !Color(relleno, c.relleno) ||
        !std::isfinite(c.ancho_m) || c.ancho_min < 1 || c.ancho_min > 50)
      return error = "LAYER <code> <style 0-6> <pen rrggbb> <brush rrggbb> <width m> <min px> <name>", false;
    c.nombre = Resto(s);
    f.capas.push_back(std::move(c));
  } else if (tipo == "POILAYER") {
    CapaFuente c;
    c.poi = true;
    if (!(s >> c.codigo >> c.simbolo) || c.codigo < 1 || c.codigo > 16383)
      return error = "POILAYER <code> <symbol> <name>", false;
    c.nombre = Resto(s);
    f.capas.push_back(std::move(c));
  } else if (tipo == "PLACE") {
    LugarFuente l;
    // A parent must already be in the list, so parent links always point backwards and cannot form
    // a loop. The first place can only use -1.
    if (!(s >> l.nivel >> l.padre) || l.nivel < 0 || l.nivel > 15 || l.padre < -1 ||
        l.padre >= static_cast<int>(f.lugares.size()))
      return error = "PLACE <level> <earlier place or -1> <name>", false;
    l.nombre = Resto(s);
    if (l.nombre.empty() || l.nombre.size() > 79) return error = "PLACE: a name of 1 to 79 characters", false;
    f.lugares.push_back(std::move(l));
  } else if (tipo == "DATUM") {
    f.datum = Resto(s);
    if (f.datum.empty()) return error = "DATUM <name>", false;
  } else if (tipo == "TILE") {
    // The ranges are written as negated conditions so that a NaN, which fails every comparison, is
    // refused too.
    if (!(s >> f.tesela_x >> f.tesela_y) || !(f.tesela_x >= 0.001 && f.tesela_x <= 10) ||
        !(f.tesela_y >= 0.001 && f.tesela_y <= 10))
      return error = "TILE <lon 0.001-10> <lat 0.001-10>", false;
  } else {
    // An unknown keyword stops the reading instead of being skipped. A second KTMAP line ends up
    // here as well.
    return error = "unknown record " + tipo, false;
  }
  return true;
}

}  // namespace

// Appends to `fuente` as it goes, so after a failure the records of the earlier lines are still in
// it; callers should use it only on true.
bool Lee_Fuente_Mapa(std::istream& in, FuenteMapa& fuente, std::string& error) {
  std::string linea;
  int num = 0;
  bool cabecera = false;
  while (std::getline(in, linea)) {
    // Counts comments and blank lines too, so the number in an error matches the one in a text
    // editor.
    num++;
    // Only a '#' in the first column makes a comment; after leading blanks it is read as a keyword
    // and refused.
    if (!linea.empty() && linea[0] == '#') continue;
    std::istringstream s(linea);
    std::string tipo;
    // Extraction skips white space, including a lone CR, so blank lines pass with either line
    // ending. The stream stays just after the keyword, where Linea goes on reading.
    if (!(s >> tipo)) continue;
    if (!cabecera) {
      int version = 0;
      if (tipo != "KTMAP" || !(s >> version) || version != 1) {
        error = "line " + std::to_string(num) + ": the first record must be KTMAP 1";
        return false;
      }
      cabecera = true;
      continue;
    }
    std::string e;
    if (!Linea(tipo, s, fuente, e)) {
      error = "line " + std::to_string(num) + ": " + e;
      return false;
    }
  }
  if (!cabecera) {
    error = "no KTMAP 1 record";
    return false;
  }
  return true;
}

}  // namespace kt_mpvf
