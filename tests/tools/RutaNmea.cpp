// kt_ruta_nmea: a drive along a route, as NMEA 0183 for the program's
// road-navigation test. It asks the map for the address (town, street) as
// the address page and the view do, computes the route from the start to
// it with the map's own route request, and writes
//  - on stdout, one line per route point: "P <index> <code> <lon> <lat>
//    <metres along the route> <name>", then "D <lon> <lat>" (the destination);
//  - into <ida>, RMC and GGA sentences every 8 m along the route's legs at
//    8 m/s, one second apart, up to <metres> along it;
//  - into <fuera>, from there 160 m off the road at right angles to it,
//    then that last fix again (the vehicle stopped off the route).
//
//   kt_ruta_nmea map.mpvf lon lat town street metres ida.nmea fuera.nmea
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "data/routes/Ruta.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/ListaDatums.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Paths.hpp"

namespace {

struct Punto {
  double x, y;  // [degrees]
};

constexpr double kRadio = 6371000.0;  // [m]
constexpr double kPaso = 8.0;         // [m] between fixes, one second apart

double Metros(Punto a, Punto b) {
  const double r = M_PI / 180.0;
  const double dy = (b.y - a.y) * r, dx = (b.x - a.x) * r * std::cos((a.y + b.y) / 2 * r);
  return kRadio * std::hypot(dx, dy);
}

// Course from a to b [degrees from north].
double Rumbo(Punto a, Punto b) {
  const double r = M_PI / 180.0;
  const double g = std::atan2((b.x - a.x) * std::cos(a.y * r), b.y - a.y) / r;
  return g < 0 ? g + 360 : g;
}

std::string Sentencia(const std::string& cuerpo) {
  unsigned char x = 0;
  for (char c : cuerpo) x ^= static_cast<unsigned char>(c);
  char s[16];
  std::snprintf(s, sizeof s, "*%02X", x);
  return "$" + cuerpo + s;
}

std::string Grados(double v, bool lat) {
  const double a = std::fabs(v);
  const int g = static_cast<int>(a);
  char s[32];
  std::snprintf(s, sizeof s, lat ? "%02d%07.4f,%c" : "%03d%07.4f,%c", g, (a - g) * 60,
                lat ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E'));
  return s;
}

// The fixes' date (RMC ddmmyy): that of the sample map's roads, exported
// from OpenStreetMap on 2016-12-27 (tools/mpvf/muestras/README.md). A fixed date, never
// the computer's: the drive is the same whenever it runs.
constexpr char kFecha[] = "271216";

// RMC and GGA of a fix at second t after 12:00:00 of kFecha.
void Fijo(FILE* f, int t, Punto p, double rumbo, double nudos) {
  char hora[16], resto[64];
  std::snprintf(hora, sizeof hora, "%02d%02d%02d", 12 + t / 3600, t / 60 % 60, t % 60);
  std::snprintf(resto, sizeof resto, "%.1f,%.1f,%s,,,A", nudos, rumbo, kFecha);
  const std::string pos = Grados(p.y, true) + "," + Grados(p.x, false);
  std::fprintf(f, "%s\n", Sentencia(std::string("GPRMC,") + hora + ",A," + pos + "," + resto).c_str());
  std::fprintf(f, "%s\n", Sentencia(std::string("GPGGA,") + hora + "," + pos + ",1,08,1.0,10.0,M,0.0,M,,").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: kt_ruta_nmea map.mpvf lon lat town street metres ida.nmea fuera.nmea\n");
    return 2;
  }
  DString error;
  TListaDatums& datums = Lista_Datums();
  const std::string dat = kt_platform::FromSystemPath(KT_BIN_DIR "/datumsb.dat");
  if (!datums.LeeBin(TStringNomFitx(dat.c_str()), error)) {
    std::fprintf(stderr, "kt_ruta_nmea: datums: %s\n", error.c_str());
    return 1;
  }
  TListaDatums::Pon_Indice_Configurado(0);
  TMapaVectorialFast mapa(nullptr);
  if (!mapa.Lee_Mapa(TStringNomFitx(kt_platform::FromSystemPath(argv[1]).c_str()), error, nullptr, nullptr, false)) {
    std::fprintf(stderr, "kt_ruta_nmea: %s\n", error.c_str());
    return 1;
  }
  TGeoCode q;
  q.nombre = argv[4];
  q.carretera = argv[5];
  VectorP<TGeoCode> r(10, 10, true);
  DString letras;
  if (!mapa.Geocode_a_Coords(q, r, 0, 10, letras) || r.Numero() == 0) {
    std::fprintf(stderr, "kt_ruta_nmea: no address %s, %s\n", argv[5], argv[4]);
    return 1;
  }
  TRuta ruta;
  TDadesCamiCurt d;
  d.inicio = TPuntoCoord(std::atof(argv[2]), std::atof(argv[3]));
  d.destino = r[0].punto;
  d.ruta = &ruta;
  d.limite_instrucciones = 0;
  if (!mapa.Calcula_Ruta(d, &mapa)) {
    std::fprintf(stderr, "kt_ruta_nmea: %s\n", d.error.c_str());
    return 1;
  }
  // The legs' points in order, and where each route point lies along them.
  std::vector<Punto> linea;
  std::vector<double> en_punto;
  double largo = 0;
  for (int i = 0; i < ruta.Numero_Balizas(); i++) {
    en_punto.push_back(largo);
    const TPolilineaCoords* t = ruta.Polilinea_Tramo(i);
    if (!t) continue;
    for (int k = 0; k < t->Numero_Puntos(); k++) {
      const Punto p{t->puntos[k].x, t->puntos[k].y};
      if (!linea.empty()) largo += Metros(linea.back(), p);
      if (linea.empty() || Metros(linea.back(), p) > 0.01) linea.push_back(p);
    }
  }
  for (int i = 0; i < ruta.Numero_Balizas(); i++) {
    const TBaliza& b = ruta.Punto(i);
    std::printf("P %d %d %.7f %.7f %.1f %s\n", i, static_cast<int>(b.simbolo), b.pos.x, b.pos.y, en_punto[i],
                b.nom.c_str());
  }
  std::printf("D %.7f %.7f\n", d.destino.x, d.destino.y);
  const double hasta = std::atof(argv[6]);
  FILE* ida = std::fopen(argv[7], "w");
  FILE* fuera = std::fopen(argv[8], "w");
  if (!ida || !fuera || linea.size() < 2) return 1;
  int t = 0;
  double recorrido = 0, siguiente = 0, rumbo = 0;
  Punto ultimo = linea[0];
  for (size_t k = 0; k + 1 < linea.size() && recorrido <= hasta; k++) {
    const double tramo = Metros(linea[k], linea[k + 1]);
    rumbo = Rumbo(linea[k], linea[k + 1]);
    for (; siguiente <= recorrido + tramo && siguiente <= hasta; siguiente += kPaso) {
      const double f = tramo > 0 ? (siguiente - recorrido) / tramo : 0;
      ultimo = {linea[k].x + f * (linea[k + 1].x - linea[k].x), linea[k].y + f * (linea[k + 1].y - linea[k].y)};
      Fijo(ida, t++, ultimo, rumbo, kPaso * 3600 / 1852);
    }
    recorrido += tramo;
  }
  // Off the road to the right, then standing there.
  const double giro = std::fmod(rumbo + 90, 360), r2 = M_PI / 180.0;
  for (int k = 1; k <= 20; k++) {
    const double m = k * kPaso;
    const Punto p{ultimo.x + m * std::sin(giro * r2) / (kRadio * r2 * std::cos(ultimo.y * r2)),
                  ultimo.y + m * std::cos(giro * r2) / (kRadio * r2)};
    Fijo(fuera, t++, p, giro, k < 20 ? kPaso * 3600 / 1852 : 0.0);
  }
  std::fclose(ida);
  std::fclose(fuera);
  return 0;
}
