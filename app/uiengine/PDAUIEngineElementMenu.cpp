/*
 * Draws menus and their items and opens submenus as popups of the page. An item keeps its submenu
 * as its first child; lifting the pen raises the item's command when it has no children and
 * otherwise goes to OpenSubmenu, which measures the submenu, fits it into the page and opens it
 * together with the menus above it. Whether an item sits in a tool bar is settled at loading from
 * the parent's type, and its width, its colours and the side its submenu opens on all depend on
 * that.
 */
#include "app/uiengine/PDAUIEngineElementMenu.hpp"

#include <algorithm>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"

using namespace uiengine_draw;

// Menu.

TPDAUIEngineElementMenu::TPDAUIEngineElementMenu()
    : disabledForeground(TColoresIG::F_LtGray()), pressedForeground(TColoresIG::F_clBtnFace()),
      menuPressedBackground(TPDAUIEngineFill::FromColor(TColoresIG::F_LtBlue())) {
  tagName = "menu";
  layout = TPDAUIEngineLayout::Vertical;
  paddingBottom = 2 * UIEngineScreenFactor;
  border.style = TPDAUIEngineBorder::Solid;
  background = TPDAUIEngineFill::FromColor(TColoresIG::F_White());
}

TPDAUIEngineElementMenu::~TPDAUIEngineElementMenu() = default;

void TPDAUIEngineElementMenu::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                          TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  // Only a described menu without an id gets a made-up one: with the counter at 4 it becomes
  // menu5. Menu items draw on the same counter.
  if (xml && id.is_null() && engine_) {
    id = "menu";
    id << ++engine_->elementCounter;
  }
  const int v = engine_ ? engine_->variantIndex : 0;
  page = page_;
  disabledForeground = GetColorAttribute(xml, "foregrounddisabled", disabledForeground, v);
  pressedForeground = GetColorAttribute(xml, "foregroundpressed", pressedForeground, v);
  menuPressedBackground = GetFillAttribute(xml, "backgroundpressed", menuPressedBackground, v, ResourceCache());
  disabledBackground = GetFillAttribute(xml, "backgrounddisabled", disabledBackground, v, ResourceCache());
  TPDAUIEngineElementBox::LoadFromXml(engine_, page_, parent_, xml);
}

void TPDAUIEngineElementMenu::Paint(IDC& dc, int x, int y) {
  const TRectIG r = ElementRect(*this, x, y);
  PaintFill(background, dc, r);
  PaintBorder(border, dc, r);
  auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(parent);
  if (item && item->inToolBar) {
    // The menu overlaps its tool bar button by one pixel row (see OpenSubmenu). Painting that
    // stretch in the menu's background removes the line between them, and stopping a pixel short
    // at each side keeps the side frames.
    const TRectIG boton = item->GetScreenRect();
    dc.SetPen(background.color, 1, 0);
    dc.Line(boton.left + 1, boton.top, boton.right - 1, boton.top);
  }
  SelectText(dc, *this, foreground);
  dc.SetPen(foreground, 1, 0);
  for (int i = 0; i < children.Numero(); i++) {
    if (children[i].visible) children[i].Paint(dc, x + left, y + top);
  }
  dc.RestoreFont();
  dc.RestorePen();
}

// Tool bar.

TPDAUIEngineElementToolBar::TPDAUIEngineElementToolBar() {
  tagName = "toolbar";
  layout = TPDAUIEngineLayout::Horizontal;
  border.width = 0;
  border.style = TPDAUIEngineBorder::None;
}

TPDAUIEngineElementToolBar::~TPDAUIEngineElementToolBar() = default;

// Menu item.

TPDAUIEngineElementMenuItem::TPDAUIEngineElementMenuItem()
    : disabledForeground(TColoresIG::F_LtGray()), pressedForeground(TColoresIG::F_clBtnFace()),
      pressedFill(TPDAUIEngineFill::FromColor(TColoresIG::F_LtBlue())) {
  const int f = UIEngineScreenFactor;
  tagName = "menuitem";
  background = TPDAUIEngineFill::FromColor(TColoresIG::F_White());
  border.style = TPDAUIEngineBorder::None;
  pack = TPDAUIEngineAlign::Center;
  align = TPDAUIEngineAlign::Start;
  paddingLeft = 3 * f;
  paddingTop = 3 * f;
  paddingRight = 2 * f;
  paddingBottom = 3 * f;
}

// The grey copy is the item's own; imagePressed comes from the resource cache and is not deleted
// here.
TPDAUIEngineElementMenuItem::~TPDAUIEngineElementMenuItem() { delete greyImage; }

void TPDAUIEngineElementMenuItem::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                              TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  if (xml && id.is_null() && engine_) {
    id = "menuitem";
    id << ++engine_->elementCounter;
  }
  TPDAUIEngineElementBox::LoadFromXml(engine_, page_, parent_, xml);
  const int v = VariantIndex();
  checked = GetBoolAttribute(xml, "checked", checked);
  showCheck = GetBoolAttribute(xml, "showcheck", showCheck);
  if (xml) imagePressed = LoadImageResource(ResourceCache(), GetAttribute(xml, "imagepressed", DString()));
  disabledForeground = GetColorAttribute(xml, "foregrounddisabled", disabledForeground);
  pressedForeground = GetColorAttribute(xml, "foregroundpressed", pressedForeground);
  pressedFill = GetFillAttribute(xml, "backgroundpressed", pressedFill, v, ResourceCache());
  disabledFill = GetFillAttribute(xml, "backgrounddisabled", disabledFill, v, ResourceCache());
  // Done after the base load, so a tool bar item is centred whatever its description says, and
  // outside a tool bar an image column replaces the left padding: 22 pixels at factor 1.
  if (dynamic_cast<TPDAUIEngineElementToolBar*>(parent_)) {
    align = TPDAUIEngineAlign::Center;
    inToolBar = true;
  } else {
    inToolBar = false;
    if (imageColumn) paddingLeft = 22 * UIEngineScreenFactor;
  }
}

TPDAUIEngineElementMenu* TPDAUIEngineElementMenuItem::Submenu() {
  return children.Numero() > 0 ? dynamic_cast<TPDAUIEngineElementMenu*>(&children[0]) : nullptr;
}

bool TPDAUIEngineElementMenuItem::SubmenuOpen() {
  return children.Numero() > 0 && page && page->IsOpenPopup(&children[0]);
}

int TPDAUIEngineElementMenuItem::GetPreferredHeight(int) {
  const int t = engine ? engine->MeasureText(font, label, 99999).cy : 0;
  const int i = image ? image->AHeight() : 0;
  return ClampHeight(*this, std::max(t, i) + paddingTop + paddingBottom + 2 * border.width);
}

int TPDAUIEngineElementMenuItem::GetPreferredWidth(int) {
  const int f = UIEngineScreenFactor;
  const int bordes = paddingLeft + paddingRight + 2 * border.width;
  const int i = image ? image->Width() : 0;
  if (label.is_null()) return ClampWidth(*this, std::max(i, 0) + bordes);
  if (label == "AAA") return ClampWidth(*this, (engine ? engine->MeasureText(font, "A", -1).cx : 0) + 4 * f + bordes);
  const int t = engine ? engine->MeasureText(font, label, -1).cx : 0;
  // At factor 1, with text 40 wide, no image or border, paddings 3 and 2 and a submenu: 40 + 8 + 5
  // = 53 in a tool bar, 61 elsewhere.
  int w = std::max(t, i) + (children.Numero() > 0 ? 8 * f : 0) + bordes;
  if (!inToolBar) w += 8;
  return ClampWidth(*this, w);
}

// Passes over the box's search of its children: the submenu is shown as a popup of its own, so a
// pen over the item must reach the item itself.
TPDAUIEngineElement* TPDAUIEngineElementMenuItem::HitTest(int x, int y) { return TPDAUIEngineElement::HitTest(x, y); }

void TPDAUIEngineElementMenuItem::OnPenDown(int, int, int) {
  if (!enabled) return;
  pressed = true;
  if (engine) engine->PlaySkinSound("soundClick.wav");
  Invalidate();
}

void TPDAUIEngineElementMenuItem::OnPenUp(int, int, int) {
  if (!enabled) return;
  pressed = false;
  if (children.Numero() == 0) {
    // Closed before the command is raised, so a popup that the command opens stays open.
    if (page) page->CloseAllPopups();
    RaiseCommand(command);
    return;
  }
  OpenSubmenu();
}

void TPDAUIEngineElementMenuItem::OpenSubmenu() {
  TPDAUIEngineElementMenu* sub = Submenu();
  if (!sub || !page) return;
  const TRectIG r = GetScreenRect();
  const int h = sub->GetPreferredHeight(1024);
  const int w = sub->GetPreferredWidth(h);
  int l, t, rr, b;
  // From a tool bar the submenu opens upwards: button top 300 and height 80 give 221 to 301, one
  // pixel into the button. Elsewhere it opens to the right of the item.
  if (inToolBar) {
    l = r.left, rr = r.left + w, t = r.top - h + 1, b = r.top + 1;
  } else {
    l = r.right, rr = r.right + w, t = r.top + 2, b = r.top + 2 + h;
  }
  const int pw = page->width, ph = page->height;
  // Moved back onto the page at full size: with a page height of 320, 282 to 342 becomes 259 to
  // 319. The clamps further down trim what still sticks out.
  if (b > ph) {
    t -= b - (ph - 1);
    b = ph - 1;
  }
  if (rr > pw) {
    l -= rr - (pw - 1);
    rr = pw - 1;
  }
  l = std::max(l, 0);
  t = std::max(t, 0);
  rr = std::min(rr, pw);
  b = std::min(b, ph);
  sub->SetBounds(l, t, rr - l, b - t);
  // The chain of menus from the tool bar (or the root) down to the submenu.
  VectorP<TPDAUIEngineElementBox> cadena(5, 5, false);
  // Inserting at the front turns the walk upwards into an order from the outermost menu down. A
  // tool bar can pass the menu cast too but is not opened as a popup, so it is left out.
  for (TPDAUIEngineElement* e = sub; e; e = e->parent) {
    if (auto* m = dynamic_cast<TPDAUIEngineElementMenu*>(e)) {
      if (!dynamic_cast<TPDAUIEngineElementToolBar*>(m)) cadena.Inserta_En_VectorP(m, 0);
    }
    auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(e);
    if (item && item->inToolBar) break;
  }
  // Closing everything first drops submenus of other branches; the loop then brings back this
  // one's parents.
  page->CloseAllPopups();
  for (int i = 0; i < cadena.Numero(); i++) page->OpenPopup(&cadena[i]);
}

void TPDAUIEngineElementMenuItem::Paint(IDC& dc, int x, int y) {
  const int f = UIEngineScreenFactor;
  const TRectIG r = ElementRect(*this, x, y);
  const bool abierto = SubmenuOpen();
  TPDAUIEngineFill relleno = background;
  TColorIG texto = foreground;
  TPDAUIEngineBorder borde;
  TPDAUIEngineBorder marco;
  marco.style = TPDAUIEngineBorder::Solid;
  marco.width = 1;
  marco.color = foreground;
  // Disabled outranks the other states. In a tool bar an open item gets only a frame, before
  // pressed and checked are looked at; in a menu, checked changes no colours here and shows in the
  // check box below.
  if (!enabled) {
    relleno = disabledFill;
    texto = disabledForeground;
  } else if (inToolBar) {
    if (abierto) borde = marco;
    else if (pressed) relleno = pressedFill, borde = marco;
    else if (checked) relleno = pressedFill, texto = pressedForeground, borde = marco;
  } else if (pressed || abierto) {
    relleno = pressedFill;
    texto = pressedForeground;
  }
  PaintFill(relleno, dc, r);
  PaintBorder(borde, dc, r);
  const TRectIG in = InnerRect(*this, r);
  dc.SetPen(texto, 1, 0);
  dc.SetBrush(texto);
  if (label == "AAA") {
    const int l = in.left + f, t = in.top + 2 * f;
    const TPointIG p[3] = {TPointIG(l, t + 4 * f), TPointIG(l + 8 * f, t + 4 * f), TPointIG(l + 4 * f, t)};
    dc.Polygon(p, 3);
  } else if (!label.is_null()) {
    SelectText(dc, *this, texto);
    TRectIG t = in;
    TRectIG m = in;
    // Run on m for the width it leaves there; t stays whole for the real drawing. A label wider
    // than the inner rectangle is shortened.
    dc.DrawTextW(label.c_str(), -1, m, TextFlags(*this) | 1024);
    if (m.Width() > in.Width()) {
      const DString corto = Ellipsis(dc, label, in, TextFlags(*this));
      dc.DrawTextW(corto.c_str(), -1, t, 0);
    } else {
      dc.DrawTextW(label.c_str(), -1, t, TextFlags(*this));
    }
  }
  if (!inToolBar && children.Numero() > 0) {
    // The arrow points right: at factor 1, an inner rectangle ending at 100 and 20 high from 0
    // gives (94, 6), (94, 14) and the tip (98, 10).
    const int l = in.right - 4 * f - 2 * f, t = in.top + in.Height() / 2 - 4 * f;
    const TPointIG p[3] = {TPointIG(l, t), TPointIG(l, t + 8 * f), TPointIG(l + 4 * f, t + 4 * f)};
    dc.SetPen(texto, 1, 0);
    dc.SetBrush(texto);
    dc.Polygon(p, 3);
  }
  if (showCheck && checked) {
    const int m = paddingTop / 2;
    const TRectIG c(r.left + m, r.top + m, in.left - m - 1, r.bottom - m - 1);
    dc.SetBrush(pressedFill.color);
    dc.SetPen(texto, 1, 0);
    dc.Rectangle(c);
    // A column image is drawn over the box later, so the tick gives way to it and the filled box
    // alone shows the checked state.
    if (!imageColumn || !image) {
      const int w = c.Width();
      const int medio = c.top + c.Height() / 2;
      dc.SetPen(texto, 2 * f, 0);
      dc.Line(c.left + w / 4, c.top + w / 4, c.left + w / 2, medio);
      dc.Line(c.right - w / 4, c.top + w / 4, c.left + w / 2, medio);
    }
  }
  if (imageColumn && image) {
    const TDibIG* img = image;
    if (!enabled) {
      // The grey copy is made on the first disabled paint and kept until image points elsewhere.
      if (greySource != image) {
        delete greyImage;
        greyImage = new TDibIG;
        image->ConvertDIB_Grises(*greyImage);
        greySource = image;
      }
      img = greyImage;
    } else if (inToolBar && abierto && imagePressed) {
      img = imagePressed;
    }
    const int ix = r.left + border.width + 4, iy = r.top + border.width + 5;
    const TColorIG magenta = TColoresIG::F_Magenta();
    dc.StretchDIBits_Transparent(TRectIG(ix, iy, ix + img->Width(), iy + img->AHeight()),
                                 TRectIG(0, 0, img->Width(), img->AHeight()), *img, &magenta);
  }
}

void TPDAUIEngineElementMenuItem::CopyTo(TPDAUIEngineElement* destination) {
  TPDAUIEngineElementBox::CopyTo(destination);
  auto* d = dynamic_cast<TPDAUIEngineElementMenuItem*>(destination);
  // The grey copy is not handed on: each item deletes its own, and the destination makes one when
  // it needs it.
  if (!d || d == this) return;
  d->inToolBar = inToolBar;
  d->checked = checked;
  d->showCheck = showCheck;
  d->imageColumn = imageColumn;
  d->imagePressed = imagePressed;
  d->disabledForeground = disabledForeground;
  d->pressedForeground = pressedForeground;
  d->pressedFill = pressedFill;
  d->disabledFill = disabledFill;
}
