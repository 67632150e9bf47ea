// TPDAUIEngineElementBox: the container element. It owns an ordered list of
// children, places them with one of six layouts, draws them, finds the
// element under a point and finds elements by id or serial number. Pages,
// menus, tool bars and menu items are boxes too.
//
// Layout happens in SetBounds: giving a box its bounds lays out its children
// and every child box its own, so one SetBounds (or Relayout) on a page lays
// out the whole tree. Measuring is recursive and not cached. Only visible
// children take part in measuring, layout, drawing and hit tests.
//
// In the box layouts "align" places the children across the main direction
// and "pack" along it when space is left over and no child takes it through
// "flex" (a flex sum of 0 counts as no flexible child).
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"
#include "base/VectorI.hpp"

class TPDAUIEngineElementVScrollBar;

enum class TPDAUIEngineLayout { Vertical = 0, Horizontal = 1, Flow = 2, Absolute = 3, Stack = 4, VerticalScroll = 5 };

class TPDAUIEngineElementBox : public TPDAUIEngineElement {
 public:
  TPDAUIEngineElementBox();
  // Deletes the children and the scroll bar.
  ~TPDAUIEngineElementBox() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void SetBounds(int left_, int top_, int width_, int height_) override;
  void Paint(IDC& dc, int x, int y) override;
  TPDAUIEngineElement* HitTest(int x, int y) override;
  // Unloads and deletes every child (and unloads the scroll bar), then the
  // element's own Unload.
  void Unload() override;
  // The element's values and the layout, then a clone of every child.
  void CopyTo(TPDAUIEngineElement* destination) override;
  // The box itself or the first descendant with the id (pre-order); the
  // scroll bar is not searched.
  virtual TPDAUIEngineElement* FindElementById(const DString& id_);
  // The box, its scroll bar, or the first descendant with the serial.
  virtual TPDAUIEngineElement* FindElementBySerial(int serial_);

  // Appends the child (owned from then on) and, when the box is bound to an
  // engine, loads it with the box's engine and page, the box as parent and
  // the description (which may be null).
  void AddChild(TPDAUIEngineElement* child, const TPDAUIEngineXml* xml);
  // Every child and, after a child box, its descendants (pre-order),
  // visible or not. The list does not own them.
  void CollectDescendants(VectorP<TPDAUIEngineElement>& list);

  TPDAUIEngineLayout layout = TPDAUIEngineLayout::Vertical;
  VectorP<TPDAUIEngineElement> children;  // owned, in file order
  TPDAUIEngineElementVScrollBar* scrollBar = nullptr;  // owned; VerticalScroll only
  bool floatingScrollBar = false;

 private:
  int ContentHeight(int available_width);
  int ContentWidth(int available_height);
  int FlowHeight(int available_width);
  int FlowRight(int width) const;
  int LayoutVertical(bool scroll);
  void LayoutHorizontal();
  void LayoutFlow();
  void LayoutStack();
  void LayoutVerticalScroll();
  void PaintScrolled(IDC& dc, int x, int y);
};
