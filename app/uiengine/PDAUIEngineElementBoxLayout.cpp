// The box's measuring and its six layouts. For the box: W, H its size, b its
// border width, pl pt pr pb its paddings, pi its inner padding; for a child:
// ml mt mr mb its margins. Integer divisions round towards zero.
#include <algorithm>

#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"

int TPDAUIEngineElementBox::GetPreferredHeight(int a) {
  const int contenido = ContentHeight(a);
  const int h = contenido + paddingTop + 2 * border.width + paddingBottom;
  return std::min(std::max(h, minimumHeight), maximumHeight);
}

int TPDAUIEngineElementBox::GetPreferredWidth(int a) {
  const int contenido = ContentWidth(a);
  const int w = contenido + paddingLeft + 2 * border.width + paddingRight;
  return std::min(std::max(w, minimumWidth), maximumWidth);
}

int TPDAUIEngineElementBox::ContentHeight(int a) {
  int total = 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int h = c.GetPreferredHeight(a) + c.marginTop + c.marginBottom;
    if (layout == TPDAUIEngineLayout::Vertical) total += h + paddingInner;
    else if (layout == TPDAUIEngineLayout::Horizontal) total = std::max(total, h);
  }
  return layout == TPDAUIEngineLayout::Flow ? FlowHeight(a) : total;
}

int TPDAUIEngineElementBox::ContentWidth(int a) {
  int total = 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int w = c.GetPreferredWidth(a) + c.marginLeft + c.marginRight;
    if (layout == TPDAUIEngineLayout::Horizontal) total += w + paddingInner;
    else if (layout == TPDAUIEngineLayout::Vertical) total = std::max(total, w);
  }
  return total;
}

// A dry run of the flow rows for the width a (the box's current height for
// the children's widths), wrapping where LayoutFlow will: measured and laid
// out alike, the box is as tall as its rows, and every child in them lies
// inside it (hit tests reach only what lies inside).
int TPDAUIEngineElementBox::FlowHeight(int a) {
  const int b = border.width;
  int x = paddingLeft, fila = paddingTop, alto = 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int cw = c.GetPreferredWidth(height - 2 * b - c.marginTop - c.marginBottom - paddingBottom - paddingTop);
    const int ch = c.GetPreferredHeight(a - 2 * b - c.marginLeft - c.marginRight - paddingLeft - paddingRight);
    if (x + c.marginLeft + c.marginRight + cw >= FlowRight(a) && alto != 0) {
      x = paddingLeft;
      fila += alto + paddingInner;
    }
    alto = std::max(alto, ch + c.marginTop + c.marginBottom);
    x += c.marginLeft + c.marginRight + paddingInner + cw;
  }
  return fila + alto;
}

// Where a flow row of a box w wide ends: its right padding (the cursor
// starts at the left padding, in the box's own pixels).
int TPDAUIEngineElementBox::FlowRight(int w) const { return w - paddingRight; }

void TPDAUIEngineElementBox::SetBounds(int left_, int top_, int width_, int height_) {
  TPDAUIEngineElement::SetBounds(left_, top_, width_, height_);
  switch (layout) {
    case TPDAUIEngineLayout::Vertical:
      LayoutVertical(false);
      break;
    case TPDAUIEngineLayout::Horizontal:
      LayoutHorizontal();
      break;
    case TPDAUIEngineLayout::Flow:
      LayoutFlow();
      break;
    case TPDAUIEngineLayout::Absolute:
      for (int i = 0; i < children.Numero(); i++) {
        TPDAUIEngineElement& c = children[i];
        if (c.visible) c.SetBounds(c.left, c.top, c.width, c.height);
      }
      break;
    case TPDAUIEngineLayout::Stack:
      LayoutStack();
      break;
    case TPDAUIEngineLayout::VerticalScroll:
      LayoutVerticalScroll();
      break;
  }
}

// Vertical, and the passes of VerticalScroll (`scroll`: every child
// stretched, no spare space handed out). Returns the cursor below the last
// child (its inner padding included).
int TPDAUIEngineElementBox::LayoutVertical(bool scroll) {
  const int b = border.width, W = width, H = height;
  const int x0 = b + paddingLeft;
  int y = b + paddingTop;
  int suma = 0;
  const int reduccion = scroll && scrollBar && scrollBar->visible && !floatingScrollBar ? scrollBar->width : 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int aw = W - 2 * b - c.marginLeft - c.marginRight - paddingLeft - paddingRight - reduccion;
    const int h = c.GetPreferredHeight(aw);
    const TPDAUIEngineAlign al = scroll ? TPDAUIEngineAlign::Stretch : align;
    if (al == TPDAUIEngineAlign::Stretch) {
      c.SetBounds(x0 + c.marginLeft, y + c.marginTop, aw, h);
    } else {
      const int w = c.GetPreferredWidth(h);
      int l = x0 + c.marginLeft;
      if (al == TPDAUIEngineAlign::Center) l = x0 + c.marginLeft + (W - 2 * b - paddingLeft - paddingRight) / 2 - w / 2;
      else if (al == TPDAUIEngineAlign::End) l = x0 + W - 2 * b - paddingLeft - paddingRight - w + c.marginLeft;
      c.SetBounds(l, y + c.marginTop, w, h);
    }
    y += c.marginTop + c.height + c.marginBottom + paddingInner;
    suma += c.flex;
  }
  if (scroll) return y;
  const int s = H - b - paddingBottom - (y - paddingInner);
  if (suma != 0) {
    if (s == 0) return y;
    const int u = s / suma;
    int desplaza = 0;
    for (int i = 0; i < children.Numero(); i++) {
      TPDAUIEngineElement& c = children[i];
      if (!c.visible) continue;
      c.top += desplaza;
      if (c.flex != 0) {
        c.SetBounds(c.left, c.top, c.width, c.height + u * c.flex);
        desplaza += u * c.flex;
      }
    }
    return y;
  }
  const int d = pack == TPDAUIEngineAlign::End ? s : pack == TPDAUIEngineAlign::Center ? s / 2 : 0;
  for (int i = 0; i < children.Numero() && d != 0; i++) {
    if (children[i].visible) children[i].top += d;
  }
  return y;
}

void TPDAUIEngineElementBox::LayoutHorizontal() {
  const int b = border.width, W = width, H = height;
  const int y0 = b + paddingTop;
  int x = b + paddingLeft;
  int suma = 0;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int ah = H - 2 * b - c.marginTop - c.marginBottom - paddingTop - paddingBottom;
    const int w = c.GetPreferredWidth(ah);
    if (align == TPDAUIEngineAlign::Stretch) {
      c.SetBounds(x + c.marginLeft, y0 + c.marginTop, w, ah);
    } else {
      const int h = c.GetPreferredHeight(w);
      int t = y0 + c.marginTop;
      if (align == TPDAUIEngineAlign::Center) t = y0 + c.marginTop + (H - 2 * b - paddingTop - paddingBottom) / 2 - h / 2;
      else if (align == TPDAUIEngineAlign::End) t = y0 + H - 2 * b - paddingTop - paddingBottom - h + c.marginTop;
      c.SetBounds(x + c.marginLeft, t, w, h);
    }
    x += c.marginLeft + c.width + c.marginRight + paddingInner;
    suma += c.flex;
  }
  const int s = W - b - paddingRight - (x - paddingInner);
  if (suma != 0) {
    if (s == 0) return;
    const int u = s / suma;
    int desplaza = 0;
    for (int i = 0; i < children.Numero(); i++) {
      TPDAUIEngineElement& c = children[i];
      if (!c.visible) continue;
      c.left += desplaza;
      if (c.flex != 0) {
        c.SetBounds(c.left, c.top, c.width + u * c.flex, c.height);
        desplaza += u * c.flex;
      }
    }
    return;
  }
  const int d = pack == TPDAUIEngineAlign::End ? s : pack == TPDAUIEngineAlign::Center ? s / 2 : 0;
  if (d == 0) return;
  for (int i = 0; i < children.Numero(); i++) {
    if (children[i].visible) children[i].left += d;
  }
}

void TPDAUIEngineElementBox::LayoutFlow() {
  const int b = border.width, W = width, H = height;
  const int R = FlowRight(W);
  int x = paddingLeft, fila = paddingTop, alto = 0;
  int inicio = 0;
  // Moves the visible children [desde, hasta) right by the row's spare.
  auto empuja = [&](int desde, int hasta) {
    const int s = R - x;
    if (s <= 0 || (pack != TPDAUIEngineAlign::End && pack != TPDAUIEngineAlign::Center)) return;
    const int d = pack == TPDAUIEngineAlign::End ? s : s / 2;
    for (int k = desde; k < hasta; k++) {
      if (children[k].visible) children[k].left += d;
    }
  };
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    const int w = c.GetPreferredWidth(H - 2 * b - c.marginTop - c.marginBottom - paddingTop - paddingBottom);
    const int h = c.GetPreferredHeight(W - 2 * b - c.marginLeft - c.marginRight - paddingLeft - paddingRight);
    if (x + c.marginLeft + w + c.marginRight >= R && alto != 0) {
      empuja(inicio, i);
      fila += alto + paddingInner;
      x = paddingLeft;
      inicio = i;
    }
    c.SetBounds(x + c.marginLeft, fila + c.marginTop, w, h);
    x += c.marginLeft + c.width + c.marginRight + paddingInner;
    // The tallest child so far in the box, not of the row alone.
    alto = std::max(alto, c.marginTop + c.height + c.marginBottom);
  }
  empuja(inicio, children.Numero());
}

void TPDAUIEngineElementBox::LayoutStack() {
  const int b = border.width;
  for (int i = 0; i < children.Numero(); i++) {
    TPDAUIEngineElement& c = children[i];
    if (!c.visible) continue;
    c.SetBounds(b + paddingLeft + c.marginLeft, b + paddingTop + c.marginTop,
                width - 2 * b - paddingLeft - paddingRight - c.marginLeft - c.marginRight,
                height - 2 * b - paddingTop - paddingBottom - c.marginTop - c.marginBottom);
  }
}

void TPDAUIEngineElementBox::LayoutVerticalScroll() {
  const int b = border.width;
  if (scrollBar) scrollBar->visible = false;
  const int y = LayoutVertical(true);
  if (!scrollBar) return;
  if (y > height - 2 * b - paddingBottom - paddingTop) {
    scrollBar->SetBounds(width - scrollBar->minimumWidth - b, b, scrollBar->minimumWidth, height - 2 * b);
    scrollBar->contentSize = y - paddingInner - paddingTop;
    scrollBar->viewSize = height - 2 * b - paddingBottom - paddingTop;
    scrollBar->step = 10;
    scrollBar->position = 0;
    scrollBar->visible = true;
    // The children make room for the bar unless it floats over them; a
    // narrower flow of tiles may take more rows, which the bar must reach.
    if (!floatingScrollBar) scrollBar->contentSize = LayoutVertical(true) - paddingInner - paddingTop;
  }
}
