// How the IGC reader (VolGPSIGC.cpp) takes the lines of a flight record, in
// one place for the reader and for the append (VolGPSAnyadeFichero.cpp),
// which adds to a file it did not write only what the reader gives back:
// the walk of the lines (TLineas), the date records, the altitude fields
// of a B record, the own "no altitude" mark, and what a whole text gives,
// the G lines that close it included.
//
// Lines are those of TFicheroQOR::get_linea_CR: a CR or an LF ends a line
// (CR alone too), NUL bytes are dropped; an empty line is skipped once, a
// second one in a row ends the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/DString.hpp"
#include "base/Temps.hpp"

class TFicheroQOR;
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

// The file position after the line just read: the line reader may have
// pushed back the character after a lone line end.
int64_t Posicion(TFicheroQOR& f);

// The walk of a flight record's lines as the reader takes them, one line
// that is not empty at a time: the empty-line rule above, the date the
// next B record is read with, the end at a B record before any date, and
// the fix an own "no altitude" mark belongs to. Asks the file its
// position only at an empty line.
class TLineas {
 public:
  enum ETipo {
    FECHA,          // a date record, read into Fecha() when it holds one
    FIJO,           // a B record after a date: the caller reads it and says so (Fijo)
    MARCA,          // the own "no altitude" mark after a B record taken
    MARCA_PERDIDA,  // that mark after a B record refused: it goes with it
    OTRA,           // any other line (a mark before any B record too)
  };

  explicit TLineas(TFicheroQOR& f) : f_(f) {}
  // The next line that is not empty, and its kind; false where the reading
  // ends: at the end of the text, at a second empty line in a row, or at a
  // B record before any date record (Sin_Fecha).
  bool Siguiente(DString& linea, ETipo& tipo);
  // After a FIJO line: whether the caller took its fix.
  void Fijo(bool tomado) { fijo_ = tomado ? TOMADO : RECHAZADO; }
  // The date and time the next B record is read with; reading one moves it on.
  TTempsUTC& Fecha() { return fecha_; }
  bool Con_Fecha() const { return con_fecha_; }
  // The reading ended at a B record before any date record: the reader
  // refuses the file.
  bool Sin_Fecha() const { return sin_fecha_; }
  // Once the walk has ended: whether a line that is not empty follows,
  // which the reader, stopped at two empty lines, never reads.
  bool Queda_Texto();

 private:
  enum EFijo { NINGUNO, TOMADO, RECHAZADO };
  bool Al_Final();

  TFicheroQOR& f_;
  TTempsUTC fecha_;
  bool con_fecha_ = false;
  bool sin_fecha_ = false;
  bool fin_ = false;
  EFijo fijo_ = NINGUNO;
};

// The own mark after a B record whose 0 in a field is none
// ("LXQK     NOALT:" then P for the pressure altitude, G for the GNSS one).
bool Es_Marca_Sin_Altura(const DString& linea);
// The fields (TPuntVol::ALTURA_IGC_*) such a mark names.
unsigned Campos_Marca(const DString& linea);
// The mark on the fix of the B record it follows: the fields it names
// become none, and the fix's altitude is taken again (Altura_Marcado).
void Aplica_Marca(TPuntVol& p, unsigned campos);
// The altitude of a marked fix from the fields it has left; where it has
// neither, none (-1 m, as a point given none), not the 0 of its B record.
// Taken again too when the column rule (no fix gives a field) takes one.
void Altura_Marcado(TPuntVol& p);

// What the reader makes of an IGC text, as the append needs it.
struct TLecturaTexto {
  bool legible = true;         // false: a B record comes before any date record, and the reader refuses the file
  bool cortada = false;        // the reader stops at two empty lines in a row before a line that is not empty
  size_t fin = 0;              // [bytes] after the last line that is not empty, with its line end
  bool fin_con_salto = false;  // that line has a line end (the text may end without one)
  TTempsUTC fecha;             // the date and time the next B record is read with; not valid: none usable
  unsigned alturas = 0;        // the altitude fields (TPuntVol::ALTURA_IGC_*) some fix read gives
  // The G lines that end the text (a G line first in the text is none), joined as the reader joins its
  // security record; empty when the text does not end with them. `fin` is then the end of the line before
  // them: the body they sign.
  DString registro_g;
};

// Called for each fix the reader takes, once the marks after it are read:
// where the line after its B record starts, and the fields the fix gives.
using TFijoLeido = std::function<void(size_t siguiente, unsigned dadas)>;

// Walks the n bytes of text as the reader takes them (up to a B record
// that has no date, where the reader refuses the file), to their end.
void Lee_Texto(const char* datos, size_t n, TLecturaTexto& r, const TFijoLeido& fijo = nullptr);

}  // namespace lineas_igc
