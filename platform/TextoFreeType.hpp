// The text renderer of the drawing layer over FreeType 2 and the Debian
// TrueType fonts: Liberation (fonts-liberation; metric-compatible with
// Arial, Times New Roman and Courier New) chosen by the face name, and
// DejaVu (fonts-dejavu-core) when a Liberation file is missing and for
// characters Liberation lacks.
//
// Glyphs are hinted. On a true-colour target (16, 24 or 32 bits) in the
// copy mix mode they are rendered in 256 greys and blended into what is
// there in the context's text colour; on palette targets (masks among
// them), in the other mix modes (XOR, not-xor...) and for fonts of
// non-antialiased quality they are rendered for one-bit output and written
// whole through the mix mode. Either way only inside the context's clip.
// The reference point of a text is the top-left corner of its cell; the
// escapement of the font turns the whole line about it and the orientation
// turns each character about its own pen position (counter-clockwise,
// tenths of a degree). In opaque background mode the cell is first filled
// with the background colour. Underline and strike-out follow the line.
// Font heights follow the platform rule: a positive height is the cell
// (ascent plus descent), a negative one the character height (the em), 0 a
// 16-pixel cell; a width other than 0 scales the characters across so that
// the face's average character is that many pixels wide. Advances are
// whole pixels, the same for every target.
//
// Faces, sizes, advances and rendered glyphs are kept between calls
// (platform/CacheFreeType.hpp), so a repeated label costs copies of cached
// coverages.
//
// Safe to call from several threads (one lock around FreeType).
#pragma once

#include <memory>
#include <string>

#include "platform/Export.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/TextDrawing.hpp"

namespace kt_platform {

class KT_API DibujanteFreeType : public DibujanteTexto {
 public:
  DibujanteFreeType();
  ~DibujanteFreeType() override;

  bool Dibuja(ContextoDispositivo& dc, int x, int y, const std::wstring& texto) override;
  bool Extension(const ContextoDispositivo& dc, const std::wstring& texto, int& ancho, int& alto) override;

  // The font file chosen for a description; empty when none is installed.
  static std::string ArchivoFuente(const DescripcionFuente& d);
  // The file of characters the chosen one lacks; empty when none.
  static std::string ArchivoRespaldo(const DescripcionFuente& d);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Registers the process's FreeType renderer unless a renderer is registered
// already (tests register their own).
KT_API void Asegura_DibujanteTexto();

}  // namespace kt_platform
