/*
 * Opens faces, sizes them for a font description and renders glyphs into plain coverage arrays
 * that outlive FreeType's own buffers. Fuente comes first: it finds or builds the font through
 * Prepara, and its result is what Avance and Glifo work on. Both reach FreeType through Carga,
 * which picks the main or the fallback face. Faces are shared by the fonts that use them, so the
 * active size and the transform are set again before each load. Dropping the cache frees fonts,
 * sizes and glyphs but keeps the faces open.
 */
#include "platform/CacheFreeType.hpp"

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/TextoFreeType.hpp"

namespace kt_platform {

namespace {

constexpr double kMaxPpem = 2000;

// Width of the face's average character [font units]: the OS/2 table's,
// half the em when the face has none.
double AnchoMedio(FT_Face cara) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(cara, FT_SFNT_OS2));
  if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  return cara->units_per_EM / 2.0;
}

FT_Size NuevoTamanyo(FT_Face cara, FT_F26Dot6 ancho, FT_F26Dot6 alto) {
  FT_Size s = nullptr;
  if (FT_New_Size(cara, &s) != 0) return nullptr;
  // FT_Set_Char_Size changes the face's active size, so the new one must be activated first. At 72
  // dpi a point is a pixel, so both measures are pixels per em in 64ths.
  if (FT_Activate_Size(s) != 0 || FT_Set_Char_Size(cara, ancho, alto, 72, 72) != 0) {
    FT_Done_Size(s);
    return nullptr;
  }
  return s;
}

void Rotacion(int orientacion, FT_Matrix& m) {
  const double a = orientacion / 10.0 * M_PI / 180.0;
  double c = std::cos(a), s = std::sin(a);
  if (orientacion % 900 == 0) c = std::round(c), s = std::round(s);
  // FreeType matrices are 16.16 fixed point with y upwards: 900 gives xx 0, xy -65536 and yx
  // 65536, a counter-clockwise quarter turn.
  m.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
  m.xy = static_cast<FT_Fixed>(std::lround(-s * 65536));
  m.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
  m.yy = m.xx;
}

// The coverages of a rendered bitmap: grey levels as they are (scaled to
// 0-255 when the face has another count), one-bit pixels as 0 or 255.
bool Coberturas(const FT_Bitmap& b, GlifoFT& g) {
  if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  g.ancho = static_cast<int>(b.width);
  g.alto = static_cast<int>(b.rows);
  g.cobertura.assign(static_cast<size_t>(g.ancho) * g.alto, 0);
  // The highest grey level: with 5 levels it is 4, and a pixel of level 2 becomes 2 * 255 / 4 =
  // 127.
  const unsigned grises = b.num_grays > 1 ? b.num_grays - 1 : 255;
  for (int y = 0; y < g.alto; y++) {
    // Rows are stepped by pitch, not by width, because a row may be padded and one-bit rows pack 8
    // pixels in a byte.
    const unsigned char* p = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    uint8_t* q = &g.cobertura[static_cast<size_t>(y) * g.ancho];
    for (int x = 0; x < g.ancho; x++) {
      if (b.pixel_mode == FT_PIXEL_MODE_MONO)
        q[x] = (p[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else
        q[x] = static_cast<uint8_t>(grises == 255 ? p[x] : p[x] * 255u / grises);
    }
  }
  return true;
}

}  // namespace

CacheFreeType::CacheFreeType() {
  if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
}

CacheFreeType::~CacheFreeType() {
  // The order matters: closing a face also frees its sizes, and closing the library its faces, so
  // each is released before its owner.
  Vacia();
  for (auto& [archivo, cara] : caras_)
    if (cara) FT_Done_Face(cara);
  if (lib_) FT_Done_FreeType(lib_);
}

void CacheFreeType::Vacia() {
  for (auto& [clave, f] : fuentes_) {
    if (f->tam_cara) FT_Done_Size(f->tam_cara);
    if (f->tam_respaldo) FT_Done_Size(f->tam_respaldo);
  }
  fuentes_.clear();
  // It pointed into the table just cleared; left set, the next Fuente call with the same key would
  // return a freed font.
  ultima_ = nullptr;
  bytes_ = 0;
}

FT_Face CacheFreeType::Cara(const std::string& archivo) {
  if (!lib_ || archivo.empty()) return nullptr;
  auto it = caras_.find(archivo);
  if (it != caras_.end()) return it->second;
  FT_Face cara = nullptr;
  if (FT_New_Face(lib_, archivo.c_str(), 0, &cara) != 0 || !FT_IS_SCALABLE(cara)) {
    if (cara) FT_Done_Face(cara);
    cara = nullptr;
  }
  // Failures are stored as null too, so a bad file is tried once in the life of the cache.
  caras_[archivo] = cara;
  return cara;
}

// Font heights follow the platform rule: a positive height is the cell
// (ascent plus descent), a negative one the character height (the em), 0 a
// 16-pixel cell. A width other than 0 scales the characters across so that
// the face's average character is that wide.
bool CacheFreeType::Prepara(const DescripcionFuente& d, FuenteFT& f) {
  f.cara = Cara(DibujanteFreeType::ArchivoFuente(d));
  if (!f.cara) return false;
  FT_Face respaldo = Cara(DibujanteFreeType::ArchivoRespaldo(d));
  const double em = f.cara->units_per_EM;
  const double celda = f.cara->ascender - f.cara->descender;
  if (d.alto > 0) {
    // With an em of 2048, ascender 1900 and descender -500 the cell is 2400 units, so a height of
    // 24 gives 24 * 2048 / 2400 = 20.48 pixels per em.
    f.ppem = d.alto * em / celda;
  } else if (d.alto < 0) {
    f.ppem = -static_cast<double>(d.alto);
  } else {
    f.ppem = 16 * em / celda;
  }
  f.ppem = std::min(f.ppem, kMaxPpem);
  double ppem_x = f.ppem;
  // Only the size of the width counts, not its sign. With an em of 2048 and an average character
  // of 1024 units, a width of 10 gives 20 pixels per em across.
  if (d.ancho != 0) ppem_x = std::clamp(std::abs(static_cast<double>(d.ancho)) * em / AnchoMedio(f.cara), 1.0, kMaxPpem);
  const auto alto = static_cast<FT_F26Dot6>(std::lround(f.ppem * 64));
  const auto ancho = static_cast<FT_F26Dot6>(std::lround(ppem_x * 64));
  f.tam_cara = NuevoTamanyo(f.cara, ancho, alto);
  if (!f.tam_cara) return false;
  if (respaldo) f.tam_respaldo = NuevoTamanyo(respaldo, ancho, alto);
  // The fallback face is set only together with its size, so code that finds respaldo non-null may
  // use tam_respaldo. A font without a fallback is still valid.
  if (f.tam_respaldo) f.respaldo = respaldo;
  const double escala = f.ppem / em;
  f.ascenso = static_cast<int>(std::lround(f.cara->ascender * escala));
  f.descenso = static_cast<int>(std::lround(-f.cara->descender * escala));
  // Rounding both parts could add a pixel: for a height of 12, 9.5 and 2.5 would become 10 and 3.
  // Taking the remainder gives 2.
  if (d.alto > 0) f.descenso = d.alto - f.ascenso;  // the cell is exactly the height asked
  // FreeType gives the position as negative below the baseline; the sign is turned so that
  // downwards is positive.
  f.subrayado = -f.cara->underline_position * escala;
  f.grueso = std::max(1.0, std::round(f.cara->underline_thickness * escala));
  return true;
}

FuenteFT* CacheFreeType::Fuente(const DescripcionFuente& d) {
  // Weight is reduced to bold or not, so 400 and 500 share a font, and 600 and 700 another.
  ClaveFuente clave(d.cara, d.alto, d.ancho, d.peso >= 600, d.cursiva);
  if (ultima_ && clave == ultima_clave_) return ultima_;
  // The bounds are checked before the lookup, so neither the iterator nor the returned pointer can
  // refer to a font dropped here.
  if (fuentes_.size() >= kMaxFuentes || bytes_ > kMaxBytes) Vacia();
  auto it = fuentes_.find(clave);
  if (it == fuentes_.end()) {
    auto f = std::make_unique<FuenteFT>();
    if (!Prepara(d, *f)) {
      if (f->tam_cara) FT_Done_Size(f->tam_cara);
      return nullptr;
    }
    it = fuentes_.emplace(clave, std::move(f)).first;
  }
  ultima_clave_ = std::move(clave);
  ultima_ = it->second.get();
  return ultima_;
}

// Loads the glyph of c from the face that has it, at the font's size.
FT_GlyphSlot CacheFreeType::Carga(const FuenteFT& f, wchar_t c, FT_Int32 opciones) {
  FT_Face cara = f.cara;
  FT_Size tam = f.tam_cara;
  FT_UInt indice = FT_Get_Char_Index(cara, static_cast<FT_ULong>(c));
  if (indice == 0 && f.respaldo) {
    const FT_UInt otro = FT_Get_Char_Index(f.respaldo, static_cast<FT_ULong>(c));
    // The fallback is used only when it really has the character; otherwise index 0 of the main
    // face stays, its missing-character glyph.
    if (otro != 0) cara = f.respaldo, tam = f.tam_respaldo, indice = otro;
  }
  // Fonts of different sizes share a face, so this font's size is activated for each load. The
  // returned slot belongs to the face and is overwritten by its next load.
  if (FT_Activate_Size(tam) != 0 || FT_Load_Glyph(cara, indice, opciones) != 0) return nullptr;
  return cara->glyph;
}

int CacheFreeType::Avance(FuenteFT& f, wchar_t c) {
  const auto clave = static_cast<uint32_t>(c);
  if (clave < 256 && f.avance_latino[clave] >= 0) return f.avance_latino[clave];
  auto it = f.avances.find(clave);
  if (it != f.avances.end()) return it->second;
  // Renderiza leaves its rotation and phase set on the face, and a transform also turns the
  // advance, so it is cleared first.
  FT_Set_Transform(f.cara, nullptr, nullptr);
  if (f.respaldo) FT_Set_Transform(f.respaldo, nullptr, nullptr);
  FT_GlyphSlot g = Carga(f, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
  // Rounds from 64ths to whole pixels: 600 (9.375) gives 632 >> 6 = 9, and 608 (9.5) gives 10. A
  // character that cannot be loaded advances 0.
  const int avance = g ? static_cast<int>((g->advance.x + 32) >> 6) : 0;
  f.avances.emplace(clave, avance);
  if (clave < 256) f.avance_latino[clave] = std::max(avance, 0);
  return avance;
}

const GlifoFT* CacheFreeType::Glifo(FuenteFT& f, wchar_t c, int orientacion, int fase_x, int fase_y, bool gris) {
  const bool latino = static_cast<uint32_t>(c) < 256 && orientacion == 0 && fase_x == 0 && fase_y == 0;
  // The low byte is the character and bit 8 the rendering: 65 is 'A' in one bit, 321 in grey. The
  // index is meaningful only when latino holds.
  const size_t atajo = static_cast<size_t>(c & 0xFF) | static_cast<size_t>(gris) << 8;
  if (latino && f.recto_latino[atajo]) return f.recto_latino[atajo]->ancho < 0 ? nullptr : f.recto_latino[atajo];
  const GlifoFT* g = Renderiza(f, c, orientacion, fase_x, fase_y, gris);
  // Renderiza has just stored the entry, even for a failure, so this only finds it. An
  // unordered_map keeps its elements in place when it grows, so the pointer lasts as long as the
  // font's table.
  if (latino) f.recto_latino[atajo] = &f.glifos[ClaveGlifo(c, orientacion, fase_x, fase_y, gris)];
  return g;
}

uint64_t CacheFreeType::ClaveGlifo(wchar_t c, int orientacion, int fase_x, int fase_y, bool gris) {
  // Bits 0-20 hold the character, 21-32 the orientation (3599 fits in 12 bits), 33-34 and 35-36
  // the phases, 37 the rendering. The fields must not overlap, or different glyphs would share an
  // entry.
  return static_cast<uint64_t>(static_cast<uint32_t>(c) & 0x1FFFFF) | static_cast<uint64_t>(orientacion & 0xFFF) << 21 |
         static_cast<uint64_t>(fase_x & 3) << 33 | static_cast<uint64_t>(fase_y & 3) << 35 |
         static_cast<uint64_t>(gris) << 37;
}

const GlifoFT* CacheFreeType::Renderiza(FuenteFT& f, wchar_t c, int orientacion, int fase_x, int fase_y, bool gris) {
  const uint64_t clave = ClaveGlifo(c, orientacion, fase_x, fase_y, gris);
  auto it = f.glifos.find(clave);
  // A blank such as a space has no coverages either, but its width is not negative, so it is still
  // returned as a glyph.
  if (it != f.glifos.end()) return it->second.cobertura.empty() && it->second.ancho < 0 ? nullptr : &it->second;
  FT_Matrix m;
  Rotacion(orientacion, m);
  FT_Vector delta;
  // A quarter pixel is 16 of FreeType's 64ths, so phase 3 moves the outline by 48. Its y axis
  // points up, hence the minus for a phase that goes down.
  delta.x = fase_x * 16;
  delta.y = -fase_y * 16;
  FT_Set_Transform(f.cara, &m, &delta);
  if (f.respaldo) FT_Set_Transform(f.respaldo, &m, &delta);
  // Grey glyphs are rendered from the outline hinted for one-bit output, so
  // that they fill the same advances.
  FT_GlyphSlot s = Carga(f, c, FT_LOAD_TARGET_MONO | (gris ? 0 : FT_LOAD_RENDER));
  // For grey the load left out FT_LOAD_RENDER, so the slot still holds the hinted outline and is
  // rendered here.
  if (s && gris && FT_Render_Glyph(s, FT_RENDER_MODE_NORMAL) != 0) s = nullptr;
  GlifoFT& g = f.glifos[clave];
  if (!s || !Coberturas(s->bitmap, g)) {
    g.ancho = -1;  // remembered as not renderable
    return nullptr;
  }
  g.izquierda = s->bitmap_left;
  g.arriba = s->bitmap_top;
  // Rendering only adds to the count; the bound is applied in Fuente, so glyph pointers stay valid
  // until a later Fuente call.
  bytes_ += g.cobertura.size() + sizeof(GlifoFT) + 32;
  return &g;
}

}  // namespace kt_platform
