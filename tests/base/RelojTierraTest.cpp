/*
 * Checks a scope guard that shows the wait cursor through two installed hooks and sets a null
 * cursor at its end, with the cursors recorded in globals.
 */
#include "base/RelojTierra.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

int espera_cursor;
void* actual;
std::vector<void*> puestos;

void* Pon(void* c) {
  void* old = actual;
  actual = c;
  puestos.push_back(c);
  return old;
}
void* Espera() { return &espera_cursor; }

}  // namespace

TEST(RelojTierra, ShowsTheWaitCursorAndRemovesAnyCursorAtTheEnd) {
  { TRelojTierra none; }  // no hook installed yet: nothing happens
  Set_Hook_Cursor(Pon, Espera);
  int arrow = 0;
  actual = &arrow;
  {
    TRelojTierra r;
    EXPECT_EQ(&espera_cursor, actual);
  }
  EXPECT_EQ(nullptr, actual);  // the kept cursor is not restored
  puestos.clear();
  {
    TRelojTierra r(false);
    // Built with false, the guard sets no cursor until Activa is called.
    EXPECT_TRUE(puestos.empty());
    r.Activa();
    EXPECT_EQ(&espera_cursor, actual);
  }
  EXPECT_EQ((std::vector<void*>{&espera_cursor, nullptr}), puestos);
  // The hooks are process-wide, so they are removed for later tests.
  Set_Hook_Cursor(nullptr, nullptr);
}
