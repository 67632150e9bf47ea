// Settings store: one value read and one value written in a store holding
// 300 values (about the size of the engine's full settings object), in a
// temporary folder. A read of the unchanged store is a stat() and a look-up
// in the parsed file kept; a write rewrites it through a temporary file.
#include <benchmark/benchmark.h>

#include <string>

#include "TempStore.hpp"
#include "platform/RegistryStore.hpp"

namespace {

// The store filled with 300 values.
class StoreFolder : public kt_bench::TempStore {
public:
  StoreFolder() {
    for (int i = 0; i < 300; ++i)
      kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\S" + std::to_string(i % 12), "Clave_" + std::to_string(i),
                                 "valor " + std::to_string(i * 37));
  }
};

void BM_RegistryRead(benchmark::State& state) {
  StoreFolder folder;
  std::string v;
  for (auto _ : state) {
    bool ok = kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\S5", "Clave_149", v);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_RegistryRead);

void BM_RegistryWrite(benchmark::State& state) {
  StoreFolder folder;
  int n = 0;
  for (auto _ : state) {
    bool ok = kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\S5", "Clave_149", std::to_string(++n));
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_RegistryWrite);

}  // namespace
