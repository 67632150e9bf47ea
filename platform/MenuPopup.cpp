/*
 * Keeps the menus in one process-wide table from handle number to entries. The public functions
 * each take the table's lock once and then work through Busca and Destruye, which expect it held
 * and must not take it again. A submenu is a menu of the table like any other: its parent holds
 * just its handle, and con_padre records that it has been attached.
 */
#include "platform/MenuPopup.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace kt_platform {

namespace {

struct Menu {
  std::vector<EntradaMenu> entradas;
  bool con_padre = false;
};

struct Tabla {
  std::mutex lock;
  std::map<uintptr_t, Menu> menus;
  // Starts at 1 because 0 is kMenuNulo, and only grows, so the handle of a destroyed menu does not
  // come to name a newer one.
  uintptr_t siguiente = 1;
};

Tabla& Menus() {
  static Tabla tabla;
  return tabla;
}

// The pointer leads into the map: use it under the lock and not after the menu is erased.
Menu* Busca(Tabla& t, HMENU h) {
  auto it = t.menus.find(static_cast<uintptr_t>(h));
  return it == t.menus.end() ? nullptr : &it->second;
}

// The entries are moved out and the menu erased before the recursion, which erases from the same
// map. A handle already gone, such as a submenu destroyed on its own earlier, is passed over.
void Destruye(Tabla& t, uintptr_t h) {
  auto it = t.menus.find(h);
  if (it == t.menus.end()) return;
  std::vector<EntradaMenu> entradas = std::move(it->second.entradas);
  t.menus.erase(it);
  for (const EntradaMenu& e : entradas)
    if (e.submenu != kMenuNulo) Destruye(t, static_cast<uintptr_t>(e.submenu));
}

}  // namespace

HMENU CreatePopupMenu() {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  const uintptr_t h = t.siguiente++;
  t.menus[h];
  return static_cast<HMENU>(h);
}

bool DestroyMenu(HMENU menu) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  if (!Busca(t, menu)) return false;
  Destruye(t, static_cast<uintptr_t>(menu));
  return true;
}

bool AppendMenu(HMENU menu, unsigned flags, int id, const char* texto, HMENU submenu) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  Menu* m = Busca(t, menu);
  if (!m) return false;
  EntradaMenu e;
  e.flags = flags;
  if (flags & kMfPopup) {
    Menu* s = Busca(t, submenu);
    // Tested before anything changes, so a refused call leaves both menus as they were.
    if (!s || s->con_padre || submenu == menu) return false;
    s->con_padre = true;
    e.submenu = submenu;
  } else if (!(flags & kMfSeparator)) {
    e.id = id;
  }
  if (!(flags & kMfSeparator) && texto) e.texto = texto;
  m->entradas.push_back(std::move(e));
  return true;
}

bool DeleteMenuCommand(HMENU menu, int id) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  Menu* m = Busca(t, menu);
  if (!m) return false;
  for (auto it = m->entradas.begin(); it != m->entradas.end(); ++it) {
    // Submenus and separators carry id 0, so without this test a request for id 0 could remove one
    // of them.
    if (it->submenu != kMenuNulo || (it->flags & kMfSeparator) || it->id != id) continue;
    m->entradas.erase(it);
    return true;
  }
  return false;
}

int GetMenuItemCount(HMENU menu) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  Menu* m = Busca(t, menu);
  return m ? static_cast<int>(m->entradas.size()) : -1;
}

bool GetMenuItem(HMENU menu, int posicion, EntradaMenu& entrada) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  Menu* m = Busca(t, menu);
  if (!m || posicion < 0 || posicion >= static_cast<int>(m->entradas.size())) return false;
  entrada = m->entradas[static_cast<size_t>(posicion)];
  return true;
}

bool IsMenu(HMENU menu) {
  Tabla& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  return Busca(t, menu) != nullptr;
}

}  // namespace kt_platform
