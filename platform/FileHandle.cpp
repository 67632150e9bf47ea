/*
 * Wraps POSIX descriptors in calls that take internal paths, retry when a signal interrupts and
 * report failure by value. A handle from OpenHandle goes to the read, write, seek and size calls
 * and must end in CloseHandle. Atomic counters and a hook let a caller provoke failures or run
 * code around opens and replaces.
 */
#include "platform/FileHandle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/FileSystem.hpp"

namespace kt_platform {

namespace {

std::atomic<int> replace_failures{0};
std::atomic<int> open_failures{0};
std::atomic<OpenHook> open_hook{nullptr};

// Takes one pending failure, if there is one. A lost exchange reloads the count, so threads racing
// for the last one cannot push it below zero.
bool Consume(std::atomic<int>& counter) {
  int pending = counter.load();
  while (pending > 0) {
    if (counter.compare_exchange_weak(pending, pending - 1)) return true;
  }
  return false;
}

}  // namespace

int OpenHandle(const std::string& internal, bool read, bool write, Creation creation) {
  int flags = O_CLOEXEC;
  if (read && write) flags |= O_RDWR;
  else if (write) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (creation == Creation::CreateAlways) flags |= O_CREAT | O_TRUNC;
  if (creation == Creation::OpenAlways) flags |= O_CREAT;
  const std::string sys = ResolvePath(internal);
  if (sys.empty()) return kInvalidHandle;
  int fd;
  do {
    fd = open(sys.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kInvalidHandle;
  struct stat st;
  // A folder can be opened for reading, so it has to be refused here, after the open.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return kInvalidHandle;
  }
  return fd;
}

void CloseHandle(int handle) {
  if (handle >= 0) close(handle);
}

// Keeps reading until n bytes or end of file, so a short count means the end or an error after
// some data. -1 means nothing was read.
int64_t ReadHandle(int handle, void* data, int64_t n) {
  if (handle < 0 || n < 0) return -1;
  char* p = static_cast<char*>(data);
  int64_t done = 0;
  while (done < n) {
    ssize_t r = read(handle, p + done, static_cast<size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return done > 0 ? done : -1;
    if (r == 0) break;
    done += r;
  }
  return done;
}

int64_t WriteHandle(int handle, const void* data, int64_t n) {
  if (handle < 0 || n < 0) return -1;
  const char* p = static_cast<const char*>(data);
  int64_t done = 0;
  while (done < n) {
    ssize_t w = write(handle, p + done, static_cast<size_t>(n - done));
    if (w < 0 && errno == EINTR) continue;
    // Bytes already written are reported in preference to the error, so callers must compare the
    // result with n.
    if (w <= 0) return done > 0 ? done : -1;
    done += w;
  }
  return done;
}

bool SeekHandle(int handle, int64_t pos) {
  if (handle < 0 || pos < 0) return false;
  return lseek(handle, static_cast<off_t>(pos), SEEK_SET) == static_cast<off_t>(pos);
}

int64_t TellHandle(int handle) {
  if (handle < 0) return -1;
  return static_cast<int64_t>(lseek(handle, 0, SEEK_CUR));
}

int64_t HandleSize(int handle) {
  struct stat st;
  if (handle < 0 || fstat(handle, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool TruncateFile(const std::string& internal, int64_t size) {
  if (size < 0) return false;
  const std::string sys = ResolvePath(internal);
  if (sys.empty()) return false;
  int r;
  do {
    r = truncate(sys.c_str(), static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool ReplaceFileOrFail(const std::string& from, const std::string& to) {
  // Tested first, so a provoked failure leaves both files untouched.
  if (Consume(replace_failures)) return false;
  return ReplaceFile(from, to);
}

void FailNextReplaces(int n) { replace_failures.store(n > 0 ? n : 0); }

// Sets the count rather than adding to it; zero or less cancels what was pending.
void FailNextOpens(int n) { open_failures.store(n > 0 ? n : 0); }
// Each call that answers true uses up one failure. OpenHandle does not ask this itself.
bool OpenShouldFail() { return Consume(open_failures); }

void SetOpenHook(OpenHook hook) { open_hook.store(hook); }

void RunOpenHook(const std::string& internal) {
  // Loaded once, so clearing the hook from another thread cannot make the call go through null.
  if (OpenHook hook = open_hook.load()) hook(internal);
}

}  // namespace kt_platform
