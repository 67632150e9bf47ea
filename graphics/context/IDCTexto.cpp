// Text of IDC: output, formatted output and the two ways of measuring.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "graphics/context/IDC.hpp"
#include "platform/CodePage.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"

namespace kp = kt_platform;

namespace {

// A negative n takes the whole text, and a larger one than the text is cut to its length. Null
// gives an empty string.
std::wstring Ancho(const char* text, int n = -1) {
  std::wstring w;
  if (!text) return w;
  const size_t largo = std::strlen(text);
  kp::Cp1252_A_Wide(text, n < 0 ? largo : std::min<size_t>(static_cast<size_t>(n), largo), w);
  return w;
}

// Character sizes of codes 0 to 254 in 14 x unit pixels Arial, one table
// per unit, each measured once.
using TablaCaracteres = std::array<TSizeIG, 255>;

// The lock is held while a table is measured, so each is filled once. Tables are never removed or
// changed afterwards, so the reference stays good once the lock is released.
const TablaCaracteres& Tabla(int unit) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<TablaCaracteres>> tablas;
  std::lock_guard<std::mutex> cierre(mutex);
  auto& t = tablas[unit];
  if (!t) {
    t = std::make_unique<TablaCaracteres>();
    kp::ContextoDispositivo pantalla;
    IDC medidor;
    medidor.BeginPaint(&pantalla);
    medidor.SetFont("arial", 14 * unit);
    // Code 0 would end the string and cannot be measured; it gets a width of 14 x unit and the
    // height of code 65.
    for (int c = 1; c < 255; c++) {
      const char s[2] = {static_cast<char>(c), 0};
      (*t)[c] = medidor.GetTextExtent(s);
    }
    (*t)[0] = TSizeIG(14 * unit, (*t)[65].cy);
    medidor.EndPaint();
  }
  return *t;
}

// Factor from the 14-pixel table to the size asked for, in steps: 14 gives 1, 18 to 27 give 1.25,
// and from 35 on it grows in proportion, 35 giving 1.7.
float Escala(int ratio) {
  if (ratio < 11) return 0.8f;
  switch (ratio) {
    case 11: return 0.85f;
    case 12: return 0.9f;
    case 13: return 0.95f;
    case 14: return 1.0f;
    case 15: return 1.05f;
    case 16: return 1.15f;
    case 17: return 1.2f;
    default: break;
  }
  if (ratio <= 27) return 1.25f;
  if (ratio <= 34) return 1.4f;
  return static_cast<float>(ratio * 0.04857142857142857);
}

}  // namespace

void IDC::TextOut(int x, int y, const char* text) {
  if (hdc_) hdc_->TextOut(x, y, Ancho(text));
}

void IDC::DrawTextW(const char* text, int, TRectIG& rect, int flags) {
  if (!hdc_) return;
  kp::Rect r = rect.RectPlataforma();
  kp::DrawText(*hdc_, Ancho(text), r, static_cast<unsigned>(flags));
  // With flags at 0 the caller's rectangle stays as it was.
  if (flags != 0) rect = TRectIG(r);
}

TSizeIG IDC::GetTextExtent(const char* text, int n) {
  int w = 0, h = 0;
  if (hdc_) hdc_->GetTextExtent(Ancho(text, n), w, h);
  return TSizeIG(w, h);
}

// Measures from the tables, without this object's context or font. Size 28 with unit 2 uses the
// table of unit 2 at ratio 14, unscaled.
TSizeIG IDC::GetTextExtentFast(const char* text, int size, int wrap, int unit) {
  ++medidas_rapidas;
  // Keeps the division by unit below from failing on zero.
  unit = std::max(unit, 1);
  const TablaCaracteres& t = Tabla(unit);
  const float f = Escala(size / unit);
  TSizeIG r;
  int x = 0, y = 0, h = 0;
  for (const char* p = text; p && *p; p++) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == 10) {
      h = static_cast<int>(t[65].cy * f);
      y += h + unit;
      x = 0;
    } else {
      const TSizeIG& e = t[std::min<int>(c, 254)];
      // Each character is cut to whole pixels before it is added: a width of 7 at 0.85 counts as
      // 5.
      const int cw = static_cast<int>(e.cx * f);
      h = static_cast<int>(e.cy * f);
      x += cw;
      // Lines break at any character, not between words. x is reset before the width is recorded,
      // so with a wrap set r.cx never exceeds it.
      if (wrap > 0 && x > wrap) {
        x = 0;
        y += h;
      }
    }
    r.cx = std::max(r.cx, x);
    r.cy = std::max(r.cy, y + h);
  }
  return r;
}
