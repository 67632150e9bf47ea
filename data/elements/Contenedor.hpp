// Files linked to a waypoint, waypoint file, track point or track segment:
// a sound to play on arrival, a photo, a program, a 3-D model, a document,
// a video. The owner keeps them in a TContenedor, one TFitxCont per file;
// each TFitxCont is an element of the data tree under its owner.
//
// Linked files are data: nothing here runs or opens them. Reading a link
// line only looks whether the named file exists (and, when it does not,
// whether it lies beside the owner's file).
//
// Link lines of the own text formats ("a " point or waypoint, "A " track
// segment; CR LF ended):
//     a photo.jpg,1,2,0,Photo      file, 1, kind, number, description
//     a sound.wav,0                file without kind or description
// and their IGC L records "LXQK     TRA..." (point) / "LXQK     TTA..."
// (segment) with the same text after the key.
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class TContenedor;
class TFicheroQOR;

// A text as one line of a text record (link lines, own waypoint and track
// records, IGC header records): CR and LF become blanks, so that the text
// cannot end its line early and start another record.
KT_API DString Una_Linea(const DString& s);

// A free text (name, description, comment, segment name) as one line of the
// own waypoint, route and track text formats, whose reader takes ';' as the
// start of a comment: Una_Linea, and each ';' becomes ','. File names and
// links are written as they are.
KT_API DString Una_Linea_Propia(const DString& s);

// Kinds of linked file.
enum {
  FITX_NINGUNO = 0,
  FITX_SONIDO = 1,
  FITX_IMAGEN = 2,
  FITX_TIPO_3 = 3,
  FITX_PROGRAMA = 4,
  FITX_MODELO_3D = 5,
  FITX_DOCUMENTO = 6,
  FITX_VIDEO = 7,
  FITX_BITMAP = 8  // a "bmp" file whose kind is not 3 (Busca_Tipo only)
};

// Field codes of a linked file.
enum { CAMPOFITX_NOMBRE = 2701, CAMPOFITX_DESCRIPCION = 2702, CAMPOFITX_2801 = 2801 };

// One linked file. Its element name is the file's name: a full path or a
// name relative to the owner's file. Its parent is the container's owner.
class KT_API TFitxCont : public TElementoGPS {
public:
  TFitxCont(TContenedor* contenedor_, TElementoGPS* owner);
  ~TFitxCont() override;

  void Nom__Elemento(DString& text) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool, bool) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Modifica_Campo_Global2(TEnumCampo campo, TValCampo& v, DString& error) override;
  bool SetMenuPopup(TVectorComandas& comandas, bool, bool, int) override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;

  int primero = -1;      // copied, never read
  int numero = 0;        // fourth value of a link line
  int tipo_fichero = 0;  // FITX_* (third value of a link line)
  int otro = 0;          // copied, never read
  DString descripcion;
  TContenedor* contenedor;  // the container holding it (not owned)
};

// The owning list of an element's linked files.
class KT_API TContenedor : public VectorP<TFitxCont> {
public:
  explicit TContenedor(TElementoGPS* propietario);
  ~TContenedor() override;
  TContenedor(const TContenedor&) = delete;
  // Replaces the entries by copies of the source's (their container this
  // one, their parent this one's owner).
  TContenedor& operator=(const TContenedor& source);

  TElementoGPS* Propietario() const { return propietario_; }

  // Appends a file (name with blanks trimmed); null for an empty name.
  TFitxCont* Anyade(const char* nombre, const char* descripcion, int tipo);
  // The file whose name equals `nombre` (ignoring case), or null.
  TFitxCont* Busca(const char* nombre) const;
  // The first file of the kind; without one, kinds 1, 2, 4, 5 and 7 by
  // their extensions and kind 8 by "bmp". Null when none.
  TFitxCont* Busca_Tipo(int tipo) const;
  // For each extension of "ext1;ext2;..." in order, the first file (in
  // container order) with it; null when none.
  TFitxCont* Busca_Extensiones(const char* extensiones) const;
  TStringNomFitx Nombre_Fitx_Extensiones(const char* extensiones) const;
  // The name found through the kind's extension list (kinds 1, 2, 4-7).
  TStringNomFitx Filtro_Tipo(int tipo) const;
  // Request 3: the first "WAV"; 5: the first file; 10: the first "BMP" or
  // "PNG"; otherwise or when none: empty.
  TStringNomFitx Nombre_Fitx_Tipo(int peticion) const;
  // The names with extension of all files, joined by ", ".
  void Nombres_Ficheros(DString& out) const;
  // The first non-empty description, else Nombres_Ficheros.
  void Descripcion(DString& out) const;

  // Times [s] of the list; Purga_Tiempos drops those not later than t and
  // answers whether it dropped any.
  Vector<double>& Tiempos() { return tiempos_; }
  bool Purga_Tiempos(double t);
  // The same list holding the announcement distances [m] of a route point,
  // farthest first (800, 300, 40): drops the leading ones not below d, those
  // the mobile d metres away has come within, and answers whether it
  // dropped any. (Purga_Tiempos, whose values grow, would drop every
  // distance at once while the mobile is far and none after.)
  bool Purga_Distancias(double d);

  // Appends one "A " (capital) or "a " line per file, each CR LF ended.
  void Graba_Lineas(DString& out, bool capital) const;
  // Writes "a <name>,0" CR LF per file.
  void Graba_Lineas_Fichero(TFicheroQOR& f) const;
  // Appends one "LXQK     TTA" (segment) or "LXQK     TRA" record per file,
  // CR LF between records, none after the last.
  void Graba_Lineas_IGC(DString& out, bool segmento) const;
  // Reads a link line of any form ("LKARTOVELTRA", "LXQK     TRA",
  // "LXQK     TTA", "A ", "a "); false, container unchanged, otherwise.
  bool Lee_Linea(const DString& linea);
  // Reads an "a " line only.
  bool Lee_Linea_a(const DString& linea);
  // The attachment fields 21 to 23 of an OziExplorer waypoint line (fields
  // numbered from 0); true when the container holds a file afterwards.
  bool Lee_Campos_OZI(const Vector<DString>& campos);

private:
  bool Lee_Resto(const char* texto);
  // When no file of the stored name exists, looks for it in the folder of
  // the owner's file.
  void Localiza(TFitxCont& f) const;
  const TElementoGPS* Referencia() const;
  void Graba_Resto(const TFitxCont& f, DString& out) const;

  Vector<double> tiempos_;
  TElementoGPS* propietario_;
};
