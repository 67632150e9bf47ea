// kt_lector: our readers as a program of their own, for the benchmarks that
// set them against other programs as whole processes (ProcesoHijo.hpp).
//
//   kt_lector gpx FILE N    opens a GPX track (TVolGPS::Lee_GPX_Trk_Archivo,
//                           the recalculation included)
//   kt_lector igc FILE N    opens an IGC flight record (TVolGPS::Lee_IGC_Fichero)
//   kt_lector wpt FILE N    opens a GPX file as the program opens one
//                           (Lee_KML: its waypoints, routes and tracks); N
//                           counts the waypoints of its waypoint file
//   kt_lector nmea FILE N   reads an NMEA 0183 log: each line read as a
//                           sentence and handed to the parser of its
//                           identifier, into one fix record with a port in
//                           datum 0; N counts the sentences parsed
//   kt_lector ruta MAP X1 Y1 X2 Y2
//                           the program's first route: the language texts
//                           read as at start-up (their compiled copy beside
//                           the map, as the routing benchmark leaves it), the
//                           vector map opened, one whole request from
//                           (X1, Y1) to (X2, Y2) [degrees] as the routing
//                           thread fills it; N is not given
//
// Exit status 0 when the reader answered true and N points (sentences) came
// out (the route was made), 1 when it failed, 2 for another count, 3 for
// bad arguments. The track
// is deleted before the end, as the other program drops what it read. Runs
// from the build folder (the datum table bin/datumsb.dat), with the
// benchmark's settings store (KARTOVEL_REGISTRY).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/MonitorProc.hpp"
#include "data/exchange/LeeKML.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Balizas.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "platform/Paths.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaDefGPS.hpp"

namespace {

int Track(const char* formato, const char* ruta, long n) {
  auto t = std::make_unique<TVolGPS>(nullptr);
  const TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  DString error;
  const bool ok = std::strcmp(formato, "gpx") == 0 ? t->Lee_GPX_Trk_Archivo(nombre, error, nullptr)
                                                   : t->Lee_IGC_Fichero(nombre, error, nullptr, false);
  if (!ok) {
    std::fprintf(stderr, "kt_lector: %s\n", error.c_str());
    return 1;
  }
  return t->Numero_Puntos() == n ? 0 : 2;
}

int Mixto(const char* ruta, long n) {
  VectorP<TElementoGPS> elementos(10, 10, false);
  DString error;
  const bool ok = Lee_KML(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), elementos, error);
  long balizas = 0;
  for (int i = 0; i < elementos.Numero(); ++i) {
    if (auto* b = dynamic_cast<TBalizas*>(&elementos[i]); b && elementos[i].tipo == TIPO_BALIZAS) balizas += b->Numero();
    delete &elementos[i];
  }
  if (!ok) {
    std::fprintf(stderr, "kt_lector: %s\n", error.c_str());
    return 1;
  }
  return balizas == n ? 0 : 2;
}

// Lines of the file, read in blocks: each line with its line end, as a
// port's line reader hands it on.
int Nmea(const char* ruta, long n) {
  FILE* f = std::fopen(ruta, "rb");
  if (!f) return 1;
  TConfigPuerto puerto(config_global);
  TMensajeNMEA m;
  TErrorPr e;
  TDatosGPSActual d;
  long leidas = 0;
  auto lee = [&](const char* sentencia) {
    if (m.Lee_Mensaje_NMEA(sentencia, e))
      if (TLectorNMEA lector = Lector_NMEA(m.Identificador.c_str())) leidas += lector(m, d, puerto);
  };
  std::vector<char> bloque(1 << 16);
  std::string resto;  // a line begun in the block before
  std::string linea;
  size_t hay;
  while ((hay = std::fread(bloque.data(), 1, bloque.size(), f)) > 0) {
    const char* p = bloque.data();
    const char* fin = p + hay;
    while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(fin - p)))) {
      linea.assign(resto).append(p, static_cast<size_t>(nl + 1 - p));
      resto.clear();
      lee(linea.c_str());
      p = nl + 1;
    }
    resto.append(p, static_cast<size_t>(fin - p));
  }
  if (!resto.empty()) lee(resto.c_str());
  std::fclose(f);
  return leidas == n ? 0 : 2;
}

// kt_lector ruta: argv holds MAP X1 Y1 X2 Y2. The program's folder is
// taken to be the map's, where the language texts' compiled copy lies.
int Ruta(char** argv) {
  const std::string mapa = argv[0];
  const size_t barra = mapa.rfind('/');
  const std::string carpeta = barra == std::string::npos ? "." : mapa.substr(0, barra);
  DString error;
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta) + "\\prog").c_str());
  TIdiomaDefGPS idioma(
      kt_platform::FromSystemPath(std::string(KARTOVEL_SOURCE_DIR) + "/resources/idioma.def").c_str());
  if (!idioma.Init2(0, error, -1)) std::fprintf(stderr, "kt_lector: language file: %s\n", error.c_str());
  TMapaVectorialFast m(nullptr);
  if (!m.Lee_Mapa(TStringNomFitx(kt_platform::FromSystemPath(mapa).c_str()), error, nullptr, nullptr, false)) {
    std::fprintf(stderr, "kt_lector: %s\n", error.c_str());
    return 1;
  }
  TRuta ruta;
  TMonitorProc monitor;
  TDadesCamiCurt d;
  d.inicio = TPuntoCoord(std::strtod(argv[1], nullptr), std::strtod(argv[2], nullptr));
  d.destino = TPuntoCoord(std::strtod(argv[3], nullptr), std::strtod(argv[4], nullptr));
  d.umbral_fuera = 40.0;
  d.limite_instrucciones = 20;
  d.monitor = &monitor;
  d.ruta = &ruta;
  if (!m.Calcula_Ruta(d, &m)) {
    std::fprintf(stderr, "kt_lector: %s\n", d.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  kt_bench::Lee_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  if (argc == 7 && std::strcmp(argv[1], "ruta") == 0) return Ruta(argv + 2);
  if (argc != 4) {
    std::fprintf(stderr, "usage: kt_lector gpx|igc|wpt|nmea FILE N | kt_lector ruta MAP X1 Y1 X2 Y2\n");
    return 3;
  }
  const long n = std::strtol(argv[3], nullptr, 10);
  if (std::strcmp(argv[1], "gpx") == 0 || std::strcmp(argv[1], "igc") == 0) return Track(argv[1], argv[2], n);
  if (std::strcmp(argv[1], "wpt") == 0) return Mixto(argv[2], n);
  if (std::strcmp(argv[1], "nmea") == 0) return Nmea(argv[2], n);
  std::fprintf(stderr, "kt_lector: unknown format %s\n", argv[1]);
  return 3;
}
