#include "maps/vector/FicheroThreaded.hpp"

// The lock is a member declared after the file part, so it is destroyed
// first; the file closes in the base destructor.
TFicheroThreaded::~TFicheroThreaded() = default;

bool TFicheroThreaded::Lee_En(int64_t pos, void* datos, int n) {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (pos < 0 || n < 0 || pos > FileSize64() - n) return false;
  return LeeBytesPos(pos, datos, n);
}
