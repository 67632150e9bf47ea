/*
 * Builds the choices offered for a scale field: no value, the field's own scale, the view's scale,
 * then a fixed ladder. Rellena_Niveles_Escala empties the list and, entry by entry, has
 * Texto_Nivel_Escala write into one reused string that is copied into a new entry. The field's and
 * the view's entries are left out when their scale is practically zero, so the positions of the
 * ladder entries vary.
 */
#include "dialogs/options/NivelesEscala.hpp"

#include <cstdarg>
#include <cstdio>

#include "base/DString.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/IDCvar.hpp"
#include "platform/NumerosC.hpp"

namespace {

void Anyade(DString& texto, const char* formato, ...) {
  char buf[64];
  va_list args;
  va_start(args, formato);
  kt_platform::Vsnprintf_C(buf, sizeof buf, formato, args);
  va_end(args);
  texto += buf;
}

void Anyade_Entrada(VectorP<TValCampo>& lista, double valor, const DString& texto) {
  lista.Inserta_En_VectorP(new TValCampo(valor, texto.c_str(), nullptr), -1);
}

// The denominator of a scale given in metres per pixel, truncated.
int Denominador(double metros_pixel) {
  const double s = metros_pixel * 10000.0;
  // 2.5 m/pixel gives 25000. The negated test also catches NaN, so the cast below gets neither NaN
  // nor a value above the int range.
  if (!(s < 2147483647.0)) return 2147483647;
  return static_cast<int>(s);
}

}  // namespace

void Texto_Nivel_Escala(int s, DString& texto, double r, bool invertido, bool corto) {
  const double m = s * 0.0001;
  texto.Vacia();
  Anyade(texto, m > 1.0 ? "%.0f" : "%.2f", m);
  texto += " m/pix   ";
  if (corto) {
    texto += Idioma_GPS[185];
    return;
  }
  Anyade(texto, "1:%d", s);
  if (r <= 1e-5) return;
  const bool mas_detalle = r > m;
  texto += " (";
  texto += Idioma_GPS[mas_detalle != invertido ? 145 : 144];
  texto += ")";
}

void Rellena_Niveles_Escala(const TInterfaceGraficoCVAR& dc, VectorP<TValCampo>& lista, int& indice, double valor,
                            bool invertido) {
  double r = dc.Escala();
  // A transform scale of 0.4 becomes 2.5 m/pixel; a zero scale is not divided by and gets no
  // entry.
  if (r > 1e-6) r = 1.0 / r;
  Vacia_Valores(lista);
  Anyade_Entrada(lista, 0.0, DString(Idioma_GPS[143]));
  indice = 0;
  DString texto;
  if (valor > 1e-8) {
    Texto_Nivel_Escala(Denominador(valor), texto, r, invertido, false);
    Anyade_Entrada(lista, valor, texto);
    indice = 1;
  }
  if (r > 1e-7) {
    Texto_Nivel_Escala(Denominador(r), texto, r, invertido, true);
    Anyade_Entrada(lista, r, texto);
  }
  // Each decade is taken as 5, 2 and 1, which keeps the ladder descending: 5000000, 2000000,
  // 1000000, 500000 and so on.
  for (int u = 1000000; u >= 1000; u /= 10) {
    for (int s : {5 * u, 2 * u, u}) {
      Texto_Nivel_Escala(s, texto, r, invertido, false);
      Anyade_Entrada(lista, s, texto);
    }
  }
}

void Vacia_Valores(VectorP<TValCampo>& lista) { lista.Vacia(lista.Propietario()); }
