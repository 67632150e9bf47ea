// Digifly flight memory: the first byte chooses what the rest is. Even: one
// flight (10-byte header and bit-packed records) decoded from memory with
// the input's length as its budget. Odd: a memory dump after the "y" echo
// (3-byte start address, then the image) walked flight by flight, each
// flight into a track of its own. Seeds (fuzz/corpus/graviter): flights and
// memories written as the test encoder writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloGraviter.hpp"

namespace {

class SinkNulo : public TEventoGPS {
 public:
  int Envia(unsigned mensaje, uintptr_t w, intptr_t) override {
    if (mensaje == WM_GPS_ESTADO) delete Toma_Texto_Mensaje(w);
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 300000) return 0;
  kt_fuzz::SinError([&] {
    try {
      TProtocoloGraviter g;
      SinkNulo sink;
      std::atomic<bool> cancela{false};
      VectorP<TVolGPS> tracks(4, 4, true);
      if (data[0] % 2 == 0) {
        tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
        int presupuesto = int(size - 1);
        g.Lee_Vuelo(sink, tracks[0], nullptr, &cancela, presupuesto, data + 1);
      } else if (size >= 4) {
        const uint32_t inicio = uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
        const int largo = int(size - 4);
        std::vector<uint8_t> imagen(2 * size_t(largo) + 10);
        std::copy(data + 4, data + size, imagen.begin());
        g.Lee_Memoria(sink, tracks, &cancela, true, inicio, imagen.data(), largo);
      }
    } catch (const TErrorPr&) {
    }
  });
  return 0;
}
