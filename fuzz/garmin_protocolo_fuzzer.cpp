// The packets the Garmin driver reads at fixed offsets: product data,
// protocol array, record counts, unit id and laps. The input is the serial
// byte stream of a receiver (or of a host); every packet received from it
// goes through every reader.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.hpp"
#include "base/Temps.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/garmin/EnlaceGarmin.hpp"
#include "gps/garmin/ProtCapsGarmin.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"

namespace {

class FuenteMemoria : public TFuenteBytesGarmin {
public:
  FuenteMemoria(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  int Lee(int, DString& destino, int n) override {
    const size_t k = std::min(size_t(n < 0 ? 0 : n), n_ - pos_);
    char* p = destino.pchar(int(k) + 20);
    std::memcpy(p, d_ + pos_, k);
    p[k] = 0;
    pos_ += k;
    return int(k);
  }
  bool Fin() const { return pos_ >= n_; }

private:
  const uint8_t* d_;
  size_t n_;
  size_t pos_ = 0;
};

template <class F>
void Intenta(F&& f) {
  kt_fuzz::SinError([&] {
    try {
      f();
    } catch (const TErrorPr&) {
    }
  });
}

void Lee_Paquete(const TPaqueteRx& p) {
  Intenta([&] {
    TProtCaps caps;
    caps.Inicializa();
    TPaqueteRx array = p;
    array.Pid = 253;
    DString texto;
    Lee_Protocol_Array(caps, array, texto);
  });
  Intenta([&] {
    int id = 0;
    DString identidad, extra;
    Lee_Datos_Producto(p, id, identidad, extra);
  });
  Intenta([&] { Lee_Cuenta_Registros(p); });
  Intenta([&] { Lee_Numero_Serie(p); });
  Intenta([&] {
    TTempsUTC inicio;
    int calorias = 0;
    Lee_Vuelta(p, inicio, calorias);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lee_Paquete(TPaqueteRx(253, data, int(std::min<size_t>(size, 255))));
  FuenteMemoria fuente(data, size);
  for (int i = 0; i < 1000 && !fuente.Fin(); ++i) {
    Intenta([&] {
      TPaqueteRx p;
      TErrorPr error;
      if (Recibe_Paquete_De(fuente, p, error, 1, 8) || p.Pid == Pid_Nak_Byte) Lee_Paquete(p);
    });
  }
  return 0;
}
