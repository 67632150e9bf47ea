// The platform's font description record (LOGFONT, wide face name), as
// callers fill it to ask for a font, and its conversion to the drawing
// layer's font description.
#pragma once

#include <cstdint>
#include <cwchar>

#include "platform/GdiObjects.hpp"

namespace kt_platform {

struct LOGFONTW {
  int32_t lfHeight = 0;       // [pixels] > 0: cell height; < 0: character height; 0: default
  int32_t lfWidth = 0;        // [pixels] average width; 0: from the height
  int32_t lfEscapement = 0;   // [tenths of a degree] counter-clockwise angle of the text line
  int32_t lfOrientation = 0;  // [tenths of a degree] angle of each character
  int32_t lfWeight = 0;       // 400 normal, 700 bold
  uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
  uint8_t lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  wchar_t lfFaceName[32] = {};  // NUL-terminated
};

inline DescripcionFuente DescripcionDeLogFont(const LOGFONTW& lf) {
  DescripcionFuente d;
  d.alto = lf.lfHeight;
  d.ancho = lf.lfWidth;
  d.escapement = lf.lfEscapement;
  d.orientacion = lf.lfOrientation;
  d.peso = lf.lfWeight;
  d.cursiva = lf.lfItalic != 0;
  d.subrayado = lf.lfUnderline != 0;
  d.tachado = lf.lfStrikeOut != 0;
  d.juego_caracteres = lf.lfCharSet;
  d.calidad = lf.lfQuality;
  d.cara.assign(lf.lfFaceName, wcsnlen(lf.lfFaceName, 32));
  return d;
}

}  // namespace kt_platform
