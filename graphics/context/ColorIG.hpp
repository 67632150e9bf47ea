// Colours of the drawing layer: TColorIG, one 32-bit word laid out as the
// platform's colour word (red in bits 0..7, green 8..15, blue 16..23; the
// top byte is carried along untouched by the operations that change the
// parts), and TColoresIG, the named colours and the list of default colours
// handed out to new tracks and routes.
//
// This header needs nothing above the platform layer, so data and graphics
// headers include it freely.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

class KT_API TColorIG {
 public:
  uint32_t color = 0;

  TColorIG() = default;
  TColorIG(int word) : color(static_cast<uint32_t>(word)) {}
  TColorIG(int red, int green, int blue)
      : color(static_cast<uint32_t>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16)) {}

  int Red() const { return static_cast<int>(color & 0xFF); }
  int Green() const { return static_cast<int>(color >> 8 & 0xFF); }
  int Blue() const { return static_cast<int>(color >> 16 & 0xFF); }
  // The word as the platform's colour word.
  uint32_t Word() const { return color; }
  bool operator==(const TColorIG& o) const { return color == o.color; }
  bool operator!=(const TColorIG& o) const { return color != o.color; }

  // RGB565 with red in the top five bits.
  uint16_t Col16bits() const;
  // Reads RGB565 (red in the top five bits), each part widened by shifting
  // left; the top byte becomes 0. Col16bits(Lee16bits(v)) == v for every v.
  void Lee16bits(uint16_t v);
  // Red, green and blue each rand() % 255, drawn in that order; top byte 0.
  void SetRandom();
  // Each part times f, truncated, at most 255; the top byte stays.
  void MultiplicaPor(double f);
  int MediaGris() const { return (Red() + Green() + Blue()) / 3; }
  // The word XOR 0xFFFFFF.
  TColorIG Negative();
  // As Negative, but mid grey (0x777777) instead of pure white or black, so
  // the result always shows against the colour.
  TColorIG Negative2();
};

class KT_API TColoresIG {
 public:
  static constexpr int kMaxPredeterminados = 16;

  // Default colours read from the setting "Basic_Colors" (section
  // "Colores"). The reading and the handing out of the next one hold one
  // lock: a port thread makes a new mobile's track, which takes a colour,
  // while the user-interface thread makes others. The table is written on
  // the user-interface thread.
  static TColorIG predeterminados[kMaxPredeterminados];
  static int num_colores_predeterminados;
  static int num_predeterminado_select;  // index of the next one handed out

  // Reads a list of hexadecimal colour words separated by "," (at most 16
  // are kept; null or empty empties the table). The word is stored as it
  // is, so "FF0000" is blue. The index of the next colour is kept.
  static void Lee_Predeterminados(const char* lista);
  // The next default colour, round the table; a random colour (blue drawn
  // first, then green, then red) when the table is empty.
  static TColorIG Siguiente_Color_Predeterminado();
  // The same, skipping one white (0xFFFFFF) entry.
  static TColorIG Siguiente_Color_Predeterminado_NoW();

  static TColorIG F_Black() { return TColorIG(0x000000); }
  static TColorIG F_White() { return TColorIG(0xFFFFFF); }
  static TColorIG F_Gray() { return TColorIG(0x777777); }
  static TColorIG F_LtGray() { return TColorIG(0x999999); }
  static TColorIG F_LtRed() { return TColorIG(0x0000FF); }
  static TColorIG F_LtBlue() { return TColorIG(0xFF0000); }
  static TColorIG F_LtGreen() { return TColorIG(0x00FF00); }
  static TColorIG F_DarkGreen() { return TColorIG(0x007700); }
  static TColorIG F_DarkRed() { return TColorIG(0x000077); }
  static TColorIG F_DarkBlue() { return TColorIG(0x770000); }
  static TColorIG F_LtCyan() { return TColorIG(0xFFFF00); }
  static TColorIG F_DarkCyan() { return TColorIG(0x777700); }
  static TColorIG F_Brown() { return TColorIG(0x004080); }
  static TColorIG F_Yellow() { return TColorIG(0x00FFFF); }
  static TColorIG F_DarkYellow() { return TColorIG(0x007777); }
  static TColorIG F_Magenta() { return TColorIG(0xFF00FF); }
  // System colours of the user interface (platform scheme).
  static TColorIG F_clBtnFace();
  static TColorIG F_clHighlight();
  static TColorIG F_clHightlightText();
  static TColorIG F_clMenuText();
};
