#include "platform/SerialPort.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kt_platform {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<PurgeHook> purge_hook{nullptr};

struct BaudEntry {
  int baud;
  speed_t code;
};

constexpr BaudEntry kBauds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
    {921600, B921600},
};

bool BaudCode(int baud, speed_t& code) {
  for (const BaudEntry& e : kBauds) {
    if (e.baud == baud) {
      code = e.code;
      return true;
    }
  }
  return false;
}

// Milliseconds left until deadline, rounded up, so that a wait of that
// length ends at the deadline and not just before it (a receive reads
// again when its read ends early); 0 once it has passed.
int Remaining(Clock::time_point deadline) {
  const Clock::duration left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Without an eventfd (none left to the process) an interruption is seen by
// polling its flag in slices of this length [ms].
constexpr int kInterruptSliceMs = 50;

// The modem-line ioctls fail this way on devices without modem lines.
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL || err == ENOSYS; }

}  // namespace

TSerialPort::TSerialPort() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TSerialPort::~TSerialPort() {
  Close();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TSerialPort::Interrupt(bool on) {
  interrupted_ = on;
  if (wake_fd_ < 0) return;
  if (on) {
    const uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
  } else {
    uint64_t count = 0;
    (void)!::read(wake_fd_, &count, sizeof count);  // nonblocking: empties it
  }
}

bool TSerialPort::Pause(int ms) {
  if (Interrupted()) return false;
  if (ms <= 0) return true;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (Interrupted()) return false;
    const int left = Remaining(deadline);
    if (left <= 0) return true;
    if (wake_fd_ < 0) {
      ::poll(nullptr, 0, std::min(left, kInterruptSliceMs));
      continue;
    }
    pollfd p{wake_fd_, POLLIN, 0};
    if (::poll(&p, 1, watched_ ? std::min(left, kWatchSliceMs) : left) > 0 && (p.revents & POLLIN)) return false;
  }
}

bool TSerialPort::Fail(int err) {
  error_ = err;
  return false;
}

bool TSerialPort::Open(const std::string& device) {
  if (fd_ >= 0) return Fail(EBUSY);
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  if (!isatty(fd)) {
    ::close(fd);
    return Fail(ENOTTY);
  }
  // TIOCEXCL keeps other opens out (root excepted); the lock covers root and
  // a second open from this process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return Fail(err);
  }
  ::ioctl(fd, TIOCEXCL);
  fd_ = fd;
  error_ = 0;
  timeouts_ = SerialTimeouts{};
  return true;
}

std::string TSerialPort::LastErrorText() const {
  if (error_ == ENOTTY) return "not a serial device";
  char buf[128] = "";
  // The GNU strerror_r answers its own text or fills the buffer.
  const char* texto = strerror_r(error_, buf, sizeof buf);
  return texto ? texto : buf;
}

void TSerialPort::Close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

bool TSerialPort::SetLine(int baud) {
  if (fd_ < 0) return Fail(EBADF);
  speed_t code;
  if (!BaudCode(baud, code)) return Fail(EINVAL);
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return Fail(errno);
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail(errno);
  Escape(kClrDtr);
  Escape(kClrRts);
  return true;
}

bool TSerialPort::GetTimeouts(SerialTimeouts& out) {
  if (fd_ < 0) return Fail(EBADF);
  out = timeouts_;
  return true;
}

bool TSerialPort::SetTimeouts(const SerialTimeouts& t) {
  if (fd_ < 0) return Fail(EBADF);
  termios probe{};
  if (tcgetattr(fd_, &probe) != 0) return Fail(errno);
  timeouts_ = t;
  return true;
}

// poll() for events; 1 ready, 0 time-out, -1 error (error_ set).
// An interruption ends the wait at once, as a time-out would: the wake-up
// descriptor is polled with the device. A watched flag is polled between
// slices of the wait, which keeps its deadline.
int TSerialPort::WaitFor(short events, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    if (Interrupted()) return 0;
    int wait = timeout_ms < 0 ? -1 : Remaining(deadline);
    if (wake_fd_ < 0) wait = wait < 0 ? kInterruptSliceMs : std::min(wait, kInterruptSliceMs);
    if (watched_) wait = wait < 0 ? kWatchSliceMs : std::min(wait, kWatchSliceMs);
    pollfd p[2] = {{fd_, events, 0}, {wake_fd_, POLLIN, 0}};
    int r = ::poll(p, wake_fd_ >= 0 ? 2 : 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      error_ = errno;
      return -1;
    }
    if (p[1].revents & POLLIN) return 0;
    if (r == 0 && (timeout_ms < 0 || Remaining(deadline) > 0)) continue;
    if (r == 0) return 0;
    if (p[0].revents & events) return 1;
    error_ = (p[0].revents & POLLNVAL) ? EBADF : EIO;
    return -1;
  }
}

bool TSerialPort::Read(char* buf, int n, int& got) {
  got = 0;
  if (fd_ < 0) return Fail(EBADF);
  if (n <= 0) return true;
  const SerialTimeouts& t = timeouts_;
  const uint64_t total = uint64_t(t.read_total_multiplier) * uint64_t(n) + t.read_total_constant;
  const bool use_total = total > 0;
  const bool at_once = t.read_interval == kMaxTimeout && !use_total;
  const bool use_interval = t.read_interval > 0 && !at_once;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(use_total ? total : 0);
  while (got < n) {
    int wait = -1;
    if (at_once) wait = 0;
    if (use_total) wait = Remaining(deadline);
    if (use_interval && got > 0) {
      int gap = t.read_interval > 0x7FFFFFFFu ? 0x7FFFFFFF : int(t.read_interval);
      wait = wait < 0 ? gap : std::min(wait, gap);
    }
    int r = WaitFor(POLLIN, wait);
    if (r < 0) return false;
    if (r == 0) return true;  // out of time: what came so far
    ssize_t k = ::read(fd_, buf + got, size_t(n - got));
    if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (k < 0) return Fail(errno);
    if (k == 0) return Fail(EIO);  // the other end went away
    got += int(k);
  }
  return true;
}

bool TSerialPort::Write(const char* buf, int n, int& written) {
  written = 0;
  if (fd_ < 0) return Fail(EBADF);
  const SerialTimeouts& t = timeouts_;
  const uint64_t total = uint64_t(t.write_total_multiplier) * uint64_t(n > 0 ? n : 0) + t.write_total_constant;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total);
  while (written < n) {
    ssize_t k = ::write(fd_, buf + written, size_t(n - written));
    if (k > 0) {
      written += int(k);
      continue;
    }
    if (k < 0 && errno != EAGAIN && errno != EINTR) return Fail(errno);
    int r = WaitFor(POLLOUT, total > 0 ? Remaining(deadline) : -1);
    if (r < 0) return false;
    if (r == 0) return true;  // out of time: what went so far
  }
  return true;
}

bool TSerialPort::Purge(int bits) {
  if (fd_ < 0) return Fail(EBADF);
  // Transfers here are synchronous: there is nothing pending to abort.
  const bool tx = bits & kTxClear;
  const bool rx = bits & kRxClear;
  if (!tx && !rx) return true;
  // A write has handed its bytes over when it returns: clearing the output
  // waits until they have left instead of dropping them (flushing the
  // output of a pseudo-terminal discards what the other end has not read
  // yet, the last packet sent before a purge among it).
  if (tx && tcdrain(fd_) != 0 && errno != EINTR) return Fail(errno);
  if (rx && tcflush(fd_, TCIFLUSH) != 0) return Fail(errno);
  if (PurgeHook hook = rx ? purge_hook.load() : nullptr) hook(fd_);
  return true;
}

void SetPurgeHook(PurgeHook hook) { purge_hook.store(hook); }

bool TSerialPort::Escape(int function) {
  if (fd_ < 0) return Fail(EBADF);
  int req = 0;
  int bits = 0;
  switch (function) {
    case kSetRts: req = TIOCMBIS; bits = TIOCM_RTS; break;
    case kClrRts: req = TIOCMBIC; bits = TIOCM_RTS; break;
    case kSetDtr: req = TIOCMBIS; bits = TIOCM_DTR; break;
    case kClrDtr: req = TIOCMBIC; bits = TIOCM_DTR; break;
    case kSetBreak: req = TIOCSBRK; break;
    case kClrBreak: req = TIOCCBRK; break;
    default: return Fail(EINVAL);
  }
  int r = (req == TIOCSBRK || req == TIOCCBRK) ? ::ioctl(fd_, req) : ::ioctl(fd_, req, &bits);
  if (r == 0) return true;
  if (NoModemLines(errno)) return true;
  return Fail(errno);
}

}  // namespace kt_platform
