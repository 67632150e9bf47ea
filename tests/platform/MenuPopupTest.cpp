/*
 * Builds popup menus through handles, reads their entries back by position, and deletes and
 * destroys them. Appending a menu as a submenu ties it to that parent, which decides both where it
 * may be appended again and when its handle stops being valid.
 */
#include <gtest/gtest.h>

#include "platform/MenuPopup.hpp"

namespace {

using namespace kt_platform;

TEST(MenuPopup, EntriesSeparatorsAndSubmenusAreKeptInOrder) {
  HMENU m = CreatePopupMenu();
  HMENU s = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(m, kMfGrayed | kMfChecked, 101, "Zoom in"));
  // The id and text given for a separator are dropped: they read back as 0 and empty below.
  ASSERT_TRUE(AppendMenu(m, kMfSeparator, 55, "ignored"));
  ASSERT_TRUE(AppendMenu(s, 0, 301, "Open map"));
  ASSERT_TRUE(AppendMenu(m, kMfPopup, 0, "Maps", s));
  EXPECT_FALSE(AppendMenu(m, kMfPopup, 0, "again", s));  // already has a parent
  EXPECT_FALSE(AppendMenu(m, kMfPopup, 0, "self", m));
  ASSERT_EQ(3, GetMenuItemCount(m));
  EntradaMenu e;
  ASSERT_TRUE(GetMenuItem(m, 0, e));
  // The two flags given for this entry, combined.
  EXPECT_EQ(9u, e.flags);
  EXPECT_EQ(101, e.id);
  EXPECT_EQ("Zoom in", e.texto);
  ASSERT_TRUE(GetMenuItem(m, 1, e));
  EXPECT_EQ(kMfSeparator, e.flags);
  EXPECT_EQ(0, e.id);
  EXPECT_EQ("", e.texto);
  ASSERT_TRUE(GetMenuItem(m, 2, e));
  EXPECT_EQ(s, e.submenu);
  EXPECT_FALSE(GetMenuItem(m, 3, e));
  EXPECT_FALSE(GetMenuItem(m, -1, e));

  EXPECT_FALSE(DeleteMenuCommand(m, 999));
  // Deletes by command id, not by position; the separator and the submenu remain.
  EXPECT_TRUE(DeleteMenuCommand(m, 101));
  EXPECT_EQ(2, GetMenuItemCount(m));

  // Destroying the parent destroys the submenu; both handles are then refused.
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(IsMenu(s));
  EXPECT_FALSE(DestroyMenu(m));
  // -1 tells a dead handle from a menu that is merely empty.
  EXPECT_EQ(-1, GetMenuItemCount(s));
  EXPECT_FALSE(AppendMenu(s, 0, 1, "x"));
  EXPECT_FALSE(AppendMenu(kMenuNulo, 0, 1, "x"));
  // A new menu never reuses a destroyed handle.
  HMENU n = CreatePopupMenu();
  EXPECT_NE(m, n);
  EXPECT_NE(s, n);
  DestroyMenu(n);
}

}  // namespace
