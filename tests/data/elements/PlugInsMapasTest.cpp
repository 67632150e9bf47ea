/*
 * Checks that the question whether a file is a plug-in track goes to the registered list, ignoring
 * case, and that without a list the answer is false.
 */
#include "data/elements/PlugInsMapas.hpp"

#include <gtest/gtest.h>

#include "PlugInsMapasFalso.hpp"
#include "base/StringNomFitx.hpp"

TEST(PlugInsMapas, WithoutALoadedListNoFileIsClaimed) {
  EXPECT_FALSE(EsFicheroTrack_PlugIn(TStringNomFitx("x.gdb")));
}

TEST(PlugInsMapas, TheRegisteredListAnswersUntilItGoes) {
  {
    kt_test::PlugInsMapasFalso lista({"gdb"});
    EXPECT_TRUE(EsFicheroTrack_PlugIn(TStringNomFitx("\\tracks\\Ride.GDB")));
    EXPECT_FALSE(EsFicheroTrack_PlugIn(TStringNomFitx("ride.trk")));
    EXPECT_EQ(2, lista.preguntas);
  }
  EXPECT_FALSE(EsFicheroTrack_PlugIn(TStringNomFitx("ride.gdb")));
}
