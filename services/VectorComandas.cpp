/*
 * Keeps ordered trees of command items in memory and moves them to and from binary layout files.
 * Each item may own a nested list, so copying, reading and saving all recurse between item and
 * list. Reading starts with the format version, which is handed down every level and decides which
 * fields are present; writing uses the newest layout. Damage found at any depth is thrown as one
 * private type and becomes an error text in the file-level read.
 */
#include "services/VectorComandas.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/StringNomFitx.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/IdiomaDef.hpp"
#include "services/Comandas.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

constexpr char kVersionTexto[] = "2.52.g";
constexpr char kErrorLista[] = "Undef Err. TVectorComandas::Lee ";

// A damaged list: a short read, a count outside 0..1000 or nesting deeper
// than the limit. Caught by Lee, which answers with its error text.
struct TListaDanyada {};

// Fills v with raw bytes from the file, so T must be a plain fixed-size type whose memory layout
// matches the stored one.
template <typename T>
void Lee_Bin(TFicheroQOR& f, T& v) {
  if (!f.LeeTokenBin(&v, sizeof(T))) throw TListaDanyada{};
}

int Lee_Int(TFicheroQOR& f) {
  int32_t v = 0;
  Lee_Bin(f, v);
  return v;
}

// Read as a byte and compared with zero, because a bool loaded with a byte other than 0 or 1 would
// be undefined.
bool Lee_Flag(TFicheroQOR& f) {
  uint8_t v = 0;
  Lee_Bin(f, v);
  return v != 0;
}

// The stored length leaves out the closing NUL, so n + 1 bytes are taken: "abc" is length 3
// followed by 4 bytes. Skipping the NUL would shift every later field by one.
void Lee_Texto(TFicheroQOR& f, DString& s) {
  uint16_t n = 0;
  Lee_Bin(f, n);
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  if (!f.LeeTokenBin(buf.data(), n + 1)) throw TListaDanyada{};
  // Terminates the text even if the file's last byte is not NUL. An embedded NUL still cuts the
  // text short, as the assignment goes through c_str.
  buf[n] = 0;
  s = buf.c_str();
}

}  // namespace

// atof stops at the second dot, so "2.52.g" gives 2.52. Rounding matters because the product may
// fall just under 252 and a plain cast would then give 251.
int Numero_Version() { return static_cast<int>(std::lround(std::atof(kVersionTexto) * 100.0)); }

// --- TItemComanda -----------------------------------------------------------

TItemComanda::TItemComanda(const TItemComanda& other) { *this = other; }

TItemComanda& TItemComanda::operator=(const TItemComanda& other) {
  if (this == &other) return *this;
  id = other.id;
  tecla = other.tecla;
  nombre = other.nombre;
  parametro = other.parametro;
  defecto = other.defecto;
  entero = other.entero;
  texto2 = other.texto2;
  // The new sub-list is built before the old one is deleted, so the source may even be an item
  // inside this item's own sub-list.
  TVectorComandas* copia = nullptr;
  if (other.sublista) {
    copia = new TVectorComandas;
    copia->Anyade_Vector_Copia(*other.sublista);
  }
  delete sublista;
  sublista = copia;
  return *this;
}

TItemComanda::~TItemComanda() { delete sublista; }

DString TItemComanda::Nombre() const {
  if (!nombre.IsEmpty()) return nombre;
  DString s;
  NomComanda(id, s);
  return s;
}

// Fields must be read in exactly this order, since the record has no tags. A version 3 item, for
// example, ends after the default flag, and the later fields keep the values they had.
void TItemComanda::Lee(TFicheroQOR& f, int version, int profundidad) {
  id = Lee_Int(f);
  tecla = Lee_Int(f);
  Lee_Texto(f, parametro);
  const bool con_sublista = Lee_Flag(f);
  if (version >= 2) Lee_Texto(f, nombre);
  if (con_sublista) {
    // Bounds the recursion a file can cause. The top list is level 0, so lists down to level 15
    // load and an item there that announces a sub-list is rejected.
    if (profundidad + 1 >= TVectorComandas::kMaxProfundidad) throw TListaDanyada{};
    if (!sublista) sublista = new TVectorComandas;
    sublista->Lee_Vector(f, version, profundidad + 1);
  }
  if (version >= 3) defecto = Lee_Flag(f);
  if (version >= 4) entero = Lee_Int(f);
  if (version >= 6) Lee_Texto(f, texto2);
}

// Must mirror the order in Lee for the newest format: the flag comes before the name, and the
// sub-list's items come between the name and the default flag.
void TItemComanda::Guarda(TFicheroQOR& f) const {
  f << id << tecla << parametro.c_str() << (sublista != nullptr) << nombre.c_str();
  if (sublista) sublista->Guarda_Vector(f);
  f << defecto << entero << texto2.c_str();
}

// --- TVectorComandas: items ---------------------------------------------------

TVectorComandas::TVectorComandas() : VectorP<TItemComanda>(10, 10, true) {}

TVectorComandas::TVectorComandas(const char* nombre_fichero, bool sin_cambio)
    : VectorP<TItemComanda>(10, 10, true), fichero(nombre_fichero), nombre_sin_cambio(sin_cambio) {
  if (!nombre_sin_cambio) fichero.StrcatNom("L");
}

TVectorComandas::~TVectorComandas() = default;

void TVectorComandas::Anyade_Comanda(int id, bool defecto, const char* nombre, const char* parametro,
                                     const char* texto2) {
  if (defecto)
    for (int i = 0; i < Numero(); ++i)
      if (Ocupado(i)) (*this)[i].defecto = false;
  TItemComanda* item = new TItemComanda(id);
  item->defecto = defecto;
  if (nombre) item->nombre = nombre;
  if (parametro) item->parametro = parametro;
  if (texto2) item->texto2 = texto2;
  Inserta_En_VectorP(item, -1);
}

// The item's destructor deletes the list, so it must come from new and have no other owner.
void TVectorComandas::Anyade_Popup(const char* titulo, TVectorComandas* lista) {
  TItemComanda* item = new TItemComanda(COMANDA_TITULO);
  if (titulo) item->nombre = titulo;
  item->sublista = lista;
  Inserta_En_VectorP(item, -1);
}

// Looks at this level only; items inside sub-lists are not found.
int TVectorComandas::Busca(int id) const {
  for (int i = 0; i < Numero(); ++i)
    if (Ocupado(i) && (*this)[i].id == id) return i;
  return -1;
}

int TVectorComandas::Busca_Tecla_Comm(int id) const {
  const int i = Busca(id);
  return i < 0 ? 0 : (*this)[i].tecla;
}

// A default item that is itself a heading also gives -1, the same answer as no default.
int TVectorComandas::GetComandaDefault() const {
  for (int i = 0; i < Numero(); ++i)
    if (Ocupado(i) && (*this)[i].defecto) return (*this)[i].id;
  return -1;
}

// Only ids are carried over, not keys, names or sub-lists. With 1, 2, 3 here and 2, 4 in b, the
// result is 1, 3, separator, 2, 4; with 2, 3 in b nothing changes.
bool TVectorComandas::Anyade_Cjto_Comandas(const TVectorComandas& b) {
  bool todas = true;
  for (int i = 0; i < b.Numero() && todas; ++i)
    if (b.Ocupado(i) && Busca(b[i].id) < 0) todas = false;
  if (todas) return false;
  for (int i = Numero() - 1; i >= 0; --i)
    if (Ocupado(i) && b.Busca((*this)[i].id) >= 0) Quita(i);
  Anyade_Comanda(COMANDA_SEPARADOR);
  for (int i = 0; i < b.Numero(); ++i)
    if (b.Ocupado(i)) Anyade_Comanda(b[i].id);
  return true;
}

// The partial copy leaves the integer and second text at their defaults, in nested lists too,
// because it goes through Asigna.
void TVectorComandas::Copia_Items(const TVectorComandas& otra, bool completos) {
  for (int i = 0; i < otra.Numero(); ++i) {
    const TItemComanda& o = otra[i];
    TItemComanda* item;
    if (completos) {
      item = new TItemComanda(o);
    } else {
      item = new TItemComanda(o.id);
      item->tecla = o.tecla;
      item->nombre = o.nombre;
      item->parametro = o.parametro;
      item->defecto = o.defecto;
      if (o.sublista) {
        item->sublista = new TVectorComandas;
        item->sublista->Asigna(*o.sublista);
      }
    }
    Inserta_En_VectorP(item, -1);
  }
}

void TVectorComandas::Asigna(const TVectorComandas& otra) {
  if (this == &otra) return;
  Borra_Todo(true);
  Copia_Items(otra, false);
}

// Unlike Asigna, the items already here stay: two items assigned from a list of three give five.
TVectorComandas& TVectorComandas::operator=(const TVectorComandas& otra) {
  if (this == &otra) return *this;
  fichero = otra.fichero;
  nombre_sin_cambio = otra.nombre_sin_cambio;
  cambiado = otra.cambiado;
  version_programa = otra.version_programa;
  Copia_Items(otra, true);
  return *this;
}

void TVectorComandas::Anyade_Vector_Copia(const TVectorComandas& otra) {
  // Copying a list onto itself would never end, as the loop's bound would grow with each
  // insertion.
  if (this != &otra) Copia_Items(otra, true);
}

bool TVectorComandas::Verifica_Teclas_Ok(DString& error) const {
  int rechazado = -1;
  for (int i = 0; i < Numero(); ++i) {
    if (!Ocupado(i)) continue;
    // Drops the modifier bit before the range tests, so 0x2041 is checked as 65, the letter A, and
    // refused. The scan goes on to the end, so the last offending item is the one named.
    const int k = (*this)[i].tecla & ~0x2000;
    if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90) || (k >= 96 && k <= 105) || k == 112) rechazado = i;
  }
  if (rechazado < 0) return true;
  DString nombre;
  NomComanda((*this)[rechazado].id, nombre);
  error = "Fast Key file with error, in this command:";
  error += nombre;
  return false;
}

// --- TVectorComandas: files ---------------------------------------------------

void TVectorComandas::Lee_Vector(TFicheroQOR& f, int version, int profundidad) {
  Borra_Todo(true);
  const int n = Lee_Int(f);
  if (n < 0 || n > kMaxItems) throw TListaDanyada{};
  for (int i = 0; i < n; ++i) {
    TItemComanda* item = new TItemComanda;
    // Until it is inserted the item belongs to this function, so a failed read must free it, along
    // with any sub-list it has begun.
    try {
      item->Lee(f, version, profundidad);
    } catch (...) {
      delete item;
      throw;
    }
    Inserta_En_VectorP(item, -1);
  }
}

// Empty positions are skipped in both passes, so the count written matches the items that follow.
void TVectorComandas::Guarda_Vector(TFicheroQOR& f) const {
  int n = 0;
  for (int i = 0; i < Numero(); ++i)
    if (Ocupado(i)) ++n;
  f << n;
  for (int i = 0; i < Numero(); ++i)
    if (Ocupado(i)) (*this)[i].Guarda(f);
}

bool TVectorComandas::Lee(const TStringNomFitx& nombre, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) {
    const char* formato = Texto_Formato(Idioma_GPS, 50, "s", "%s cannot be opened.");
    char buf[1024];
    std::snprintf(buf, sizeof buf, formato, Nombre_Mostrado(nombre.c_str()).c_str());
    error = buf;
    return false;
  }
  try {
    const int version = Lee_Int(f);
    if (version >= 7) {
      error = nombre;
      error += " v1 ";
      error += Idioma_GPS.Numero_Lineas() > 49 ? Idioma_GPS[49] : "";
      return false;
    }
    if (version >= 5) version_programa = Lee_Int(f);
    Lee_Vector(f, version, 0);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = kErrorLista;
    return false;
  }
  cambiado = false;
  return true;
}

TStringNomFitx TVectorComandas::Fichero_Exe(const char* ext) const {
  TStringNomFitx nombre(fichero);
  nombre.Set_Path_Exe();
  if (ext) nombre.Cambia_Ext(ext);
  return nombre;
}

bool TVectorComandas::Lee(DString& error) {
  // A successful fallback leaves the first attempt's message in error, so callers should go by the
  // result.
  if (!Lee(Fichero_Exe(nullptr), error) && !Lee(Fichero_Exe("vkd"), error)) return false;
  cambiado = false;
  return true;
}

void TVectorComandas::Guarda(const TStringNomFitx& nombre) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_BINARY | FQ_SAFE_SAVE)) return;
  version_programa = Numero_Version();
  f << kVersionFormato << version_programa;
  Guarda_Vector(f);
  f.Cierra();
}

void TVectorComandas::Guarda() { Guarda(fichero); }

void TVectorComandas::SaveAsDefault() {
  TStringNomFitx nombre(fichero);
  nombre.Cambia_Ext("vkd");
  Guarda(nombre);
}

// On success the own layout file is overwritten with the default copy; if reading fails, that file
// is left alone.
bool TVectorComandas::LoadDefault(DString& error) {
  TStringNomFitx nombre(fichero);
  nombre.Cambia_Ext("vkd");
  if (!Lee(nombre, error)) return false;
  Guarda();
  return true;
}

void TVectorComandas::GuardaElem_VKN(int posicion) {
  // The position must hold an item, as it is used without a test.
  const TItemComanda& item = (*this)[posicion];
  TStringNomFitx nombre(fichero);
  nombre.Cambia_Ext("vkn");
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_BINARY | FQ_SAFE_SAVE)) return;
  f << kVersionFormato << 1;
  item.Guarda(f);
  f.Cierra();
}
