// The file chooser (dialog 156): a touch-screen open and save dialog with
// a folder line, a name box, a format list and a list of files and folders
// with icons, sizes and dates; and Get_Nombre_Archivo on screen around it:
// the formats of a file kind, the preselected format, the start folder and
// name, and what follows a chosen name (default extension, chosen format,
// remembered folder, recent files).
//
// A chosen path longer than the name buffer is refused (the chooser stays
// open) rather than cut into another name. "." and ".." are never entries.
#pragma once

#include <cstdint>
#include <string>

#include "base/DString.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "platform/Export.hpp"

class TVecDatosSubtipo;

namespace kt_dialogos {

// Characters of the name buffer of a request.
constexpr int kMaxNombreArchivo = 300;
// Characters read from the name box in the save form.
constexpr int kMaxNombreEscrito = 250;

// The request of the chooser (the fields of the platform's open-file
// record, in our own form).
struct KT_API TPeticionArchivo {
  uint32_t tamano = 76;
  void* propietario = nullptr;  // the current dialog window
  void* instancia = nullptr;    // the resource folder
  // Descriptions and patterns alternating, each ended by a NUL, and one
  // more NUL at the end.
  std::string filtro;
  int indice_filtro = 1;  // 1-based
  char archivo[kMaxNombreArchivo] = {};         // in: the initial name; out: the chosen full path
  char titulo_archivo[kMaxNombreArchivo] = {};  // not filled
  std::string carpeta_inicial;
  std::string titulo;
};

// One entry of the file list.
struct KT_API TFileItems {
  TStringNomFitx nombre_completo;  // folder and name; empty for folders
  DString nombre;                  // name with extension, as shown
  DString extension;               // of a file; empty for folders
  TTemps fecha;                    // last write
  uint64_t tamano = 0;             // [bytes], files only
  bool carpeta = false;
};

// The icon of an entry in the small-icon list (0 folders, 2 tracks, 3 maps,
// 4 waypoints, 5 routes, 6 elevation models, 7 any other file).
KT_API int Icono_Archivo(const TFileItems& e);
// A size as the list shows it ("9999 b", "9Kb", "1049Mb").
KT_API DString Texto_Tamano(uint64_t bytes);
// Up one folder: false (unchanged) for a text shorter than 2 characters.
KT_API bool Carpeta_Arriba(DString& carpeta);
// The filter text of the format builder ("a|b|c|d") as the request holds it.
KT_API std::string Filtro_Peticion(const char* filtro);

// Runs the chooser over the request, in its save form or its open form;
// `subtipos` runs parallel to the request's formats (may be null);
// `filtro` and `usuario` may drop files before they are shown. Answers 1
// for a chosen name (in p.archivo and p.indice_filtro), 2 on cancel, -1
// when it cannot be shown.
KT_API int Ejecuta_Selector_Archivos(TPeticionArchivo& p, bool guardar, TVecDatosSubtipo* subtipos,
                                     TFiltroArchivos filtro, void* usuario);

// Get_Nombre_Archivo with the chooser on screen (the arguments of
// base/SelectorArchivos.hpp; `miniaturas` and `marca` are not used).
KT_API bool Get_Nombre_Archivo_Dlg(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
                                   const char* titulo, Vector<TStringNomFitx>* lista, const char* carpeta,
                                   ESubtipoArchivo* subtipo, TFiltroArchivos filtro, TFileThumbPaint* miniaturas,
                                   void* usuario, bool* marca);

}  // namespace kt_dialogos

// The chooser of the user interface: the program registers one at start-up.
class KT_API TSelectorArchivosKartovel : public TSelectorArchivos {
 public:
  TSelectorArchivosKartovel() = default;
  ~TSelectorArchivosKartovel() override;
  TSelectorArchivosKartovel(const TSelectorArchivosKartovel&) = delete;
  TSelectorArchivosKartovel& operator=(const TSelectorArchivosKartovel&) = delete;

  void Registra();
  void Desregistra();

  bool Elige(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo, const char* titulo,
             Vector<TStringNomFitx>* lista, const char* carpeta, ESubtipoArchivo* subtipo, TFiltroArchivos filtro,
             TFileThumbPaint* miniaturas, void* usuario, bool* marca) override;

 private:
  bool registrado_ = false;
};
