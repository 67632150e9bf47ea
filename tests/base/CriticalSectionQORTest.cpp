#include "base/CriticalSectionQOR.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "base/EventQOR.hpp"

namespace {

// A thread that takes the section, signals, and leaves.
class Rival {
public:
  explicit Rival(const TCriticalSectionQOR& s)
      : hilo_([this, &s] {
          s.Entra();
          dentro_.SetEvent();
          s.Sale();
        }) {}
  ~Rival() { hilo_.join(); }
  // True when the rival got in within ms.
  bool Entro(unsigned ms) { return dentro_.WaitForSingleObject(ms) == TEventQOR::Senyalado; }

private:
  TEventQOR dentro_;
  std::thread hilo_;
};

}  // namespace

TEST(TCriticalSectionQOR, GuardReleasedTwiceLeavesOnce) {
  TCriticalSectionQOR s;
  s.Entra();
  {
    TCriticalSectionQOREntra guard(s, true);  // recursive: held twice
    guard.Sale();
  }  // the destructor must not leave a second time
  Rival rival(s);
  EXPECT_FALSE(rival.Entro(100));
  s.Sale();
  EXPECT_TRUE(rival.Entro(10000));
}

TEST(TCriticalSectionQOR, GuardThatNeverEnteredLeavesNothing) {
  TCriticalSectionQOR s;
  s.Entra();
  {
    TCriticalSectionQOREntra guard(s, false);
  }
  {
    TCriticalSectionQOREntra guard(s, false);
    guard.Entra();
    guard.Entra();  // already in: not entered again
  }
  Rival rival(s);
  EXPECT_FALSE(rival.Entro(100));
  s.Sale();
  EXPECT_TRUE(rival.Entro(10000));
}

// A guard let go for a wait and taken back holds the section again.
TEST(TCriticalSectionQOR, GuardTakenBackAfterItsReleaseHoldsTheSection) {
  TCriticalSectionQOR s;
  TCriticalSectionQOREntra guard(s);
  guard.Sale();
  {
    Rival rival(s);
    EXPECT_TRUE(rival.Entro(10000));
  }
  guard.Entra();
  Rival otro(s);
  EXPECT_FALSE(otro.Entro(100)) << "the guard did not take the section back";
  guard.Sale();
  EXPECT_TRUE(otro.Entro(10000));
}
