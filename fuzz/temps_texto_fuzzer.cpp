// Date and time texts: every TTemps parser and the TDifTemps duration
// reader; whatever is accepted is written back in every text form and
// through seconds since 1970.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DifTemps.hpp"
#include "base/Temps.hpp"

namespace {

// Every numeric field is read from at most two digits, a year from four:
// an accepted text never gives a field beyond them.
void Comprueba_Campos(const TTemps& t) {
  if (t.anyo < 0 || t.anyo > 9999 || t.mes < 0 || t.mes > 99 || t.dia < 0 || t.dia > 99 || t.hora < -99 ||
      t.hora > 99 || t.minuto < 0 || t.minuto > 99 || !(t.segundos >= 0 && t.segundos < 100)) {
    std::fprintf(stderr, "field out of its digits: %d-%d-%d %d:%d:%g\n", t.anyo, t.mes, t.dia, t.hora, t.minuto,
                 static_cast<double>(t.segundos));
    std::abort();
  }
}

void Escribe_Todo(const TTemps& t) {
  Comprueba_Campos(t);
  DString out;
  t.A_str_Hora(out, true, true, true, true);
  t.A_Str_dd_mm_aa(out, '/');
  t.A_str_dd_mm_aaaa(out);
  t.A_Str_dd_mmm_aa(out);
  t.A_Str_dd_mmm_aaaa(out);
  t.A_Str_aaaa_mm_dd(out);
  t.A_str_dd_mm_aa_hora(out);
  t.A_str_dd_mm_aaaa_hora(out);
  t.A_str_dd_mmm_aa__hora(out);
  t.A_str_dd_mmm_aaaa__hora(out);
  t.A_str_aaaa_mm_dd_hora(out);
  TTemps copia(t);
  copia.SetSegs1970(t.Segs1970());
  copia.Normalizate();
  copia.Es_Valido();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  const char* s = texto.c_str();
  using Lector = bool (TTemps::*)(const char*);
  for (Lector lee : {&TTemps::Lee_Hora, &TTemps::Lee_Fecha_mm_aa, &TTemps::Lee_Fecha_mmm_aa,
                     &TTemps::Lee_Fecha_aaaa_mm_dd, &TTemps::Lee_Fecha_mmm_Hora, &TTemps::Lee_Fecha_mm_aa_Hora}) {
    kt_fuzz::SinError([&] {
      TTemps t;
      if ((t.*lee)(s)) Escribe_Todo(t);
    });
  }
  kt_fuzz::SinError([&] {
    TTemps t;
    if (t.Lee_Fecha_aaaa_mm_dd_hora(s)) Escribe_Todo(t);
  });
  kt_fuzz::SinError([&] {
    TDifTemps d;
    if (d.Lee_Hora(s)) {
      DString out;
      d.A_str_Hora(out);
      d.Horas();
      d.Minutos();
      d.Dias();
    }
  });
  return 0;
}
