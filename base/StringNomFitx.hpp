// File names and paths of the system.
//
// A path is the folder, a backslash and the file part; the file part is the
// name, a dot and the extension. "\" is the only folder separator of these
// rules ("/" only ends a folder for nom_fitx_ext); a path that starts with
// "\" (or holds ":") is absolute. Names compare ignoring case. The file
// queries go through the platform's file look-up, which also finds a file
// whose name differs in case.
//
// Data files are placed against the executable folder, fixed once at start-up
// (static Set_Path_Exe, from the setting "Path_EXE").
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TTemps;

class KT_API TStringNomFitx : public DString {
public:
  TStringNomFitx() = default;
  TStringNomFitx(const char* text);
  TStringNomFitx(const TStringNomFitx& other) = default;
  TStringNomFitx(bool, const char* text);
  TStringNomFitx& operator=(const TStringNomFitx& other);
  TStringNomFitx& operator=(const char* text);
  void Set_nom_total(const char* text);
  void Vacia();

  // Whole texts compared ignoring case.
  bool operator==(const char* other) const;
  bool operator!=(const char* other) const { return !(*this == other); }
  bool operator==(const TStringNomFitx& other) const { return *this == other.c_str(); }
  bool operator!=(const TStringNomFitx& other) const { return !(*this == other.c_str()); }
  // Order ignoring case (a strict order, so sorted lists of names work).
  bool operator<(const TStringNomFitx& other) const;

  // Parts of the path.
  const char* nom_fitx_ext() const;
  DString nom_fitx_sinext() const;
  const char* extension() const;
  bool es_extension(const char* ext) const;
  DString npath() const;
  TStringNomFitx Obten_Carpeta() const;
  void Separa_Path_Fitx(DString& folder, DString& file) const;
  // Whether the name starts at the root: a leading '\' (or '/' as a Linux
  // path is typed); a ':' anywhere is an ordinary character.
  bool Path_Absoluto() const;

  // Building names.
  void Set_Path_y_Fitx(const char* folder, const char* file);
  void Set_Path(const char* folder);
  void Set_nom_fitx_ext(const char* file);
  void Set_nom_fitx_sinext(const char* name);
  void StrcatNom(const char* suffix);
  void Cambia_Ext(const char* ext);
  void Anyade_Ext_sinohay(const char* ext);
  void Anyade_dir_sinotiene(const char* folder);
  void Set_Path_Docs();
  void Set_Path_Exe();
  static void Set_Path_Exe(const char* path);
  static DString Ret_Path_Exe();
  // The documents folder that Set_Path_Docs places files in (set by the
  // engine at start-up).
  static void Set_Path_Docs(const char* folder);
  static DString Ret_Path_Docs();
  void cd(const char* path);
  void Set_Path_del_Fitx(const TStringNomFitx& other);
  void Quita_Path_ifposible(const TStringNomFitx& other);
  bool Resta_Path(const char* folder);
  bool Es_Archivo_Hijo(const TStringNomFitx& other, int& length) const;

  // File system queries.
  bool Verifica_Existencia_Archivo() const;
  bool Verifica_Existencia_Carpeta() const;  // tests the folder part
  uint64_t Tamanyo_Archivo_b() const;        // [bytes], 0 when unreadable
  // Last-write time in UTC calendar fields, whole seconds; date unchanged
  // when the file cannot be reached.
  bool Obten_Fecha(TTemps& date) const;
  bool Borrate();
  void Quita_Solo_Lectura() {}
  bool Es_Solo_Lectura() const { return false; }
  bool Es_CDROM() const { return false; }

private:
  int Pos_Fitx() const;  // index of the file part
  int Pos_Punto() const; // index of the extension's dot, -1 when none
  void cd_palabra(const DString& word);
};

// A file name as the user reads it in a message on Linux: "/" between the
// folders where the engine's form has "\".
KT_API DString Nombre_Mostrado(const char* nombre);
// The engine's form of a name the user typed or read in that form: "\"
// where it has "/" (no Linux name holds "/" within a folder's name).
KT_API DString Nombre_Desde_Mostrado(const char* texto);
