/*
 * Treats a file name as one text and finds its folder, file and extension by position at each
 * request, so there are no stored parts to keep in step. Edits first copy the parts they must
 * keep, then build a new text and assign it. The folder methods cut and join at '\', and cd and
 * Set_Path_del_Fitx build on them to resolve relative names. The program and documents folders are
 * shared by all names and have to be set before the methods that use them.
 */
#include "base/StringNomFitx.hpp"

#include <cctype>
#include <cstring>

#include "base/Temps.hpp"
#include "platform/FileSystem.hpp"

namespace {

// Folders of the whole library, empty until set. Function-local so that the
// settings object may set them while the library's statics are being built.
DString& Carpeta_Exe() {
  static DString carpeta;
  return carpeta;
}

DString& Carpeta_Docs() {
  static DString carpeta;
  return carpeta;
}

// The inner cast matters: toupper is undefined for negative values, which accented letters have
// where char is signed.
unsigned char Mayuscula(char c) { return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

TStringNomFitx::TStringNomFitx(const char* text) : DString(text) {}
TStringNomFitx::TStringNomFitx(bool, const char* text) : DString(text) {}

TStringNomFitx& TStringNomFitx::operator=(const TStringNomFitx& other) {
  DString::operator=(static_cast<const DString&>(other));
  return *this;
}

TStringNomFitx& TStringNomFitx::operator=(const char* text) {
  DString::operator=(text);
  return *this;
}

void TStringNomFitx::Set_nom_total(const char* text) { DString::operator=(text); }

void TStringNomFitx::Vacia() {
  // Ends the text in place; a name without storage is empty already and has no first character to
  // write.
  if (c_ptr()) (*this)[0] = 0;
}

bool TStringNomFitx::operator==(const char* other) const { return Dstrcmpi(c_str(), other ? other : "") == 0; }

// Orders without regard to case, by unsigned byte. The closing NUL is the lowest value, so "ab"
// comes before "ABC", and equal names answer false, as a sort requires.
bool TStringNomFitx::operator<(const TStringNomFitx& other) const {
  const char* a = c_str();
  const char* b = other.c_str();
  for (;; ++a, ++b) {
    const unsigned char ca = Mayuscula(*a), cb = Mayuscula(*b);
    if (ca != cb || ca == 0) return ca < cb;
  }
}

// --- parts -------------------------------------------------------------------

int TStringNomFitx::Pos_Fitx() const {
  // Both separators count here, unlike in npath, which cuts at '\' alone. In "maps/old\a.map" the
  // file starts at 9; a name without separators starts at 0.
  const char* s = c_str();
  int pos = 0;
  for (int i = 0; s[i]; ++i)
    if (s[i] == '\\' || s[i] == '/') pos = i + 1;
  return pos;
}

// The search starts at the file part, so the dot of a folder is not taken for an extension:
// "v1.2\track" gives -1. The position returned counts from the start of the whole text.
int TStringNomFitx::Pos_Punto() const {
  const char* s = c_str();
  const char* dot = std::strrchr(s + Pos_Fitx(), '.');
  return dot ? static_cast<int>(dot - s) : -1;
}

const char* TStringNomFitx::nom_fitx_ext() const { return c_str() + Pos_Fitx(); }

DString TStringNomFitx::nom_fitx_sinext() const {
  const int start = Pos_Fitx();
  const int dot = Pos_Punto();
  // A file whose only dot comes first keeps its whole name: for "a\.trk" both positions are 2, and
  // the answer is ".trk".
  if (dot > start) return SubString(start, dot);
  return DString(c_str() + start);
}

// The answer points into this text, so it has to be used or copied before the name changes.
const char* TStringNomFitx::extension() const {
  const int dot = Pos_Punto();
  return dot < 0 ? CDString::Get_str_null() : c_str() + dot + 1;
}

bool TStringNomFitx::es_extension(const char* ext) const { return Dstrcmpi(extension(), ext ? ext : "") == 0; }

// A separator at position 0 gives an empty folder, just as a name without one does. Obten_Carpeta
// looks for the separator first and so tells them apart: "\a.trk" gives "\" and "a.trk" gives "".
DString TStringNomFitx::npath() const {
  const int cut = strchr_inv('\\');
  return cut <= 0 ? DString() : SubString(0, cut);
}

TStringNomFitx TStringNomFitx::Obten_Carpeta() const {
  if (strchr_inv('\\') < 0) return TStringNomFitx();
  DString carpeta = npath();
  carpeta += '\\';
  return TStringNomFitx(carpeta.c_str());
}

void TStringNomFitx::Separa_Path_Fitx(DString& folder, DString& file) const {
  // Copied before folder is written, since folder may be this very object.
  DString f(nom_fitx_ext());
  folder = npath();
  file = f;
}

// On Linux a name starts at the root or is relative: a ':' is an ordinary
// character of a name ("Trip 10:30.trk"), not a drive.
bool TStringNomFitx::Path_Absoluto() const {
  const char c = c_str()[0];
  return c == '\\' || c == '/';
}

// --- building ------------------------------------------------------------------

void TStringNomFitx::Set_Path_y_Fitx(const char* folder, const char* file) {
  // The arguments may point into this text: build apart, then assign.
  DString nuevo(folder);
  // The separator is added just where it is missing, and an empty folder leaves the bare file
  // name: "maps" and "maps\" both give "maps\a.map".
  if (!nuevo.IsEmpty() && nuevo.Ultimo_Caracter() != '\\') nuevo += '\\';
  nuevo += file;
  DString::operator=(nuevo);
}

void TStringNomFitx::Set_Path(const char* folder) {
  const DString fitx(nom_fitx_ext());
  Set_Path_y_Fitx(folder, fitx.c_str());
}

void TStringNomFitx::Set_nom_fitx_ext(const char* file) {
  const DString carpeta = npath();
  Set_Path_y_Fitx(carpeta.c_str(), file);
}

void TStringNomFitx::Set_nom_fitx_sinext(const char* name) {
  DString fitx(name);
  fitx += '.';
  fitx += extension();
  Set_nom_fitx_ext(fitx.c_str());
}

// The suffix goes before the extension: "a\b.trk" with "_2" becomes "a\b_2.trk".
void TStringNomFitx::StrcatNom(const char* suffix) {
  DString fitx = nom_fitx_sinext();
  fitx += suffix;
  fitx += '.';
  fitx += extension();
  Set_nom_fitx_ext(fitx.c_str());
}

void TStringNomFitx::Cambia_Ext(const char* ext) {
  // Copied first, because ext may point into the text that is cut below.
  const DString nuevo(ext);
  const int dot = strchr_inv('.');
  // A name that has the extension already is left as it is (not written,
  // so a thread saving a track under its own name leaves it untouched).
  const char* sin_punto = ext[0] == '.' ? ext + 1 : ext;
  // A dot counts when it lies after the last '\', so "v1.2\a" with "trk" becomes "v1.2\a.trk". The
  // comparison minds case: "a.TRK" is rewritten as "a.trk".
  if (dot >= 0 && dot > strchr_inv('\\') && std::strcmp(c_str() + dot + 1, sin_punto) == 0) return;
  if (dot >= 0 && dot > strchr_inv('\\')) DString::operator=(SubString(0, dot));
  if (!nuevo.IsEmpty() && nuevo[0] != '.') *this += '.';
  *this += nuevo;
}

// Expects ext without its dot, unlike Cambia_Ext. With "trk", both "a" and "a." become "a.trk",
// and "a.gpx" stays as it is.
void TStringNomFitx::Anyade_Ext_sinohay(const char* ext) {
  const DString nuevo(ext);
  if (static_cast<const DString&>(*this).Ultimo_Caracter() == '.') {
    *this += nuevo;
    return;
  }
  if (*extension()) return;
  *this += '.';
  *this += nuevo;
}

void TStringNomFitx::Anyade_dir_sinotiene(const char* folder) {
  if (strchr('\\') >= 0) return;
  const DString nombre(c_str());
  Set_Path_y_Fitx(folder, nombre.c_str());
}

void TStringNomFitx::Set_Path_Docs() {
  const DString fitx(nom_fitx_ext());
  Set_Path_y_Fitx(Carpeta_Docs().c_str(), fitx.c_str());
}

void TStringNomFitx::Set_Path_Exe() {
  // While no program folder is set the name keeps its own path; Set_Path_Docs in the same case
  // leaves the bare file name.
  if (Carpeta_Exe().IsEmpty()) return;
  const DString fitx(nom_fitx_ext());
  Set_Path_y_Fitx(Carpeta_Exe().c_str(), fitx.c_str());
}

// Takes the full name of a file and keeps its folder, so the last part is dropped: "\opt\kt\app"
// stores "\opt\kt". The static Set_Path_Docs takes the folder itself.
void TStringNomFitx::Set_Path_Exe(const char* path) { Carpeta_Exe() = TStringNomFitx(path).npath(); }

DString TStringNomFitx::Ret_Path_Exe() { return Carpeta_Exe(); }

void TStringNomFitx::Set_Path_Docs(const char* folder) { Carpeta_Docs() = folder ? folder : ""; }

DString TStringNomFitx::Ret_Path_Docs() { return Carpeta_Docs(); }

// --- relative names --------------------------------------------------------------

void TStringNomFitx::cd(const char* path) {
  // An absolute path replaces the folder, and a relative one is walked from the present folder;
  // the file part is kept in both cases. "a\b\f.trk" with "..\c" goes through "a\f.trk" to
  // "a\c\f.trk".
  const TStringNomFitx destino(path);
  if (destino.Path_Absoluto()) {
    const DString fitx(nom_fitx_ext());
    Set_Path_y_Fitx(destino.c_str(), fitx.c_str());
    return;
  }
  if (destino.strchr('\\') < 0) {
    cd_palabra(destino);
    return;
  }
  // Word by word; empty words (doubled or trailing "\") are dropped.
  const char* s = destino.c_str();
  for (int start = 0, i = 0;; ++i) {
    if (s[i] == '\\' || s[i] == 0) {
      if (i > start) cd_palabra(destino.SubString(start, i));
      if (s[i] == 0) break;
      start = i + 1;
    }
  }
}

void TStringNomFitx::cd_palabra(const DString& word) {
  if (word == ".") return;
  DString carpeta = npath();
  if (word == "..") {
    const int cut = carpeta.strchr_inv('\\');
    // With a single folder level there is no '\' left to cut at, and the name stays unchanged:
    // "a\f.trk" with "..".
    if (cut < 0) return;
    carpeta = carpeta.SubString(0, cut);
  } else {
    carpeta += '\\';
    carpeta += word;
  }
  const DString fitx(nom_fitx_ext());
  DString nuevo(carpeta);
  if (!carpeta.IsEmpty()) nuevo += '\\';
  nuevo += fitx;
  DString::operator=(nuevo);
}

void TStringNomFitx::Set_Path_del_Fitx(const TStringNomFitx& other) {
  if (Path_Absoluto()) return;
  // Saved before the text is replaced, then applied from the other file's folder. "..\m\a.map"
  // beside "\d\t\list.x" becomes "\d\t\a.map" and then "\d\m\a.map".
  const DString relativa = npath();
  DString nuevo = other.npath();
  nuevo += '\\';
  nuevo += nom_fitx_ext();
  DString::operator=(nuevo);
  if (!relativa.IsEmpty()) cd(relativa.c_str());
}

void TStringNomFitx::Quita_Path_ifposible(const TStringNomFitx& other) {
  if (!Path_Absoluto() || !other.Path_Absoluto()) return;
  // The folders have to match exactly, case included; a file in a subfolder keeps its full name.
  if (std::strcmp(npath().c_str(), other.npath().c_str()) != 0) return;
  const DString fitx(nom_fitx_ext());
  DString::operator=(fitx);
}

// This name is the folder and other the candidate. length becomes the folder's length without a
// closing '\', and the character at that place must be a separator, or "\maps" would pass as the
// parent of "\maps2\a.map".
bool TStringNomFitx::Es_Archivo_Hijo(const TStringNomFitx& other, int& length) const {
  length = strlen();
  if (length > 0 && Ultimo_Caracter() == '\\') --length;
  if (length < 1 || other.strlen() <= length) return false;
  return Dstrncmpi(c_str(), other.c_str(), length) == 0 && other[length] == '\\';
}

bool TStringNomFitx::Resta_Path(const char* folder) {
  const TStringNomFitx carpeta(folder);
  int length = 0;
  if (!carpeta.Es_Archivo_Hijo(*this, length)) return false;
  // The extra 1 removes the separator: "\maps" taken from "\maps\x\a.map" skips 6 characters and
  // leaves "x\a.map".
  SkipFirsts(length + 1);
  return true;
}

// --- file system -------------------------------------------------------------------

bool TStringNomFitx::Verifica_Existencia_Archivo() const { return kt_platform::FileExists(c_str()); }

// Tests the folder part of the name, so a folder's own name needs a closing '\' to be tested
// itself.
bool TStringNomFitx::Verifica_Existencia_Carpeta() const { return kt_platform::DirectoryExists(npath().c_str()); }

// An empty file and one whose size cannot be read both answer 0.
uint64_t TStringNomFitx::Tamanyo_Archivo_b() const {
  uint64_t size = 0;
  return kt_platform::GetFileSize(c_str(), size) ? size : 0;
}

bool TStringNomFitx::Borrate() { return kt_platform::DeleteFile(c_str()); }

// On failure date is left untouched.
bool TStringNomFitx::Obten_Fecha(TTemps& date) const {
  kt_platform::FileTime t;
  if (!kt_platform::GetFileTime(c_str(), t)) return false;
  date.dia = t.day;
  date.mes = t.month;
  date.anyo = t.year;
  date.hora = t.hour;
  date.minuto = t.minute;
  date.segundos = static_cast<float>(t.second);
  return true;
}

DString Nombre_Mostrado(const char* nombre) {
  DString n(nombre ? nombre : "");
  for (int i = 0; i < n.strlen(); i++)
    if (n[i] == '\\') n.pchar(0)[i] = '/';
  return n;
}

// Turns every '/' into '\', so a name that held a '/' before Nombre_Mostrado comes back with '\'
// in its place.
DString Nombre_Desde_Mostrado(const char* texto) {
  DString n(texto ? texto : "");
  for (int i = 0; i < n.strlen(); i++)
    if (n[i] == '/') n.pchar(0)[i] = '\\';
  return n;
}
