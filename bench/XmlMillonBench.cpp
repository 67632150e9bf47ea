// A GPX track of 1,000,000 points in one segment (about 110 MB of text):
// building the item tree in memory and reading the file back. Long lists
// of children show here whether the children vector grows in proportion to
// its size or by a fixed step. The peak resident size of the process is
// reported as a counter [MiB].
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "base/DString.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kPuntos = 1000000;

double Pico_MiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

std::string Ruta() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-1m-" + std::to_string(getpid()) + ".gpx";
}

// The file as a GPX writer lays it out, written directly (not through the
// tree, so that the read is measured alone).
void Escribe_Gpx(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
         "<gpx version=\"1.1\">\r\n  <trk>\r\n    <trkseg>\r\n";
  char linea[160];
  for (int i = 0; i < kPuntos; ++i) {
    std::snprintf(linea, sizeof linea,
                  "      <trkpt lat=\"%.7f\" lon=\"%.7f\">\r\n        <ele>%.1f</ele>\r\n"
                  "        <time>2026-12-14T09:19:37Z</time>\r\n      </trkpt>\r\n",
                  41.0 + i * 1e-7, 2.0 + i * 1e-7, 100.0 + i % 50);
    out << linea;
  }
  out << "    </trkseg>\r\n  </trk>\r\n</gpx>\r\n";
}

void BM_XmlHijosMillon(benchmark::State& state) {
  for (auto _ : state) {
    TItemXML seg("trkseg");
    for (int i = 0; i < kPuntos; ++i) Anyade_Hijo_XML(seg, new TItemXML("trkpt"));
    benchmark::DoNotOptimize(Numero_Items(seg));
  }
  state.counters["peak_MiB"] = Pico_MiB();
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_XmlHijosMillon)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XmlLeeGpxMillon(benchmark::State& state) {
  const std::string ruta = Ruta();
  Escribe_Gpx(ruta);
  TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  for (auto _ : state) {
    TDocumentoXML doc;
    DString error;
    TItemXML raiz("");
    if (!doc.Lee_Documento_XML(nombre, raiz, error, nullptr)) state.SkipWithError(error.c_str());
  }
  std::remove(ruta.c_str());
  state.counters["peak_MiB"] = Pico_MiB();
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_XmlLeeGpxMillon)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
