// The simple widgets of the user-interface engine: button, label, check
// box, radio button, image box, separator, progress bar, text box and
// canvas. Each sets its own defaults, may read its own attributes (without
// the variant index), draws itself and sometimes handles input.
//
// Drawing terms: the element rectangle is (x + left, y + top, x + left +
// width, y + top + height) for the origin (x, y) given to Paint; the inner
// rectangle is it shrunk by the border width and the paddings; texts are
// drawn with a transparent background, the element's font and the flags
// made from "align" (Center 1, End 2) and "pack" (Center 4, End 8).
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"

class TPDAUIEngineElementButton : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementButton();
  ~TPDAUIEngineElementButton() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
  // Auto-press: toggles and raises at once. Otherwise pressed until the
  // first timer tick, which raises (repeating: the first tick raises, and
  // once held kRepeatDelay every tick).
  void OnPenDown(int x, int y, int alternate) override;
  void OnPenMove(int x, int y, int button) override;
  void OnPenUp(int x, int y, int alternate) override;
  // Enter (13) raises the command.
  void OnKeyDown(int key) override;
  void OnTimer() override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  TDibIG* imagePressed = nullptr;   // owned by the page's resource cache
  TDibIG* imageDisabled = nullptr;
  bool autoPress = false;
  bool raiseMultipleCommands = false;
  // Repeating: the command was raised since the last pen-down (a pen-up
  // before the first tick raises it once, so that every tap counts).
  bool raisedSincePress = false;
  // Repeating: timer ticks since the pen-down. The first tick raises the
  // command; the repeats start once the pen has been held kRepeatDelay, so
  // that a tap is one command however long a finger rests.
  int ticksSincePress = 0;
  static constexpr int kRepeatDelay = 500;  // [ms]
  // A pen-down not answered yet (plain: its first tick has not come;
  // repeating: the pen is still down). Kept apart from `pressed`, which
  // pages also set to show a state (a connection, a mode): a page
  // refreshed between the pen-down and the tick must not swallow the tap.
  bool tapPending = false;
  TDibIG* greyImage = nullptr;  // owned: the grey copy of the image when disabled
  const TDibIG* greySource = nullptr;
};

class TPDAUIEngineElementLabel : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementLabel();
  ~TPDAUIEngineElementLabel() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  bool wordBreak = false;
  bool wordEllipsis = false;
};

class TPDAUIEngineElementCheckBox : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementCheckBox();
  ~TPDAUIEngineElementCheckBox() override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
  // Toggles the checked flag; raises nothing.
  void OnPenUp(int x, int y, int alternate) override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  bool checked = false;

 protected:
  // The indicator's rectangle (a square of the font size) and the text's,
  // in the element rectangle r; the vertical text flags.
  void Place(const TRectIG& r, TRectIG& indicator, TRectIG& text, int& flags) const;
  void PaintText(IDC& dc, TRectIG text, int flags);
};

class TPDAUIEngineElementRadioButton : public TPDAUIEngineElementCheckBox {
 public:
  TPDAUIEngineElementRadioButton() { tagName = "radiobutton"; }
  ~TPDAUIEngineElementRadioButton() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  void Paint(IDC& dc, int x, int y) override;
};

class TPDAUIEngineElementImageBox : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementImageBox();
  ~TPDAUIEngineElementImageBox() override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
};

class TPDAUIEngineElementSeparator : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementSeparator();
  ~TPDAUIEngineElementSeparator() override;
  void Paint(IDC& dc, int x, int y) override;
};

enum class TPDAUIEngineDirection { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

class TPDAUIEngineElementProgressBar : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementProgressBar();
  ~TPDAUIEngineElementProgressBar() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  // Clamps and stores the value; a maximum of 0 draws no fill.
  void Paint(IDC& dc, int x, int y) override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  int value = 0;
  int minimumValue = 0;
  int maximumValue = 100;
  TPDAUIEngineDirection direction = TPDAUIEngineDirection::LeftToRight;
  bool inverted = false;
};

class TPDAUIEngineElementTextBox : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementTextBox();
  ~TPDAUIEngineElementTextBox() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
  // Raises the input panel; the value is the page's to set.
  void OnPenDown(int x, int y, int alternate) override;
  void OnPenMove(int, int, int) override {}
  void OnPenUp(int, int, int) override {}
  void OnKeyDown(int) override {}
  void OnKeyUp(int) override {}
  void OnTimer() override {}

  DString value;
};

class TPDAUIEngineElementCanvas : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementCanvas() { tagName = "canvas"; }
  ~TPDAUIEngineElementCanvas() override;
  // The fill and the border; subclasses draw their content after it.
  void Paint(IDC& dc, int x, int y) override;
};

// Shared drawing helpers of the widgets, lists and menus.
namespace uiengine_draw {
// The element rectangle and the inner rectangle.
TRectIG ElementRect(const TPDAUIEngineElement& e, int x, int y);
TRectIG InnerRect(const TPDAUIEngineElement& e, const TRectIG& element_rect);
// The DrawText flags of "align" and "pack".
int TextFlags(const TPDAUIEngineElement& e);
// Transparent background, the element's font and the colour.
void SelectText(IDC& dc, const TPDAUIEngineElement& e, const TColorIG& color);
// The image at its own size centred in r, magenta transparent.
void ImageCentred(IDC& dc, const TDibIG& image, const TRectIG& r);
// The image stretched over r, magenta transparent.
void ImageStretched(IDC& dc, const TDibIG& image, const TRectIG& r);
// The text shortened with "..." until it fits the width of r (measured with
// flags + calculate); at the latest "..." alone.
DString Ellipsis(IDC& dc, const DString& text, const TRectIG& r, int flags);
// At least the minimum, at most the maximum size.
int ClampHeight(const TPDAUIEngineElement& e, int v);
int ClampWidth(const TPDAUIEngineElement& e, int v);
// "prefix" + (element counter + 1) when the element has no id yet and a
// description is read.
void DefaultId(TPDAUIEngineElement& e, TPDAUIEngine* engine, const TPDAUIEngineXml* xml, const char* prefix);
}  // namespace uiengine_draw
