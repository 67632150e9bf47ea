// Field lists: entries, the text form and the built-in lists.
#include "data/elements/Campos.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

TDatosCampo::~TDatosCampo() { delete sublista; }

TDatosCampo* TDatosCampo::Anyade_Sub(TEnumCampo codigo_) {
  // The sublist is created with its first entry, so entries without children keep a null pointer.
  if (!sublista) sublista = new TCampos;
  return sublista->Anyade(codigo_);
}

TCampos::~TCampos() = default;

TCampos::TCampos(const TCampos& other) : VectorP<TDatosCampo>(20, 10, true) { *this = other; }

TCampos& TCampos::operator=(const TCampos& other) {
  // Without this test, assigning a list to itself would empty it before its entries were read.
  if (this == &other) return *this;
  Vacia();
  // Only the codes are copied; `numero` and the sublists of the other list are not carried over.
  for (int i = 0; i < other.Numero(); ++i)
    if (other.datos_[i]) Anyade(other.datos_[i]->codigo);
  return *this;
}

TDatosCampo* TCampos::Anyade(TEnumCampo codigo) {
  auto* d = new TDatosCampo(codigo);
  Inserta_En_VectorP(d, -1);
  return d;
}

int TCampos::Busca(TEnumCampo codigo) const {
  for (int i = 0; i < Numero(); ++i)
    if (datos_[i] && datos_[i]->codigo == codigo) return i;
  return -1;
}

void TCampos::Elimina(TEnumCampo codigo) {
  // Busca gives the first match, so a code held twice loses one entry per call.
  const int i = Busca(codigo);
  if (i >= 0) Quita(i);
}

void TCampos::Swap(int a, int b) {
  if (a == b) return;
  if (a < 0 || a >= Numero() || b < 0 || b >= Numero()) Error_Vectores_DG(7);
  TDatosCampo* t = datos_[a];
  datos_[a] = datos_[b];
  datos_[b] = t;
}

bool TCampos::Existe(int pos) const { return pos >= 0 && pos < Numero() && datos_[pos] != nullptr; }

TCampos& TCampos::operator>>(DString& text) {
  text.Vacia();
  for (int i = 0; i < Numero(); ++i) {
    if (!datos_[i]) continue;
    text << datos_[i]->codigo;
    // A number below 1 is left out: codes 19 with -1 and 21 with 3 become "19,21:3,". The closing
    // comma does no harm when the text is read back.
    if (datos_[i]->numero >= 1) text << ":" << datos_[i]->numero;
    text << ",";
  }
  return *this;
}

namespace {

// A whole decimal integer in [b, e); false for anything else (empty, other
// characters, out of the int range).
bool Lee_Entero(const char* b, const char* e, int& v) {
  // Eleven characters fit the longest int, "-2147483648", and leave room in `buf` for the
  // terminator.
  if (b == e || e - b > 11) return false;
  char buf[12];
  std::memcpy(buf, b, static_cast<std::size_t>(e - b));
  buf[e - b] = 0;
  char* fin = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject a
  // good number. The explicit limits matter where long is wider than int.
  errno = 0;
  const long l = std::strtol(buf, &fin, 10);
  if (fin != buf + (e - b) || errno || l > 2147483647L || l < -2147483647L - 1) return false;
  v = static_cast<int>(l);
  return true;
}

}  // namespace

// Appends to the entries already there. A malformed piece is skipped and reading goes on:
// "19,x,21:3" adds 19 with number -1 and 21 with 3.
TCampos& TCampos::operator<<(const char* text) {
  if (!text) return *this;
  for (const char* p = text; *p;) {
    const char* coma = std::strchr(p, ',');
    const char* fin = coma ? coma : p + std::strlen(p);
    // The search stops at the end of this piece; in "19,21:3" the colon must not be taken for part
    // of 19.
    const char* dos_puntos = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(fin - p)));
    int codigo = -1;
    int numero = -1;
    const bool ok = Lee_Entero(p, dos_puntos ? dos_puntos : fin, codigo) &&
                    (!dos_puntos || Lee_Entero(dos_puntos + 1, fin, numero));
    if (ok && codigo >= 0) Anyade(codigo)->numero = numero;
    p = coma ? coma + 1 : fin;
  }
  return *this;
}

void TCampos::Cancela_Forma_Arbol() {
  // Walking backwards keeps the positions still to visit valid while entries are inserted behind
  // them.
  for (int i = Numero() - 1; i >= 0; --i) {
    TDatosCampo* d = datos_[i];
    if (!d || !d->sublista) continue;
    TCampos& sub = *d->sublista;
    for (int j = sub.Numero() - 1; j >= 0; --j)
      if (sub.datos_[j]) Inserta_En_VectorP(sub.datos_[j], i + 1);
    // Emptied without deleting, because the entries now belong to this list.
    sub.Borra_Todo(false);
  }
}

void TCampos::Set_Campos_Disponibles_MovingMap() {
  static const TEnumCampo kCampos[] = {
      19,   21,   41,   62,   74,   300,  301,  302,  303,  304,  305,  307,  308,  306,  313,  22,   89,
      90,   91,   92,   37,   17,   39,   25,   46,   95,   96,   309,  310,  311,  314,  601,  607,  608,
      609,  602,  605,  606,  152,  57,   58,   59,   1502, 1503, 61,   64,   65,   63,   68,   69,   75,
      76,   88,   312,  315,  316,  70,   79,   71,   72,   80,   98,   73,   81,   82,   99,   2609, 2601,
      2602, 2603, 2604, 2605, 2606, 2607, 2608, 611,  610,  824,  838,  612,  330};
  // The previous entries are dropped first, so the list ends up with exactly the table's codes in
  // the table's order.
  Vacia();
  for (TEnumCampo c : kCampos) Anyade(c);
}

void TCampos::Set_Campos_Vanto_Carrera() {
  static const TEnumCampo kCampos[] = {402, 401, 405, 406, 404, 410, 407, 409, 411, 118, 506};
  Vacia();
  for (TEnumCampo c : kCampos) Anyade(c);
}
