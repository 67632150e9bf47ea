// TPDAUIEngineElementPage: the root of every page and the base of every page
// class of the application. A page is constructed with its engine; it owns
// its element tree (through the box) and its resource cache, whose images
// its elements point to.
#pragma once

#include <cstdint>

#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "base/VectorI.hpp"

class TPDAUIEngineElementPage : public TPDAUIEngineElementBox {
 public:
  explicit TPDAUIEngineElementPage(TPDAUIEngine* engine_);
  ~TPDAUIEngineElementPage() override;
  // The box's load with this page as the page of every element, then
  // "arrowkeyschangefocus" (without the variant index).
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  // Delivers {this page, text} to the page's own OnCommand.
  void RaiseCommand(const DString& text) override;

  // True when the element is one of the open popups.
  bool IsOpenPopup(const TPDAUIEngineElement* element) const;
  bool IsFocused(const TPDAUIEngineElement* element) const { return element && element == focusedElement; }

  // Sets the closed flag and the result, then has the page repainted (which
  // wakes its modal loop). 1 is Ok, 0 Cancel.
  void Close(uint8_t result_);
  // The window's close box while this page is on top and binds no close
  // message: the page closes with 0 (Cancel). A page that cannot end before
  // its work does does nothing (the request waits for it to end).
  virtual void OnCloseRequest() { Close(0); }
  // Appends the menu to the open popups and invalidates the page.
  void OpenPopup(TPDAUIEngineElementBox* menu);
  // Empties the open popups (the menus stay in the tree) and invalidates.
  void CloseAllPopups();
  // Moves the focus to the next (previous) focusable element in pre-order,
  // wrapping, the focused element looked at last. A focused element that is
  // no longer in the page's tree searches as if nothing were focused.
  void FocusNext();
  void FocusPrevious();
  // An element leaving the page's tree: it stops being the captured or the
  // focused element or an open popup.
  void ForgetElement(const TPDAUIEngineElement* element);

  TPDAUIEngineResourceCache resourceCache;
  TPDAUIEngineElement* capturedElement = nullptr;  // got the last pen-down
  TPDAUIEngineElement* focusedElement = nullptr;   // receives the keys
  VectorP<TPDAUIEngineElementBox> openPopups;      // menus of this page's tree, not owned; last on top
  uint8_t result = 0;
  bool closed = false;
  bool arrowKeysChangeFocus = true;

 private:
  void MoveFocus(int step);
};
