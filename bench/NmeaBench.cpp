// Reading NMEA sentences: about a million sentences built from the receiver
// logs of the fuzz corpus (real captures), each read as a sentence and
// handed to the parser of its identifier, into one fix record with a port
// in datum 0; and, in the same run, gpsd's decoder (gpsdecode of Debian
// gpsd-clients) over the same sentences as a file, its JSON thrown away.
// Counters: sentences/s of each, and our rate over gpsdecode's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsBench.hpp"
#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Paths.hpp"

namespace {

const size_t kSentencias = 1000000;

// The sentences of every log (lines beginning with "$", after the "#"
// header), repeated up to kSentencias, each with its CR LF or LF.
const std::vector<std::string>& Sentencias() {
  static const std::vector<std::string> todas = [] {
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
    r.reserve(kSentencias);
    while (!base.empty() && r.size() < kSentencias) {
      for (const std::string& s : base) {
        if (r.size() == kSentencias) break;
        r.push_back(s);
      }
    }
    return r;
  }();
  return todas;
}

// The build's datum table, with the first datum configured.
void Lee_Datums() {
  kt_bench::Lee_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
}

// Seconds to read every sentence into one record.
double Nuestro_Tiempo(size_t& fijos) {
  TConfigPuerto puerto(config_global);
  TMensajeNMEA m;
  TErrorPr e;
  TDatosGPSActual d;
  fijos = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& s : Sentencias()) {
    if (!m.Lee_Mensaje_NMEA(s.c_str(), e)) continue;
    if (TLectorNMEA lector = Lector_NMEA(m.Identificador.c_str())) fijos += lector(m, d, puerto);
  }
  benchmark::DoNotOptimize(d);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds gpsdecode takes over the same sentences; negative when it could
// not run.
double Tiempo_Gpsdecode() {
  const std::filesystem::path fichero = std::filesystem::temp_directory_path() / "kartovel-bench-nmea.log";
  {
    std::ofstream out(fichero, std::ios::binary | std::ios::trunc);
    for (const std::string& s : Sentencias()) out << s;
  }
  const std::string orden = "gpsdecode < '" + fichero.string() + "' > /dev/null 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(orden.c_str());
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::filesystem::remove(fichero);
  return rc == 0 ? t : -1;
}

void BM_SentenciasNMEA(benchmark::State& state) {
  kt_bench::TempStore store;
  Lee_Datums();
  const double n = static_cast<double>(Sentencias().size());
  size_t fijos = 0;
  double nuestro = 0;
  for (auto _ : state) {
    nuestro = Nuestro_Tiempo(fijos);
    state.SetIterationTime(nuestro);
  }
  state.counters["sentences"] = n;
  state.counters["parsed"] = static_cast<double>(fijos);
  state.counters["ours/s"] = n / nuestro;
  const double suyo = Tiempo_Gpsdecode();
  if (suyo <= 0) {
    state.SkipWithError("gpsdecode (Debian gpsd-clients) did not run");
    return;
  }
  state.counters["gpsdecode/s"] = n / suyo;
  state.counters["ratio"] = suyo / nuestro;
  std::printf("NMEA sentences/s: ours %.0f, gpsdecode %.0f, ratio %.1f\n", n / nuestro, n / suyo, suyo / nuestro);
}

}  // namespace

BENCHMARK(BM_SentenciasNMEA)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
