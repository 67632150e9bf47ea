// The engine's settings object over a store holding every setting (about
// 290 values, in a temporary folder): building it as a start does, with the
// parsed store already held or just replaced by another process; building
// it over an empty store (a first start writes every default); and the
// reads a worker makes.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TempStore.hpp"
#include "services/Config.hpp"

namespace {

class StoreFolder : public kt_bench::TempStore {
public:
  // Another process's write: a new file renamed over the store.
  void Replace() const {
    std::filesystem::copy_file(Path(), Path() + ".new", std::filesystem::copy_options::overwrite_existing);
    std::rename((Path() + ".new").c_str(), Path().c_str());
  }
  void Empty() const { std::remove(Path().c_str()); }
};

void BM_ConfigFullStoreHeld(benchmark::State& state) {
  StoreFolder folder;
  { TConfig first; }
  for (auto _ : state) {
    TConfig cfg;
    benchmark::DoNotOptimize(cfg.Num_Max_Mapas.GetValor());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path()));
}
BENCHMARK(BM_ConfigFullStoreHeld)->Unit(benchmark::kMillisecond);

void BM_ConfigFullStoreReplaced(benchmark::State& state) {
  StoreFolder folder;
  { TConfig first; }
  for (auto _ : state) {
    state.PauseTiming();
    folder.Replace();
    state.ResumeTiming();
    TConfig cfg;
    benchmark::DoNotOptimize(cfg.Num_Max_Mapas.GetValor());
  }
}
BENCHMARK(BM_ConfigFullStoreReplaced)->Unit(benchmark::kMillisecond);

void BM_ConfigEmptyStore(benchmark::State& state) {
  StoreFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    folder.Empty();
    state.ResumeTiming();
    TConfig cfg;
    benchmark::DoNotOptimize(cfg.Num_Max_Mapas.GetValor());
  }
}
BENCHMARK(BM_ConfigEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ConfigReadText(benchmark::State& state) {
  StoreFolder folder;
  TConfig cfg;
  for (auto _ : state) benchmark::DoNotOptimize(cfg.Campos_Status_MovingMap.Copia());
}
BENCHMARK(BM_ConfigReadText);

void BM_ConfigReadNumber(benchmark::State& state) {
  StoreFolder folder;
  TConfig cfg;
  for (auto _ : state) benchmark::DoNotOptimize(cfg.Comm_NNEA_Timeout.GetValor());
}
BENCHMARK(BM_ConfigReadNumber);

}  // namespace
