// TPDAUIEngineElementListBox: a list of text rows with a built-in vertical
// scroll bar. Pages fill it with AddItem and clear it with ClearItems; a
// tap selects a row (with the click sound), lifting the pen raises that
// row's command with the list box as source. The rows are not children: a
// search by id never finds them.
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "base/VectorI.hpp"

class TPDAUIEngineElementListBoxItem : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementListBoxItem();
  ~TPDAUIEngineElementListBoxItem() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  void Paint(IDC& dc, int x, int y) override;
};

class TPDAUIEngineElementListBox : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementListBox();
  ~TPDAUIEngineElementListBox() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  // Item height = font size + inner padding + 4; places the scroll bar at
  // the right, scrolled to the top, content = item height x items + half
  // an item, shown when the content is above the height.
  void SetBounds(int left_, int top_, int width_, int height_) override;
  void Paint(IDC& dc, int x, int y) override;
  void OnPenDown(int x, int y, int alternate) override;
  void OnPenMove(int x, int y, int button) override;
  void OnPenUp(int x, int y, int alternate) override;
  void Unload() override;

  // Appends the item (owned from then on) and loads it as a row of this list.
  void AddItem(TPDAUIEngineElementListBoxItem* item);
  // No row selected; every item unloaded and deleted.
  void ClearItems();
  // The row under a y of the list box; -1 when none.
  int IndexAt(int y) const;

  VectorP<TPDAUIEngineElementListBoxItem> items;  // owned
  TPDAUIEngineElementVScrollBar scrollBar;
  int itemHeight = 0;
  int selectedIndex = -1;
  TColorIG selectedForeground;
  TPDAUIEngineFill selectedBackground;

 private:
  bool InScrollBarColumn(int x) const { return x > scrollBar.left; }
};
