// Check box, radio button, image box, separator, progress bar, text box
// and canvas.
#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

using namespace uiengine_draw;

// Check box.

TPDAUIEngineElementCheckBox::TPDAUIEngineElementCheckBox() {
  tagName = "checkbox";
  focusable = true;
  align = TPDAUIEngineAlign::Start;
  pack = TPDAUIEngineAlign::Center;
  paddingInner = 4 * UIEngineScreenFactor;
}

TPDAUIEngineElementCheckBox::~TPDAUIEngineElementCheckBox() = default;

int TPDAUIEngineElementCheckBox::GetPreferredHeight(int available_width) {
  const int t = engine ? engine->MeasureText(font, label, available_width).cy : 0;
  return ClampHeight(*this, std::max(t, font.size) + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementCheckBox::GetPreferredWidth(int) {
  const int t = engine ? engine->MeasureText(font, label, -1).cx : 0;
  return ClampWidth(*this, t + font.size + paddingLeft + paddingRight + 2 * border.width);
}

void TPDAUIEngineElementCheckBox::Place(const TRectIG& r, TRectIG& indicator, TRectIG& text, int& flags) const {
  const int s = font.size;
  // Stretch places them as Start.
  if (align == TPDAUIEngineAlign::End) {
    indicator = TRectIG(r.right - s, r.top, r.right, r.top + s);
    text = TRectIG(r.left, r.top, r.right - s - paddingInner, r.bottom);
  } else {
    indicator = TRectIG(r.left, r.top, r.left + s, r.top + s);
    text = TRectIG(r.left + s + paddingInner, r.top, r.right, r.bottom);
  }
  flags = 0;
  if (pack == TPDAUIEngineAlign::Center) {
    const int d = r.Height() / 2 - s / 2;
    indicator.top += d;
    indicator.bottom += d;
    flags = 4;
  } else if (pack == TPDAUIEngineAlign::End) {
    indicator = TRectIG(indicator.left, r.bottom - s, indicator.right, r.bottom);
    flags = 8;
  }
}

void TPDAUIEngineElementCheckBox::PaintText(IDC& dc, TRectIG text, int flags) {
  if (label.is_null()) return;
  SelectText(dc, *this, foreground);
  dc.DrawTextW(label.c_str(), -1, text, flags);
}

void TPDAUIEngineElementCheckBox::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  TRectIG cuadro, texto;
  int flags = 0;
  Place(r, cuadro, texto, flags);
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  if (checked) {
    dc.SetBrush(TColoresIG::F_Black());
    dc.Rectangle(TRectIG(cuadro.left + 2, cuadro.top + 2, cuadro.right - 2, cuadro.bottom - 2));
  } else {
    dc.SetBrush(TColoresIG::F_White());
    dc.Rectangle(cuadro);
  }
  PaintText(dc, texto, flags);
}

void TPDAUIEngineElementCheckBox::OnPenUp(int, int, int) {
  checked = !checked;
  Invalidate();
}

void TPDAUIEngineElementCheckBox::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementCheckBox*>(destination);
  if (d && d != this) d->checked = checked;
}

// Radio button.

TPDAUIEngineElementRadioButton::~TPDAUIEngineElementRadioButton() = default;

void TPDAUIEngineElementRadioButton::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                                 TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  checked = GetBoolAttribute(xml, "checked", checked);
}

void TPDAUIEngineElementRadioButton::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  TRectIG cuadro, texto;
  int flags = 0;
  Place(r, cuadro, texto, flags);
  const int radio = font.size / 2;
  const int cx = align == TPDAUIEngineAlign::End ? r.right - radio : r.left + radio;
  int cy = r.top + radio;
  if (pack == TPDAUIEngineAlign::Center) cy = r.top + r.Height() / 2;
  else if (pack == TPDAUIEngineAlign::End) cy = r.top + radio + r.Height() - font.size;
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  dc.SetBrush(TColoresIG::F_White());
  dc.CircleSolid(TPointIG(cx, cy), radio);
  if (checked) {
    dc.SetBrush(TColoresIG::F_Black());
    dc.CircleSolid(TPointIG(cx, cy), radio - 2);
  }
  PaintText(dc, texto, flags);
}

// Image box.

TPDAUIEngineElementImageBox::TPDAUIEngineElementImageBox() {
  tagName = "imagebox";
  align = pack = TPDAUIEngineAlign::Center;
}

TPDAUIEngineElementImageBox::~TPDAUIEngineElementImageBox() = default;

int TPDAUIEngineElementImageBox::GetPreferredHeight(int) {
  return ClampHeight(*this, (image ? image->AHeight() : 0) + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementImageBox::GetPreferredWidth(int) {
  return ClampWidth(*this, (image ? image->Width() : 0) + paddingLeft + paddingRight + 2 * border.width);
}

void TPDAUIEngineElementImageBox::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  if (image) ImageStretched(dc, *image, InnerRect(*this, r));
}

// Separator.

TPDAUIEngineElementSeparator::TPDAUIEngineElementSeparator() {
  tagName = "separator";
  align = TPDAUIEngineAlign::Start;
  pack = TPDAUIEngineAlign::Center;
  minimumHeight = 5 * UIEngineScreenFactor;
  foreground = TColoresIG::F_Black();
}

TPDAUIEngineElementSeparator::~TPDAUIEngineElementSeparator() = default;

void TPDAUIEngineElementSeparator::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  const int fila = r.top + paddingTop + (height - paddingBottom) / 2;
  dc.SetPen(foreground, 1, 0);
  dc.Line(r.left + paddingLeft, fila, r.right - paddingRight, fila);
}

// Progress bar.

TPDAUIEngineElementProgressBar::TPDAUIEngineElementProgressBar() {
  const int f = UIEngineScreenFactor;
  tagName = "progressbar";
  border.style = TPDAUIEngineBorder::Solid;
  border.color = TColoresIG::F_Black();
  background = TPDAUIEngineFill{};
  foreground = TColoresIG::F_LtBlue();
  minimumWidth = minimumHeight = 16 * f;
  paddingLeft = paddingTop = paddingBottom = 2 * f;
  paddingRight = f;
}

TPDAUIEngineElementProgressBar::~TPDAUIEngineElementProgressBar() = default;

void TPDAUIEngineElementProgressBar::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                                 TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  value = GetIntAttribute(xml, "value", value, 1);
  minimumValue = GetIntAttribute(xml, "minimumvalue", minimumValue, 1);
  maximumValue = GetIntAttribute(xml, "maximumvalue", maximumValue, 1);
  const DString d = GetAttribute(xml, "direction", DString());
  if (d == "LeftToRight") direction = TPDAUIEngineDirection::LeftToRight;
  else if (d == "RightToLeft") direction = TPDAUIEngineDirection::RightToLeft;
  else if (d == "TopToBottom") direction = TPDAUIEngineDirection::TopToBottom;
  else if (d == "BottomToTop") direction = TPDAUIEngineDirection::BottomToTop;
  inverted = GetBoolAttribute(xml, "invertprogressdirection", inverted);
}

int TPDAUIEngineElementProgressBar::GetPreferredHeight(int available_width) {
  if (image) return std::min(image->AHeight(), maximumHeight);
  const int t = engine ? engine->MeasureText(font, label, available_width).cy : 0;
  return ClampHeight(*this, t + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementProgressBar::GetPreferredWidth(int) {
  if (image) return std::min(image->Width(), maximumWidth);
  const int t = engine ? engine->MeasureText(font, label, -1).cx : 0;
  return ClampWidth(*this, t + paddingLeft + paddingRight + 2 * border.width);
}

void TPDAUIEngineElementProgressBar::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  value = std::max(minimumValue, std::min(value, maximumValue));
  const TRectIG in = InnerRect(*this, r);
  const int l = in.left, t = in.top, rr = in.right, b = in.bottom;
  const bool horizontal =
      direction == TPDAUIEngineDirection::LeftToRight || direction == TPDAUIEngineDirection::RightToLeft;
  // A maximum of 0 fills nothing (no division by zero).
  const long long largo = maximumValue == 0 ? -1 : static_cast<long long>(horizontal ? rr - l : b - t) * value / maximumValue;
  const int n = static_cast<int>(largo);
  TRectIG lleno;
  switch (direction) {
    case TPDAUIEngineDirection::LeftToRight: lleno = inverted ? TRectIG(l + n, t, rr, b) : TRectIG(l, t, l + n, b); break;
    case TPDAUIEngineDirection::RightToLeft: lleno = inverted ? TRectIG(l, t, rr - n, b) : TRectIG(rr - n, t, rr, b); break;
    case TPDAUIEngineDirection::TopToBottom: lleno = inverted ? TRectIG(l, t + n, rr, b) : TRectIG(l, t, rr, t + n); break;
    case TPDAUIEngineDirection::BottomToTop: lleno = inverted ? TRectIG(l, t, rr, b - n) : TRectIG(l, b - n, rr, b); break;
  }
  if (image) ImageStretched(dc, *image, r);
  if (largo < 0 || lleno.Width() <= 0 || lleno.Height() <= 0) return;
  dc.SetBrush(foreground);
  dc.SetPen(foreground, 1, 0);
  dc.Rectangle(lleno);
}

void TPDAUIEngineElementProgressBar::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementProgressBar*>(destination);
  if (!d || d == this) return;
  d->value = value;
  d->minimumValue = minimumValue;
  d->maximumValue = maximumValue;
  d->direction = direction;
  d->inverted = inverted;
}

// Text box.

TPDAUIEngineElementTextBox::TPDAUIEngineElementTextBox() {
  tagName = "textbox";
  pack = TPDAUIEngineAlign::Center;
  align = TPDAUIEngineAlign::Start;
  foreground = TColoresIG::F_Black();
}

TPDAUIEngineElementTextBox::~TPDAUIEngineElementTextBox() = default;

void TPDAUIEngineElementTextBox::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                             TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  DefaultId(*this, engine_, xml, "textbox");
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  value = GetAttribute(xml, "value", value);
}

int TPDAUIEngineElementTextBox::GetPreferredHeight(int) {
  const int t = engine ? engine->MeasureText(font, "A", 1024).cy : 0;
  return ClampHeight(*this, t + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementTextBox::GetPreferredWidth(int) {
  const int t = engine ? engine->MeasureText(font, value, -1).cx : 0;
  return ClampWidth(*this, t + paddingLeft + paddingRight + 2 * border.width);
}

void TPDAUIEngineElementTextBox::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  if (value.is_null()) return;
  SelectText(dc, *this, foreground);
  TRectIG t = InnerRect(*this, r);
  dc.DrawTextW(value.c_str(), -1, t, TextFlags(*this));
}

void TPDAUIEngineElementTextBox::OnPenDown(int, int, int) {
  if (engine) engine->ShowInputPanel();
}

// Canvas.

TPDAUIEngineElementCanvas::~TPDAUIEngineElementCanvas() = default;

void TPDAUIEngineElementCanvas::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
}
