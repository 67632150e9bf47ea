// Drawing helpers shared by the widgets, lists and menus.
#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

namespace uiengine_draw {

namespace {
constexpr int kDtCalcRect = 1024;
}

// x and y are the parent's origin on the drawing surface: with x 10, left 5 and width 20 the
// rectangle runs from 15 to 35.
TRectIG ElementRect(const TPDAUIEngineElement& e, int x, int y) {
  return TRectIG(x + e.left, y + e.top, x + e.left + e.width, y + e.top + e.height);
}

TRectIG InnerRect(const TPDAUIEngineElement& e, const TRectIG& r) {
  const int b = e.border.width;
  return TRectIG(r.left + b + e.paddingLeft, r.top + b + e.paddingTop, r.right - b - e.paddingRight,
                 r.bottom - b - e.paddingBottom);
}

// The bits are those of DrawTextW: 1 and 2 centre or right-align, 4 and 8 centre vertically or
// align to the bottom. Start and Stretch add no bit, which means left and top.
int TextFlags(const TPDAUIEngineElement& e) {
  int f = 0;
  if (e.align == TPDAUIEngineAlign::Center) f |= 1;
  if (e.align == TPDAUIEngineAlign::End) f |= 2;
  if (e.pack == TPDAUIEngineAlign::Center) f |= 4;
  if (e.pack == TPDAUIEngineAlign::End) f |= 8;
  return f;
}

void SelectText(IDC& dc, const TPDAUIEngineElement& e, const TColorIG& color) {
  dc.SetBkMode(1);
  dc.SetFont(e.font.name.c_str(), e.font.size, 0, 0, 0, e.font.bold ? 700 : 0, e.font.italic, e.font.underline);
  dc.SetTextColor(color);
}

void ImageCentred(IDC& dc, const TDibIG& image, const TRectIG& r) {
  const int w = image.Width(), h = image.AHeight();
  const int x = r.left + r.Width() / 2 - w / 2, y = r.top + r.Height() / 2 - h / 2;
  const TColorIG magenta = TColoresIG::F_Magenta();
  dc.StretchDIBits_Transparent(TRectIG(x, y, x + w, y + h), TRectIG(0, 0, w, h), image, &magenta);
}

void ImageStretched(IDC& dc, const TDibIG& image, const TRectIG& r) {
  const TColorIG magenta = TColoresIG::F_Magenta();
  dc.StretchDIBits_Transparent(r, TRectIG(0, 0, image.Width(), image.AHeight()), image, &magenta);
}

// Cuts one more character from the end at each pass and measures again, until the text fits:
// "Abcdef" becomes "Abcde...", then "Abcd...". With every character cut, "..." is returned even if
// it is still too wide.
DString Ellipsis(IDC& dc, const DString& text, const TRectIG& r, int flags) {
  const int ancho = r.Width();
  TRectIG m = r;
  dc.DrawTextW(text.c_str(), -1, m, flags | kDtCalcRect);
  DString t(text);
  const int n = static_cast<int>(text.strlen());
  // kDtCalcRect makes DrawTextW measure into m without drawing, so m starts again from r at each
  // pass.
  for (int k = 1; m.Width() > ancho && k <= n; k++) {
    t = DString();
    if (n - k > 0) t.strncpy(text.c_str(), n - k);
    t << "...";
    m = r;
    dc.DrawTextW(t.c_str(), -1, m, flags | kDtCalcRect);
  }
  return t;
}

// The maximum is applied last and wins over a larger minimum: 10 with minimum 50 and maximum 40
// gives 40.
int ClampHeight(const TPDAUIEngineElement& e, int v) { return std::min(std::max(v, e.minimumHeight), e.maximumHeight); }

int ClampWidth(const TPDAUIEngineElement& e, int v) { return std::min(std::max(v, e.minimumWidth), e.maximumWidth); }

// An id that is already set is kept. With the counter at 6, the prefix "button" gives "button7".
void DefaultId(TPDAUIEngineElement& e, TPDAUIEngine* engine, const TPDAUIEngineXml* xml, const char* prefix) {
  if (!xml || !e.id.is_null() || !engine) return;
  e.id = prefix;
  e.id << ++engine->elementCounter;
}

}  // namespace uiengine_draw
