// GIF reader (GIF87a and GIF89a): the first image of a file decoded into a
// palette bitmap of 1, 4 or 8 bits.
//
// File layout: the 6-byte signature and 7-byte logical screen descriptor,
// the optional global colour table, then blocks: extensions ("!" label and
// data sub-blocks; the graphic-control extension 0xF9 carries the
// transparent index), image descriptors ("," left, top, width, height as
// 16-bit little-endian words, packed flags, optional local colour table),
// each followed by the LZW code size and the compressed data in sub-blocks
// of up to 255 bytes. Codes are packed least significant bit first, from
// size + 1 bits growing to 12; interlaced images store their lines in four
// passes (every 8th from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1).
//
// The file is read through a 16384-byte buffer; no whole-file copy is held.
//
// Limits: images above 4096 x 4096 pixels are refused; a code above the next
// free table slot is refused (the file is damaged); expanding one code
// never takes more than 4096 table steps.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

class DString;
class TDibIG;
class TFicheroQOR;
class TStringNomFitx;

// Reads the first image of a GIF file into `dib` (rows bottom-up). False
// with "Error opening gif:" and the name when the file cannot be opened,
// "Error 2 opening gif" and the name when it is not a GIF or its data are
// damaged (the bitmap then keeps the lines decoded before the damage), and
// "Error 3 opening gif" and the name when decoding failed otherwise.
KT_API bool Lee_GIF_Dib(const TStringNomFitx& nombre, TDibIG& dib, DString& error);

// The decoding of an open file (on disk or in memory) from its current
// position: false when the signature is not "GIF8", the file holds no
// image, the image does not fit a bitmap or its codes are damaged.
KT_API bool Decodifica_GIF(TFicheroQOR& f, TDibIG& dib);

// The colour table a GIF image gets: the file's `n` entries (red, green,
// blue triples in `rgb`) as table words (red in bits 16-23, blue in 0-7);
// with a transparent index (>= 0) padded to 256 entries with white, and
// entry 255 made white when no entry is. Answers the number of entries.
KT_API int Tabla_Colores_GIF(const uint8_t* rgb, int n, int transparente, uint32_t tabla[256]);
