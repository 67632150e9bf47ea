// Throughput of the file object: the line reader over a stream, a system
// handle and memory, and binary tokens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/FicheroQORdatos.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

// A waypoint-like text of 20000 lines (~0.9 MB) in the working directory.
const std::string& TextFile() {
  // The static's initialiser runs on the first call only, so the stream and handle benchmarks read
  // the same file, and it is written before either one's timed loop begins.
  static const std::string path = [] {
    std::string text;
    for (int i = 0; i < 20000; ++i)
      text += "WPT" + std::to_string(i) + " 41.38123 2.17345 123.5 ; comment\r\n";
    const std::string p = "bench-lines.txt";
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void ReadLines(benchmark::State& state, int mode) {
  const TStringNomFitx name(kt_platform::FromSystemPath(TextFile()).c_str());
  int64_t bytes = 0;
  for (auto _ : state) {
    TFicheroQOR f(name, mode);
    DString line;
    int n = 0;
    while (true) {
      f.get_linea(line);
      // An empty line alone is not the end, since a blank line in the text also reads as empty.
      // Only together with eof() does it stop the loop, so a last line that arrives with eof()
      // already true is still counted.
      if (line.IsEmpty() && f.eof()) break;
      ++n;
    }
    benchmark::DoNotOptimize(n);
    // The size is added once per pass, so the total already covers all iterations and must not be
    // multiplied by them, unlike in BM_LinesMemory.
    bytes += f.FileSize64();
  }
  state.SetBytesProcessed(bytes);
}

void BM_LinesStream(benchmark::State& state) { ReadLines(state, 9); }
void BM_LinesHandle(benchmark::State& state) { ReadLines(state, 0x409); }

void BM_LinesMemory(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "WPT 41.38123 2.17345 123.5 ; comment\r\n";
  for (auto _ : state) {
    // A new reader in each pass starts again from the first byte. The text is declared outside the
    // loop, so its buffer outlives every reader built over it.
    TFicheroQORdatos m(9, text.data(), static_cast<int>(text.size()));
    DString line;
    while (true) {
      m.get_linea(line);
      if (line.IsEmpty() && m.eof()) break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_BinaryTokensMemory(benchmark::State& state) {
  for (auto _ : state) {
    TFicheroQORdatos m(0x12, 1 << 20);
    // Each round writes two tokens, an int and a double, so 100000 rounds give the 200000 items
    // per iteration reported below.
    for (int i = 0; i < 100000; ++i) m << i << 1.5;
    benchmark::DoNotOptimize(m.Len());
  }
  state.SetItemsProcessed(state.iterations() * 200000);
}

}  // namespace

BENCHMARK(BM_LinesStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesHandle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryTokensMemory)->Unit(benchmark::kMillisecond);
