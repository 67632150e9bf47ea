// The Garmin serial link and data records. The input is the serial byte
// stream of a receiver: packets are received from it as from a port (the
// same reception steps, fed in pieces of 1 to 16 bytes), and every packet's
// data, as well as the whole input, goes through every record reader.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/garmin/EnlaceGarmin.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace {

// The input as a port that hands out at most `trozo` bytes per read.
class FuenteMemoria : public TFuenteBytesGarmin {
public:
  FuenteMemoria(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  int Lee(int, DString& destino, int n) override {
    const size_t trozo = pos_ < n_ ? size_t(d_[pos_] % 16) + 1 : 1;
    const size_t k = std::min({size_t(n < 0 ? 0 : n), n_ - pos_, trozo});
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

void Lee_Registros(const uint8_t* d, int n) {
  for (int32_t tipo : {100, 103, 104, 107, 108, 109, 110, 150, 151, 152, 154, 155}) {
    Intenta([&] {
      TBaliza b;
      Garmin_a_Baliza(TEstructuraGarmin(tipo, d, n), b);
    });
  }
  for (int32_t tipo : {300, 301, 302, 303, 304}) {
    Intenta([&] {
      TPuntVol p;
      Garmin_a_Punto_Track(TEstructuraGarmin(tipo, d, n), p);
    });
  }
  for (int32_t tipo : {310, 311, 312}) {
    Intenta([&] {
      TVolGPS t(nullptr);
      Garmin_a_Cabecera_Track(TEstructuraGarmin(tipo, d, n), t);
    });
  }
  for (int32_t tipo : {201, 202}) {
    Intenta([&] {
      DString nombre;
      int32_t numero = 0;
      Garmin_a_Cabecera_Ruta(TEstructuraGarmin(tipo, d, n), nombre, numero);
    });
  }
  Intenta([&] {
    TTempsUTC t;
    D600_a_Fecha(TEstructuraGarmin(600, d, n), t);
  });
  Intenta([&] {
    TPuntoCoord p;
    D700_a_Coord(TEstructuraGarmin(700, d, n), p);
  });
  for (int32_t tipo : {800, kTipoSatelitesGarmin}) {
    Intenta([&] {
      TDatosGPSActual datos;
      Garmin_a_Datos_Actual(TEstructuraGarmin(tipo, d, n), datos);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lee_Registros(data, int(std::min<size_t>(size, 4096)));
  FuenteMemoria fuente(data, size);
  for (int i = 0; i < 1000 && !fuente.Fin(); ++i) {
    Intenta([&] {
      TPaqueteRx p;
      TErrorPr error;
      if (Recibe_Paquete_De(fuente, p, error, 1, 8)) Lee_Registros(p.data, p.length);
    });
  }
  return 0;
}
