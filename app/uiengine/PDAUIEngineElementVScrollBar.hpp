// TPDAUIEngineElementVScrollBar: the vertical scroll bar of scrolling boxes
// and list boxes. Its owner places it, sets its content size, view size,
// step and position, shows or hides it, and reads the position when it
// draws; the scroll bar never calls its owner.
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"

class TDibIG;

class TPDAUIEngineElementVScrollBar : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementVScrollBar();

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
};
