// The box: loading, children, searches, painting and hit tests. The layouts
// are in PDAUIEngineElementBoxLayout.cpp.
#include "app/uiengine/PDAUIEngineElementBox.hpp"

#include "app/uiengine/PDAUIEngineElementListBox.hpp"

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/context/IDC.hpp"

TPDAUIEngineElementBox::TPDAUIEngineElementBox() : children(10, 10, true) {
  tagName = "box";
  align = TPDAUIEngineAlign::Stretch;
  pack = TPDAUIEngineAlign::Stretch;
}

// The scroll bar is not among the children, so it is deleted separately.
TPDAUIEngineElementBox::~TPDAUIEngineElementBox() {
  children.Borra_Todo(true);
  delete scrollBar;
}

void TPDAUIEngineElementBox::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                         TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  // The base class uses the current id as its fallback, so the generated one must exist before it
  // runs. engine_ is used because the member is not bound yet.
  if (xml && id.is_null() && engine_) {
    id = "box";
    id << ++engine_->elementCounter;
  }
  id = GetAttribute(xml, "id", id);
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  if (xml) {
    // An absent or unknown layout name leaves the layout as it was.
    const DString l = GetAttribute(xml, "layout", DString());
    if (l == "Vertical") layout = TPDAUIEngineLayout::Vertical;
    else if (l == "Horizontal") layout = TPDAUIEngineLayout::Horizontal;
    else if (l == "Flow") layout = TPDAUIEngineLayout::Flow;
    else if (l == "Absolute") layout = TPDAUIEngineLayout::Absolute;
    else if (l == "Stack") layout = TPDAUIEngineLayout::Stack;
    else if (l == "VerticalScroll") layout = TPDAUIEngineLayout::VerticalScroll;
    if (layout == TPDAUIEngineLayout::VerticalScroll) {
      floatingScrollBar = GetBoolAttribute(xml, "showverticalscrollbarfloating", floatingScrollBar);
    }
    for (int i = 0; i < xml->children.Numero(); i++) {
      const TPDAUIEngineXml& hijo = xml->children[i];
      // The base class has already bound the engine and page that AddChild passes on. Child boxes
      // load their own children in turn, which builds the whole tree; a tag for which no element
      // is created is skipped.
      if (TPDAUIEngineElement* e = CreateElementByTag(hijo.tagName)) AddChild(e, &hijo);
    }
  }
  // Outside the null check, so a scrolling box made in code gets its bar too. Loading again
  // replaces the old bar. The null description only binds the bar and gives it a serial; its
  // settings are then read from the box's own attributes.
  if (layout == TPDAUIEngineLayout::VerticalScroll) {
    delete scrollBar;
    scrollBar = new TPDAUIEngineElementVScrollBar();
    scrollBar->LoadFromXml(engine, page, this, nullptr);
    scrollBar->trackVisible = GetBoolAttribute(xml, "scrolltrackvisible", scrollBar->trackVisible);
    // The value is multiplied by 25: a scrolltimeout of 4 gives a period of 100 ms.
    scrollBar->timerPeriod = GetIntAttribute(xml, "scrolltimeout", scrollBar->timerPeriod, 25);
    scrollBar->autoRepeat = true;
  }
}

// The box takes ownership of the child. Until the box itself is bound to an engine, the child is
// stored but not loaded, so it has no parent set here.
void TPDAUIEngineElementBox::AddChild(TPDAUIEngineElement* child, const TPDAUIEngineXml* xml) {
  if (!child) return;
  children.Inserta_En_VectorP(child, -1);
  if (engine) child->LoadFromXml(engine, page, this, xml);
}

// Searches depth first in child order, so the first of several equal ids wins. Child boxes test
// their own id in the recursive call.
TPDAUIEngineElement* TPDAUIEngineElementBox::FindElementById(const DString& id_) {
  if (id == id_) return this;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement* c = &children[i];
    if (auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(c)) {
      if (TPDAUIEngineElement* e = caja->FindElementById(id_)) return e;
    } else if (c->id == id_) {
      return c;
    }
  }
  return nullptr;
}

// Serials are timer ids, so this search must also reach scroll bars, which are not among the
// children and would otherwise not be found.
TPDAUIEngineElement* TPDAUIEngineElementBox::FindElementBySerial(int serial_) {
  if (serial == serial_) return this;
  if (layout == TPDAUIEngineLayout::VerticalScroll && scrollBar && scrollBar->serial == serial_) return scrollBar;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement* c = &children[i];
    if (auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(c)) {
      if (TPDAUIEngineElement* e = caja->FindElementBySerial(serial_)) return e;
    } else if (c->serial == serial_) {
      return c;
    } else if (auto* lista = dynamic_cast<TPDAUIEngineElementListBox*>(c)) {
      // A list box's built-in scroll bar ticks by its own serial.
      if (lista->scrollBar.serial == serial_) return &lista->scrollBar;
    }
  }
  return nullptr;
}

// Lists each child before its own descendants. The boxes keep ownership of the elements listed.
void TPDAUIEngineElementBox::CollectDescendants(VectorP<TPDAUIEngineElement>& list) {
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement* c = &children[i];
    list.Inserta_En_VectorP(c, -1);
    if (auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(c)) caja->CollectDescendants(list);
  }
}

void TPDAUIEngineElementBox::Unload() {
  // Each child is unloaded before it is deleted, which stops its timer and clears its engine. The
  // box is empty afterwards and must be loaded again to get children.
  for (int i = 0; i < children.Numero(); i++) children[i].Unload();
  children.Borra_Todo(true);
  // The scroll bar's repeat timer must not outlive the page's run.
  if (scrollBar) scrollBar->Unload();
  TPDAUIEngineElement::Unload();
}

void TPDAUIEngineElementBox::CopyTo(TPDAUIEngineElement* destination) {
  // The base copy comes first because it gives the destination the engine that AddChild needs;
  // otherwise the clones could stay unbound.
  TPDAUIEngineElement::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementBox*>(destination);
  if (!d || d == this) return;
  d->layout = layout;
  // With a null description each clone keeps its copied values, and gets the destination as its
  // parent and a serial of its own.
  for (int i = 0; i < children.Numero(); i++) d->AddChild(CloneElement(&children[i]), nullptr);
}

// x and y are the parent's origin; the children receive this box's origin in turn. They are
// painted after the fill and border, so they lie on top.
void TPDAUIEngineElementBox::Paint(IDC& dc, int x, int y) {
  const TRectIG r(x + left, y + top, x + left + width, y + top + height);
  PaintFill(pressed ? pressedBackground : background, dc, r);
  PaintBorder(border, dc, r);
  if (layout == TPDAUIEngineLayout::VerticalScroll) {
    PaintScrolled(dc, x, y);
    return;
  }
  for (int i = 0; i < children.Numero(); i++) {
    if (children[i].visible) children[i].Paint(dc, x + left, y + top);
  }
}

void TPDAUIEngineElementBox::PaintScrolled(IDC& dc, int x, int y) {
  const int b = border.width;
  const int x0 = x + left, y0 = y + top;
  dc.SelectClipRect(
      TRectIG(x0 + b + paddingLeft, y0 + b + paddingTop, x0 + width - b - paddingRight, y0 + height - b - paddingBottom));
  const bool barra = scrollBar && scrollBar->visible;
  const int pos = scrollBar ? scrollBar->position : 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    // Children's tops are positions in the unscrolled content. At position 100 with a view of 50,
    // a child starting at 151 or ending at 90 is skipped; one that only touches an edge is still
    // painted.
    if (barra && (c.top > pos + scrollBar->viewSize || c.top + c.height < pos)) continue;
    c.Paint(dc, x0, y0 - pos);
  }
  // The clip ends before the bar is painted, since the bar may lie outside the padded area. The
  // bar also does not move with the content, so it gets y0 without the scroll position.
  dc.Fin_SelectClipRgn();
  if (barra) scrollBar->Paint(dc, x0, y0);
}

TPDAUIEngineElement* TPDAUIEngineElementBox::HitTest(int x, int y) {
  if (!TPDAUIEngineElement::HitTest(x, y)) return nullptr;
  const int cx = x - left, cy = y - top;
  switch (layout) {
    case TPDAUIEngineLayout::Absolute:
    case TPDAUIEngineLayout::Stack:
      // Children may overlap here and later ones are painted over earlier ones, so the search runs
      // backwards to find the topmost first.
      for (int i = children.Numero() - 1; i >= 0; i--) {
        if (!children[i].visible) continue;
        if (TPDAUIEngineElement* e = children[i].HitTest(cx, cy)) return e;
      }
      return nullptr;
    case TPDAUIEngineLayout::VerticalScroll: {
      if (scrollBar && scrollBar->visible) {
        // The bar is painted over the content, so it is asked first, in unscrolled coordinates.
        if (TPDAUIEngineElement* e = scrollBar->HitTest(cx, cy)) return e;
      }
      const int pos = scrollBar ? scrollBar->position : 0;
      for (int i = 0; i < children.Numero(); i++) {
        if (!children[i].visible) continue;
        // Reverses the shift of PaintScrolled: at position 100, a point 20 below the box's top is
        // tested at 120.
        if (TPDAUIEngineElement* e = children[i].HitTest(cx, cy + pos)) return e;
      }
      // A scrolling box answers for its empty space itself; in the other layouts a point between
      // children hits nothing.
      return this;
    }
    default:
      for (int i = 0; i < children.Numero(); i++) {
        if (!children[i].visible) continue;
        if (TPDAUIEngineElement* e = children[i].HitTest(cx, cy)) return e;
      }
      return nullptr;
  }
}
