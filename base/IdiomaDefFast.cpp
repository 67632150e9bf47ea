// The binary cache of the language texts, "IDIOMA.FST" in the executable
// folder. Little-endian:
//     int32 249, int32 0, int32 0, int32 language, int32 size of the
//     definition file [bytes], int32 sub-language
//     per section of the list: int16 n, then n records
//         int16 L1, L1 bytes of text, NUL, int16 L2, L2 bytes of title, NUL
//     end tag: the binary text "3.141592" (int16 8, 8 bytes, NUL)
// It holds no section names: it fits only the program that wrote it.
//
// The whole file is read and checked before any line is touched, so a cut
// or damaged cache is simply stale: the definition file is parsed instead
// and the cache written anew.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/IdiomaDef.hpp"
#include "base/Registra.hpp"

namespace {

const int32_t kTagCache = 249;
const char* const kFinCache = "3.141592";
const int kMaxLongitud = 32767;  // lengths are signed 16-bit

struct LineaCache {
  DString texto;
  DString titulo;
};

// Reads a signed 16-bit little-endian length and that many bytes plus the
// NUL; false when the length is negative or runs past the end of the file.
bool Lee_Texto16(TFicheroQOR& f, int64_t size, DString& out) {
  unsigned char b[2];
  if (!f.LeeBytes(b, 2)) return false;
  int len = static_cast<int16_t>(b[0] | (b[1] << 8));
  if (len < 0 || f.PosActual64() + len + 1 > size) return false;
  char* p = out.pchar(len + 1);
  if (!f.LeeBytes(p, len + 1)) return false;
  p[len] = 0;
  return true;
}

bool Lee_Int16(TFicheroQOR& f, int& v) {
  unsigned char b[2];
  if (!f.LeeBytes(b, 2)) return false;
  v = static_cast<int16_t>(b[0] | (b[1] << 8));
  return true;
}

void Pon_Int32(unsigned char* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t Int32(const unsigned char* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

bool Pon_Texto16(TFicheroQOR& f, const DString& s) {
  int len = s.strlen();
  unsigned char b[2] = {static_cast<unsigned char>(len & 0xFF),
                        static_cast<unsigned char>((len >> 8) & 0xFF)};
  return f.GuardaBytes(b, 2) && f.GuardaBytes(s.c_str(), len + 1);
}

}  // namespace

TStringNomFitx TIdiomaDef::Nombre_Cache() {
  TStringNomFitx name("IDIOMA.FST");
  name.Set_Path_Exe();
  return name;
}

bool TIdiomaDef::Lee_Fast(bool definition_missing) {
  TFicheroQOR f;
  if (!f.Abre(Nombre_Cache(), FQ_READ | FQ_BINARY)) return false;
  int64_t size = f.FileSize64();
  unsigned char header[24];
  if (!f.LeeBytes(header, sizeof header) || Int32(header) != kTagCache) return false;
  if (!definition_missing) {
    int64_t def_size = static_cast<int64_t>(Nombre_Definicion().Tamanyo_Archivo_b());
    if (Int32(header + 16) != static_cast<int32_t>(def_size) || Int32(header + 12) != idioma ||
        Int32(header + 20) != sub_idioma)
      return false;
  }

  // Read everything first.
  std::vector<std::vector<LineaCache>> blocks(secciones.Numero());
  for (int s = 0; s < secciones.Numero(); ++s) {
    int n = 0;
    if (!Lee_Int16(f, n) || n < 0) return false;
    // Each record takes at least 6 bytes.
    if (f.PosActual64() + static_cast<int64_t>(n) * 6 > size) return false;
    blocks[s].resize(n);
    for (int i = 0; i < n; ++i)
      if (!Lee_Texto16(f, size, blocks[s][i].texto) || !Lee_Texto16(f, size, blocks[s][i].titulo))
        return false;
  }
  DString end;
  if (!Lee_Texto16(f, size, end) || end != kFinCache) return false;
  f.Cierra();

  // Then fill the lines.
  for (int s = 0; s < secciones.Numero(); ++s) {
    if (!secciones.Ocupado(s)) continue;
    TIdiomaSeccion& sec = secciones[s];
    for (int i = 0; i < static_cast<int>(blocks[s].size()); ++i) {
      if (i >= sec.Numero_Lineas()) new TIdiomaLinea(nullptr, sec);
      sec.Linea(i).texto = blocks[s][i].texto;
      sec.Linea(i).titulo = blocks[s][i].titulo;
    }
  }
  Registra_Log_Global("FAST LEIDO OK!!");
  return true;
}

bool TIdiomaDef::Grava_Fast(DString& error) {
  TStringNomFitx name = Nombre_Cache();
  // Texts longer than a signed 16-bit length cannot be cached: no cache then
  // (the definition is simply parsed at every start).
  for (int s = 0; s < secciones.Numero(); ++s) {
    if (!secciones.Ocupado(s)) continue;
    TIdiomaSeccion& sec = secciones[s];
    for (int i = 0; i < sec.Numero_Lineas(); ++i) {
      if (sec.Linea(i).texto.strlen() > kMaxLongitud || sec.Linea(i).titulo.strlen() > kMaxLongitud) {
        Registra_Log_Global("IDIOMA.FST not written: a text is too long");
        name.Borrate();
        return true;
      }
    }
  }
  TFicheroQOR f;
  if (!f.Abre(name, FQ_WRITE | FQ_BINARY)) {
    error = "Error creating file IDIOMA.FST";
    return false;
  }
  unsigned char header[24];
  Pon_Int32(header, kTagCache);
  Pon_Int32(header + 4, 0);
  Pon_Int32(header + 8, 0);
  Pon_Int32(header + 12, idioma);
  Pon_Int32(header + 16, static_cast<int32_t>(Nombre_Definicion().Tamanyo_Archivo_b()));
  Pon_Int32(header + 20, sub_idioma);
  bool ok = f.GuardaBytes(header, sizeof header);
  for (int s = 0; ok && s < secciones.Numero(); ++s) {
    // An empty slot of the section list is written as a section of no lines.
    const int n = secciones.Ocupado(s) ? secciones[s].Numero_Lineas() : 0;
    unsigned char b[2] = {static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>((n >> 8) & 0xFF)};
    ok = f.GuardaBytes(b, 2);
    for (int i = 0; ok && i < n; ++i)
      ok = Pon_Texto16(f, secciones[s].Linea(i).texto) && Pon_Texto16(f, secciones[s].Linea(i).titulo);
  }
  if (ok) ok = f.PonTexto(kFinCache);
  f.Cierra();
  if (!ok) {
    // A cache cut short would only be refused later; don't leave it.
    name.Borrate();
    error = "Error creating file IDIOMA.FST";
    return false;
  }
  return true;
}
