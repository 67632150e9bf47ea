// NMEA 0183 sentences: the sentence record, reading a received line into
// it and composing one from fields.
//
// A sentence is "$" <fields joined by ","> ["*" <two hexadecimal digits>]
// CR LF; the checksum is the exclusive or of every byte between "$" and
// "*". Besides the standard sentences the same framing carries the own
// sentence GGAM, flight-instrument sentences ("D", "d", "VABD") and the
// device sentences of the Magellan, MLR and Brauniger/Flytech drivers.
//
// A record is used by one thread at a time; nothing here touches a port.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TErrorPr;

class KT_API TMensajeNMEA {
public:
  // An empty record, for reading.
  TMensajeNMEA();
  // A record to compose: field 0 is the talker followed by the name
  // ("GP" + "WPL"; the Brauniger sentences use the talker "PBR").
  explicit TMensajeNMEA(const char* nombre, const char* talker = "GP");
  TMensajeNMEA(const TMensajeNMEA&) = delete;
  TMensajeNMEA& operator=(const TMensajeNMEA&) = delete;
  ~TMensajeNMEA();

  // Reads one received line. False, with error code 1 and the line as
  // detail, when it has no "$" or its "*" is not followed by exactly two
  // characters. A wrong checksum still reads (Checksum_Correcto false);
  // so does a sentence without "*".
  bool Lee_Mensaje_NMEA(const char* texto, TErrorPr& error);
  // texto = "$", Campos joined by ",", "*", the checksum "%02X", CR LF.
  void Compone_Mensaje_NMEA(DString& texto) const;

  // Fields of the received sentence (field 0 is the full identifier); a
  // field that is not there reads as "".
  int Numero_Campos() const { return Trozos.Numero(); }
  const char* Campo(int i) { return Trozos.Trozo(i); }
  // Appends a field to the sentence being composed.
  void Anyade_Campo(const char* campo);
  void Anyade_Campo(const DString& campo) { Anyade_Campo(campo.c_str()); }

  DString Identificador;           // name without the talker ("GGA" of "GPGGA")
  DString Identificador_Completo;  // field 0 as received
  DString Texto;                   // everything after the "$", unchanged
  Vector<DString> Campos;          // fields of a sentence being composed
  DString Texto_Partido;           // Texto cut at CR, LF and "*", split in place
  TPalabrasStr Trozos;             // the fields of Texto_Partido
  DString Checksum_Texto;          // the two characters after "*"
  int32_t Checksum_Calculado = 0;  // over the received text
  bool Checksum_Correcto = false;  // false too when there is no "*"
};

// Exclusive or of the first n bytes of texto (n < 0: the whole text; 0 for
// an empty text).
KT_API int Calcula_Checksum_NMEA(const char* texto, int n = -1);

// Value of up to 8 hexadecimal digits (upper-case A-F) as a signed 32-bit
// number; a shorter text is filled on the left with 0 when its first digit
// is below 8 and with F otherwise ("FFF" -1, "7FF" 2047, "80" -128). Other
// characters count as 0; digits beyond the eighth are ignored.
KT_API int32_t Hex_a_Entero(const char* texto);

// NMEA 0183: a sentence holds at most 82 characters, "$" to CR LF;
// receivers drop longer ones.
constexpr int LARGO_MAXIMO_NMEA = 82;
// The length of the sentence being composed in m, as Compone_Mensaje_NMEA
// writes it: "$", the fields and their commas, "*hh", CR LF.
KT_API int Largo_Sentencia_NMEA(const TMensajeNMEA& m);

// A text made safe to travel as one field of a sentence: control
// characters, "$", "*" and "," become blanks, so that no name or comment
// can end the field or the sentence or start another one.
KT_API DString Texto_Campo_NMEA(const char* texto);
