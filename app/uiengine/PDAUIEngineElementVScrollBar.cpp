#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"

#include "app/uiengine/PDAUIEngine.hpp"

TPDAUIEngineElementVScrollBar::TPDAUIEngineElementVScrollBar() : step(17 * UIEngineScreenFactor) {
  tagName = "vscrollbar";
  const int f = UIEngineScreenFactor;
  paddingLeft = paddingTop = paddingRight = paddingBottom = 2 * f;
  timerPeriod = 50;
  commandSound = "soundClick.wav";
}
