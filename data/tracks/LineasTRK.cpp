/*
 * Takes the lines of a text track and keeps the state they leave for the next line. Lee_Texto
 * pulls lines through Siguiente and hands each one to Lee_Registro until Parada holds or the text
 * ends. Parada is tested before each read, so nothing after an "F" record or an unknown datum
 * changes the state.
 */
#include "data/tracks/LineasTRK.hpp"

#include <cstdlib>

#include "base/FicheroQORdatos.hpp"
#include "geodesy/ListaDatums.hpp"

namespace lineas_trk {

bool Siguiente(TFicheroQOR& f, DString& linea) {
  for (;;) {
    f.get_linea(linea);
    if (!linea.is_null()) return true;
    // get_linea gives an empty line before the file's end only for "VOID".
    if (f.eof() && f.unget_str.IsEmpty()) return false;
  }
}

DString Valor(const DString& linea, int desde) {
  // A record with no value gives an empty text: "U" alone has length 1, not above 2, and strtol
  // then reads system 0.
  if (linea.strlen() <= desde) return DString();
  DString v(linea.c_str() + desde);
  int k = v.strchr('\n');
  if (k >= 0) v = v.SubString(0, k);
  k = v.strchr('\r');
  if (k >= 0) v = v.SubString(0, k);
  return v;
}

DString Recortado(const DString& linea) {
  DString v = Valor(linea);
  v.Saca_Espacios_AntesDespues();
  return v;
}

bool Lee_Registro(const DString& linea, TEstado& e) {
  switch (linea[0]) {
    case 'G':
      e.nombre_datum = Recortado(linea);
      e.datum = Lista_Datums().Obten_Datum_Str(e.nombre_datum.c_str());
      e.desconocido = e.datum < 0;
      return true;
    case 'U':
      e.sistema = static_cast<EProyeccion>(std::strtol(Recortado(linea).c_str(), nullptr, 10));
      return true;
    case 'F':
      e.final = true;
      return true;
    default:
      return false;
  }
}

void Lee_Texto(const char* datos, size_t n, TEstado& e) {
  e = TEstado();
  // The memory file only reads its block.
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(datos), static_cast<int>(n));
  DString linea;
  while (!Parada(e) && Siguiente(f, linea)) Lee_Registro(linea, e);
}

}  // namespace lineas_trk
