/*
 * Runs small thread bodies through TThreadQOR and checks what an exception does to them. An object
 * thrown by Run or Fin_Thread ends only that step, and the thread still reaches state 0; a raised
 * error ends the whole process. The body leaves its findings in public fields, which the test
 * reads once the thread has finished.
 */
#include "base/ThreadQOR.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <thread>

#include "base/ErrorQOR.hpp"
#include "base/EventQOR.hpp"
#include "base/VectorI.hpp"

namespace {

// What a device protocol throws: a plain object, not a raised error.
struct ErrorProtocolo {
  int codigo;
};

enum class Que { nada, lanza_objeto, lanza_en_fin, error_elevado };

class Trabajador : public TThreadQOR {
public:
  explicit Trabajador(Que q) : TThreadQOR("trabajador"), que_(q) {}

  void Run() override {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      // Asked from inside the thread, so it is the stack size really in use; it stays 0, and fails
      // the later check, if the query fails.
      pthread_attr_getstacksize(&attr, &pila);
      pthread_attr_destroy(&attr);
    }
    estado_en_run = Estado();
    if (que_ == Que::lanza_objeto) throw ErrorProtocolo{3};
    if (que_ == Que::error_elevado) {
      Vector<int> v(0, 1);
      v[0];  // raises VDGerr:7
    }
    corrio_todo = true;
  }
  void Fin_Thread() override {
    fin_corrio = true;
    if (que_ == Que::lanza_en_fin) throw ErrorProtocolo{4};
  }

  size_t pila = 0;
  int estado_en_run = -1;
  bool corrio_todo = false;
  bool fin_corrio = false;

private:
  Que que_;
};

// Waits (bounded) for the body to finish.
bool Termina(const TThreadQOR& t) {
  // At most 10000 waits of at least 1 ms, about ten seconds, so a hung body fails the test instead
  // of blocking it.
  for (int i = 0; i < 10000 && t.Estado() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return t.Estado() == 0;
}

}  // namespace

TEST(TThreadQOR, ThrownObjectsEndTheirStepAndTheThreadStillFinishes) {
  struct {
    const char* legend;
    Que que;
    bool corrio_todo;
  } casos[] = {
      {"plain body", Que::nada, true},
      {"Run throws a protocol error", Que::lanza_objeto, false},
      {"Fin_Thread throws", Que::lanza_en_fin, true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    Trabajador t(k.que);
    EXPECT_EQ(1, t.Estado());
    EXPECT_EQ(0u, t.Handle());
    ASSERT_TRUE(t.Start());
    EXPECT_NE(0u, t.Handle());
    EXPECT_NE(0u, t.Id());
    ASSERT_TRUE(Termina(t));
    EXPECT_FALSE(t.Start());  // once only
    EXPECT_EQ(1, t.estado_en_run);
    EXPECT_EQ(k.corrio_todo, t.corrio_todo);
    EXPECT_TRUE(t.fin_corrio);
    EXPECT_GE(t.pila, 256u * 1024u);
    EXPECT_STREQ("trabajador", t.Nombre().c_str());
  }
}

TEST(TThreadQOR, RaisedErrorInABodyEndsTheProcess) {
  // This style runs the test program again for the child, which suits a body that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Trabajador t(Que::error_elevado);
        t.Start();
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      testing::ExitedWithCode(1), "fatal: VDGerr:7");
}
