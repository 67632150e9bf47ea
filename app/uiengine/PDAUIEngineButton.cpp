// The button and the label.
#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

using namespace uiengine_draw;

namespace {
constexpr int kTeclaEnter = 13;
constexpr int kPartirPalabras = 16;  // DrawTextW: wrap at blanks

// The grey copy of a button's image for its disabled look. The grey
// conversion has no colour for magenta, which would turn the image's
// transparent corners into a grey box: those pixels stay magenta, so that
// the copy is drawn transparent as the image is.
void CopiaGris(const TDibIG& imagen, TDibIG& gris) {
  // The copy is widened to 24 bits before the loop because an image of greys alone has nowhere to
  // keep the magenta that SetPixel writes back. The test reads the original image, since in the
  // copy the magenta is already lost.
  imagen.ConvertDIB_Grises(gris);
  gris.ConvertDIB_Bits(24);
  const TColorIG magenta = TColoresIG::F_Magenta();
  for (int y = 0; y < imagen.AHeight(); ++y)
    for (int x = 0; x < imagen.Width(); ++x)
      if (imagen.GetPixel(x, y) == magenta) gris.SetPixel(x, y, magenta);
}
}  // namespace

// Button.

TPDAUIEngineElementButton::TPDAUIEngineElementButton() {
  // These are defaults only: LoadFromXml passes the current field values as fallbacks, so an
  // attribute given in the description replaces them. They are set in pixels, hence the factor: at
  // a factor of 2 the side paddings are 4 and the others 8.
  const int f = UIEngineScreenFactor;
  tagName = "button";
  focusable = true;
  font.bold = true;
  timerPeriod = 75;
  align = pack = TPDAUIEngineAlign::Center;
  paddingLeft = paddingRight = 2 * f;
  paddingTop = paddingBottom = 4 * f;
  border.style = TPDAUIEngineBorder::Solid;
  border.width = 1;
  background = TPDAUIEngineFill::FromColor(TColoresIG::F_LtGreen());
  foreground = TColoresIG::F_White();
  commandSound = "soundButton.wav";
}

// The grey copy is the one image the button owns. The other images come from the page's resource
// cache and must not be deleted here.
TPDAUIEngineElementButton::~TPDAUIEngineElementButton() { delete greyImage; }

void TPDAUIEngineElementButton::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                            TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  // This has to come before the base class loads: the generated id is then the fallback for the
  // "id" attribute. It takes engine_ because the member engine is not bound yet.
  DefaultId(*this, engine_, xml, "button");
  if (xml) {
    // ResourceCache() reads page, which the base class sets only at the end of this method;
    // without this line the two images below would be looked up with no cache or an old one.
    page = page_;
    imagePressed = LoadImageResource(ResourceCache(), GetAttribute(xml, "imagepressed", DString()));
    imageDisabled = LoadImageResource(ResourceCache(), GetAttribute(xml, "imagedisabled", DString()));
    autoPress = GetBoolAttribute(xml, "autopress", autoPress);
    raiseMultipleCommands = GetBoolAttribute(xml, "raisemultiplecommandswhenpressed", raiseMultipleCommands);
  }
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
}

int TPDAUIEngineElementButton::GetPreferredHeight(int available_width) {
  // An image decides the size alone, without padding or border. A text button adds them: a text 17
  // high with paddings of 4 and a border of 1 asks for 17 + 4 + 4 + 2 = 27, before the minimum and
  // maximum apply.
  if (image) return ClampHeight(*this, image->AHeight());
  const int t = engine ? engine->MeasureText(font, label, available_width).cy : 0;
  return ClampHeight(*this, t + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementButton::GetPreferredWidth(int) {
  if (image) return ClampWidth(*this, image->Width());
  const int t = engine ? engine->MeasureText(font, label, -1).cx : 0;
  return ClampWidth(*this, t + paddingLeft + paddingRight + 2 * border.width);
}

// Picks the look from enabled, pressed and the images present, then draws the label over it. The
// text-only looks store their colours in background and foreground rather than in locals, because
// the label below is drawn with foreground; each enabled look therefore sets both again, which
// undoes the swap made while pressed.
void TPDAUIEngineElementButton::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  if (enabled && pressed) {
    if (imagePressed) {
      ImageCentred(dc, *imagePressed, r);
    } else if (image) {
      // Centred at its own size, then 4 pixels smaller on every side.
      const int w = image->Width(), h = image->AHeight();
      // With r from 10 to 110 and an image 41 wide, ix is 10 + 50 - 20 = 40, so the image would
      // span 40 to 81 and is drawn from 44 to 77.
      const int ix = r.left + r.Width() / 2 - w / 2, iy = r.top + r.Height() / 2 - h / 2;
      ImageStretched(dc, *image, TRectIG(ix + 4, iy + 4, ix + w - 4, iy + h - 4));
    } else {
      background = TPDAUIEngineFill::FromColor(TColoresIG::F_White());
      foreground = TColoresIG::F_LtGreen();
      PaintFill(background, dc, r);
      PaintBorder(border, dc, r);
    }
  } else if (enabled) {
    if (image) {
      ImageCentred(dc, *image, r);
    } else {
      background = TPDAUIEngineFill::FromColor(TColoresIG::F_LtGreen());
      foreground = TColoresIG::F_White();
      PaintFill(background, dc, r);
      PaintBorder(border, dc, r);
    }
  } else if (imageDisabled) {
    ImageCentred(dc, *imageDisabled, r);
  } else if (image) {
    // The grey copy is made at the first disabled paint and kept. greySource remembers which image
    // it was made from, so giving the button another image makes a new copy at the next disabled
    // paint.
    if (greySource != image) {
      delete greyImage;
      greyImage = new TDibIG;
      CopiaGris(*image, *greyImage);
      greySource = image;
    }
    ImageCentred(dc, *greyImage, r);
  } else {
    PaintFill(background, dc, r);
    PaintBorder(border, dc, r);
  }
  if (label.is_null()) return;
  SelectText(dc, *this, enabled ? foreground : TColoresIG::F_Gray());
  TRectIG t = r;
  // A label wider than the button is wrapped at its blanks, so that it
  // does not run over its neighbours.
  const bool ancha = engine && engine->MeasureText(font, label, -1).cx > r.Width();
  // A plain button centres its label's lines in its height (the text
  // drawing centres one line only); a button with an image keeps the label
  // at its top, where the skin's images leave a band for it.
  if (!image && pack == TPDAUIEngineAlign::Center && engine) {
    // In a button 40 high, a label 16 high starts 12 below the top. The max keeps a label taller
    // than the button from starting above it. The height is measured with the same wrapping as the
    // drawing uses, or the lines would be off centre.
    const int alto = engine->MeasureText(font, label, ancha ? r.Width() : -1).cy;
    t.top = r.top + std::max(0, (r.Height() - alto) / 2);
  }
  dc.DrawTextW(label.c_str(), -1, t, TextFlags(*this) | (ancha ? kPartirPalabras : 0));
}

// An autoPress button flips its state and raises its command at once. The others only arm the
// timer here: OnTimer raises the command, at the first tick for a plain button and repeatedly for
// one with raiseMultipleCommands.
void TPDAUIEngineElementButton::OnPenDown(int, int, int) {
  if (!enabled) return;
  if (autoPress) {
    pressed = !pressed;
    Invalidate();
    if (engine) engine->PlaySkinSound(commandSound);
    RaiseCommand(command);
    return;
  }
  pressed = true;
  raisedSincePress = false;
  ticksSincePress = 0;
  tapPending = true;
  StartTimer(timerPeriod);
  Invalidate();
  if (!raiseMultipleCommands && engine) engine->PlaySkinSound(commandSound);
}

void TPDAUIEngineElementButton::OnPenMove(int, int, int) {}

void TPDAUIEngineElementButton::OnPenUp(int, int, int) {
  // A plain button ignores the release, because its timer ends the press. For a repeating button
  // the release ends it.
  if (!enabled || !raiseMultipleCommands) return;
  // A release before the first tick has raised nothing yet, so the command is raised here once;
  // after a tick it is not raised again.
  const bool tap = tapPending && !raisedSincePress;
  tapPending = false;
  pressed = false;
  StopTimer();
  Invalidate();
  if (tap) RaiseCommand(command);
}

void TPDAUIEngineElementButton::OnKeyDown(int key) {
  // Other keys (Escape...) reach the page through the parents.
  if (key == kTeclaEnter) RaiseCommand(command);
  else TPDAUIEngineElement::OnKeyDown(key);
}

void TPDAUIEngineElementButton::OnTimer() {
  if (!enabled || autoPress) return;
  if (raiseMultipleCommands) {
    ++ticksSincePress;
    // The first tick raises at once, then the button waits until kRepeatDelay has passed since the
    // press; with a period of 75, the fourth tick counts as 300. The max keeps a period of 0 from
    // holding the product at 0, which would block the repeats for good.
    if (raisedSincePress && ticksSincePress * std::max(timerPeriod, 1) < kRepeatDelay) return;
    raisedSincePress = true;
    RaiseCommand(command);
    return;
  }
  // A plain button gets a single tick per press: it shows the pressed look for one period, then
  // returns to normal and raises its command last, when its own state is settled.
  StopTimer();
  if (!tapPending) return;
  tapPending = false;
  pressed = false;
  Invalidate();
  RaiseCommand(command);
}

// A destination of another class gets the common fields only. The grey copy is not handed over,
// since two buttons would then delete the same image; the destination makes its own when painted
// disabled.
void TPDAUIEngineElementButton::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementButton*>(destination);
  if (!d || d == this) return;
  d->imagePressed = imagePressed;
  d->imageDisabled = imageDisabled;
  d->autoPress = autoPress;
  d->raiseMultipleCommands = raiseMultipleCommands;
  d->pressed = pressed;
}

// Label.

TPDAUIEngineElementLabel::TPDAUIEngineElementLabel() {
  tagName = "label";
  // For text, pack is the vertical placement and align the horizontal one (see TextFlags), so a
  // label starts at the left, centred in its height.
  pack = TPDAUIEngineAlign::Center;
  align = TPDAUIEngineAlign::Start;
  foreground = TColoresIG::F_Black();
}

TPDAUIEngineElementLabel::~TPDAUIEngineElementLabel() = default;

void TPDAUIEngineElementLabel::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                           TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  DefaultId(*this, engine_, xml, "label");
  wordBreak = GetBoolAttribute(xml, "wordbreak", wordBreak);
  wordEllipsis = GetBoolAttribute(xml, "wordellipsis", wordEllipsis);
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
}

int TPDAUIEngineElementLabel::GetPreferredHeight(int available_width) {
  // An empty label is measured as "A", so that it keeps the height of one line.
  const DString texto = label.is_null() ? DString("A") : label;
  // The available width counts only when the label may wrap; otherwise a fixed width of 1024 is
  // used.
  const int t = engine ? engine->MeasureText(font, texto, wordBreak ? available_width : 1024).cy : 0;
  return ClampHeight(*this, t + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementLabel::GetPreferredWidth(int) {
  const int t = engine ? engine->MeasureText(font, label, -1).cx : 0;
  return ClampWidth(*this, t + paddingLeft + paddingRight + 2 * border.width);
}

void TPDAUIEngineElementLabel::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  if (label.is_null()) return;
  SelectText(dc, *this, foreground);
  TRectIG t = InnerRect(*this, r);
  // Wrapping replaces the placement flags instead of adding to them, so a wrapped label runs from
  // the top left of the inner rectangle whatever its align and pack.
  const int flags = wordBreak ? 16 : TextFlags(*this);
  if (!wordEllipsis) {
    dc.DrawTextW(label.c_str(), -1, t, flags);
    return;
  }
  const DString corto = Ellipsis(dc, label, t, flags);
  dc.DrawTextW(corto.c_str(), -1, t, 0);
}

void TPDAUIEngineElementLabel::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementLabel*>(destination);
  if (!d || d == this) return;
  d->wordBreak = wordBreak;
  d->wordEllipsis = wordEllipsis;
}
