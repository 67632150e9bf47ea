// What the last append left in a recorded track's file, so that the next
// append writes its points without reading the file again: the cost of an
// append then follows the points it adds, not the length of the flight.
//
// One record per file, kept by file name: it describes what the file held
// when an append left it, so it holds whichever track appends next. It is
// trusted only while the file keeps the size and last-write time the append
// left (kt_platform::Sello_Fichero); anything else (a whole save, a change
// outside the program) sends the next append through the reading path,
// which records the file again. The table is locked; the records are
// copies.
#pragma once

#include <cstdint>
#include <string>

#include "base/MD5.hpp"
#include "base/Temps.hpp"
#include "platform/SelloFichero.hpp"

struct TEstadoAnyadido {
  kt_platform::SelloFichero sello;  // the file as the append left it

  // IGC flight records.
  int64_t cuerpo = 0;    // [bytes] before the trailing G line
  bool firmar = false;   // the G line is the program's own and valid
  std::string linea_g;   // that line as written (empty without one)
  TContextoMD5 md5{};    // the signature's digest over the body, unsalted
  unsigned alturas = 0;  // the altitude fields (TPuntVol::ALTURA_IGC_*) some fix the reader takes gives
  TTempsUTC fecha;       // the date and time the reader reads the next B record with (the last fix's)

  // Text tracks: the datum and system of the file's last "G" and "U".
  std::string datum;
  int sistema = -1;
};

// The record of the file when the file still has the stamp it left.
bool Estado_Anyadido(const std::string& fichero, TEstadoAnyadido& estado);
// Records the file as the append just left it, `tam` bytes long (its stamp
// is taken now; a file of another size is forgotten instead).
void Recuerda_Anyadido(const std::string& fichero, TEstadoAnyadido estado, int64_t tam);
// Forgets the file (it is being written whole).
void Olvida_Anyadido(const std::string& fichero);
