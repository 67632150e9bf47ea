// The file of a fast vector map. Tiles, address blocks and network cells are
// read from the one open file by the drawing code, the address search and
// the routing thread: every seek followed by a read holds the file's lock
// (a scoped TCriticalSectionQOREntra on Bloqueo()), so that no other thread
// moves the position in between.
#pragma once

#include "base/CriticalSectionQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "platform/Export.hpp"

class KT_API TFicheroThreaded : public TFicheroQOR {
 public:
  TFicheroThreaded() = default;
  ~TFicheroThreaded() override;

  // The recursive lock: the owning thread may take it again.
  TCriticalSectionQOR& Bloqueo() const { return bloqueo_; }

  // Seek and read under the lock; false on a short read or a position
  // outside the file.
  bool Lee_En(int64_t pos, void* datos, int n);

 private:
  mutable TCriticalSectionQOR bloqueo_;
};
