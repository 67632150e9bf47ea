// TPDAUIEngineElementVScrollBar: the vertical scroll bar of scrolling boxes
// and list boxes. Its owner places it, sets its content size, view size,
// step and position, shows or hides it, and reads the position when it
// draws; the scroll bar never calls its owner, it only invalidates it.
//
// Nothing happens while the content is 0 or not above the view. Tapping
// the up or down part scrolls by the step (repeated every timer period with
// auto-repeat while held); dragging the track moves the thumb.
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"

class TDibIG;

class TPDAUIEngineElementVScrollBar : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementVScrollBar();
  ~TPDAUIEngineElementVScrollBar() override;
  // The common attributes, then the six skin images; the minimum width is
  // the up image's, then the down image's.
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  void Paint(IDC& dc, int x, int y) override;
  void OnPenDown(int x, int y, int alternate) override;
  // A track length not above the thumb's (L - T <= 0) does not move.
  void OnPenMove(int x, int y, int button) override;
  void OnPenUp(int x, int y, int alternate) override;
  void OnTimer() override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  // True when there is something to scroll.
  bool Scrolls() const { return contentSize > 0 && contentSize > viewSize; }
  // The thumb's length for a track of `track` pixels.
  int ThumbLength(int track) const;

  // The six skin images, owned by the page's resource cache.
  TDibIG* imageUp = nullptr;
  TDibIG* imageUpPressed = nullptr;
  TDibIG* imageDown = nullptr;
  TDibIG* imageDownPressed = nullptr;
  TDibIG* imageTrack = nullptr;
  TDibIG* imageTrackPressed = nullptr;
  bool upPressed = false, downPressed = false, dragging = false;
  int contentSize = 150;  // [pixels] everything that can be scrolled
  int viewSize = 50;      // [pixels] the visible part
  int position = 0;       // [pixels] first visible pixel, 0 to content - view
  int dragStartPosition = 0, dragStartOffset = 0;
  int step;               // [pixels] scrolled by one tap on a button
  bool trackVisible = true;
  bool autoRepeat = false;

 private:
  void InvalidateOwner();
  void Scroll(int delta);
};
