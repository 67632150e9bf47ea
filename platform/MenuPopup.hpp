// Pop-up menus: an in-memory tree of entries behind an opaque handle, built
// by the engine and drawn later by the application's user-interface engine.
// An entry is a command (id, caption, flags), a separator or a submenu
// (a handle of its own, destroyed with its parent).
//
// Handles are numbers looked up in a process-wide table: a destroyed or
// unknown handle is refused (false, 0 or nothing), never followed. The table
// has a lock; a menu is built and read on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Entry flags (the values the system's code was written with).
constexpr unsigned kMfGrayed = 0x0001;
constexpr unsigned kMfChecked = 0x0008;
constexpr unsigned kMfPopup = 0x0010;
constexpr unsigned kMfSeparator = 0x0800;

// A menu handle; 0 is none.
enum class HMENU : uintptr_t {};
constexpr HMENU kMenuNulo{};

struct KT_API EntradaMenu {
  unsigned flags = 0;
  int id = 0;              // the command id; 0 for separators and submenus
  std::string texto;       // CP1252
  HMENU submenu = kMenuNulo;
};

// A new empty menu.
KT_API HMENU CreatePopupMenu();
// Destroys a menu and its submenus; false for an unknown handle.
KT_API bool DestroyMenu(HMENU menu);
// Appends a command (id), a separator (kMfSeparator) or a submenu
// (kMfPopup, `submenu` then owned by `menu`). False for an unknown handle
// or submenu, or a submenu that already has a parent or is `menu` itself.
KT_API bool AppendMenu(HMENU menu, unsigned flags, int id, const char* texto, HMENU submenu = kMenuNulo);
// Removes the first command entry with this id; false when none.
KT_API bool DeleteMenuCommand(HMENU menu, int id);
// Number of entries; -1 for an unknown handle.
KT_API int GetMenuItemCount(HMENU menu);
// The entry at a position; false for an unknown handle or position.
KT_API bool GetMenuItem(HMENU menu, int posicion, EntradaMenu& entrada);
// Whether the handle names a live menu.
KT_API bool IsMenu(HMENU menu);

}  // namespace kt_platform
