// Date and time tokens of the file object.
#include "base/DifTemps.hpp"
#include "base/FicheroQOR.hpp"
#include "base/Temps.hpp"

// A text token without the separators that follow it.
DString TFicheroQOR::get_dato_texto_sin_separadores() {
  DString t = get_dato_texto();
  int n = t.strlen();
  while (n > 0 && separadores.strchr(t[n - 1]) >= 0) --n;
  return t.SubString(0, n);
}

TFicheroQOR& TFicheroQOR::operator<<(const TTemps& t) {
  if (modo & FQ_TEXT) {
    DString s;
    t.A_str_dd_mmm_aa__hora(s);
    *this << s.c_str();
  } else if (modo & FQ_BINARY) {
    *this << 0 << t.dia << t.mes << t.anyo << t.hora << t.minuto << t.segundos;
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(const TDifTemps& d) {
  if (modo & (FQ_TEXT | FQ_BINARY)) *this << d.segundos;
  return *this;
}

// Text: the date token and the time token joined by one blank.
TFicheroQOR& TFicheroQOR::operator>>(TTemps& t) {
  if (modo & FQ_TEXT) {
    DString fecha = get_dato_texto_sin_separadores();
    fecha += ' ';
    fecha += get_dato_texto_sin_separadores();
    t.Lee_Fecha_mmm_Hora(fecha.c_str());
  } else if (modo & FQ_BINARY) {
    int vacio = 0;
    *this >> vacio >> t.dia >> t.mes >> t.anyo >> t.hora >> t.minuto >> t.segundos;
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(TDifTemps& d) {
  if (modo & (FQ_TEXT | FQ_BINARY)) *this >> d.segundos;
  return *this;
}
