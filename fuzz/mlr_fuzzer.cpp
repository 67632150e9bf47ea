// The MLR packet mode. The input is the byte stream of a receiver in
// packet mode: packets are read from it as from the port (the start wait
// with its realignment, then data packets up to the end packet), as a
// track transfer and as a waypoint transfer; every record goes through its
// decoder, and so do the input's first bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/mlr/PaqueteMLR.hpp"

namespace {

// The input as a port: at the end of the bytes the user cancels, as a
// silent receiver would be ended.
class FuenteMemoria : public TFuenteBytesMLR {
 public:
  FuenteMemoria(const std::string& d, std::atomic<bool>* cancela) : d_(d), cancela_(cancela) {}
  std::string Recibe(int n) override {
    const size_t k = std::min(size_t(n < 0 ? 0 : n), d_.size() - pos_);
    const std::string r = d_.substr(pos_, k);
    pos_ += k;
    if (pos_ >= d_.size()) *cancela_ = true;
    return r;
  }

 private:
  const std::string& d_;
  std::atomic<bool>* cancela_;
  size_t pos_ = 0;
};

void Decodifica(const std::string& registro) {
  TPuntVol p;
  Lee_Punto_Track_MLR(registro, p, false);
  Lee_Punto_Track_MLR(registro, p, true);
  TBaliza b;
  Lee_Baliza_MLR(registro, b);
}

void Transferencia(const std::string& datos, char tipo) {
  std::atomic<bool> cancela{false};
  FuenteMemoria fuente(datos, &cancela);
  kt_fuzz::SinError([&] {
    try {
      TPaqueteMLR p;
      p.Espera_Inicio(fuente, &cancela, tipo);
      for (int i = 0; i < 10000; ++i) {
        p.Lee(fuente, &cancela, false);
        if (p.Tipo_Msg == MLR_FIN) break;
        for (int j = 0; j < p.Datos.Numero(); ++j) Decodifica(p.Datos[j].Bytes);
        (void)p.Descripcion();
      }
    } catch (const TErrorPr&) {
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string datos = kt_fuzz::Texto(data, std::min<size_t>(size, 1 << 16));
  Decodifica(datos.substr(0, kBytesBalizaMLR));
  Transferencia(datos, 'T');
  Transferencia(datos, 'W');
  return 0;
}
