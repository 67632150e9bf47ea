/*
 * Reads a packet file through the index that its header points to. Open checks the header, jumps
 * to the index and loads it with one TMIndexFile::Lee per entry. Lee_Posiciones runs Open on a
 * reader of its own, finds the entry by name and checks it against the block it points to, giving
 * back only where the data lies. The steps share the file's position, so their order matters.
 */
#include "base/ArchivoMultipleRead.hpp"

#include <cstring>

namespace {

// Smallest index entry: length (2), NUL (1), offset (8), size (8).
constexpr int64_t kMinEntradaIndice = 19;
// Header of an entry block before the name: data size (8), name length (4).
constexpr int64_t kCabeceraBloque = 12;
// Header of the packet file.
constexpr int64_t kCabeceraPaquete = 38;

}  // namespace

bool TMIndexFile::Lee(TFicheroQOR& file) {
  unsigned char largo[2];
  if (!file.LeeTokenBin(largo, 2)) return false;
  // Low byte first: bytes 5 and 1 give 5 + 256 = 261.
  const int n = largo[0] | (largo[1] << 8);
  DString s;
  char* buf = s.pchar(n + 2);
  DZeroMemory(buf, n + 2);
  if (!file.LeeTokenBin(buf, n + 1)) return false;
  buf[n] = 0;
  nombre = s.c_str();
  long long o = 0, t = 0;
  const int64_t antes = file.PosActual64();
  file >> o >> t;
  // A short read shows only as a position that moved by less than the two 8-byte numbers.
  if (file.PosActual64() != antes + 16) return false;
  offset = o;
  size = t;
  return true;
}

void TMIndexFile::Guarda(TFicheroQOR& file) {
  file << nombre.c_str() << static_cast<long long>(offset) << static_cast<long long>(size);
}

TArchivoMultipleRead::TArchivoMultipleRead() : offset_indice(0), indice(10, 10) {}
TArchivoMultipleRead::~TArchivoMultipleRead() = default;

bool TArchivoMultipleRead::Smell(TStringNomFitx& folder) {
  return folder.es_extension("hmap") && folder.Verifica_Existencia_Archivo();
}

bool TArchivoMultipleRead::Open(TFicheroQOR& file, DString&) {
  const int64_t tam = file.FileSize64();
  char magic[kLongMagic];
  if (!file.LeeTokenBin(magic, kLongMagic)) return false;
  // The NUL must lie inside the array before strcmp may run over it.
  if (::memchr(magic, 0, kLongMagic) == nullptr || std::strcmp(magic, kMagic) != 0) return false;
  int version = 0;
  long long offset = 0;
  file >> version >> offset;
  if (version != kVersion || offset < 10 || offset > tam - 8) return false;
  offset_indice = offset;
  file.Posicionate64(offset_indice);
  int magic_indice = 0, cuenta = 0;
  file >> magic_indice >> cuenta;
  if (static_cast<uint32_t>(magic_indice) != kMagicIndice) return false;
  // From here on a failure leaves the index empty or partly filled, no longer as it was.
  indice.Borra_Todo(true);
  if (cuenta <= 0) return true;
  // Bounds the count before the loop: with 100 bytes after the index header, at most 100 / 19 = 5
  // entries pass.
  if (cuenta > (tam - offset_indice - 8) / kMinEntradaIndice) return false;
  for (int i = 0; i < cuenta; ++i) {
    TMIndexFile e;
    if (!e.Lee(file)) return false;
    indice.Inserta(&e);
  }
  return true;
}

bool TArchivoMultipleRead::Lee_Posiciones(TFicheroQOR& file, TStringNomFitx&, DString& entry,
                                          int64_t& start, int64_t& size) {
  TArchivoMultipleRead lector;
  DString error;
  file.Posicionate64(0);
  if (!lector.Open(file, error)) return false;
  const TMIndexFile* hallada = nullptr;
  // No early exit, so the last of several entries with the same name wins.
  for (int i = 0; i < lector.indice.Numero(); ++i)
    if (std::strcmp(lector.indice[i].nombre.c_str(), entry.c_str()) == 0) hallada = &lector.indice[i];
  if (!hallada) return false;

  const int64_t tam = file.FileSize64();
  const int n = entry.strlen();
  // The offset is checked before anything is added to it (it may be near
  // the largest 64-bit value).
  if (hallada->offset < kCabeceraPaquete || hallada->offset > tam - kCabeceraBloque - n ||
      hallada->size < 0)
    return false;
  // An offset of 38 and a 9-character name put the data at 38 + 12 + 9 = 59.
  const int64_t datos = hallada->offset + kCabeceraBloque + n;
  if (hallada->size > tam - datos) return false;
  file.Posicionate64(hallada->offset);
  long long tam_bloque = -1;
  int long_nombre = -1;
  file >> tam_bloque >> long_nombre;
  // The block must repeat the index's size and name length, then the name itself; start and size
  // stay untouched until all agree.
  if (tam_bloque != hallada->size || long_nombre != n) return false;
  DString leido;
  char* buf = leido.pchar(n + 1);
  if (!file.LeeTokenBin(buf, n)) return false;
  if (std::memcmp(buf, entry.c_str(), static_cast<size_t>(n)) != 0) return false;
  start = datos;
  size = hallada->size;
  return true;
}
