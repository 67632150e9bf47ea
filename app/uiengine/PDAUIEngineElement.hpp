// TPDAUIEngineElement: the base of every object of the user-interface
// engine's element trees (pages, boxes, widgets, the application's gadgets).
// It holds what every element shares (identity, geometry, spacing, border,
// fills, colours, font, visibility, command texts, timer and focus flags),
// reads the common attributes of a page description, and gives every input
// and command operation a default that passes the event on to the parent.
//
// Coordinates are pixels, x right and y down; an element's left and top are
// relative to its parent. Sizes read from descriptions are multiplied by the
// screen factor (UIEngineScreenFactor).
//
// An element owns its texts and records; it owns neither its image (the
// page's resource cache does), its engine, its page, its parent nor its user
// data. Boxes own their children.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"

class IDC;
class TDibIG;
class TPDAUIEngine;
class TPDAUIEngineElementPage;
class TPDAUIEngineResourceCache;
class TPDAUIEngineXml;
struct TPDAUIEngineCommand;

struct TPDAUIEngineFill {
  enum Kind { None = 0, Color = 1, Image = 2 };
  Kind kind = None;
  TColorIG color = TColorIG(0xFFFFFF);
  TDibIG* image = nullptr;  // owned by a page's resource cache

  static TPDAUIEngineFill FromColor(const TColorIG& c) { return {Color, c, nullptr}; }
};

struct TPDAUIEngineBorder {
  enum Style { None = 0, Solid = 1 };
  int width = 0;  // [pixels]
  Style style = None;
  TColorIG color = TColorIG(0x000000);
};

struct TPDAUIEngineFont {
  DString name;
  int size = 14;  // [pixels]
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int number = 0;  // always 0; the last argument of IDC::SetFont
};

// Main-axis ("pack") and cross-axis ("align") placement.
enum class TPDAUIEngineAlign { Start = 0, Center = 1, End = 2, Stretch = 3 };

class TPDAUIEngineElement {
 public:
  TPDAUIEngineElement();
  TPDAUIEngineElement(const TPDAUIEngineElement&) = delete;
  TPDAUIEngineElement& operator=(const TPDAUIEngineElement&) = delete;

  // Virtual operations, in slot order.
  // Stops the element's timer when it runs and the element is bound.
  virtual ~TPDAUIEngineElement();
  // Binds the element and reads the common attributes; `xml` may be null
  // (the element then keeps its values).
  virtual void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                           const TPDAUIEngineXml* xml);
  virtual int GetPreferredHeight(int available_width);
  virtual int GetPreferredWidth(int available_height);
  // A negative width or height makes both 0.
  virtual void SetBounds(int left_, int top_, int width_, int height_);
  // Draws nothing here: every class draws itself.
  virtual void Paint(IDC& dc, int x, int y);
  // x, y in the parent's coordinates.
  virtual TPDAUIEngineElement* HitTest(int x, int y);
  // The rectangle in window coordinates (a box's scroll offset is not
  // subtracted).
  virtual TRectIG GetScreenRect();
  // x, y in the element's coordinates; alternate 0 for the pen (left
  // button), 1 for the right button.
  virtual void OnPenDown(int x, int y, int alternate);
  virtual void OnPenMove(int x, int y, int button);
  virtual void OnPenUp(int x, int y, int alternate);
  // The mouse wheel turned by `steps` notches (positive away from the user)
  // at x, y; the parent's by default.
  virtual void OnWheel(int x, int y, int steps);
  virtual void OnKeyDown(int key);
  virtual void OnKeyUp(int key);
  virtual void OnTimer();
  virtual void OnCommand(const TPDAUIEngineCommand& command_);
  // Stops the timer when it runs, then clears the engine pointer.
  virtual void Unload();
  virtual void CopyTo(TPDAUIEngineElement* destination);
  // Hands {this element, text} to the parent's OnCommand.
  virtual void RaiseCommand(const DString& text);

  // SetBounds with the element's own bounds (a box lays out again).
  void Relayout();
  void Invalidate();
  void StartTimer(int period_ms);
  void StopTimer();
  bool IsFocused() const;
  bool IsOpenPopup() const;
  // None draws nothing; Color fills the rectangle; Image stretches the whole
  // image over it with magenta transparent.
  static void PaintFill(const TPDAUIEngineFill& fill, IDC& dc, const TRectIG& rect);
  // Only a Solid border wider than 0: the outline of the rectangle less one
  // pixel at its right and bottom.
  static void PaintBorder(const TPDAUIEngineBorder& border_, IDC& dc, const TRectIG& rect);

  // The page's resource cache; null for an element of no page.
  TPDAUIEngineResourceCache* ResourceCache() const;
  int VariantIndex() const;

  TPDAUIEngine* engine = nullptr;
  TPDAUIEngineElementPage* page = nullptr;
  TPDAUIEngineElement* parent = nullptr;
  DString tagName;
  DString id;
  int serial = 0;  // element counter + 1000 at load; the element's timer id
  int left = 0, top = 0, width = 0, height = 0;
  int minimumHeight = 0, minimumWidth = 0;
  int maximumHeight = 99999, maximumWidth = 99999;
  TPDAUIEngineBorder border;
  int paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingInner = 0;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  TPDAUIEngineFill background;
  TPDAUIEngineAlign pack = TPDAUIEngineAlign::Start;
  TPDAUIEngineAlign align = TPDAUIEngineAlign::Start;
  TPDAUIEngineFont font;
  TColorIG foreground = TColorIG(0x000000);
  bool visible = true;
  bool enabled = true;
  int flex = 0;
  TDibIG* image = nullptr;  // owned by the page's resource cache
  DString label;
  DString command;
  DString commandSound;
  int timerPeriod = 0;  // [ms]
  bool focusable = false;
  void* userData = nullptr;
  bool timerRunning = false;
  TPDAUIEngineFill pressedBackground;
  bool pressed = false;
};
