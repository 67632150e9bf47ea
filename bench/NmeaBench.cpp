// Reading NMEA sentences: 100,000 and 1,000,000 sentences (argument) built
// from the receiver logs of the fuzz corpus (real captures), written to a
// log file, and read
//   - by our reader as a whole process from exec (bench/lector, kt_lector
//     nmea: the file read in blocks, each line read as a sentence and handed
//     to the parser of its identifier, into one fix record with a port in
//     datum 0),
//   - by gpsd's decoder (gpsdecode of Debian gpsd-clients) the same way, the
//     log on its standard input, its JSON thrown away,
// five runs each, alternated, medians (ProcesoHijo.hpp): the counters of
// ProcesoHijo's Contadores, and sentences, parsed, ours/s and gpsdecode/s
// (sentences a second of wall time). inproc/s is our rate over the same
// sentences split beforehand, in this process (no file, no process start).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DatumsBench.hpp"
#include "ProcesoHijo.hpp"
#include "TempStore.hpp"
#include "base/DString.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"

namespace {

constexpr int kVeces = 5;

// The sentences of every log (lines beginning with "$", after the "#"
// header), repeated up to n, each with its LF.
std::vector<std::string> Sentencias(size_t n) {
  std::vector<std::string> base;
  const std::filesystem::path carpeta = std::filesystem::path(KARTOVEL_SOURCE_DIR) / "fuzz/corpus/nmea";
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) {
    if (e.path().extension() != ".log") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l[0] == '$') base.push_back(l + "\n");
    }
  }
  std::vector<std::string> r;
  r.reserve(n);
  while (!base.empty() && r.size() < n) {
    for (const std::string& s : base) {
      if (r.size() == n) break;
      r.push_back(s);
    }
  }
  return r;
}

// Reads every sentence into one record in this process: the seconds taken,
// and the sentences parsed.
double En_Proceso(const std::vector<std::string>& sentencias, long& leidas) {
  TConfigPuerto puerto(config_global);
  TMensajeNMEA m;
  TErrorPr e;
  TDatosGPSActual d;
  leidas = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& s : sentencias) {
    if (!m.Lee_Mensaje_NMEA(s.c_str(), e)) continue;
    if (TLectorNMEA lector = Lector_NMEA(m.Identificador.c_str())) leidas += lector(m, d, puerto);
  }
  benchmark::DoNotOptimize(d);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SentenciasNMEA(benchmark::State& state) {
  kt_bench::TempStore store;
  kt_bench::Lee_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  const std::vector<std::string> sentencias = Sentencias(static_cast<size_t>(state.range(0)));
  const double n = static_cast<double>(sentencias.size());
  const std::string ruta = kt_bench::Ruta_Temporal("nmea.log");
  {
    std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
    for (const std::string& s : sentencias) out << s;
  }
  long leidas = 0;
  double en_proceso = 0;
  kt_bench::Comparacion c;
  for (auto _ : state) {
    en_proceso = En_Proceso(sentencias, leidas);
    c = kt_bench::Alterna(kt_bench::Lector({"nmea", ruta, std::to_string(leidas)}), {"gpsdecode"}, kVeces, ruta);
  }
  std::remove(ruta.c_str());
  kt_bench::Contadores(state, c, "gpsdecode");
  state.counters["sentences"] = n;
  state.counters["parsed"] = static_cast<double>(leidas);
  state.counters["ours/s"] = c.Nuestra().segundos > 0 ? n / c.Nuestra().segundos : 0;
  state.counters["gpsdecode/s"] = c.Suya().segundos > 0 ? n / c.Suya().segundos : 0;
  state.counters["inproc/s"] = en_proceso > 0 ? n / en_proceso : 0;
  kt_bench::Informe(("NMEA read of " + std::to_string(sentencias.size()) + " sentences").c_str(), c, "gpsdecode");
}

}  // namespace

BENCHMARK(BM_SentenciasNMEA)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
