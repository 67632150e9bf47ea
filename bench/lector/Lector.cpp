// kt_lector: our readers as a program of their own, for the benchmarks that
// set them against other programs as whole processes (ProcesoHijo.hpp).
//
//   kt_lector gpx FILE N    opens a GPX track (TVolGPS::Lee_GPX_Trk_Archivo,
//                           the recalculation included)
//   kt_lector igc FILE N    opens an IGC flight record (TVolGPS::Lee_IGC_Fichero)
//   kt_lector nmea FILE N   reads an NMEA 0183 log: each line read as a
//                           sentence and handed to the parser of its
//                           identifier, into one fix record with a port in
//                           datum 0; N counts the sentences parsed
//
// Exit status 0 when the reader answered true and N points (sentences) came
// out, 1 when it failed, 2 for another count, 3 for bad arguments. The track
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
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Paths.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kt_lector gpx|igc|nmea FILE N\n");
    return 3;
  }
  kt_bench::Lee_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  const long n = std::strtol(argv[3], nullptr, 10);
  if (std::strcmp(argv[1], "gpx") == 0 || std::strcmp(argv[1], "igc") == 0) return Track(argv[1], argv[2], n);
  if (std::strcmp(argv[1], "nmea") == 0) return Nmea(argv[2], n);
  std::fprintf(stderr, "kt_lector: unknown format %s\n", argv[1]);
  return 3;
}
