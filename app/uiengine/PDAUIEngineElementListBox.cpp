/*
 * Lays out, draws and takes the pen for a scrollable column of text rows that share one height.
 * SetBounds derives that height and the scroll bar's range from the font and the number of rows;
 * Paint and IndexAt then both work from itemHeight and the bar's position. Rows get their place
 * and colours from Paint just before they are drawn. Adding or clearing rows leaves the bar's
 * range as it was, so SetBounds has to follow such a change.
 */
#include "app/uiengine/PDAUIEngineElementListBox.hpp"

#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/context/IDC.hpp"

using namespace uiengine_draw;

// Item.

TPDAUIEngineElementListBoxItem::TPDAUIEngineElementListBoxItem() {
  tagName = "listboxitem";
  background = TPDAUIEngineFill::FromColor(TColoresIG::F_White());
  foreground = TColoresIG::F_Black();
  align = pack = TPDAUIEngineAlign::Start;
  paddingLeft = paddingTop = paddingRight = paddingBottom = 2;
  focusable = true;
}

TPDAUIEngineElementListBoxItem::~TPDAUIEngineElementListBoxItem() = default;

void TPDAUIEngineElementListBoxItem::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                                 TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  DefaultId(*this, engine_, xml, "listboxitem");
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
}

void TPDAUIEngineElementListBoxItem::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  if (label.is_null()) return;
  TRectIG t = InnerRect(*this, r);
  t.left += 1;
  dc.SetBkMode(1);
  dc.SetTextColor(foreground);
  dc.DrawTextW(label.c_str(), -1, t, TextFlags(*this));
}

// List box.

TPDAUIEngineElementListBox::TPDAUIEngineElementListBox()
    : items(10, 10, true), selectedForeground(TColoresIG::F_White()),
      selectedBackground(TPDAUIEngineFill::FromColor(TColoresIG::F_Black())) {
  tagName = "listbox";
  border.style = TPDAUIEngineBorder::Solid;
  border.color = TColoresIG::F_Black();
  background = TPDAUIEngineFill::FromColor(TColoresIG::F_White());
  commandSound = "soundClick.wav";
}

TPDAUIEngineElementListBox::~TPDAUIEngineElementListBox() { items.Borra_Todo(true); }

void TPDAUIEngineElementListBox::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                             TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  DefaultId(*this, engine_, xml, "listbox");
  TPDAUIEngineElement::LoadFromXml(engine_, page_, parent_, xml);
  scrollBar.LoadFromXml(engine_, page_, this, nullptr);
  scrollBar.trackVisible = GetBoolAttribute(xml, "scrolltrackvisible", scrollBar.trackVisible);
  selectedForeground = GetColorAttribute(xml, "foregroundselected", selectedForeground);
  const DString fondo = GetAttribute(xml, "backgroundselected", DString());
  // A leading # marks a colour; any other value names an image for the resource cache. Without the
  // attribute the constructor's black fill stays.
  if (!fondo.is_null()) {
    if (fondo[0] == '#') {
      selectedBackground = TPDAUIEngineFill::FromColor(ParseColor(fondo));
    } else {
      selectedBackground.kind = TPDAUIEngineFill::Image;
      selectedBackground.image = LoadImageResource(ResourceCache(), fondo);
    }
  }
}

void TPDAUIEngineElementListBox::SetBounds(int left_, int top_, int width_, int height_) {
  TPDAUIEngineElement::SetBounds(left_, top_, width_, height_);
  itemHeight = font.size + paddingInner + 4;
  const int b = border.width;
  scrollBar.SetBounds(width - scrollBar.minimumWidth - b - paddingRight, b + paddingTop, scrollBar.minimumWidth,
                      height - 2 * b - paddingTop - paddingBottom);
  scrollBar.position = 0;
  // The extra half row leaves space below the last one: font size 12 and inner padding 2 give rows
  // of 18, so ten rows count as 189 and the bar shows up to a height of 188.
  scrollBar.contentSize = itemHeight * items.Numero() + itemHeight / 2;
  scrollBar.viewSize = height;
  scrollBar.step = itemHeight;
  scrollBar.visible = scrollBar.contentSize > 0 && scrollBar.contentSize > height;
}

int TPDAUIEngineElementListBox::IndexAt(int y) const {
  // The height is zero until the first SetBounds, so this also guards the division. With rows of
  // 18 and the bar at 36, y 40 gives 76 / 18, row 4.
  if (itemHeight <= 0) return -1;
  const int i = static_cast<int>(static_cast<float>(y + scrollBar.position) / static_cast<float>(itemHeight));
  return i >= 0 && i < items.Numero() ? i : -1;
}

void TPDAUIEngineElementListBox::OnPenDown(int x, int y, int alternate) {
  // The bar's column is kept for the bar even while it is hidden: a tap there selects nothing.
  if (InScrollBarColumn(x)) {
    if (scrollBar.visible) scrollBar.OnPenDown(x - scrollBar.left, y, alternate);
    return;
  }
  const int i = IndexAt(y);
  if (i >= 0) {
    if (engine) engine->PlaySkinSound(commandSound);
    selectedIndex = i;
  }
  Invalidate();
}

void TPDAUIEngineElementListBox::OnPenMove(int x, int y, int button) {
  if (InScrollBarColumn(x) && scrollBar.visible) scrollBar.OnPenMove(x - scrollBar.left, y, button);
}

void TPDAUIEngineElementListBox::OnPenUp(int x, int y, int alternate) {
  // A press on one of the bar's buttons gets its release here even if the pen has slid over the
  // rows, and then no command is raised.
  if (scrollBar.upPressed || scrollBar.downPressed || InScrollBarColumn(x)) {
    scrollBar.OnPenUp(x - scrollBar.left, y, alternate);
    return;
  }
  const int i = IndexAt(y);
  Invalidate();
  // The row under the lifted pen counts, not selectedIndex: pressing on row 2 and lifting on row 4
  // selects 2 but raises the command of 4.
  if (i >= 0) RaiseCommand(items[i].command);
}

void TPDAUIEngineElementListBox::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  if (itemHeight > 0) {
    SelectText(dc, *this, foreground);
    const int b = border.width;
    dc.SelectClipRect(TRectIG(r.left + b, r.top + b, r.right - b, r.bottom - b));
    // Scrolling goes by whole rows: position 40 with rows of 18 starts at row 2, placed at the top
    // padding.
    const int primero = scrollBar.position / itemHeight;
    const int ancho = scrollBar.visible ? scrollBar.left - paddingRight
                                        : width - 2 * b - paddingLeft - paddingRight + 3;
    for (int i = primero, k = 0; i < items.Numero(); i++, k++) {
      TPDAUIEngineElementListBoxItem& it = items[i];
      it.SetBounds(paddingLeft, paddingTop + k * itemHeight, ancho, itemHeight);
      // Colours are set on every paint, so ones given to a row from outside do not last. A
      // selectedIndex of -1 matches no row.
      if (i == selectedIndex) {
        it.foreground = selectedForeground;
        it.background = selectedBackground;
      } else {
        it.foreground = foreground;
        it.background = TPDAUIEngineFill{};
      }
      it.Paint(dc, r.left, r.top);
      // Stops once a row lies well below the box; the clip rectangle hides what is drawn past the
      // edge.
      if (it.top > height + 2 * itemHeight) break;
    }
    dc.Fin_SelectClipRgn();
  }
  if (scrollBar.visible) scrollBar.Paint(dc, r.left, r.top);
}

void TPDAUIEngineElementListBox::AddItem(TPDAUIEngineElementListBoxItem* item) {
  if (!item) return;
  items.Inserta_En_VectorP(item, -1);
  item->LoadFromXml(engine, page, this, nullptr);
}

void TPDAUIEngineElementListBox::ClearItems() {
  // Reset together with the rows, or the old index would mark a row of the next filling.
  selectedIndex = -1;
  for (int i = 0; i < items.Numero(); i++) items[i].Unload();
  items.Borra_Todo(true);
}

void TPDAUIEngineElementListBox::Unload() {
  scrollBar.Unload();
  for (int i = 0; i < items.Numero(); i++) items[i].Unload();
  items.Borra_Todo(true);
  TPDAUIEngineElement::Unload();
}
