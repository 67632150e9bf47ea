// What the FreeType text renderer keeps between calls: the faces opened,
// each asked font at its size and width (its own FreeType sizes, cell
// metrics and the advance of every character drawn), and every glyph
// rendered, per font, character, orientation, quarter-pixel phase and
// rendering (one-bit or grey), so that a repeated label costs a copy of
// its coverages. The whole cache is dropped when it grows past its bounds.
// Not thread-safe: the renderer holds its lock around every use.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/GdiObjects.hpp"

namespace kt_platform {

// A rendered glyph: 8-bit coverages (0 or 255 when rendered for one-bit
// output), `izquierda` columns right of and `arriba` rows above the pen
// position it was rendered at.
struct GlifoFT {
  int izquierda = 0, arriba = 0, ancho = 0, alto = 0;
  std::vector<uint8_t> cobertura;
};

// A font of the cache: the chosen face and its fallback at one size and
// width, with the cell metrics in pixels.
struct FuenteFT {
  FT_Face cara = nullptr, respaldo = nullptr;
  FT_Size tam_cara = nullptr, tam_respaldo = nullptr;
  int ascenso = 0, descenso = 0;
  double ppem = 0;
  double subrayado = 0, grueso = 1;  // below the baseline [pixels]
  std::unordered_map<uint32_t, int> avances;
  std::unordered_map<uint64_t, GlifoFT> glifos;
  // Shortcuts for the first 256 characters: advances (-1 unknown) and the
  // upright glyphs on whole pixels, one-bit and grey (null unknown).
  std::array<int, 256> avance_latino;
  std::array<const GlifoFT*, 512> recto_latino{};
  FuenteFT() { avance_latino.fill(-1); }
};

class CacheFreeType {
 public:
  CacheFreeType();
  ~CacheFreeType();
  CacheFreeType(const CacheFreeType&) = delete;
  CacheFreeType& operator=(const CacheFreeType&) = delete;

  // The font for a description; null when no face can be used. May drop
  // the cache first: pointers from earlier calls are then gone.
  FuenteFT* Fuente(const DescripcionFuente& d);
  // Advance of c along the line [pixels]: hinted for one-bit output and
  // untransformed, whatever the rendering, so that extents never depend on
  // the target.
  int Avance(FuenteFT& f, wchar_t c);
  // The glyph of c turned counter-clockwise by `orientacion` (tenths of a
  // degree, 0 to 3599) and rendered at (fase_x, fase_y) quarter pixels right
  // of and below a pixel corner; grey or for one-bit output. Null when
  // neither face can render it.
  const GlifoFT* Glifo(FuenteFT& f, wchar_t c, int orientacion, int fase_x, int fase_y, bool gris);

  // Bounds: fonts held and bytes of coverages.
  static constexpr size_t kMaxFuentes = 64;
  static constexpr size_t kMaxBytes = 16u << 20;

 private:
  using ClaveFuente = std::tuple<std::wstring, int32_t, int32_t, bool, bool>;  // face, height, width, bold, italic
  FT_Face Cara(const std::string& archivo);
  bool Prepara(const DescripcionFuente& d, FuenteFT& f);
  FT_GlyphSlot Carga(const FuenteFT& f, wchar_t c, FT_Int32 opciones);
  static uint64_t ClaveGlifo(wchar_t c, int orientacion, int fase_x, int fase_y, bool gris);
  // The glyph from the cache's table, rendered first when missing.
  const GlifoFT* Renderiza(FuenteFT& f, wchar_t c, int orientacion, int fase_x, int fase_y, bool gris);
  void Vacia();

  FT_Library lib_ = nullptr;
  std::map<std::string, FT_Face> caras_;  // null entries: files that failed
  std::map<ClaveFuente, std::unique_ptr<FuenteFT>> fuentes_;
  ClaveFuente ultima_clave_;
  FuenteFT* ultima_ = nullptr;
  size_t bytes_ = 0;
};

}  // namespace kt_platform
