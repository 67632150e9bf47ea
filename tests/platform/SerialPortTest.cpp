#include "platform/SerialPort.hpp"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "PseudoTerminal.hpp"

using kt_platform::SerialTimeouts;
using kt_platform::TSerialPort;

namespace {

using kt_test::Clock;
using kt_test::ElapsedMs;
using kt_test::Pty;

TEST(SerialPort, OpensExclusivelyInRawModeAndMovesBytesBothWays) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path)) << port.LastError();
  ASSERT_TRUE(port.SetLine(4800));
  TSerialPort other;
  EXPECT_FALSE(other.Open(pty.path));
  EXPECT_EQ(EBUSY, other.LastError());

  // Raw mode: CR LF and control bytes pass untouched.
  const std::string sentence = "$GPGGA,1*00\r\n\x03\x11";
  int written = 0;
  ASSERT_TRUE(port.Write(sentence.data(), int(sentence.size()), written));
  EXPECT_EQ(int(sentence.size()), written);
  char buf[64] = {};
  ASSERT_EQ(ssize_t(sentence.size()), read(pty.master, buf, sizeof buf));
  EXPECT_EQ(sentence, std::string(buf, sentence.size()));

  ASSERT_EQ(5, write(pty.master, "\r\nabc", 5));
  SerialTimeouts t;
  t.read_interval = 40;
  t.read_total_constant = 500;
  ASSERT_TRUE(port.SetTimeouts(t));
  int got = 0;
  ASSERT_TRUE(port.Read(buf, 64, got));  // ends 40 ms after the last byte
  EXPECT_EQ("\r\nabc", std::string(buf, size_t(got)));
}

TEST(SerialPort, ReadTimeOutRules) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  ASSERT_TRUE(port.SetLine(9600));
  char buf[16];
  int got = -1;

  SerialTimeouts total;
  total.read_total_constant = 200;
  ASSERT_TRUE(port.SetTimeouts(total));
  auto t0 = Clock::now();
  EXPECT_TRUE(port.Read(buf, 16, got));  // nothing came: not a failure
  EXPECT_EQ(0, got);
  EXPECT_GE(ElapsedMs(t0), 190);
  EXPECT_LT(ElapsedMs(t0), 1000);

  SerialTimeouts at_once;
  at_once.read_interval = TSerialPort::kMaxTimeout;
  ASSERT_TRUE(port.SetTimeouts(at_once));
  t0 = Clock::now();
  EXPECT_TRUE(port.Read(buf, 16, got));
  EXPECT_EQ(0, got);
  EXPECT_LT(ElapsedMs(t0), 100);
}

// A read given a total time-out on a silent line, and a pause, end at
// their deadline and not a moment before it, watched or not (a watched
// wait runs in slices): the caller's own deadline, taken just before the
// call, has passed when they return.
TEST(SerialPort, AReadAndAPauseEndNoSoonerThanTheirDeadline) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  ASSERT_TRUE(port.SetLine(4800));
  std::atomic<bool> cancela{false};
  const struct {
    const char* legend;
    int ms;
    bool vigilado;
    bool pausa;
  } casos[] = {
      {"read, 7 ms", 7, false, false},     {"read, 120 ms", 120, false, false},
      {"read, 120 ms, watched", 120, true, false}, {"read, 333 ms, watched", 333, true, false},
      {"pause, 120 ms", 120, false, true}, {"pause, 333 ms, watched", 333, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    port.Watch(c.vigilado ? &cancela : nullptr);
    SerialTimeouts t;
    t.read_interval = 40;
    t.read_total_constant = uint32_t(c.ms);
    ASSERT_TRUE(port.SetTimeouts(t));
    for (int vez = 0; vez < 5; ++vez) {
      const auto limite = Clock::now() + std::chrono::milliseconds(c.ms);
      if (c.pausa) {
        EXPECT_TRUE(port.Pause(c.ms));
      } else {
        char buf[16];
        int got = -1;
        EXPECT_TRUE(port.Read(buf, 16, got));
        EXPECT_EQ(0, got);
      }
      const double pasado = std::chrono::duration<double, std::milli>(Clock::now() - limite).count();
      EXPECT_GE(pasado, 0.0) << "ended " << -pasado << " ms before its deadline";
    }
  }
}

// A reader waiting for bytes that do not come (no time-out at all, or a
// long one) ends soon after another thread interrupts the port, and reads
// answer at once until the interruption is lifted.
TEST(SerialPort, AnInterruptionEndsAWaitingRead) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  ASSERT_TRUE(port.SetLine(4800));
  const struct {
    const char* legend;
    uint32_t total;  // [ms], 0: wait without limit
  } casos[] = {{"no time-out", 0}, {"30 s", 30000}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    SerialTimeouts t;
    t.read_total_constant = c.total;
    ASSERT_TRUE(port.SetTimeouts(t));
    port.Interrupt(false);
    char buf[16];
    int got = -1;
    const auto t0 = Clock::now();
    std::thread parada([&port] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      port.Interrupt(true);
    });
    EXPECT_TRUE(port.Read(buf, 16, got));
    parada.join();
    EXPECT_EQ(0, got);
    EXPECT_GE(ElapsedMs(t0), 90);
    EXPECT_LT(ElapsedMs(t0), 2000);
    const auto t1 = Clock::now();
    EXPECT_TRUE(port.Read(buf, 16, got));
    EXPECT_LT(ElapsedMs(t1), 100);
  }
  // Lifted: bytes are read again.
  port.Interrupt(false);
  SerialTimeouts t;
  t.read_total_constant = 2000;
  ASSERT_TRUE(port.SetTimeouts(t));
  ASSERT_EQ(3, write(pty.master, "abc", 3));
  char buf[3];
  int got = 0;
  EXPECT_TRUE(port.Read(buf, 3, got));
  EXPECT_EQ(3, got);
}

// A pause lasts its time unless the port is interrupted, open or not: an
// interruption set before or while it waits ends it at once.
TEST(SerialPort, AnInterruptionEndsAPause) {
  Pty pty;
  const struct {
    const char* legend;
    bool abierto;
  } casos[] = {{"open", true}, {"closed", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TSerialPort port;
    if (c.abierto) {
      ASSERT_TRUE(port.Open(pty.path));
    }
    auto t0 = Clock::now();
    EXPECT_TRUE(port.Pause(100));
    EXPECT_GE(ElapsedMs(t0), 95);
    t0 = Clock::now();
    std::thread parada([&port] { port.Interrupt(true); });
    EXPECT_FALSE(port.Pause(30000));
    parada.join();
    EXPECT_LT(ElapsedMs(t0), 1000);
    EXPECT_TRUE(port.Interrupted());
    EXPECT_FALSE(port.Pause(30000));  // still interrupted: at once
    port.Interrupt(false);
    t0 = Clock::now();
    EXPECT_TRUE(port.Pause(50));
    EXPECT_GE(ElapsedMs(t0), 45);
  }
}

// A flag the port watches (its user's cancel request) acts as an
// interruption once another thread sets it: a read without a time-out or
// with a long one, and a long pause, end soon after; while it is clear,
// the port keeps its times and its bytes.
TEST(SerialPort, AWatchedFlagEndsAWaitOnceSet) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  ASSERT_TRUE(port.SetLine(4800));
  std::atomic<bool> cancela{false};
  port.Watch(&cancela);
  SerialTimeouts t;
  t.read_interval = 40;
  t.read_total_constant = 200;
  ASSERT_TRUE(port.SetTimeouts(t));
  char buf[16];
  int got = -1;
  auto t0 = Clock::now();
  EXPECT_TRUE(port.Read(buf, 16, got));
  EXPECT_EQ(0, got);
  EXPECT_GE(ElapsedMs(t0), 190);
  ASSERT_EQ(3, write(pty.master, "abc", 3));
  EXPECT_TRUE(port.Read(buf, 16, got));
  EXPECT_EQ("abc", std::string(buf, size_t(got)));
  t0 = Clock::now();
  EXPECT_TRUE(port.Pause(100));
  EXPECT_GE(ElapsedMs(t0), 95);

  const struct {
    const char* legend;
    int total;  // [ms] of the read, 0: wait without limit; -1: a pause
  } casos[] = {{"read, no time-out", 0}, {"read, 30 s", 30000}, {"pause, 30 s", -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    cancela = false;
    t.read_total_constant = uint32_t(c.total > 0 ? c.total : 0);
    ASSERT_TRUE(port.SetTimeouts(t));
    t0 = Clock::now();
    std::thread parada([&cancela] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancela = true;
    });
    if (c.total < 0) {
      EXPECT_FALSE(port.Pause(30000));
    } else {
      EXPECT_TRUE(port.Read(buf, 16, got));
      EXPECT_EQ(0, got);
    }
    parada.join();
    EXPECT_GE(ElapsedMs(t0), 90);
    EXPECT_LT(ElapsedMs(t0), 1000);
    EXPECT_TRUE(port.Interrupted());
    t0 = Clock::now();
    EXPECT_FALSE(port.Pause(30000));  // still set: at once
    EXPECT_LT(ElapsedMs(t0), 100);
  }
  // No longer watched: the port waits its time again.
  port.Watch(nullptr);
  EXPECT_FALSE(port.Interrupted());
  t0 = Clock::now();
  EXPECT_TRUE(port.Pause(50));
  EXPECT_GE(ElapsedMs(t0), 45);
}

TEST(SerialPort, ModemLinesOnAPseudoTerminalAreNotAnError) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  EXPECT_TRUE(port.Escape(TSerialPort::kSetDtr));
  EXPECT_TRUE(port.Escape(TSerialPort::kSetRts));
  EXPECT_TRUE(port.Purge(TSerialPort::kTxClear | TSerialPort::kRxClear | TSerialPort::kTxAbort));
  EXPECT_FALSE(port.Escape(77));
}

// Clearing the output waits for what was written; received bytes go.
TEST(SerialPort, PurgeKeepsWrittenBytesAndDropsReceivedOnes) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  ASSERT_TRUE(port.SetLine(9600));
  SerialTimeouts at_once;
  at_once.read_interval = TSerialPort::kMaxTimeout;
  ASSERT_TRUE(port.SetTimeouts(at_once));
  const std::string marco("\x10\x0a\x02\x06\x00\xee\x10\x03", 8);
  // The loss depended on timing: many rounds of write, purge, read.
  int perdidos = 0;
  for (int ronda = 0; ronda < 300; ++ronda) {
    ASSERT_EQ(5, write(pty.master, "stale", 5));
    int written = 0;
    ASSERT_TRUE(port.Write(marco.data(), 8, written));
    ASSERT_EQ(8, written);
    ASSERT_TRUE(port.Purge(TSerialPort::kTxClear | TSerialPort::kRxClear | TSerialPort::kTxAbort |
                           TSerialPort::kRxAbort));
    std::string leido;
    char buf[32];
    pollfd p{pty.master, POLLIN, 0};
    while (leido.size() < 8 && poll(&p, 1, 200) > 0) {
      const ssize_t k = read(pty.master, buf, sizeof buf);
      if (k <= 0) break;
      leido.append(buf, size_t(k));
    }
    perdidos += leido != marco;
    int got = 0;
    EXPECT_TRUE(port.Read(buf, sizeof buf, got));
    if (got != 0) ++perdidos;  // the stale bytes had to go
  }
  EXPECT_EQ(0, perdidos);
}

TEST(SerialPort, HungUpDeviceRefusesTimeOutsAndReads) {
  Pty pty;
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.path));
  close(pty.master);  // like an adapter pulled out
  pty.master = -1;
  EXPECT_FALSE(port.SetTimeouts(SerialTimeouts{}));
  char buf[4];
  int got = 0;
  EXPECT_FALSE(port.Read(buf, 4, got));
  EXPECT_FALSE(TSerialPort().Open("/nonexistent/tty"));
}

}  // namespace
