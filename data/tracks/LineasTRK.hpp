// How the text track reader (VolGPSTRK.cpp) takes the lines of a file, in
// one place for the reader and for the append (VolGPSAnyadeFichero.cpp),
// which adds "T" lines to a file it may not have written: the line walk,
// and the records that decide how the lines after them are read ("G" the
// datum, "U" the coordinate system, "F" the end of the track).
//
// Lines are those of TFicheroQOR::get_linea: leading blanks skipped, CR,
// LF or NUL end a line, a ";" starts a comment; a "VOID" line reads as an
// empty line and is skipped like one.
#pragma once

#include <cstddef>

#include "base/DString.hpp"
#include "geodesy/EProyeccion.hpp"

class TFicheroQOR;

namespace lineas_trk {

// The next line that is not empty into `linea`; false at the end of the
// file.
bool Siguiente(TFicheroQOR& f, DString& linea);

// The value of a record: from character `desde` (the third by default),
// cut at the first line feed and then at the first carriage return.
DString Valor(const DString& linea, int desde = 2);
// The value with its leading and trailing blanks removed.
DString Recortado(const DString& linea);

// What the records read so far give the lines after them.
struct TEstado {
  int datum = -1;  // the file's datum (-1: no "G" yet, points taken as they are)
  EProyeccion sistema = static_cast<EProyeccion>(0);  // the system "T" lines are read in ("U"; 0 without one)
  bool desconocido = false;  // a "G" datum not in the list: the reader refuses the file there
  DString nombre_datum;      // the name the last "G" gave
  bool final = false;        // an "F" record: the reader stops there
};

// Takes a "G", "U" or "F" record into the state; false for other lines.
bool Lee_Registro(const DString& linea, TEstado& e);
// True once the reader stops: an unknown datum or an "F" record.
inline bool Parada(const TEstado& e) { return e.final || e.desconocido; }

// Walks the n bytes of text as the reader takes them, up to where it stops
// or to the end: the state the next line would be read in.
void Lee_Texto(const char* datos, size_t n, TEstado& e);

}  // namespace lineas_trk
