// Throughput of the MD5 digest over track-file sized texts, whole and in
// line-sized pieces (the track signature feeds it line by line).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/MD5.hpp"

namespace {

void BM_MD5(benchmark::State& state) {
  const size_t total = 1 << 20;
  const unsigned trozo = static_cast<unsigned>(state.range(0));
  std::vector<unsigned char> datos(total);
  for (size_t i = 0; i < total; ++i) datos[i] = static_cast<unsigned char>(i * 31 + 7);
  unsigned char digest[16];
  for (auto _ : state) {
    TContextoMD5 c;
    MD5_Inicia(&c);
    for (size_t i = 0; i < total; i += trozo)
      MD5_Anyade(&c, datos.data() + i, static_cast<unsigned>(std::min<size_t>(trozo, total - i)));
    MD5_Final(digest, &c);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}
BENCHMARK(BM_MD5)->Arg(64)->Arg(60)->Arg(1 << 20);

}  // namespace
