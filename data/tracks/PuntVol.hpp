// One recorded point of a track, with the per-point text encodings of the
// track files: the "T" line of the own text format and its "t " segment
// line, the point line of OziExplorer track files (.plt), and the IGC fix
// record ("B"), its extension layout ("I") and the own per-point IGC lines
// ("LXQK     TRC", "LXQK     TRX").
//
// A point is a fixed-size record so that a track can keep its points packed
// in one block (VectorQ); linked files and segment attributes live behind
// two owned pointers that are null on almost every point. Where the
// painter last drew a point is kept by its track beside the points
// (TVolGPS::Posicion_Pantalla): a frame writes no point record.
//
// Values meaning "none": longitude 200.0; altitudes below -999 [m]; wind
// speed and direction below 0; vertical speed not above -100 [m/s];
// temperature -1.0 or below; satellites below 0; course outside
// (-0.5, 360.1) [degrees].
//
// A point has no lock: its track's mutex guards it.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "data/elements/EnumCampo.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TCampos;
class TContenedor;
class TElementoGPS;
class TFitxCont;
class TValCampo;

// Attributes of a track segment, held by the segment's first point.
class KT_API TDatosTramoTrack {
public:
  TDatosTramoTrack() = default;
  TDatosTramoTrack(const TDatosTramoTrack&) = delete;
  TDatosTramoTrack& operator=(const TDatosTramoTrack&) = delete;
  virtual ~TDatosTramoTrack();

  // Colour -1, no name, width below 1, value not above 0, style below 0 and
  // no linked files: writers skip such a record.
  bool Vacio() const;
  // Copies colour, name, width, style and value (not the linked files).
  void Copia_Atributos(const TDatosTramoTrack& source);

  uint32_t color = 0xFFFFFFFFu;  // TColorIG word; all bits set = the track's colour
  DString nombre;                // may hold several lines
  int16_t ancho = -1;            // line width; below 1 = none
  float valor = -1.0f;           // counts only above 0
  int16_t estilo = -1;           // pen style; below 0 = none
  uint32_t reservado = 0;
  TContenedor* ficheros = nullptr;  // owned; files linked to the segment
};

// One entry of a track's extension layout: where a field's value sits in
// an IGC B record (bytes 1-based, inclusive).
struct TCampoPuntVol {
  TEnumCampo campo = -1;
  int primero = -1;  // first byte
  int ultimo = -1;   // last byte
};

typedef Vector<TCampoPuntVol> TLayoutIGC;

// Fix-flag bits.
enum : uint32_t {
  FIX_POSICION = 1,  // the position is valid
  FIX_ALTURA = 2,    // the altitude is valid
  FIX_CALIDAD_2 = 4,
  FIX_CALIDAD_3 = 8,
  FIX_CALIDAD_4 = 16
};

// Altitude written in files for "none" [m].
const float kAlturaNula = -9999.0f;

class KT_API TPuntVol {
public:
  TPuntVol();
  TPuntVol(const TPuntVol& other);
  TPuntVol& operator=(const TPuntVol& other);
  virtual ~TPuntVol();

  // Point, GPS and barometric altitude all set to a [m].
  void Set_Altitudes(float a);
  // The altitude shown and computed with [m] (point altitude, else GPS or
  // barometric; with both, the setting "Altitude_Mode_Baro_GPS" chooses).
  float Altitud_Preferida() const;
  // Datum indexes; -1 = the configured datum.
  void Convierte_Datum(int from, int to);
  bool Verifica_NoAberrante() const { return coord.Verifica_NoAberrante(); }
  // Linked files or segment data present.
  bool Tiene_Extras() const { return ficheros || tramo; }

  // Point data fields. Both answer true for every id; ids the point does not
  // hold leave the value (or the point) unchanged.
  bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& v, bool flag) const;
  bool Modifica_Campo(TEnumCampo campo, const TValCampo& v);

  // Links a file, with `propietario` as the owner of a container created
  // here: to the point (segmento false) or to its segment data (nothing
  // without segment data). Answers the add's result.
  bool Anyade_Fichero(const TFitxCont& fichero, TElementoGPS* propietario, bool segmento);

  // --- own text track format ---
  // Appends the "T" line, then (CR LF separated, no final line end) the
  // segment line "t ..." with the segment's "A " lines and the point's
  // "a " lines, when there are any.
  void Graba_Linea_TRK(DString& out, EProyeccion sistema) const;
  // Reads a "T" line; false (point unchanged) for fewer than 6 words or an
  // unreadable position (one off the globe included).
  bool Lee_Linea_TRK(const DString& linea, EProyeccion sistema);
  // Reads a "t " line into the segment data (created when missing). True.
  bool Lee_Linea_Tramo(const DString& linea);

  // --- OziExplorer track (.plt) point line ---
  // "lat,lon,break,altitude,day number,...": degrees in `datum` (index of
  // the datum table), altitude in feet when `pies`. File version 10 carries
  // no altitude. An altitude of -777 means none. False (point unchanged)
  // for fewer than 2 fields, a position off the globe or a failed datum
  // shift.
  bool Lee_Linea_PLT(const DString& linea, bool pies, int datum, int version);

  // --- IGC flight record ---
  // The B record's altitude fields: pressure, GNSS.
  enum : unsigned { ALTURA_IGC_BARO = 1, ALTURA_IGC_GPS = 2 };
  // The altitude fields (ALTURA_IGC_*) the point's B record fills with a
  // value other than 0 (which a reader of IGC files takes for none when a
  // whole field holds it).
  unsigned Alturas_Dadas_IGC() const;
  // Replaces out by the point's IGC text: an own L date record when the day
  // changes or 12 h have passed since `anterior` (the time of the record
  // written before; updated), the B record with the layout's extensions,
  // then the point's own L lines; every line ends with CR LF. A point
  // without a valid time gives nothing (out empty, `anterior` unchanged,
  // true): no time is made up for it. `dadas`: the altitude fields some B
  // record of the file fills (Alturas_Dadas_IGC of every point); where this
  // point has none for such a field, an own L record after its B record
  // says so (FicherosTrackInternal.hpp). On an unexpected failure: false
  // and error (when given) names the step.
  bool Guarda_IGC(DString& out, const TLayoutIGC& layout, TTempsUTC& anterior,
                  DString* error = nullptr, unsigned dadas = 0) const;
  // Reads a B record: `anterior` gives the date and takes the time read
  // (the day after, past midnight). False, point unchanged, for a record
  // under 35 characters, a time that is not six digits, bad coordinate
  // letters or digits, a position off
  // the globe (latitude 91 fits the digits) or a failed datum shift.
  bool Lee_Registro_B_IGC(const DString& linea, TTempsUTC& anterior, const TLayoutIGC& layout);
  // Reads the text after "LXQK     TRX". True.
  bool Lee_Linea_TRX(const DString& texto);
  // The value of one extension in the unit the point keeps the field in
  // (the internal unit; angles in degrees; distances in metres as written);
  // 0 when the field is unknown, the byte range does not lie inside the
  // line or its bytes are not a number.
  static double Lee_Extension_IGC(const TCampoPuntVol& entrada, const DString& linea);
  // Writes v (in the unit Lee_Extension_IGC gives) in the IGC unit into
  // bytes primero..ultimo of the line (padded with '0' when shorter), held
  // to what the width can show, and cuts the line after them.
  static void Graba_Extension_IGC(const TCampoPuntVol& entrada, double v, DString& linea);
  // Reads a "LXQK FIELD:" line and appends its field to the list.
  static bool Anyade_Campo_IGC(const DString& linea, TCampos& campos);

  // A position the readers accept: finite, latitude within +-90 and
  // longitude within +-180 [degrees].
  static bool Posicion_Leible(double lon, double lat);

  // 'A' or 'V' as the B record writes it, for altitude `altura` [m].
  char Validez_IGC(float altura) const;

  // The members lie in an order that leaves no holes between them: a
  // million points of a long track are a million of these records.
  TPuntoCoord coord;             // altura: the point altitude [m]
  TTempsUTC tiempo;              // UTC; null = none
  uint8_t continua = 1;          // 0: this point starts a new piece
  char validez = 0;              // IGC validity letter read, 0 = none
  int8_t satelites = -1;         // field 13; negative = none
  float altura_gps = -9000.0f;   // [m]; below -999 = none
  float altura_baro = -9000.0f;  // pressure altitude [m]; below -999 = none
  uint32_t flags_fix = 0xFF;     // FIX_* bits
  TContenedor* ficheros = nullptr;  // owned; files linked to the point
  float velocidad = 0;           // field 3, ground speed [m/s]
  float velocidad_aire = 0;      // field 4 [m/s]
  float velocidad_viento = 0;    // field 8 [m/s]; negative = none
  int32_t direccion_viento = 0;  // field 9 [degrees]; negative = none
  float vario = -1000.0f;        // field 10 [m/s]; counts only above -100
  float temperatura = -1.0f;     // field 11 [K]; -1 or below = none
  float rumbo = -1.0f;           // field 16 [degrees]
  float distancia = -1.0f;       // along the track from its first point [m]
  vector3D proyectado{0, 0, 0};  // in the track's projection
  TDatosTramoTrack* tramo = nullptr;  // owned; first point of a segment
  float acumulado = -1.0f;       // second cumulative value of the track

private:
  void Asegura_Tramo();
  // The value an extension field of the B record takes from the point
  // (internal unit; angles in degrees); 0 when the point holds none.
  double Valor_Extension(TEnumCampo campo) const;
  void Graba_Lineas_L_IGC(DString& out) const;
};

// The layout of an I record (after "I"): complete 7-character groups only.
// A ">NN" code names field NN of `registrados` (the file's "LXQK FIELD:"
// lines in file order); unknown codes get field -1.
KT_API void Lee_Registro_I_IGC(TLayoutIGC& layout, const DString& linea, TCampos* registrados = nullptr);
// The "LXQK FIELD:" lines of the registered fields of the layout, then the
// I record (no line end after it).
KT_API void Graba_Registro_I_IGC(const TLayoutIGC& layout, DString& out);
// Appends a field of `largo` bytes after the last entry (byte 36 first);
// a negative length is accepted for field 14 only (8 bytes). A field
// already in the layout is not added again.
KT_API void Anyade_Campo_IGC(TLayoutIGC& layout, TEnumCampo campo, int largo);
