// The targets of the shared replay program: each target's entry points,
// renamed after it when its source is compiled into that program.
#pragma once

#include <cstddef>
#include <cstdint>

struct ObjetivoFuzz {
  const char* nombre;
  int (*prueba)(const uint8_t* data, size_t size);
  int (*inicio)(int* argc, char*** argv);  // null when the target has none
};

extern const ObjetivoFuzz kObjetivosFuzz[];
extern const size_t kNumObjetivosFuzz;
