// File kinds and file-dialog filters.
//
// Tipo_Objeto_Archivo tells by a file's extension which kind of object it
// holds, which decides how the file is opened. The format catalogue gives
// the open and save dialogs their filter lists ("description|*.ext;*.ext2"
// pairs joined by "|"), default extensions and starting folders; the formats
// the map plug-ins declare join both. The folder of the last file chosen in a
// dialog of each kind is remembered for the session.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// One format offered by a dialog.
class KT_API TDatosSubtipo {
public:
  TDatosSubtipo();
  ~TDatosSubtipo();
  TDatosSubtipo(const TDatosSubtipo&) = delete;
  TDatosSubtipo& operator=(const TDatosSubtipo&) = delete;

  VectorP<DString> extensiones;  // without the dot, the main one first; owned
  DString carpeta;               // the format's own folder, empty when none
  int codigo;                    // format code; -1 for the entry of all formats
};

// The formats of one dialog, in the order of its filter entries; owned.
class KT_API TVecDatosSubtipo : public VectorP<TDatosSubtipo> {
public:
  TVecDatosSubtipo();

  // Index of the record with this format code, or -1.
  int Busca_Subtipo(int codigo);
  // Index of the first record one of whose extensions is the file's
  // extension, or -1 (at once for a name without extension).
  int Busca_Extension(const char* nombre_archivo);
};

// The object kind (TTipoObjetoGPS) of a file by its extension, or -1.
KT_API int Tipo_Objeto_Archivo(const char* nombre_archivo);

// Appends the catalogue's record of `codigo` to `formatos` and its entry
// to `filtro`; a code the catalogue does not know adds nothing.
KT_API void Texto_Filtro_Formato(TVecDatosSubtipo& formatos, int codigo, DString& filtro);

// Puts in front of the filter an entry for every format listed so far,
// named `titulo`, and in front of the list a record with code -1.
KT_API void Anyade_Filtro_Todos(TVecDatosSubtipo& formatos, const char* titulo, DString& filtro);

// Fills a file dialog of kind `tipo` (0 to 51): its filter text, default
// extension, starting folder, name field (`nombre`), and format list; the
// filter index only for kind 42. `guardar` leaves out the open-only formats;
// `nombre_archivo` is the name the dialog starts from (may be null). False,
// with nothing filled, for a kind without an entry.
KT_API bool Filtro_Dialogo_Archivo(int tipo, DString& filtro, DString& ext_defecto,
                                   DString& carpeta, DString& nombre, bool guardar,
                                   const char* nombre_archivo, TVecDatosSubtipo& formatos,
                                   int& indice_filtro);

// Remembers `carpeta` as the folder of dialogs of kind `tipo`.
KT_API void Guarda_Carpeta_Tipo_Archivo(int tipo, const char* carpeta);

// Records a file the user has just opened in the general recent list and
// in the recent list of its kind (tracks, routes, waypoint files,
// elevation models, maps).
KT_API void Anyade_Archivo_Reciente(const char* nombre_archivo);

// Folder memory (document/Globales.cpp): the folder of the last file chosen
// in a dialog of each kind, empty at load; and the empty default folder.
inline constexpr int kNumTiposDialogoArchivo = 57;
extern KT_API DString Carpetas_Tipo_Archivo[kNumTiposDialogoArchivo];
extern KT_API DString Carpeta_Defecto_Vacia;
