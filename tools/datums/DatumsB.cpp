// Build-time tool: writes the system datum file datumsb.dat from the datum
// table source resources/datums.csv, through the table's own writer.
//
//   kt_datumsb <datums.csv> <datumsb.dat>
//
// CSV columns: name, TOP number, 1/f, a [m], dX, dY, dZ [m] (datum -> WGS 84
// geocentric translations), aliases (";"-separated), ECW name, source. The
// first line is the header. Fields hold no commas.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace {

std::vector<std::string> Campos(const std::string& linea) {
  std::vector<std::string> out;
  size_t inicio = 0;
  for (;;) {
    const size_t coma = linea.find(',', inicio);
    out.push_back(linea.substr(inicio, coma == std::string::npos ? coma : coma - inicio));
    if (coma == std::string::npos) return out;
    inicio = coma + 1;
  }
}

template <class T>
bool Numero(const std::string& s, T& v) {
  const char* fin = s.data() + s.size();
  auto r = std::from_chars(s.data(), fin, v);
  return r.ec == std::errc() && r.ptr == fin;
}

bool LeeFila(const std::string& linea, TDatum& d) {
  std::vector<std::string> c = Campos(linea);
  if (c.size() != 10) return false;
  d.nombre = c[0].c_str();
  d.alias = c[7].c_str();
  d.nombre_ecw = c[8].c_str();
  if (!Numero(c[1], d.num_top) || !Numero(c[2], d.inv_f) || !Numero(c[3], d.a) ||
      !Numero(c[4], d.dx) || !Numero(c[5], d.dy) || !Numero(c[6], d.dz)) {
    return false;
  }
  return d.Valido() && !d.nombre.IsEmpty();
}

int Genera(const char* csv, const char* salida) {
  std::ifstream in(csv);
  if (!in) {
    std::fprintf(stderr, "kt_datumsb: cannot read %s\n", csv);
    return 1;
  }
  TListaDatums lista;
  std::string linea;
  std::getline(in, linea);  // header
  int num_linea = 1;
  while (std::getline(in, linea)) {
    ++num_linea;
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.empty()) continue;
    TDatum* d = new TDatum;
    if (!LeeFila(linea, *d)) {
      std::fprintf(stderr, "kt_datumsb: %s:%d: bad datum row\n", csv, num_linea);
      delete d;
      return 1;
    }
    d->Calcula();
    lista.datums.Inserta_En_VectorP(d, -1);
  }
  if (lista.Numero() == 0 || lista[0].dx != 0 || lista[0].dy != 0 || lista[0].dz != 0) {
    std::fprintf(stderr, "kt_datumsb: row 0 must be the reference datum with no shift\n");
    return 1;
  }
  TStringNomFitx nombre(kt_platform::FromSystemPath(salida).c_str());
  nombre.Borrate();
  lista.GuardaBin(nombre, 0, lista.Numero() - 1);
  if (!nombre.Verifica_Existencia_Archivo()) {
    std::fprintf(stderr, "kt_datumsb: cannot write %s\n", salida);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kt_datumsb <datums.csv> <datumsb.dat>\n");
    return 2;
  }
  try {
    return Genera(argv[1], argv[2]);
  } catch (const TErrorQOR& e) {
    std::fprintf(stderr, "kt_datumsb: fatal: %s\n", e.Texto());
    return 1;
  }
}
