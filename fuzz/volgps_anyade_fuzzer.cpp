// A recording track appending to a file it finds changed: the input bytes
// stand for the track's IGC file and for its text file; three points are
// appended to each (the IGC file's trailing G lines are looked for and
// checked), two kept in memory, and the file is read back. The last two
// points carry a pressure altitude, which the file's B records may lack
// (their "no altitude" marks are then added to the file). Input: the file's
// bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "data/tracks/VolGPS.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* fichero : {"grabado.IGC", "grabado.TRK"}) {
    const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe(fichero, data, size));
    kt_fuzz::SinError([&] {
      TVolGPS t(nullptr);
      t.nombre = nombre;
      const TTempsUTC inicio(2024, 10, 7, 10, 0, 0);
      t.ultimo_anyadido = inicio;
      for (int i = 0; i < 4; i++) {
        auto* p = new TPuntVol;
        p->coord.x = 2.17 + 0.001 * i;
        p->coord.y = 41.385;
        p->tiempo = inicio + TDifTemps(1.0 * i);
        if (i >= 2) p->altura_baro = 500.0f + i;
        t.Anyade_Punto(p, -1, false);
      }
      DString error;
      if (!t.GravateAppendReduciendo(error, 2)) return;
      TVolGPS r(nullptr);
      r.LeeEx(nombre, error, nullptr, false);
    });
  }
  return 0;
}
