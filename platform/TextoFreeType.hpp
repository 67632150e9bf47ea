// The text renderer of the drawing layer over FreeType 2 and the Debian
// TrueType fonts: Liberation (fonts-liberation; metric-compatible with
// Arial, Times New Roman and Courier New) chosen by the face name, and
// DejaVu (fonts-dejavu-core) when a Liberation file is missing and for
// characters Liberation lacks.
//
// Glyphs are hinted and rendered for one-bit output and written in the
// context's text colour through its mix mode and clip. The reference point
// of a text is the top-left corner of its cell; the escapement of the font
// turns the whole line about it (counter-clockwise, tenths of a degree). In
// opaque background mode the cell is first filled with the background
// colour. Underline and strike-out follow the line. Font heights follow
// the platform rule: a positive height is the cell (ascent plus descent), a
// negative one the character height (the em), 0 a 16-pixel cell. The width
// and the orientation of the description are not used.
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
