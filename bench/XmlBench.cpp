// Writing and reading a GPX track of 20,000 points through the XML item tree
// (about 2 MB of text): the reader goes character by character through the
// file object.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/DString.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

// Two benchmarks share one synthetic tree and one temporary path. The write benchmark builds the
// tree once and saves it over the same file in each iteration; the read benchmark first saves its
// own copy outside the timed loop, so either can run without the other. Both remove the file when
// their loop ends.
constexpr int kPuntos = 20000;

std::unique_ptr<TItemXML> Track() {
  auto gpx = std::make_unique<TItemXML>("gpx");
  Anyade_Atributo_XML(*gpx, "version", "1.1", true);
  auto* seg = new TItemXML("trkseg");
  seg->atributo = false;
  char texto[32];
  for (int i = 0; i < kPuntos; ++i) {
    auto* p = new TItemXML("trkpt");
    // Seven decimals keep the 1e-5 degree step exact in the text: the last point, i = 19999, gives
    // 41.1999900.
    std::snprintf(texto, sizeof texto, "%.7f", 41.0 + i * 1e-5);
    Anyade_Atributo_XML(*p, "lat", texto, true);
    std::snprintf(texto, sizeof texto, "%.7f", 2.0 + i * 1e-5);
    Anyade_Atributo_XML(*p, "lon", texto, true);
    std::snprintf(texto, sizeof texto, "%.1f", 100.0 + i % 50);
    Anyade_Atributo_XML(*p, "ele", texto, false);
    Anyade_Atributo_XML(*p, "time", "2026-12-14T09:19:37Z", false);
    Anyade_Hijo_XML(*seg, p);
  }
  auto* trk = new TItemXML("trk");
  Anyade_Hijo_XML(*trk, seg);
  Anyade_Hijo_XML(*gpx, trk);
  return gpx;
}

// An unset or empty TMPDIR falls back to /tmp. The process id keeps simultaneous runs from sharing
// a file.
std::string Ruta() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-" + std::to_string(getpid()) + ".gpx";
}

void BM_XmlEscribeGpx(benchmark::State& state) {
  auto gpx = Track();
  const std::string ruta = Ruta();
  TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  for (auto _ : state) {
    TDocumentoXML doc;
    DString error;
    if (!doc.Guarda_Cabecera_XML(nombre, *gpx, error)) state.SkipWithError(error.c_str());
  }
  std::remove(ruta.c_str());
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_XmlEscribeGpx)->Unit(benchmark::kMillisecond);

void BM_XmlLeeGpx(benchmark::State& state) {
  const std::string ruta = Ruta();
  TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  {
    // The tree lives only in this block, so it is gone before the timed reads begin.
    auto gpx = Track();
    TDocumentoXML doc;
    DString error;
    doc.Guarda_Cabecera_XML(nombre, *gpx, error);
  }
  for (auto _ : state) {
    // Document and root are new in each iteration, so their construction and destruction count in
    // the time.
    TDocumentoXML doc;
    DString error;
    TItemXML raiz("");
    if (!doc.Lee_Documento_XML(nombre, raiz, error, nullptr)) state.SkipWithError(error.c_str());
  }
  std::remove(ruta.c_str());
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_XmlLeeGpx)->Unit(benchmark::kMillisecond);

}  // namespace
