// How the IGC reader (VolGPSIGC.cpp) takes the lines of a flight record, in
// one place for the reader and for the append (VolGPSAnyadeFichero.cpp),
// which adds to a file it did not write only what the reader gives back:
// the date records, the altitude fields of a B record, the own "no
// altitude" mark, and the walk of a whole text as the reader takes it.
//
// Lines are those of TFicheroQOR::get_linea_CR: a CR or an LF ends a line
// (CR alone too), NUL bytes are dropped; an empty line is skipped once, a
// second one in a row ends the reading.
#pragma once

#include <cstddef>
#include <functional>

#include "base/DString.hpp"
#include "base/Temps.hpp"

class TPuntVol;

namespace lineas_igc {

// A record that dates the B records after it: an H record "?DTE" or the
// own "LXQK     DATE:".
bool Es_Registro_Fecha(const DString& linea);
// The date of such a record ("HFDTEddmmyy", "HFDTEDATE:ddmmyy,nn",
// "LXQK     DATE:ddmmyy"; a year below 50 is 20yy) at 00:00:00 UTC, not
// checked to be a day of the calendar; false without its six digits.
bool Lee_Fecha(const DString& linea, TTempsUTC& fecha);
// The header's date record of day `fecha`: "HFDTEddmmyy" and CR LF.
void Registro_Fecha(const TTemps& fecha, DString& out);

// An altitude of a B record other than 0 and not none: negative ones are
// real (a pressure altitude on a high-pressure day, the Dead Sea).
bool Altura_Dada(float a);
// The altitude fields (TPuntVol::ALTURA_IGC_*) a fix read gives.
unsigned Alturas_Dadas(const TPuntVol& p);

// The own mark after a B record whose 0 in a field is none
// ("LXQK     NOALT:" then P for the pressure altitude, G for the GNSS one).
bool Es_Marca_Sin_Altura(const DString& linea);
// The fields (TPuntVol::ALTURA_IGC_*) such a mark names.
unsigned Campos_Marca(const DString& linea);
// The mark on the fix of the B record it follows: the fields it names
// become none, and the fix's altitude is taken again from what is left, as
// for a fix whose field is 0 throughout the file (the point's altitude the
// B record gave stands where no field is left).
void Aplica_Marca(TPuntVol& p, unsigned campos);

// What the reader makes of an IGC text, as the append needs it.
struct TLecturaTexto {
  bool legible = true;         // false: a B record comes before any date record, and the reader refuses the file
  bool cortada = false;        // the reader stops at two empty lines in a row before a line that is not empty
  size_t fin = 0;              // [bytes] after the last line that is not empty, with its line end
  bool fin_con_salto = false;  // that line has a line end (the text may end without one)
  TTempsUTC fecha;             // the date and time the next B record is read with; not valid: none usable
  unsigned alturas = 0;        // the altitude fields (TPuntVol::ALTURA_IGC_*) some fix read gives
};

// Called for each fix the reader takes, once the marks after it are read:
// where the line after its B record starts, and the fields the fix gives.
using TFijoLeido = std::function<void(size_t siguiente, unsigned dadas)>;

// Walks the n bytes of text as the reader takes them (up to a B record
// that has no date, where the reader refuses the file), to their end.
void Lee_Texto(const char* datos, size_t n, TLecturaTexto& r, const TFijoLeido& fijo = nullptr);

}  // namespace lineas_igc
