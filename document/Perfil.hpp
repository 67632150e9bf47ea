// Profiles: a small text file (extension PRF or CJT) that remembers a
// working set: the open maps, tracks, waypoint files, elevation models and
// routes, and the part of the map that was on the screen.
//
// The file is 8-bit text, every line ended by CR LF, version 8; "VOID"
// stands for an empty value (the line reader skips empty lines). A ';'
// starts a comment: on a line of a file name only where the line starts, so
// that a name holding one ("day;2\track.gpx") reads back whole; on the
// other lines (counts, version, view corners, reserved texts) anywhere,
// the rest of the line dropped. Reading appends to the lists and stops at
// the end of the file whatever a count line says; writing goes through a safe save (the old file stays whole
// until the new one is complete).
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"  // complete: the element list below is destroyed here
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

// One map entry: only the name is stored.
class KT_API TFitxPerfil {
 public:
  TFitxPerfil() = default;
  explicit TFitxPerfil(const char* nombre_) : nombre(nombre_) {}
  DString nombre;
  bool visible = true;
  double factor = 1.0;
};

class KT_API TPerfil {
 public:
  TPerfil();
  TPerfil(const TPerfil&) = delete;
  TPerfil& operator=(const TPerfil&) = delete;

  // Removes, last first, every entry whose file does not exist: maps
  // (except "http://" and "ecwp://" names), tracks, waypoint files,
  // elevation models and routes. Extra files stay.
  void Elimina_Inexistentes();

  VectorP<TFitxPerfil> mapas{10, 10, true};
  TRectCoord rect_vista;
  bool hay_vista = false;
  VectorP<TStringNomFitx> vuelos{10, 10, true};
  VectorP<TStringNomFitx> balizas{10, 10, true};
  VectorP<TStringNomFitx> relieves{10, 10, true};
  VectorP<TStringNomFitx> rutas{10, 10, true};
  DString reservado1, reservado2, reservado3;
  VectorP<TElementoGPS> elementos{100, 100, false};
  VectorP<TStringNomFitx> extras{10, 10, true};
  DString reservado4;
};

// Only names with the extension CJT or PRF (any case); otherwise
// "Unknown file format: " + name. False with the error text on failure.
KT_API bool Lee_Fichero_Perfil(TPerfil& perfil, const TStringNomFitx& nombre, DString& error);
// Purges missing files first, then writes (replacing the file).
KT_API bool Graba_Fichero_Perfil(TPerfil& perfil, const TStringNomFitx& nombre, DString& error);
