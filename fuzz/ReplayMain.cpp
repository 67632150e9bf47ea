// Replays a fuzz target over files and folders of inputs, without libFuzzer:
// the gcc build with the sanitizers runs every target over its corpus as a
// regression test. Usage: <target> <file-or-folder>...
// The shared replay program holds many targets and takes the name of the
// one to run first: kt_fuzz_replay_all <name> <file-or-folder>...
// A crash or a sanitizer report ends the process with an error, as under
// libFuzzer; an input that merely fails to parse is fine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef KARTOVEL_FUZZ_TABLA
#include <cstring>

#include "ObjetivosFuzz.hpp"
#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
#endif

namespace {

using Prueba = int (*)(const uint8_t*, size_t);
using Inicio = int (*)(int*, char***);

bool Replay(const std::filesystem::path& path, Prueba prueba) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot open %s\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the input's size, so ASan sees reads past its end.
  std::vector<uint8_t> exact(bytes);
  prueba(exact.empty() ? nullptr : exact.data(), exact.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KARTOVEL_FUZZ_TABLA
  const ObjetivoFuzz* objetivo = nullptr;
  for (size_t i = 0; argc > 1 && i < kNumObjetivosFuzz; ++i)
    if (std::strcmp(kObjetivosFuzz[i].nombre, argv[1]) == 0) objetivo = &kObjetivosFuzz[i];
  if (!objetivo) {
    std::fprintf(stderr, "replay: no target %s\n", argc > 1 ? argv[1] : "(none)");
    return 1;
  }
  // The target sees its inputs as if it were a program of its own.
  argv[1] = argv[0];
  --argc;
  ++argv;
  const Prueba prueba = objetivo->prueba;
  const Inicio inicio = objetivo->inicio;
#else
  const Prueba prueba = LLVMFuzzerTestOneInput;
  const Inicio inicio = LLVMFuzzerInitialize;
#endif
  if (inicio) inicio(&argc, &argv);
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(arg);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  size_t done = 0;
  for (const auto& path : inputs) {
    std::fprintf(stderr, "replay: %s\n", path.c_str());
    if (!Replay(path, prueba)) return 1;
    ++done;
  }
  std::fprintf(stderr, "replay: %zu inputs, no crash\n", done);
  return 0;
}
