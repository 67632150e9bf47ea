/*
 * Checks that throw_str raises a TErrorQOR whose text is also kept globally, and that a handler
 * ahead of a catch-all can pass it on.
 */
#include "base/ErrorQOR.hpp"

#include <gtest/gtest.h>

TEST(ErrorQOR, ThrowStrKeepsTheTextBeforeRaising) {
  try {
    throw_str("x");
    FAIL() << "throw_str returned";
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("x", e.Texto());
    EXPECT_STREQ("x", Texto_Error_Global());
  }
}

TEST(ErrorQOR, CatchAllHandlersLetItPass) {
  auto handler = [] {
    try {
      throw_str("fatal text");
    } catch (const TErrorQOR&) {
      throw;
    } catch (...) {
      ADD_FAILURE() << "swallowed";
    }
  };
  EXPECT_THROW(handler(), TErrorQOR);
}
