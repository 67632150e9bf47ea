// The memory a reader takes for its input, on inputs that are large for
// what they hold:
//   - a GPX file of 1,000,000 empty "trkpt" elements (8 MB, no point),
//     read by the waypoint reader (TBalizas::Lee_GPX), the track reader
//     (TVolGPS::Lee_GPX_Trk_Archivo) and the whole-document reader of
//     profiles (Lee_KML), each in a child process of its own;
//   - a KML file of one LineString of 1,000,000 points, and one of 100,000
//     Point placemarks, read by Lee_KML;
//   - a PNG file of 8000 x 8000 RGB pixels all black (about 186 KB), read
//     by the shell's image loader (TDibIG::Crea_Usando_SHLoadImageFile).
// Counters per reader: input_MiB, reader_MiB (the child's peak resident
// size minus its size before the read: the reader's own memory), bytes_per
// _input_byte (reader_MiB / input_MiB), seconds (wall time of the read) and
// read (1 when the reader answered true).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DatumsBench.hpp"
#include "ProcesoHijo.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "data/exchange/LeeKML.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kPuntosVacios = 1000000;
constexpr int kLadoPng = 8000;

std::string Ruta(const char* nombre) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-" + std::to_string(getpid()) + "-" + nombre;
}

void Escribe_Gpx_Vacio(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\"><trk><trkseg>";
  const std::string bloque = [] {
    std::string b;
    for (int i = 0; i < 1000; ++i) b += "<trkpt/>";
    return b;
  }();
  for (int i = 0; i < kPuntosVacios / 1000; ++i) out << bloque;
  out << "</trkseg></trk></gpx>\n";
}

void Fragmento(std::ofstream& out, const char* tipo, const std::vector<unsigned char>& datos) {
  const unsigned char n[4] = {static_cast<unsigned char>(datos.size() >> 24),
                              static_cast<unsigned char>(datos.size() >> 16),
                              static_cast<unsigned char>(datos.size() >> 8), static_cast<unsigned char>(datos.size())};
  out.write(reinterpret_cast<const char*>(n), 4);
  out.write(tipo, 4);
  out.write(reinterpret_cast<const char*>(datos.data()), static_cast<std::streamsize>(datos.size()));
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(tipo), 4);
  crc = crc32(crc, datos.data(), static_cast<uInt>(datos.size()));
  const unsigned char c[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                              static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
  out.write(reinterpret_cast<const char*>(c), 4);
}

// An 8-bit RGB PNG of kLadoPng x kLadoPng black pixels, deflated row by row.
void Escribe_Png_Negro(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out.write("\x89PNG\r\n\x1a\n", 8);
  const unsigned char l[4] = {0, 0, kLadoPng >> 8, kLadoPng & 0xFF};
  std::vector<unsigned char> ihdr(l, l + 4);
  ihdr.insert(ihdr.end(), l, l + 4);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Fragmento(out, "IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<unsigned char> fila(1 + 3 * kLadoPng, 0), idat, salida(1 << 16);
  for (int y = 0; y <= kLadoPng; ++y) {
    const bool fin = y == kLadoPng;
    z.next_in = fin ? nullptr : fila.data();
    z.avail_in = fin ? 0 : static_cast<uInt>(fila.size());
    do {
      z.next_out = salida.data();
      z.avail_out = static_cast<uInt>(salida.size());
      deflate(&z, fin ? Z_FINISH : Z_NO_FLUSH);
      idat.insert(idat.end(), salida.data(), salida.data() + (salida.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  Fragmento(out, "IDAT", idat);
  Fragmento(out, "IEND", {});
}

struct Resultado {
  double reader_MiB = 0;
  double segundos = 0;
  bool leido = false;
};

// Runs `lee` in a child process and sends back what it measured.
template <class F>
Resultado Mide(F lee) {
  int tubo[2];
  Resultado r;
  if (pipe(tubo) != 0) return r;
  kt_bench::En_Hijo([&] {
    close(tubo[0]);
    Resultado h;
    const double antes = kt_bench::Residente_MiB();
    const auto t0 = std::chrono::steady_clock::now();
    h.leido = lee();
    h.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    h.reader_MiB = static_cast<double>(uso.ru_maxrss) / 1024.0 - antes;
    return write(tubo[1], &h, sizeof h) == sizeof h ? 0 : 1;
  });
  close(tubo[1]);
  if (read(tubo[0], &r, sizeof r) != sizeof r) r = Resultado();
  close(tubo[0]);
  return r;
}

void Contadores(benchmark::State& state, const Resultado& r, double entrada_MiB) {
  state.counters["input_MiB"] = entrada_MiB;
  state.counters["reader_MiB"] = r.reader_MiB;
  state.counters["bytes_per_input_byte"] = r.reader_MiB / entrada_MiB;
  state.counters["seconds"] = r.segundos;
  state.counters["read"] = r.leido ? 1 : 0;
}

TStringNomFitx Nombre(const std::string& ruta) { return TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()); }

// 0 waypoint reader, 1 track reader, 2 whole-document reader.
void BM_GpxTrkptVacios(benchmark::State& state) {
  const std::string ruta = Ruta("vacios.gpx");
  Escribe_Gpx_Vacio(ruta);
  const TStringNomFitx nombre = Nombre(ruta);
  const int lector = static_cast<int>(state.range(0));
  Resultado r;
  for (auto _ : state) {
    r = Mide([&] {
      DString error;
      if (lector == 0) {
        TBalizas b;
        return b.Lee_GPX(nombre, error, nullptr);
      }
      if (lector == 1) {
        TVolGPS t(nullptr);
        return t.Lee_GPX_Trk_Archivo(nombre, error, nullptr);
      }
      VectorP<TElementoGPS> elementos{10, 10, true};
      return Lee_KML(nombre, elementos, error);
    });
  }
  std::ifstream f(ruta, std::ios::binary | std::ios::ate);
  const double entrada = static_cast<double>(f.tellg()) / (1024.0 * 1024.0);
  std::remove(ruta.c_str());
  Contadores(state, r, entrada);
  state.SetLabel(lector == 0 ? "waypoints" : lector == 1 ? "track" : "document");
}
BENCHMARK(BM_GpxTrkptVacios)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A KML file written the way Google Earth and GPSBabel lay it out: one
// LineString of kPuntosLinea tuples (0), or kPlacemarks Point placemarks
// (1), each Point with <altitudeMode> before its <coordinates>.
constexpr int kPuntosLinea = 1000000;
constexpr int kPlacemarks = 100000;

void Escribe_Kml(const std::string& ruta, bool linea) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
         "<name>bench</name>\n";
  char tupla[96];
  if (linea) {
    out << "<Placemark>\n<name>Track</name>\n<LineString>\n<tessellate>1</tessellate>\n<coordinates>\n";
    for (int i = 0; i < kPuntosLinea; ++i) {
      std::snprintf(tupla, sizeof tupla, "%.6f,%.6f,%.1f\n", 2.0 + i * 1e-6, 41.0 + i * 1e-6, 100.0 + (i % 1000));
      out << tupla;
    }
    out << "</coordinates>\n</LineString>\n</Placemark>\n";
  } else {
    for (int i = 0; i < kPlacemarks; ++i) {
      std::snprintf(tupla, sizeof tupla, "%.6f,%.6f,%.1f", 2.0 + i * 1e-5, 41.0 + i * 1e-5, 100.0 + (i % 1000));
      out << "<Placemark>\n<name>P" << i << "</name>\n<Point>\n<altitudeMode>absolute</altitudeMode>\n<coordinates>"
          << tupla << "</coordinates>\n</Point>\n</Placemark>\n";
    }
  }
  out << "</Document>\n</kml>\n";
}

// Lee_KML: 0 one LineString of a million points, 1 a hundred thousand Point
// placemarks. points: the points or waypoints read.
void BM_KmlGrande(benchmark::State& state) {
  const bool linea = state.range(0) == 0;
  kt_bench::Lee_Datums();
  const std::string ruta = Ruta(linea ? "linea.kml" : "puntos.kml");
  Escribe_Kml(ruta, linea);
  const TStringNomFitx nombre = Nombre(ruta);
  Resultado r;
  for (auto _ : state) {
    r = Mide([&] {
      VectorP<TElementoGPS> elementos{10, 10, true};
      DString error;
      if (!Lee_KML(nombre, elementos, error) || elementos.Numero() != 1) return false;
      if (auto* t = dynamic_cast<TVolGPS*>(&elementos[0])) return t->Numero_Puntos() == kPuntosLinea;
      auto* b = dynamic_cast<TBalizas*>(&elementos[0]);
      return b && b->Numero() == kPlacemarks;
    });
  }
  std::ifstream f(ruta, std::ios::binary | std::ios::ate);
  const double entrada = static_cast<double>(f.tellg()) / (1024.0 * 1024.0);
  std::remove(ruta.c_str());
  Contadores(state, r, entrada);
  state.SetLabel(linea ? "one LineString" : "Point placemarks");
}
BENCHMARK(BM_KmlGrande)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PngGrandeCargadorImagenes(benchmark::State& state) {
  const std::string ruta = Ruta("negro.png");
  Escribe_Png_Negro(ruta);
  const TStringNomFitx nombre = Nombre(ruta);
  Resultado r;
  for (auto _ : state) {
    r = Mide([&] {
      TDibIG dib;
      DString error;
      return dib.Crea_Usando_SHLoadImageFile(nombre, error);
    });
  }
  std::ifstream f(ruta, std::ios::binary | std::ios::ate);
  const double entrada = static_cast<double>(f.tellg()) / (1024.0 * 1024.0);
  std::remove(ruta.c_str());
  Contadores(state, r, entrada);
}
BENCHMARK(BM_PngGrandeCargadorImagenes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
