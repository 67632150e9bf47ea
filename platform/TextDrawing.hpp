// The text renderer that device contexts hand their text to. The drawing
// layer itself draws no glyphs: a renderer (over a font library) registers
// here and draws through ContextoDispositivo::MezclaPixel with the
// context's selected font, text colour, background colour and mode.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

class ContextoDispositivo;

class KT_API DibujanteTexto {
 public:
  virtual ~DibujanteTexto() = default;
  // Draws the text with its top-left corner at (x, y); false when it could not.
  virtual bool Dibuja(ContextoDispositivo& dc, int x, int y, const std::wstring& texto) = 0;
  // Width and height [pixels] the text takes in the context's font.
  virtual bool Extension(const ContextoDispositivo& dc, const std::wstring& texto, int& ancho, int& alto) = 0;
};

// Registers the renderer (null: none); the caller keeps it alive while it
// is registered. Set on the user-interface thread before drawing starts.
KT_API void Registra_DibujanteTexto(DibujanteTexto* d);
KT_API DibujanteTexto* DibujanteTextoRegistrado();

}  // namespace kt_platform
