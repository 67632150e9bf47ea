// Windows icon files (.ico): one image of the file decoded into a colour
// bitmap and its transparency mask.
//
// File layout (all little-endian): a 6-byte header (reserved 0, type 1,
// image count), one 16-byte directory entry per image (width and height,
// 0 meaning 256; colour count; reserved; planes; bits per pixel; size and
// file offset of the image data), then the images. Each image is either a
// whole PNG file or a DIB without file header: a BITMAPINFOHEADER whose
// height counts both halves, the colour table (1, 4 and 8 bits), the colour
// rows (1, 4, 8, 24 or 32 bits, bottom-up, padded to 32 bits) and the 1-bit
// AND mask (1 = transparent), padded likewise. A 32-bit image with any
// non-zero alpha takes its transparency from the alpha (below 128 is
// transparent) instead of the mask.
//
// Limits: images above 256 × 256 pixels are refused; every size and offset
// is checked against the bytes given before any pixel is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Export.hpp"

class DString;
class TDibIG;

// Decodes the image of the file nearest 32 × 32 pixels (of equals, the
// deepest) into `imagen` (24 bits, rows top-down, black where transparent)
// and `mascara` (1 bit, rows top-down, table black and white; 1 where
// transparent). False with `error` saying why when the bytes are not an
// icon file or its chosen image is damaged; both bitmaps are then empty.
KT_API bool Decodifica_ICO(const uint8_t* datos, size_t n, TDibIG& imagen, TDibIG& mascara, DString& error);
