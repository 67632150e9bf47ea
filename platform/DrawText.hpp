// Formatted text in a rectangle through a device context's text renderer:
// the platform's DrawText subset the system uses.
//
// Lines end at LF (a CR before it is dropped). With kDtWordBreak a line is
// broken at spaces so that it fits the rectangle's width (a word wider
// than the rectangle stays whole on its own line). kDtSingleLine takes the
// text as one line (LF drawn as a character) and only then do kDtVCenter
// and kDtBottom place it vertically. kDtCalcRect draws nothing and sets the
// rectangle's right (widest line, unless word-breaking) and bottom edges
// to what the text needs. Drawn text is clipped to the rectangle (within
// the context's own clip) unless kDtNoClip is given.
#pragma once

#include <string>

#include "platform/Export.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

class ContextoDispositivo;

enum : unsigned {
  kDtLeft = 0x000,
  kDtCenter = 0x001,
  kDtRight = 0x002,
  kDtVCenter = 0x004,
  kDtBottom = 0x008,
  kDtWordBreak = 0x010,
  kDtSingleLine = 0x020,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,
  kDtNoPrefix = 0x800,
};

// Draws (or measures) the text; returns the height of the text [pixels],
// 0 when the context has no text renderer.
KT_API int DrawText(ContextoDispositivo& dc, const std::wstring& texto, Rect& r, unsigned flags);

}  // namespace kt_platform
