// Popup menus, the tool bar and menu items.
//
// A menu is a box of menu items shown as a popup of its page. A menu item
// with children has its first child as its submenu: lifting the pen on it
// opens the submenu (to the right, or above the item in a tool bar) and
// makes the open popups the chain from the tool bar down to that submenu;
// an item without children closes every popup and raises its command.
#pragma once

#include "app/uiengine/PDAUIEngineElementBox.hpp"

class TPDAUIEngineElementMenu : public TPDAUIEngineElementBox {
 public:
  TPDAUIEngineElementMenu();
  ~TPDAUIEngineElementMenu() override;
  // Its four colours (with the variant index), then the box's load.
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  // Under a tool-bar item, a line in the background colour over that item's
  // top edge joins the popup to its button.
  void Paint(IDC& dc, int x, int y) override;

  // Not drawn by the menu: the application copies them into its items.
  TColorIG disabledForeground;
  TColorIG pressedForeground;
  TPDAUIEngineFill menuPressedBackground;  // "backgroundpressed"
  TPDAUIEngineFill disabledBackground;
};

class TPDAUIEngineElementToolBar : public TPDAUIEngineElementMenu {
 public:
  TPDAUIEngineElementToolBar();
  ~TPDAUIEngineElementToolBar() override;
};

class TPDAUIEngineElementMenuItem : public TPDAUIEngineElementBox {
 public:
  TPDAUIEngineElementMenuItem();
  ~TPDAUIEngineElementMenuItem() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  int GetPreferredHeight(int available_width) override;
  int GetPreferredWidth(int available_height) override;
  void Paint(IDC& dc, int x, int y) override;
  // Hit as a whole: its children are not searched.
  TPDAUIEngineElement* HitTest(int x, int y) override;
  void OnPenDown(int x, int y, int alternate) override;
  void OnPenUp(int x, int y, int alternate) override;
  void CopyTo(TPDAUIEngineElement* destination) override;

  // The first child when it is a menu.
  TPDAUIEngineElementMenu* Submenu();
  bool SubmenuOpen();
  // Places the submenu on the page and opens the popup chain down to it.
  void OpenSubmenu();

  bool inToolBar = false;
  bool checked = true;
  bool showCheck = true;
  bool imageColumn = true;
  TDibIG* imagePressed = nullptr;  // owned by the page's resource cache
  TColorIG disabledForeground;
  TColorIG pressedForeground;
  TPDAUIEngineFill pressedFill;
  TPDAUIEngineFill disabledFill;
  TDibIG* greyImage = nullptr;  // owned: the grey copy of the image
  const TDibIG* greySource = nullptr;
};
