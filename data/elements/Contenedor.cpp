// The list of linked files: look-ups by kind and extension, link lines.
#include "data/elements/Contenedor.hpp"

#include <cstring>

#include "base/FicheroQOR.hpp"

namespace {

// Keeps the files linked to a tree element, finds them by stored kind or by extension, and turns
// them into one-line text records and back. Reading strips the prefix, splits the rest at commas,
// appends an entry and looks beside the owner's file when the stored name leads nowhere. Writing
// to a string uses one routine for the text after the prefix, so own formats and IGC records carry
// the same values. A separate list of numbers is emptied from the front.
const char kPrefijoKartovel[] = "LKARTOVELTRA";
const char kPrefijoIGCPunto[] = "LXQK     TRA";
const char kPrefijoIGCTramo[] = "LXQK     TTA";
// All three prefixes above are exactly 12 characters, blanks included. Lee_Linea compares and then
// skips this many, so another length would shift the start of the file name.
const int kLargoPrefijoIGC = 12;
const int kMaxPartes = 20;

// Extension lists of the kinds (index = kind).
const char* const kExtensiones[] = {
    nullptr, "wav", "jpg;bmp;gif;png", nullptr, "exe", "3di;3ds", "htm;html;doc;psw;pxl;mp3",
    "avi;wmv;mpg;mpeg;asf;vob"};

// Kinds outside 0 to 7 give null, as do 0 and 3. FITX_BITMAP (8) therefore has no list, and
// Busca_Tipo handles it itself.
const char* Extensiones_Tipo(int tipo) {
  return tipo >= 0 && tipo < static_cast<int>(sizeof kExtensiones / sizeof *kExtensiones) ? kExtensiones[tipo]
                                                                                         : nullptr;
}

int Entero(const DString& s) { return s.is_null() ? 0 : s.atoi(); }

}  // namespace

DString Una_Linea(const DString& s) {
  DString r(s);
  r.Sustituye('\r', ' ');
  r.Sustituye('\n', ' ');
  return r;
}

DString Una_Linea_Propia(const DString& s) {
  DString r(Una_Linea(s));
  r.Sustituye(';', ',');
  return r;
}

TContenedor::TContenedor(TElementoGPS* propietario)
    : VectorP<TFitxCont>(10, 10, true), tiempos_(10, 10), propietario_(propietario) {}

TContenedor::~TContenedor() = default;

TContenedor& TContenedor::operator=(const TContenedor& s) {
  if (this == &s) return *this;
  Borra_Todo(true);
  for (int i = 0; i < s.Numero(); i++) {
    const TFitxCont& o = s[i];
    TFitxCont* f = new TFitxCont(this, propietario_);
    // The cast copies the base part alone; assigning a whole TFitxCont would also take over the
    // source's container pointer. The base copies the parent too, so the parent must be set after
    // this line.
    static_cast<TElementoGPS&>(*f) = o;  // name, type, counters, flags
    f->padre = propietario_;
    f->primero = o.primero;
    f->numero = o.numero;
    f->tipo_fichero = o.tipo_fichero;
    f->otro = o.otro;
    f->descripcion = o.descripcion;
    Inserta_En_VectorP(f, -1);
  }
  return *this;
}

TFitxCont* TContenedor::Anyade(const char* nombre, const char* descripcion, int tipo) {
  DString n(nombre);
  n.Saca_Espacios_AntesDespues();
  // Tested after the trimming, so a name of blanks alone is refused too.
  if (n.is_null()) return nullptr;
  TFitxCont* f = new TFitxCont(this, propietario_);
  f->nombre = n.c_str();
  f->descripcion = descripcion;
  f->tipo_fichero = tipo;
  Inserta_En_VectorP(f, -1);
  return f;
}

TFitxCont* TContenedor::Busca(const char* nombre) const {
  for (int i = 0; i < Numero(); i++)
    if ((*this)[i].nombre == nombre) return const_cast<TFitxCont*>(&(*this)[i]);
  return nullptr;
}

TFitxCont* TContenedor::Busca_Extensiones(const char* extensiones) const {
  Vector<DString> exts(8, 8);
  DString(extensiones).Separa_En_Palabras(";", exts, -1, false);
  // The order of the extensions outranks that of the files: with "jpg;bmp;gif;png" and the files
  // a.png, b.jpg the answer is b.jpg.
  for (int e = 0; e < exts.Numero(); e++)
    for (int i = 0; i < Numero(); i++)
      if ((*this)[i].nombre.es_extension(exts[e].c_str())) return const_cast<TFitxCont*>(&(*this)[i]);
  return nullptr;
}

TFitxCont* TContenedor::Busca_Tipo(int tipo) const {
  for (int i = 0; i < Numero(); i++)
    if ((*this)[i].tipo_fichero == tipo) return const_cast<TFitxCont*>(&(*this)[i]);
  // Reached only when no entry has the kind stored. Now the extension decides, so x.wav with kind
  // 0 can answer a request for sound; kinds 3 and 6 get no such second search.
  switch (tipo) {
    case FITX_SONIDO:
    case FITX_IMAGEN:
    case FITX_PROGRAMA:
    case FITX_MODELO_3D:
    case FITX_VIDEO:
      return Busca_Extensiones(Extensiones_Tipo(tipo));
    case FITX_BITMAP:
      for (int i = 0; i < Numero(); i++) {
        const TFitxCont& f = (*this)[i];
        if (f.tipo_fichero != FITX_TIPO_3 && f.nombre.es_extension("bmp")) return const_cast<TFitxCont*>(&f);
      }
      return nullptr;
    default:
      return nullptr;
  }
}

TStringNomFitx TContenedor::Nombre_Fitx_Extensiones(const char* extensiones) const {
  const TFitxCont* f = Busca_Extensiones(extensiones);
  return f ? f->nombre : TStringNomFitx();
}

TStringNomFitx TContenedor::Filtro_Tipo(int tipo) const {
  const char* exts = tipo == FITX_TIPO_3 ? nullptr : Extensiones_Tipo(tipo);
  return exts ? Nombre_Fitx_Extensiones(exts) : TStringNomFitx();
}

TStringNomFitx TContenedor::Nombre_Fitx_Tipo(int peticion) const {
  for (int i = 0; i < Numero(); i++) {
    const TStringNomFitx& n = (*this)[i].nombre;
    if (peticion == 5 || (peticion == 3 && n.es_extension("WAV")) ||
        (peticion == 10 && (n.es_extension("BMP") || n.es_extension("PNG"))))
      return n;
  }
  return TStringNomFitx();
}

void TContenedor::Nombres_Ficheros(DString& out) const {
  out.Vacia();
  for (int i = 0; i < Numero(); i++) {
    if (i > 0) out += ", ";
    out += (*this)[i].nombre.nom_fitx_ext();
  }
}

void TContenedor::Descripcion(DString& out) const {
  for (int i = 0; i < Numero(); i++)
    if (!(*this)[i].descripcion.is_null()) {
      out = (*this)[i].descripcion;
      return;
    }
  Nombres_Ficheros(out);
}

bool TContenedor::Purga_Tiempos(double t) {
  bool alguno = false;
  // Stops at the first later entry, so the list must ascend. With 10, 20, 30 and t = 20 the first
  // two go and 30 stays.
  while (tiempos_.Numero() > 0 && !(tiempos_[0] > t)) {
    tiempos_.Quita(0);
    alguno = true;
  }
  return alguno;
}

bool TContenedor::Purga_Distancias(double d) {
  bool alguna = false;
  // With 800, 300, 40 and d = 250 the first two go and 40 stays. An entry equal to d is dropped as
  // well.
  while (tiempos_.Numero() > 0 && !(tiempos_[0] < d)) {
    tiempos_.Quita(0);
    alguna = true;
  }
  return alguna;
}

// ---------------------------------------------------------------------------
// Link lines

void TContenedor::Graba_Resto(const TFitxCont& f, DString& out) const {
  out += Una_Linea(f.nombre);
  // The 1 tells Lee_Resto that kind, number and description follow. A kind without a description
  // still takes this form, and the line then ends in a comma.
  if (!f.descripcion.is_null() || f.tipo_fichero != 0) {
    out << ",1," << f.tipo_fichero << "," << f.numero << "," << Una_Linea(f.descripcion);
  } else {
    out += ",0";
  }
}

void TContenedor::Graba_Lineas(DString& out, bool capital) const {
  for (int i = 0; i < Numero(); i++) {
    out += capital ? "A " : "a ";
    Graba_Resto((*this)[i], out);
    out += "\r\n";
  }
}

void TContenedor::Graba_Lineas_Fichero(TFicheroQOR& f) const {
  for (int i = 0; i < Numero(); i++) {
    DString linea("a ");
    linea += Una_Linea((*this)[i].nombre);
    linea += ",0\r\n";
    f.PonTokenBin(linea.c_str(), linea.strlen());
  }
}

void TContenedor::Graba_Lineas_IGC(DString& out, bool segmento) const {
  for (int i = 0; i < Numero(); i++) {
    if (i > 0) out += "\r\n";
    out += segmento ? kPrefijoIGCTramo : kPrefijoIGCPunto;
    Graba_Resto((*this)[i], out);
  }
}

bool TContenedor::Lee_Linea(const DString& linea) {
  const char* s = linea.c_str();
  if (!std::strncmp(s, kPrefijoKartovel, kLargoPrefijoIGC) || !std::strncmp(s, kPrefijoIGCPunto, kLargoPrefijoIGC) ||
      !std::strncmp(s, kPrefijoIGCTramo, kLargoPrefijoIGC))
    return Lee_Resto(s + kLargoPrefijoIGC);
  if ((s[0] == 'A' || s[0] == 'a') && s[1] == ' ') return Lee_Resto(s + 2);
  return false;
}

bool TContenedor::Lee_Linea_a(const DString& linea) {
  const char* s = linea.c_str();
  // The second character only has to exist, it need not be a blank. This keeps s + 2 within the
  // string, at worst on its terminator.
  if (s[0] != 'a' || !s[1]) return false;
  return Lee_Resto(s + 2);
}

// The text after the prefix: name[,1,kind,number,description]. Empty parts
// (adjacent commas) are dropped, so later values move forward.
bool TContenedor::Lee_Resto(const char* texto) {
  DString t(texto);
  t.Elimina_Caracteres_Todos("\r\n");
  Vector<DString> todas(kMaxPartes, 10);
  t.Separa_En_Palabras(",", todas, -1, true);
  Vector<DString> partes(kMaxPartes, 10);
  // For "photo.jpg,1,2,0,", as Graba_Resto writes an entry without description, four parts remain
  // and the description stays empty.
  for (int i = 0; i < todas.Numero() && partes.Numero() < kMaxPartes; i++)
    if (!todas[i].is_null()) partes.Inserta(&todas[i]);
  if (partes.Numero() == 0) return false;
  TFitxCont* f = Anyade(partes[0].c_str(), nullptr, 0);
  if (!f) return false;
  Localiza(*f);
  if (partes.Numero() >= 2 && partes[1].atoi() >= 1) {
    if (partes.Numero() >= 3) f->tipo_fichero = Entero(partes[2]);
    if (partes.Numero() >= 4) f->numero = Entero(partes[3]);
    if (partes.Numero() >= 5) f->descripcion = partes[4];
  }
  return true;
}

const TElementoGPS* TContenedor::Referencia() const {
  const TElementoGPS* r = propietario_;
  // Goes one level up at most, and just when the owner has no name and its parent has one.
  // Otherwise the owner itself is the answer.
  if (r && r->nombre.is_null() && r->padre && !r->padre->nombre.is_null()) r = r->padre;
  return r;
}

void TContenedor::Localiza(TFitxCont& f) const {
  if (f.nombre.Verifica_Existencia_Archivo()) return;
  const TElementoGPS* r = Referencia();
  if (!r || !r->nombre.Path_Absoluto()) return;
  // A Windows path of another program's file ("C:\Users\me\photo.jpg")
  // names a drive of another system: its file name is looked for here.
  const bool con_unidad = f.nombre.strlen() >= 2 && f.nombre.c_str()[1] == ':';
  // A relative name is passed on whole; of an absolute one only the file name is kept.
  TStringNomFitx candidato(f.nombre.Path_Absoluto() || con_unidad ? f.nombre.nom_fitx_ext() : f.nombre.c_str());
  candidato.Set_Path_del_Fitx(r->nombre);
  // The name changes only when the candidate exists, so a link to a file found nowhere stays as it
  // was read.
  if (candidato.Verifica_Existencia_Archivo()) f.nombre = candidato;
}

bool TContenedor::Lee_Campos_OZI(const Vector<DString>& campos) {
  auto campo = [&](int i) -> const char* { return i < campos.Numero() ? campos[i].c_str() : ""; };
  // Field 23 goes in before 22 and 21, which decides the file that searches in container order
  // meet first. Only its name is looked for beside the owner's file.
  if (*campo(23)) {
    if (TFitxCont* f = Anyade(campo(23), nullptr, 0)) Localiza(*f);
  }
  if (*campo(22)) Anyade(campo(22), nullptr, 0);
  if (*campo(21)) {
    if (TFitxCont* f = Anyade(campo(21), nullptr, 0)) f->numero = 5;
  }
  return Numero() > 0;
}
