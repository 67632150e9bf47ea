// The network section: one or two networks and an optional extension.
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"
#include "maps/vector/RedMapaInternal.hpp"

TRedesMapa::TRedesMapa(TRedMapa* detallada_, TRedMapa* gruesa_)
    : detallada(detallada_), gruesa(gruesa_) {}

// The object owns both networks; either may be null, which delete accepts.
TRedesMapa::~TRedesMapa() {
  delete detallada;
  delete gruesa;
}

namespace {
// Checks the bytes left before reading, so a file cut short gives false and v keeps its value.
bool Lee_Entero(TFicheroThreaded& f, int32_t& v) {
  uint8_t b[4];
  if (f.FileSize64() - f.PosActual64() < 4 || !f.LeeTokenBin(b, 4)) return false;
  v = kt_red::Lee32s(b);
  return true;
}
}  // namespace

bool TRedesMapa::Lee(TFicheroThreaded& f, bool perezoso, int datum, TMonitorProc* monitor) {
  // Networks first, then the file: the order of every cell load.
  TCriticalSectionQOREntra entra_detallada(detallada ? &detallada->Bloqueo() : nullptr);
  TCriticalSectionQOREntra entra_gruesa(gruesa ? &gruesa->Bloqueo() : nullptr);
  // Cells still decoded ahead need the file's lock: they end first.
  if (detallada) detallada->Para_Anticipo();
  if (gruesa) gruesa->Para_Anticipo();
  TCriticalSectionQOREntra entra(f.Bloqueo());
  // The count stays 0 until the very end, so a load that fails at any step leaves no networks
  // counted.
  num_redes = 0;
  if (detallada) detallada->Vacia();
  if (gruesa) gruesa->Vacia();
  int32_t magic = 0, version = 0, num = 0;
  if (!Lee_Entero(f, magic) || static_cast<uint32_t>(magic) != kMagicRedes) return false;
  if (!Lee_Entero(f, version) || version > 2) return false;
  if (!Lee_Entero(f, num) || num < 1 || num > 2 || !detallada || (num == 2 && !gruesa))
    return false;
  // A lone network is not read lazily: perezoso reaches it only when a second network follows.
  if (!detallada->Lee(f, perezoso && num > 1, datum, monitor)) return false;
  if (num == 2) {
    if (!gruesa->Lee(f, perezoso, datum, monitor)) {
      detallada->Vacia();
      return false;
    }
    gruesa->tolerancia2 = 1e-05;
  }
  if (version >= 2) {
    int32_t extension = 0;
    // The length is held against the bytes left, so the skip cannot pass the end of the file; a
    // bad length also drops the networks just read.
    if (!Lee_Entero(f, extension) || extension < 0 ||
        extension > f.FileSize64() - f.PosActual64()) {
      detallada->Vacia();
      if (gruesa) gruesa->Vacia();
      return false;
    }
    f.Posicionate64(f.PosActual64() + extension);
  }
  num_redes = num;
  return true;
}

// Counts the cells of both networks at 88 each: 10 and 5 cells give 1320.
int TRedesMapa::Memoria() const {
  int celdas = 0;
  if (detallada) celdas += detallada->Num_Celdas();
  if (gruesa) celdas += gruesa->Num_Celdas();
  return 88 * celdas;
}
