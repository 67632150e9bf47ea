/*
 * Turns pen events and timer ticks into a pixel position from 0 to contentSize - viewSize, and
 * draws the bar from it. OnPenDown enters one of three states, up, down or dragging; OnTimer
 * repeats the first two, OnPenMove follows the third and OnPenUp clears them all. From top to
 * bottom the bar is border, padding, up image, track, down image, padding and border. OnPenMove
 * and Paint each work out the track from that layout, so a change to one needs the same change in
 * the other.
 */
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"

#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

using namespace uiengine_draw;

namespace {
int Alto(const TDibIG* d) { return d ? d->AHeight() : 0; }
}  // namespace

TPDAUIEngineElementVScrollBar::TPDAUIEngineElementVScrollBar() : step(17 * UIEngineScreenFactor) {
  tagName = "vscrollbar";
  const int f = UIEngineScreenFactor;
  paddingLeft = paddingTop = paddingRight = paddingBottom = 2 * f;
  timerPeriod = 50;
  commandSound = "soundClick.wav";
}

TPDAUIEngineElementVScrollBar::~TPDAUIEngineElementVScrollBar() = default;

void TPDAUIEngineElementVScrollBar::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                                TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  uiengine_draw::DefaultId(*this, engine_, xml, "vscrollbar");
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  TPDAUIEngineResourceCache* cache = ResourceCache();
  // Without a cache the images stay null: the buttons are then neither drawn nor tapped, and the
  // thumb is a plain rectangle.
  if (!cache) return;
  imageUp = LoadImageResource(cache, "commonScrollUp.png");
  imageUpPressed = LoadImageResource(cache, "commonScrollUpPressed.png");
  imageDown = LoadImageResource(cache, "commonScrollDown.png");
  imageDownPressed = LoadImageResource(cache, "commonScrollDownPressed.png");
  imageTrack = LoadImageResource(cache, "commonScrollTrack.png");
  imageTrackPressed = LoadImageResource(cache, "commonScrollTrackPressed.png");
  if (imageUp) minimumWidth = imageUp->Width();
  if (imageDown) minimumWidth = imageDown->Width();
}

// The thumb is to the track as the view is to the content: view 50, content 150 and track 90 give
// 30. At screen factor 1 a track of 45 would give 15, which is raised to the minimum of 20, so on
// a very short track the thumb can be longer than the track itself.
int TPDAUIEngineElementVScrollBar::ThumbLength(int track) const {
  const long long t = contentSize > 0 ? static_cast<long long>(viewSize) * track / contentSize : 0;
  return std::max(static_cast<int>(t), 20 * UIEngineScreenFactor);
}

void TPDAUIEngineElementVScrollBar::InvalidateOwner() {
  if (parent) parent->Invalidate();
  else Invalidate();
}

void TPDAUIEngineElementVScrollBar::Scroll(int delta) {
  // The outer max comes last on purpose: when the content is smaller than the view the upper limit
  // is negative, and the position still ends at 0.
  position = std::max(0, std::min(position + delta, contentSize - viewSize));
}

void TPDAUIEngineElementVScrollBar::OnPenDown(int, int y, int) {
  if (!Scrolls()) return;
  if (imageUp && y < imageUp->AHeight()) {
    Scroll(-step);
    upPressed = true;
  } else if (imageDown && y > height - imageDown->AHeight()) {
    Scroll(step);
    downPressed = true;
  } else {
    // A drag may start anywhere between the buttons, not just on the thumb. Only the distance from
    // this point counts, so the thumb does not jump to the pen.
    if (trackVisible) {
      dragStartPosition = position;
      dragStartOffset = y;
      dragging = true;
      InvalidateOwner();
    }
    // Leaves before the click sound and the repeat timer, which belong to the buttons.
    return;
  }
  InvalidateOwner();
  if (engine) engine->PlaySkinSound(commandSound);
  if (autoRepeat) StartTimer(timerPeriod);
}

void TPDAUIEngineElementVScrollBar::OnPenMove(int, int y, int) {
  if (!dragging || !Scrolls()) return;
  const int pista = height - paddingBottom - Alto(imageDown) - 2 * border.width - paddingTop - Alto(imageUp);
  const int recorrido = pista - ThumbLength(pista);
  // A thumb that fills its track cannot be dragged.
  if (recorrido <= 0) return;
  // Pen travel becomes a whole percentage of the thumb's free travel, then that share of the
  // scroll range. With track 90, thumb 30 and range 100, moving 30 down gives 30 * 100 / 60 = 50,
  // so 50 pixels. It is added to the position at the start of the drag, so rounding does not build
  // up from move to move.
  const long long d = static_cast<long long>(y - dragStartOffset) * 100 / recorrido * (contentSize - viewSize) / 100;
  position = static_cast<int>(std::max(0LL, std::min<long long>(dragStartPosition + d, contentSize - viewSize)));
  InvalidateOwner();
}

void TPDAUIEngineElementVScrollBar::OnPenUp(int, int, int) {
  upPressed = downPressed = dragging = false;
  InvalidateOwner();
  if (autoRepeat) StopTimer();
}

void TPDAUIEngineElementVScrollBar::OnTimer() {
  if (upPressed) Scroll(-step);
  else if (downPressed) Scroll(step);
  InvalidateOwner();
}

void TPDAUIEngineElementVScrollBar::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  const int b = border.width;
  const int t = r.top + b + paddingTop + Alto(imageUp);
  const int fondo = r.bottom - b - paddingBottom - Alto(imageDown);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  // Past this line contentSize - viewSize is above 0, which the division for the thumb's offset
  // relies on.
  if (!Scrolls()) return;
  const TRectIG in = InnerRect(*this, r);
  const int lado = in.Width();
  if (imageUp) {
    const TDibIG* img = upPressed && imageUpPressed ? imageUpPressed : imageUp;
    ImageStretched(dc, *img, TRectIG(in.left, r.top + b + paddingTop, in.right, r.top + b + paddingTop + lado));
  }
  if (imageDown) {
    const TDibIG* img = downPressed && imageDownPressed ? imageDownPressed : imageDown;
    const int abajo = r.bottom - b - paddingBottom;
    ImageStretched(dc, *img, TRectIG(in.left, abajo - lado, in.right, abajo));
  }
  if (!trackVisible) return;
  const int largo = ThumbLength(fondo - t);
  // The reverse of the sum in OnPenMove: position 50 of range 100 is 50 percent of 90 - 30 - 1 =
  // 59, so the thumb starts 29 below the track's top. The 1 taken off keeps its lower edge a pixel
  // short of the track's end at the last position.
  const long long desplaza = static_cast<long long>(position) * 100 / (contentSize - viewSize) * (fondo - t - largo - 1) / 100;
  const TRectIG pulgar(in.left, t + static_cast<int>(desplaza), in.right, t + static_cast<int>(desplaza) + largo);
  const TDibIG* img = dragging && imageTrackPressed ? imageTrackPressed : imageTrack;
  if (img) ImageStretched(dc, *img, pulgar);
  else dc.Rectangle(pulgar);
}

// The image pointers are shared, not duplicated, so the copy must not outlive the cache that owns
// them. The dragging flag and the drag's start are not carried over.
void TPDAUIEngineElementVScrollBar::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementVScrollBar*>(destination);
  if (!d || d == this) return;
  d->imageUp = imageUp;
  d->imageUpPressed = imageUpPressed;
  d->imageDown = imageDown;
  d->imageDownPressed = imageDownPressed;
  d->imageTrack = imageTrack;
  d->imageTrackPressed = imageTrackPressed;
  d->upPressed = upPressed;
  d->downPressed = downPressed;
  d->contentSize = contentSize;
  d->viewSize = viewSize;
  d->position = position;
  d->step = step;
  d->trackVisible = trackVisible;
  d->autoRepeat = autoRepeat;
}
