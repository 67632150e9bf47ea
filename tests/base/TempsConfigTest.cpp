/*
 * Checks a time and a time span that keep themselves in a configuration store as text. Objects are
 * built from a section, a key and a default; they take the stored value if there is one and
 * otherwise save the default. The tests look at the store directly as well as through the objects,
 * so that the written text is checked too. The fixture points the store at a temporary folder.
 */
#include "base/TempsConfig.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kSeccion[] = "HKLM\\SOFTWARE\\Kartovel\\Tiempos";

// Member order matters: env_ is built from dir_, and cfg_ must come after env_ so that it is
// created with the store already redirected. Destruction runs the other way round.
class TempsConfigTest : public ::testing::Test {
protected:
  // Goes past the objects under test; an absent key gives a marker text, which makes a failed
  // comparison readable.
  std::string Raw(const char* key) {
    std::string v;
    return kt_platform::RegistryRead(kSeccion, key, v) ? v : "<missing>";
  }
  kt_test::TempDir dir_;
  kt_test::ScopedEnv env_{"KARTOVEL_REGISTRY", dir_.file("registry")};
  TConfiguracion cfg_{"Kartovel"};
};

TEST_F(TempsConfigTest, DefaultsAreStoredAndReadBack) {
  const TTemps def(1971, 11, 23, 8, 4, 9);
  {
    TTempsConfig t(true, "Tiempos", "Ultima", cfg_, def);
    TDifTempsConfig d(true, "Tiempos", "Intervalo", cfg_, TDifTemps(-5400));
    EXPECT_EQ(Raw("Ultima"), "23-NOV-1971 08:04:09");
    EXPECT_EQ(Raw("Intervalo"), "-01:30:00");
  }
  // Other defaults than in the block above, so a match can come only from the store.
  TTempsConfig t(true, "Tiempos", "Ultima", cfg_, TTemps());
  TDifTempsConfig d(true, "Tiempos", "Intervalo", cfg_, TDifTemps(0));
  EXPECT_EQ(static_cast<TTemps>(t), def);
  EXPECT_DOUBLE_EQ(static_cast<TDifTemps>(d).segundos, -5400);
}

TEST_F(TempsConfigTest, AssigningAlwaysStores) {
  TTempsConfig t(true, "Tiempos", "Ultima", cfg_, TTemps(2005, 1, 2, 3, 4, 5));
  TDifTempsConfig d(true, "Tiempos", "Intervalo", cfg_, TDifTemps(60));
  ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, "Ultima", "changed elsewhere"));
  ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, "Intervalo", "changed elsewhere"));
  // Assigning an equal value must still write, or the text changed elsewhere would remain.
  t = TTemps(2005, 1, 2, 3, 4, 5);  // the same value
  d = TDifTemps(60);
  EXPECT_EQ(Raw("Ultima"), "02-JAN-2005 03:04:05");
  EXPECT_EQ(Raw("Intervalo"), "00:01:00");
  d = TDifTemps(360000);
  // 360000 s is 100 hours; hours are not carried into days.
  EXPECT_EQ(Raw("Intervalo"), "100:00:00");

  // Built from a value alone, it has no key; it shows the flag text "@" and still holds values
  // assigned to it.
  TDifTempsConfig memory(TDifTemps(5));
  EXPECT_STREQ(memory.c_str(), "@");
  memory = TDifTemps(7);
  EXPECT_DOUBLE_EQ(static_cast<TDifTemps>(memory).segundos, 7);
}

TEST_F(TempsConfigTest, FlagTextMeansAbsent) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, "Ultima", "@"));
  TTempsConfig t(true, "Tiempos", "Ultima", cfg_, TTemps(2010, 6, 7, 8, 9, 10));
  // The flag counts as no value, so the default is used and also written over it.
  EXPECT_EQ(Raw("Ultima"), "07-JUN-2010 08:09:10");
}

}  // namespace
