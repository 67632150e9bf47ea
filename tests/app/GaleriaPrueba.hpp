// The widget gallery's state for its pictures (tests/data/uiengine/
// gallery.xml): the first check box checked, 14 list rows with the second
// selected, the tool bar's "File" submenu open and the menu shown at the
// right. The page must be laid out.
#pragma once

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"

namespace kt_test {

inline void PreparaGaleria(TPDAUIEngineElementPage& p) {
  const int f = UIEngineScreenFactor;
  static_cast<TPDAUIEngineElementCheckBox*>(p.FindElementById("check"))->checked = true;
  auto* l = static_cast<TPDAUIEngineElementListBox*>(p.FindElementById("list"));
  for (int i = 0; i < 14; i++) {
    auto* it = new TPDAUIEngineElementListBoxItem;
    l->AddItem(it);
    it->label = "List row ";
    it->label << i + 1;
  }
  p.Relayout();
  l->selectedIndex = 1;
  static_cast<TPDAUIEngineElementMenuItem*>(p.FindElementById("file"))->OpenSubmenu();
  auto* menu = static_cast<TPDAUIEngineElementBox*>(p.FindElementById("menu"));
  menu->SetBounds(120 * f, 140 * f, 110 * f, menu->GetPreferredHeight(1024));
  p.OpenPopup(menu);
}

}  // namespace kt_test
