// A serial port device (termios), with the read and write time-out rules of
// the system's serial channel.
//
// The port is opened for exclusive use, in raw mode, 8 data bits, no parity,
// one stop bit, no flow control. Reads and writes wait with poll():
//   - read interval: the longest gap allowed between two received bytes once
//     the first one came (0: not used);
//   - read total = multiplier * bytes wanted + constant (both 0: not used);
//   - interval kMaxTimeout with both totals 0: a read answers at once with
//     what is already there;
//   - write total = multiplier * bytes + constant (both 0: not used).
// A read or write that runs out of time is not a failure: it answers true with
// the bytes moved so far. All times in milliseconds.
//
// One thread uses a port at a time; nothing here is locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

struct SerialTimeouts {
  uint32_t read_interval = 0;           // [ms]
  uint32_t read_total_multiplier = 0;   // [ms per byte]
  uint32_t read_total_constant = 0;     // [ms]
  uint32_t write_total_multiplier = 0;  // [ms per byte]
  uint32_t write_total_constant = 0;    // [ms]
};

class KT_API TSerialPort {
 public:
  static constexpr uint32_t kMaxTimeout = 0xFFFFFFFFu;

  // What Purge clears (bits, combinable): received bytes are discarded;
  // bytes written are waited for until they have left, never dropped.
  enum PurgeBits { kTxAbort = 1, kRxAbort = 2, kTxClear = 4, kRxClear = 8 };
  // Modem line functions of Escape.
  enum LineFunction { kSetRts = 3, kClrRts = 4, kSetDtr = 5, kClrDtr = 6, kSetBreak = 8, kClrBreak = 9 };

  TSerialPort();
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens the device (e.g. "/dev/ttyUSB0") for this object alone: a second
  // open of the same device, by this or another process, fails with EBUSY.
  bool Open(const std::string& device);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Raw 8N1 at the given rate [baud], no flow control, DTR and RTS low.
  // False for a rate the device does not take.
  bool SetLine(int baud);

  // Stored with the port; SetTimeouts fails when the device went away
  // (unplugged adapter, hung-up terminal).
  bool GetTimeouts(SerialTimeouts& out);
  bool SetTimeouts(const SerialTimeouts& t);

  // Reads up to n bytes under the read time-outs; got = bytes read.
  bool Read(char* buf, int n, int& got);
  // Writes n bytes under the write time-outs; written = bytes written.
  bool Write(const char* buf, int n, int& written);

  bool Purge(int bits);
  // DTR/RTS/break. A device without modem lines (a pseudo-terminal) answers
  // true: there is nothing to raise.
  bool Escape(int function);

  // While interrupted, a read or write answers at once with what it moved so
  // far, and a pause ends; another thread may set it, to end the port's user
  // promptly: a wait in progress wakes at once (the interruption is a
  // descriptor polled with the device's). Kept across Close and Open.
  void Interrupt(bool on);
  // Whether interrupted, or the watched flag (below) is set.
  bool Interrupted() const { return interrupted_.load() || (watched_ && watched_->load()); }
  // A flag of the port's user (its cancel request), set by another thread,
  // that the port watches while it is given (null: none): once it is set,
  // the port acts as interrupted. A wait sees it within kWatchSliceMs, as
  // it polls the flag in slices of that length; with the flag clear, reads,
  // writes and pauses keep their times. The flag must outlive the watch.
  // Kept across Close and Open.
  static constexpr int kWatchSliceMs = 50;
  void Watch(const std::atomic<bool>* flag) { watched_ = flag; }
  // Waits ms [ms] unless interrupted, open or not: true when the whole time
  // passed, false when interrupted (at once, or as soon as it is set).
  bool Pause(int ms);

  // errno of the last failure (0 when none), and its text in English.
  int LastError() const { return error_; }
  std::string LastErrorText() const;

 private:
  bool Fail(int err);
  int WaitFor(short events, int timeout_ms);

  int fd_ = -1;
  int wake_fd_ = -1;  // an eventfd, readable while interrupted
  int error_ = 0;
  std::atomic<bool> interrupted_{false};
  const std::atomic<bool>* watched_ = nullptr;
  SerialTimeouts timeouts_;
};

// For tests that play the device on a pseudo-terminal: a function run on the
// port's thread right after each purge that discarded the received bytes,
// with the port's descriptor. The device learns there that what it sent
// before is gone, however late its own thread runs; null for none.
using PurgeHook = void (*)(int fd);
KT_API void SetPurgeHook(PurgeHook hook);

}  // namespace kt_platform
