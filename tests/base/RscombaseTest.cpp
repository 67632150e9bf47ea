#include "base/Rscombase.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

#include "PseudoTerminal.hpp"

#include "TestSupport.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

using kt_test::Clock;
using kt_test::ElapsedMs;
using kt_test::Pty;

// Port index 0 is the pseudo-terminal under test; the others have no device.
std::string g_device0;
DString TestDevices(int indice) { return indice == 0 ? DString(g_device0.c_str()) : DString(); }

class RscombaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.path.empty());
    g_device0 = pty.path;
    Set_Dispositivo_Com(&TestDevices);
  }
  void TearDown() override { Set_Dispositivo_Com(nullptr); }

  std::string ReadMaster(size_t n) {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t k = read(pty.master, &out[got], n - got);
      if (k <= 0) break;
      got += size_t(k);
    }
    return out.substr(0, got);
  }

  Pty pty;
  TRscombase com;
};

TEST_F(RscombaseTest, OpensByIndexSendsAndReceives) {
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  EXPECT_TRUE(com.Abierto());
  EXPECT_EQ(0, com.indice_puerto);
  EXPECT_FALSE(com.puerto_alto);
  EXPECT_EQ(40u, com.timeouts.read_interval);
  EXPECT_EQ(1000u, com.timeouts.write_total_constant);

  com.Envia_Bytes("$PGRMO,,2*75\r\n", -1);
  EXPECT_EQ("$PGRMO,,2*75\r\n", ReadMaster(14));
  com.Envia_Bytes("ab\0cd", 5);  // counted bytes may hold NULs
  EXPECT_EQ(std::string("ab\0cd", 5), ReadMaster(5));

  const std::string sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E*6A\r\n";
  ASSERT_EQ(ssize_t(sentence.size()), write(pty.master, sentence.data(), sentence.size()));
  DString in;
  EXPECT_EQ(int(sentence.size()), com.Recibe_Bytes(1000, in, int(sentence.size()), true));
  EXPECT_EQ(sentence, in.c_str());
  EXPECT_TRUE(com.Escape_Com(5));  // DTR on a pseudo-terminal: nothing to raise, no error
}

TEST_F(RscombaseTest, ReceiveWithoutDataAnswersZeroAfterTheDeadline) {
  ASSERT_TRUE(com.Abre_Puerto(0, 9600, true));
  DString in;
  auto t0 = Clock::now();
  EXPECT_EQ(0, com.Recibe_Bytes(300, in, 10, true));
  EXPECT_GE(ElapsedMs(t0), 290);
  EXPECT_LT(ElapsedMs(t0), 1500);
  EXPECT_STREQ("", in.c_str());
  EXPECT_GE(com.num_lecturas, 1);

  t0 = Clock::now();
  EXPECT_EQ(0, com.Recibe_Bytes(300, in, 0, true));  // count 0: one read, at once
  EXPECT_EQ(1, com.num_lecturas);
  EXPECT_LT(ElapsedMs(t0), 200);
}

// An interruption set by another thread ends, at once, a receive waiting
// for bytes that do not come, the drivers' pauses and the reopen's pauses,
// each of which would last seconds; lifted, a pause lasts its time again.
TEST_F(RscombaseTest, AnInterruptionEndsReceivesAndPausesAtOnce) {
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  const struct {
    const char* legend;
    std::function<void()> espera;  // would last 30 s, or 4 s for the reopen
  } casos[] = {
      {"a receive of 30 s", [this] {
         DString in;
         EXPECT_EQ(0, com.Recibe_Bytes(30000, in, 10, true));
       }},
      {"a pause of 30 s", [this] { EXPECT_FALSE(com.Pausa(30000)); }},
      {"the reopen's 3 s and 1 s", [this] {
         com.Reabre();
         EXPECT_TRUE(com.Abierto());
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    com.Interrumpe(false);
    const auto t0 = Clock::now();
    std::thread parada([this] { com.Interrumpe(true); });
    c.espera();
    parada.join();
    EXPECT_LT(ElapsedMs(t0), 1000);
  }
  com.Interrumpe(false);
  const auto t0 = Clock::now();
  EXPECT_TRUE(com.Pausa(100));
  EXPECT_GE(ElapsedMs(t0), 95);
}

// A receive on a silent line lasts its time-out, in one read, whether the
// port watches a cancel flag (its waits then run in slices) or not; bytes
// that come are answered as the receive's loop gives them, and a cancel
// ends it at once.
TEST_F(RscombaseTest, AReceiveLastsItsTimeOut) {
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  std::atomic<bool> cancela{false};
  const struct {
    const char* legend;
    int ms;         // the receive's time-out
    bool vigilado;  // the port watches the cancel flag
    std::string llega;  // written by the peer 100 ms in
    int pedidos;    // bytes asked for
    bool cancelado; // the flag is set 100 ms in
    std::string recibido;
    int lecturas;
    long minimo, maximo;  // [ms] the receive lasts
  } casos[] = {
      {"silent, 500 ms", 500, false, "", 1000, false, "", 1, 500, 650},
      {"silent, 500 ms, watched", 500, true, "", 1000, false, "", 1, 500, 650},
      {"silent, 4000 ms", 4000, false, "", 1000, false, "", 1, 4000, 4150},
      {"silent, 4000 ms, watched", 4000, true, "", 1000, false, "", 1, 4000, 4150},
      // The bytes asked for end the read; fewer end it 40 ms after the last
      // one, and a second read follows a pause of half the time-out.
      {"all the bytes come", 4000, true, "abc", 3, false, "abc", 1, 100, 600},
      {"some bytes come", 500, true, "abc", 1000, false, "abc", 2, 850, 1200},
      {"cancelled", 4000, true, "", 1000, true, "", 1, 100, 400},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    cancela = false;
    com.Vigila_Cancelacion(c.vigilado ? &cancela : nullptr);
    com.Purga_Com(true);
    DString in;
    const auto t0 = Clock::now();
    std::thread par([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!c.llega.empty()) ASSERT_EQ(ssize_t(c.llega.size()), write(pty.master, c.llega.data(), c.llega.size()));
      if (c.cancelado) cancela = true;
    });
    const int n = com.Recibe_Bytes(c.ms, in, c.pedidos, true);
    const long ms = ElapsedMs(t0);
    par.join();
    std::printf("[ %-26s ] %ld ms, %d reads\n", c.legend, ms, com.num_lecturas);
    EXPECT_EQ(int(c.recibido.size()), n);
    EXPECT_EQ(c.recibido, in.c_str());
    EXPECT_EQ(c.lecturas, com.num_lecturas);
    EXPECT_GE(ms, c.minimo);
    EXPECT_LE(ms, c.maximo);
  }
  com.Vigila_Cancelacion(nullptr);
}

TEST_F(RscombaseTest, DoubleOpenFailedOpenAndClosedPortThrow) {
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  DString text;
  try {
    com.Abre_Puerto(0, 4800, true);
    FAIL() << "no throw";
  } catch (TXErrorRScom e) {
    EXPECT_EQ(0, e.codigo);
    Texto_Error_Com(e, text);
    EXPECT_STREQ("Ya conectado", text.c_str());
  }
  EXPECT_TRUE(com.Abierto());

  TRscombase other;  // the device is taken
  EXPECT_FALSE(other.Abre_Puerto(0, 4800, false));
  TRscombase absent;
  EXPECT_FALSE(absent.Abre_Puerto(2, 4800, false));
  EXPECT_TRUE(absent.puerto_alto);  // set by the attempt, even a failed one
  try {
    absent.Abre_Puerto(7, 4800, true);
    FAIL() << "no throw";
  } catch (TXErrorRScom e) {
    EXPECT_EQ(1, e.codigo);
    EXPECT_STREQ("", e.texto.c_str());
  }
  EXPECT_FALSE(absent.Abre_Com(TRscombase::kSinPuerto, true));

  DString in;
  for (int which = 0; which < 2; ++which) {
    try {
      if (which == 0) absent.Envia_Bytes("x", 1);
      else absent.Recibe_Bytes(10, in, 1, false);
      FAIL() << "no throw";
    } catch (TXErrorRScom e) {
      EXPECT_EQ(4, e.codigo);
    }
  }
}

TEST(Rscombase, ErrorTextsOfTheRecord) {
  struct Case {
    const char* legend;
    TXErrorRScom record;
    const char* expected;
  } cases[] = {
      {"open twice", TXErrorRScom(0), "Ya conectado"},
      {"cannot open", TXErrorRScom(1), ""},
      {"system call", TXErrorRScom(2, "PurgeComm 3", 5), "Error de Windows: PurgeComm 3 lasterror= 5"},
      {"receive", TXErrorRScom(3, "", 5), "Error en la recepcion lasterror= 5"},
      {"closed", TXErrorRScom(4), "Error, puerto cerrado!"},
      {"send", TXErrorRScom(5, "abc", 87), "Error en la transmisi\xF3n abc lasterror= 87"},
      {"other", TXErrorRScom(9), "Error default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    DString out("old");
    Texto_Error_Com(c.record, out);
    EXPECT_STREQ(c.expected, out.c_str());
  }
}

TEST_F(RscombaseTest, FailedCheckClosesThePortBeforeThrowing) {
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  close(pty.master);  // hangs the terminal up: its calls fail from now on
  pty.master = -1;
  try {
    com.Purga_Com(true);
    FAIL() << "no throw";
  } catch (TXErrorRScom e) {
    EXPECT_EQ(2, e.codigo);
    EXPECT_STREQ("PurgeComm 1", e.texto.c_str());
    EXPECT_NE(0, e.error_sistema);
  }
  EXPECT_FALSE(com.Abierto());
}

TEST_F(RscombaseTest, RefusedTimeOutReopensThePortAndKeepsTheDeadline) {
  kt_test::TempDir exe;
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(exe.path()) + "\\pathmira").c_str());
  TRegistra log("kartovel_log.txt");
  Set_Log_Global(&log);
  ASSERT_TRUE(com.Abre_Puerto(0, 4800, true));
  close(pty.master);  // the adapter went away...
  pty.master = -1;
  Pty again;  // ...and came back under another device name
  g_device0 = again.path;
  // The reopen purges what came before it; the answer comes after.
  std::thread peer([&again] {
    std::this_thread::sleep_for(std::chrono::milliseconds(4400));
    (void)!write(again.master, "ok\n", 3);
  });
  DString in;
  auto t0 = Clock::now();
  EXPECT_EQ(3, com.Recibe_Bytes(1500, in, 3, true));  // 3 s + 1 s of reopen pauses
  peer.join();
  EXPECT_GE(ElapsedMs(t0), 4000);
  EXPECT_STREQ("ok\n", in.c_str());
  EXPECT_EQ(1500u, com.timeouts.read_total_constant);
  t0 = Clock::now();
  EXPECT_EQ(0, com.Recibe_Bytes(300, in, 10, true));  // the deadline still holds
  EXPECT_LT(ElapsedMs(t0), 1500);
  Set_Log_Global(nullptr);
  const std::string text = kt_test::ReadFile(exe.file("kartovel_log.txt"));
  const std::regex entry("\r\n\\d{4}-\\d{1,2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  Reabre en TRscombase::SetTimeOuts_RX");
  EXPECT_TRUE(std::regex_search(text, entry)) << text;
}

TEST(Rscombase, DeviceComesFromThePortSetting) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv env("KARTOVEL_REGISTRY", dir.file("registry"));
  Pty pty;
  EXPECT_TRUE(Dispositivo_Com(0).is_null());
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Puertos", "COM1", pty.path));
  EXPECT_STREQ(pty.path.c_str(), Dispositivo_Com(0).c_str());
  TRscombase com;
  EXPECT_TRUE(com.Abre_Puerto(0, 115200, true));
  TRscombase second;
  EXPECT_FALSE(second.Abre_Puerto(1, 115200, false));  // no setting "COM2"
}

}  // namespace
