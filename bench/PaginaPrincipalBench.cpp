// The main page as a user meets it: the program itself, headless at
// 800 x 480, run by a page script (the back end prints "frame <count> <ms>"
// for each frame the script asks about: the frames shown so far and the
// time of the last one since start).
//
// Pan: a profile opens an OziExplorer map of 2000 x 1500 pixels, a GPX
// track of 100,000 points and 200 waypoints; the pen then drags the map to
// and fro, 40 steps, each repainted whole. The figure is the median time
// from one step's frame to the next (target: under 16 ms); release_ms is the
// repaint when the pen lifts.
//
// Open: the same GPX track given on the command line, opened as the agreement
// is accepted; the figure is the time from the agreement's frame to the last
// frame of the main page with the track drawn, less the same time without a
// file (target: under 0.3 s). Five runs of each, alternating: the figure is
// the difference of the medians, best_ms the difference of the fastest
// runs, and load the machine's load average over the last minute.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramaHeadless.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kAncho = 2000, kAlto = 1500, kPuntos = 100000, kBalizas = 200, kPasos = 40;
constexpr double kNorte = 41.1, kSur = 41.0, kOeste = 2.0, kEste = 2.15;

std::string GradosMinutos(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%4d,%10.6f", static_cast<int>(v), (v - static_cast<int>(v)) * 60);
  return t;
}

// A 24-bit BMP of a smooth colour field.
void Escribe_Bmp(const fs::path& ruta) {
  const int fila = (kAncho * 3 + 3) & ~3;
  const uint32_t datos = static_cast<uint32_t>(fila) * kAlto, total = 54 + datos;
  unsigned char cabecera[54] = {'B', 'M'};
  auto pon32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) cabecera[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  pon32(2, total);
  pon32(10, 54);
  pon32(14, 40);
  pon32(18, kAncho);
  pon32(22, kAlto);
  cabecera[26] = 1;
  cabecera[28] = 24;
  pon32(34, datos);
  std::ofstream out(ruta, std::ios::binary);
  out.write(reinterpret_cast<const char*>(cabecera), sizeof cabecera);
  std::vector<unsigned char> linea(static_cast<size_t>(fila));
  for (int y = 0; y < kAlto; ++y) {
    for (int x = 0; x < kAncho; ++x) {
      linea[3 * x] = static_cast<unsigned char>(128 + 100 * std::sin(x * 0.01));
      linea[3 * x + 1] = static_cast<unsigned char>(128 + 100 * std::sin(y * 0.013));
      linea[3 * x + 2] = static_cast<unsigned char>((x + y) / 16);
    }
    out.write(reinterpret_cast<const char*>(linea.data()), fila);
  }
}

void Escribe_Map(const fs::path& ruta) {
  auto punto = [](int i, int x, int y, double lat, double lon) {
    char t[200];
    std::snprintf(t, sizeof t, "Point%02d,xy,%5d,%5d,in, deg,%s,N,%s,E, grid,   ,           ,           ,N\n", i, x,
                  y, GradosMinutos(lat).c_str(), GradosMinutos(lon).c_str());
    return std::string(t);
  };
  std::ofstream m(ruta);
  m << "OziExplorer Map Data File Version 2.2\nmapa\nmapa.bmp\n1 ,Map Code,\n"
       "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic Variation,,,E\n"
       "Map Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n"
    << punto(1, 0, 0, kNorte, kOeste) << punto(2, kAncho, 0, kNorte, kEste) << punto(3, 0, kAlto, kSur, kOeste)
    << "Projection Setup,,,,,,,,,,\nMM0,Yes\nMMPNUM,4\nMMPXY,1,0,0\nMMPXY,2," << kAncho << ",0\nMMPXY,3," << kAncho
    << "," << kAlto << "\nMMPXY,4,0," << kAlto << "\nIWH,Map Image Width/Height," << kAncho << "," << kAlto << "\n";
}

// A wandering loop over the map, one point a second.
void Escribe_Track(const fs::path& ruta) {
  std::ofstream g(ruta);
  g << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<trk><name>bench</name><trkseg>\n";
  const double cx = (kOeste + kEste) / 2, cy = (kNorte + kSur) / 2;
  char t[200];
  for (int i = 0; i < kPuntos; ++i) {
    const double a = i * 0.0007, b = i * 0.00013;
    std::snprintf(t, sizeof t, "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2020-06-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                  cy + 0.04 * std::sin(1.7 * a + 0.3) + 0.004 * std::cos(7 * b),
                  cx + 0.06 * std::sin(a) + 0.008 * std::sin(11 * b), 500 + 300 * std::sin(3 * a), 1 + i / 86400,
                  i / 3600 % 24, i / 60 % 60, i % 60);
    g << t;
  }
  g << "</trkseg></trk>\n</gpx>\n";
}

void Escribe_Balizas(const fs::path& ruta) {
  std::ofstream g(ruta);
  g << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  char t[200];
  for (int i = 0; i < kBalizas; ++i) {
    std::snprintf(t, sizeof t, "<wpt lat=\"%.6f\" lon=\"%.6f\"><name>WP%03d</name></wpt>\n",
                  kSur + (kNorte - kSur) * ((i * 37) % 200) / 200.0, kOeste + (kEste - kOeste) * ((i * 91) % 200) / 200.0,
                  i);
    g << t;
  }
  g << "</gpx>\n";
}

// The engine's form of a path.
std::string Motor(const fs::path& p) {
  std::string s = p.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

struct Carpeta {
  Carpeta() {
    raiz = fs::temp_directory_path() / ("kt-bench-pagina-" + std::to_string(::getpid()));
    fs::create_directories(raiz / "run");
    fs::permissions(raiz / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(raiz / "home");
    Escribe_Bmp(raiz / "mapa.bmp");
    Escribe_Map(raiz / "mapa.map");
    Escribe_Track(raiz / "track.gpx");
    Escribe_Balizas(raiz / "balizas.gpx");
    // Profile, version 8: map, tracks, reliefs, version, two corners (none),
    // routes, more maps, two reserved texts, waypoint files, reserved, extras, reserved.
    const std::vector<std::string> lineas = {Motor(raiz / "mapa.map"), "1", Motor(raiz / "track.gpx"), "0", "8",
                                             "VOID", "VOID", "VOID", "VOID", "VOID", "VOID", "0", "0", "VOID", "VOID",
                                             "1", Motor(raiz / "balizas.gpx"), "VOID", "0", "VOID"};
    std::ofstream perfil(raiz / "bench.cjt", std::ios::binary);
    for (const std::string& l : lineas) perfil << l << "\r\n";
  }
  ~Carpeta() { fs::remove_all(raiz); }
  fs::path raiz;
};

struct Frame {
  int cuenta;
  long ms;
};

// One run of the program with `guion` as its page script and `fichero` (may
// be empty) on its command line: the frame lines it printed; empty when it
// did not end with 0.
std::vector<Frame> Ejecuta(const Carpeta& c, const std::string& guion, const std::string& fichero) {
  std::ofstream(c.raiz / "script") << guion;
  fs::remove(c.raiz / "registry");
  std::vector<Frame> frames;
  const bool ok = kt_bench::Ejecuta_Headless(c.raiz, "800x480", fichero, [&](const char* linea) {
    Frame f{};
    if (std::sscanf(linea, "frame %d %ld", &f.cuenta, &f.ms) == 2) frames.push_back(f);
  });
  return ok ? frames : std::vector<Frame>{};
}

// The agreement accepted, and time for what it opens.
const char* const kInicio = "quiet\nframe\nkey 0x28\nkey 0x0D\nwait 6000\nquiet\nframe\n";
const char* const kFin = "close\nkey 0x28\nkey 0x0D\n";

void BM_PanPaginaPrincipal(benchmark::State& state) {
  Carpeta c;
  std::string guion = kInicio;
  guion += "press 400 240\nquiet\nframe\n";
  int x = 400, paso = 8;
  for (int i = 0; i < kPasos; ++i) {
    if (x > 460 || x < 340) paso = -paso;
    x += paso;
    guion += "move " + std::to_string(x) + " 240\nquiet\nframe\n";
  }
  guion += "release " + std::to_string(x) + " 240\nquiet\nframe\n";
  guion += kFin;
  for (auto _ : state) {
    const std::vector<Frame> f = Ejecuta(c, guion, (c.raiz / "bench.cjt").string());
    // Agreement, main page, press, the steps, release.
    if (f.size() != static_cast<size_t>(kPasos + 4)) {
      state.SkipWithError("the program did not run its script or did not end with 0");
      return;
    }
    std::vector<double> pasos;
    for (int i = 3; i < 3 + kPasos; ++i) {
      if (f[i].cuenta != f[i - 1].cuenta + 1) {
        state.SkipWithError("a step of the pan drew no frame (the data still loading?)");
        return;
      }
      pasos.push_back(static_cast<double>(f[i].ms - f[i - 1].ms) / 1000.0);
    }
    std::sort(pasos.begin(), pasos.end());
    state.SetIterationTime(pasos[pasos.size() / 2]);
    state.counters["slowest_ms"] = pasos.back() * 1000.0;
    state.counters["release_ms"] = static_cast<double>(f[kPasos + 3].ms - f[kPasos + 2].ms);
  }
}
BENCHMARK(BM_PanPaginaPrincipal)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// [s] from the agreement's frame to the last frame of one run; -1 when the
// program did not get there or did not end with 0.
double Hasta_Pagina(const Carpeta& c, const std::string& fichero) {
  const std::vector<Frame> f = Ejecuta(c, std::string(kInicio) + kFin, fichero);
  if (f.size() != 2) return -1;
  return static_cast<double>(f[1].ms - f[0].ms) / 1000.0;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_AbreGpx100kHastaDibujado(benchmark::State& state) {
  constexpr int kVeces = 5;
  Carpeta c;
  for (auto _ : state) {
    std::vector<double> sin, con;
    for (int vez = 0; vez < kVeces; ++vez) {
      sin.push_back(Hasta_Pagina(c, ""));
      con.push_back(Hasta_Pagina(c, (c.raiz / "track.gpx").string()));
      if (sin.back() < 0 || con.back() < 0) {
        state.SkipWithError("the program did not reach its main page or did not end with 0");
        return;
      }
    }
    state.SetIterationTime(std::max(0.0, Mediana(con) - Mediana(sin)));
    state.counters["main_page_ms"] = Mediana(sin) * 1000.0;
    state.counters["best_ms"] =
        (*std::min_element(con.begin(), con.end()) - *std::min_element(sin.begin(), sin.end())) * 1000.0;
    double carga[1] = {0};
    if (getloadavg(carga, 1) == 1) state.counters["load"] = carga[0];
  }
}
BENCHMARK(BM_AbreGpx100kHastaDibujado)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
