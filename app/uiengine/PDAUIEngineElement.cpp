/*
 * Gives elements their shared state, their loading from a page description and their default
 * reactions. LoadFromXml binds an element to its engine, page and parent, then reads the
 * attributes, with current values as the fallback for fields such as sizes and colours, so
 * constructor defaults survive. Input starts at one element and climbs the parent pointers, pen
 * and wheel positions being shifted at each step; a press or release stops at the first element
 * with a command, and RaiseCommand sends that command up the same chain. Repaints and timers go
 * through the engine, so they do nothing before binding or after Unload.
 */
#include "app/uiengine/PDAUIEngineElement.hpp"

#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

namespace {

// "None", or exactly three words separated by single spaces: style, width
// and colour. Anything else changes nothing.
void LeeBorde(const DString& valor, TPDAUIEngineBorder& borde) {
  // The width stays as it was, and the preferred sizes count it whatever the style is.
  if (valor == "None") {
    borde.style = TPDAUIEngineBorder::None;
    return;
  }
  if (valor.is_null()) return;
  DString palabras[3];
  int n = 0;
  for (const char* q = valor.c_str(); *q; q++) {
    if (*q == ' ') {
      // A third space ends the reading before the border has been touched. Two spaces in a row
      // count as two separators with an empty word between them.
      if (++n > 2) return;
    } else {
      palabras[n] += *q;
    }
  }
  if (n != 2) return;
  // An unknown style word keeps the old style, while the width and colour that follow are still
  // taken.
  if (palabras[0] == "None") borde.style = TPDAUIEngineBorder::None;
  else if (palabras[0] == "Solid") borde.style = TPDAUIEngineBorder::Solid;
  // The product is made in 64 bits and then limited: 2000000000 at a factor of 2 would overflow an
  // int, and becomes 2147483647 instead.
  const long long ancho = static_cast<long long>(palabras[1].atoi()) * UIEngineScreenFactor;
  borde.width = static_cast<int>(std::clamp(ancho, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
  borde.color = ParseColor(palabras[2]);
}

}  // namespace

TPDAUIEngineElement::TPDAUIEngineElement() {
  font.name = "Arial";
  font.size = 14 * UIEngineScreenFactor;
}

// The engine must not keep a timer for an element that is gone. A page is an element too and may
// have itself as its page; its derived part is already destroyed when this runs, so it must not be
// called then.
TPDAUIEngineElement::~TPDAUIEngineElement() {
  if (timerRunning && engine) engine->StopElementTimer(this);
  // Leaving the page's tree: the page must not keep pointing at it.
  if (page && page != this) page->ForgetElement(this);
}

TPDAUIEngineResourceCache* TPDAUIEngineElement::ResourceCache() const {
  return page ? &page->resourceCache : nullptr;
}

int TPDAUIEngineElement::VariantIndex() const { return engine ? engine->variantIndex : 0; }

void TPDAUIEngineElement::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                      TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  engine = engine_;
  page = page_;
  parent = parent_;
  // Set before the null check, so that elements made in code, such as a box's scroll bar, get a
  // serial too. The counter is the one used for generated ids: at 41 it moves to 42 and the serial
  // is 1042. Loading again gives a new serial.
  if (engine) serial = ++engine->elementCounter + 1000;
  if (!xml) return;
  const int v = VariantIndex();
  const int f = UIEngineScreenFactor;
  TPDAUIEngineResourceCache* cache = ResourceCache();

  id = GetAttribute(xml, "id", id, v);
  left = GetIntAttribute(xml, "left", left, f, v);
  top = GetIntAttribute(xml, "top", top, f, v);
  width = GetIntAttribute(xml, "width", width, f, v);
  height = GetIntAttribute(xml, "height", height, f, v);

  // The first read is unscaled and only tells whether the attribute is there, -1 standing for
  // absent; the second read applies the screen factor.
  const int padding = GetIntAttribute(xml, "padding", -1, 1, v);
  if (padding != -1) {
    paddingLeft = paddingTop = paddingRight = paddingBottom = paddingInner = GetIntAttribute(xml, "padding", 0, f, v);
  }
  // The single sides come after the common padding and override it: at a factor of 2, padding 3
  // with paddingtop 5 gives 10 at the top and 6 elsewhere.
  paddingTop = GetIntAttribute(xml, "paddingtop", paddingTop, f, v);
  paddingLeft = GetIntAttribute(xml, "paddingleft", paddingLeft, f, v);
  paddingRight = GetIntAttribute(xml, "paddingright", paddingRight, f, v);
  paddingBottom = GetIntAttribute(xml, "paddingbottom", paddingBottom, f, v);
  paddingInner = GetIntAttribute(xml, "paddinginner", paddingInner, f, v);

  const int margin = GetIntAttribute(xml, "margin", -1, 1, v);
  if (margin != -1) marginLeft = marginTop = marginRight = marginBottom = GetIntAttribute(xml, "margin", 0, f, v);
  marginTop = GetIntAttribute(xml, "margintop", marginTop, f, v);
  marginLeft = GetIntAttribute(xml, "marginleft", marginLeft, f, v);
  marginRight = GetIntAttribute(xml, "marginright", marginRight, f, v);
  marginBottom = GetIntAttribute(xml, "marginbottom", marginBottom, f, v);

  LeeBorde(GetAttribute(xml, "border", DString(), v), border);

  background = GetFillAttribute(xml, "background", background, v, cache);
  // The fallback is the background read just above, so the order matters: without an attribute of
  // its own, the pressed look equals the normal one.
  pressedBackground = GetFillAttribute(xml, "backgroundpressed", background, v, cache);

  foreground = GetColorAttribute(xml, "foreground", foreground, v);
  visible = GetBoolAttribute(xml, "visible", visible, v);
  enabled = GetBoolAttribute(xml, "enabled", enabled, v);

  minimumHeight = GetIntAttribute(xml, "minimumheight", minimumHeight, f, v);
  minimumWidth = GetIntAttribute(xml, "minimumwidth", minimumWidth, f, v);
  maximumHeight = GetIntAttribute(xml, "maximumheight", maximumHeight, f, v);
  maximumWidth = GetIntAttribute(xml, "maximumwidth", maximumWidth, f, v);
  flex = GetIntAttribute(xml, "flex", flex, 1, v);

  ParseAlign(GetAttribute(xml, "align", DString(), v), align);
  ParseAlign(GetAttribute(xml, "pack", DString(), v), pack);

  label = GetAttribute(xml, "label", label, v);
  if (!label.is_null() && engine) engine->TranslateTextInPlace(label);

  command = GetAttribute(xml, "oncommand", command, v);
  commandSound = GetAttribute(xml, "oncommandsound", commandSound, v);
  timerPeriod = GetIntAttribute(xml, "timertimeout", timerPeriod, 1, v);

  font.bold = GetBoolAttribute(xml, "fontbold", font.bold, v);
  font.italic = GetBoolAttribute(xml, "fontitalic", font.italic, v);
  font.underline = GetBoolAttribute(xml, "fontunderline", font.underline, v);
  font.name = GetAttribute(xml, "fontname", font.name, v);
  font.size = GetIntAttribute(xml, "fontsize", font.size, f, v);

  image = LoadImageResource(cache, GetAttribute(xml, "image", DString(), v));
}

int TPDAUIEngineElement::GetPreferredHeight(int) {
  // The border counts twice, once for each side. The maximum is applied last, so it wins over a
  // larger minimum.
  return std::min(std::max(minimumHeight, paddingTop + 2 * border.width + paddingBottom), maximumHeight);
}

int TPDAUIEngineElement::GetPreferredWidth(int) {
  return std::min(std::max(minimumWidth, paddingLeft + 2 * border.width + paddingRight), maximumWidth);
}

void TPDAUIEngineElement::SetBounds(int left_, int top_, int width_, int height_) {
  left = left_;
  top = top_;
  width = width_;
  height = height_;
  if (width < 0 || height < 0) width = height = 0;
}

void TPDAUIEngineElement::Paint(IDC&, int, int) {}

// Visibility is not tested here; a box skips its hidden children before it asks them.
TPDAUIEngineElement* TPDAUIEngineElement::HitTest(int x, int y) {
  return TRectIG(left, top, left + width, top + height).Contains(TPointIG(x, y)) ? this : nullptr;
}

TRectIG TPDAUIEngineElement::GetScreenRect() {
  int x = left, y = top;
  // Adds the origins of the ancestors to the element's own: 5 inside a box at 20 gives 25. The
  // climb stops at an open popup, whose own position is taken as relative to the window, so
  // nothing above it is added.
  for (const TPDAUIEngineElement* e = this; e->parent && !e->IsOpenPopup();) {
    e = e->parent;
    x += e->left;
    y += e->top;
  }
  return TRectIG(x, y, x + width, y + height);
}

// An element with a command keeps the press; any other hands it to its parent in the parent's
// coordinates. A press at 3, 4 in an element at 10, 20 arrives as 13, 24. OnPenUp makes the same
// choice, so that press and release end at the same element.
void TPDAUIEngineElement::OnPenDown(int x, int y, int alternate) {
  if (!command.is_null()) {
    pressed = true;
    Invalidate();
    if (!commandSound.is_null() && engine) engine->PlaySkinSound(commandSound);
  } else if (parent) {
    parent->OnPenDown(x + left, y + top, alternate);
  }
}

void TPDAUIEngineElement::OnPenMove(int x, int y, int button) {
  if (parent) parent->OnPenMove(x + left, y + top, button);
}

void TPDAUIEngineElement::OnPenUp(int x, int y, int alternate) {
  if (!command.is_null()) {
    // The state is reset and the repaint requested before the command is raised, because the
    // command's handler may do anything to the page.
    pressed = false;
    Invalidate();
    RaiseCommand(command);
  } else if (parent) {
    parent->OnPenUp(x + left, y + top, alternate);
  }
}

void TPDAUIEngineElement::OnWheel(int x, int y, int steps) {
  if (parent) parent->OnWheel(x + left, y + top, steps);
}

void TPDAUIEngineElement::OnKeyDown(int key) {
  if (parent) parent->OnKeyDown(key);
}

void TPDAUIEngineElement::OnKeyUp(int key) {
  if (parent) parent->OnKeyUp(key);
}

void TPDAUIEngineElement::OnTimer() {}

// A command climbs until an override handles it; with no parent left it is dropped.
void TPDAUIEngineElement::OnCommand(const TPDAUIEngineCommand& command_) {
  if (parent) parent->OnCommand(command_);
}

void TPDAUIEngineElement::Unload() {
  // The timer has to stop first: StopTimer works through the engine pointer, which the next line
  // clears.
  if (timerRunning) StopTimer();
  engine = nullptr;
}

// Parent, serial and tag name are not copied. The first two come from LoadFromXml when the copy is
// added to a box, the last from the copy's own constructor. The image pointers are shared, since
// the cache owns the images.
void TPDAUIEngineElement::CopyTo(TPDAUIEngineElement* d) {
  if (!d || d == this) return;
  d->id = id;
  d->engine = engine;
  d->page = page;
  d->left = left;
  d->top = top;
  d->width = width;
  d->height = height;
  d->minimumHeight = minimumHeight;
  d->minimumWidth = minimumWidth;
  d->maximumHeight = maximumHeight;
  d->maximumWidth = maximumWidth;
  d->flex = flex;
  d->pack = pack;
  d->align = align;
  d->visible = visible;
  d->enabled = enabled;
  d->label = label;
  d->command = command;
  d->commandSound = commandSound;
  d->timerPeriod = timerPeriod;
  d->image = image;
  d->focusable = focusable;
  d->font = font;
  d->paddingLeft = paddingLeft;
  d->paddingTop = paddingTop;
  d->paddingRight = paddingRight;
  d->paddingBottom = paddingBottom;
  d->paddingInner = paddingInner;
  d->marginLeft = marginLeft;
  d->marginTop = marginTop;
  d->marginRight = marginRight;
  d->marginBottom = marginBottom;
  d->foreground = foreground;
  d->background = background;
  d->pressedBackground = pressedBackground;
  d->border = border;
  // The copy starts without the application's data and without a timer, since the engine's timer
  // belongs to the source.
  d->userData = nullptr;
  d->timerRunning = false;
}

void TPDAUIEngineElement::RaiseCommand(const DString& text) {
  if (!parent) return;
  // The record lives only during this call, so a handler that needs it later must copy it.
  TPDAUIEngineCommand c;
  c.source = this;
  c.command = text;
  parent->OnCommand(c);
}

void TPDAUIEngineElement::Relayout() { SetBounds(left, top, width, height); }

void TPDAUIEngineElement::Invalidate() {
  if (engine) engine->InvalidateElement(this);
}

void TPDAUIEngineElement::StartTimer(int period_ms) {
  if (engine) engine->StartElementTimer(this, period_ms);
}

void TPDAUIEngineElement::StopTimer() {
  if (engine) engine->StopElementTimer(this);
}

bool TPDAUIEngineElement::IsFocused() const { return page && page->IsFocused(this); }

bool TPDAUIEngineElement::IsOpenPopup() const { return page && page->IsOpenPopup(this); }

void TPDAUIEngineElement::PaintFill(const TPDAUIEngineFill& fill, IDC& dc, const TRectIG& rect) {
  switch (fill.kind) {
    case TPDAUIEngineFill::None:
      break;
    case TPDAUIEngineFill::Color:
      dc.SetBrush(fill.color);
      // The pen takes the fill colour too, so that the rectangle's outline does not show.
      dc.SetPen(fill.color, 1, 0);
      dc.Rectangle(rect);
      break;
    case TPDAUIEngineFill::Image:
      if (fill.image) {
        const TColorIG magenta = TColoresIG::F_Magenta();
        dc.StretchDIBits_Transparent(rect, TRectIG(0, 0, fill.image->Width(), fill.image->AHeight()), *fill.image,
                                     &magenta);
      }
      break;
  }
}

void TPDAUIEngineElement::PaintBorder(const TPDAUIEngineBorder& b, IDC& dc, const TRectIG& rect) {
  if (b.style != TPDAUIEngineBorder::Solid || b.width <= 0) return;
  dc.SetPen(b.color, b.width, 0);
  dc.Rectangle_Vacio(TRectIG(rect.left, rect.top, rect.right - 1, rect.bottom - 1));
}
