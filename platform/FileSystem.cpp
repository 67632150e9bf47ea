// File queries and operations over the path look-up of PathLookup.cpp.
#include "platform/FileSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/FileSystemInternal.hpp"
#include "platform/Paths.hpp"

namespace kt_platform {

// `info` is written only after stat succeeds, so on false the caller's struct keeps what it held
// before.
bool StatSystemPath(const std::string& sys, FileInfo& info) {
  struct stat st;
  if (sys.empty() || stat(sys.c_str(), &st) != 0) return false;
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = info.is_directory ? 0 : static_cast<uint64_t>(st.st_size);
  info.mtime = static_cast<int64_t>(st.st_mtime);
  info.attributes = info.is_directory ? kAttrDirectory : kAttrArchive;
  // Read-only follows the owner's write bit alone, whoever runs the program: a file of mode 0444
  // gets kAttrArchive | kAttrReadOnly = 0x21.
  if ((st.st_mode & S_IWUSR) == 0) info.attributes |= kAttrReadOnly;
  return true;
}

// realpath needs an existing path, so the answer is false as soon as either of the two is missing.
bool DentroDeCarpeta(const std::string& folder, const std::string& file) {
  char carpeta[PATH_MAX], fichero[PATH_MAX];
  if (!realpath(ResolvePath(folder).c_str(), carpeta) || !realpath(ResolvePath(file).c_str(), fichero)) return false;
  std::string base(carpeta);
  // The closing slash makes the comparison end at a component boundary: base "/a/bc/" does not
  // match "/a/bcd/x". The root "/" already ends in one and must not become "//". A folder does not
  // count as inside itself, since "/a/bc" lacks the slash.
  if (base.empty() || base.back() != '/') base += '/';
  return std::string(fichero).compare(0, base.size(), base) == 0;
}

// Both numbers are needed to tell folders apart, as an inode number is unique only within its
// device. They are written only on success.
bool FolderIdentity(const std::string& internal, uint64_t& device, uint64_t& inode) {
  struct stat st;
  const std::string sys = ResolvePath(internal);
  if (sys.empty() || stat(sys.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool GetFileInfo(const std::string& internal, FileInfo& info) {
  return StatSystemPath(ResolvePath(internal), info);
}

bool FileExists(const std::string& internal) {
  FileInfo info;
  return GetFileInfo(internal, info) && !info.is_directory;
}

bool IsNotRegularFile(const std::string& internal) {
  struct stat st{};
  const std::string sys = ResolvePath(internal);
  if (sys.empty() || ::stat(sys.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode);
}

// One execute bit of owner, group or others is enough, so true does not mean that this process
// itself may run the file.
bool EsEjecutable(const std::string& internal) {
  struct stat st{};
  if (::stat(ResolvePath(internal).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool DirectoryExists(const std::string& internal) {
  FileInfo info;
  return GetFileInfo(internal, info) && info.is_directory;
}

uint32_t GetAttributes(const std::string& internal) {
  FileInfo info;
  return GetFileInfo(internal, info) ? info.attributes : kInvalidAttributes;
}

bool GetFileSize(const std::string& internal, uint64_t& size) {
  FileInfo info;
  if (!GetFileInfo(internal, info) || info.is_directory) return false;
  size = info.size;
  return true;
}

// When gmtime_r cannot represent the time, the fields stay 0, and month 0 shows that it is no
// date. tm_year counts from 1900 and tm_mon from 0, so 0 seconds gives 70 + 1900 = 1970 and month
// 0 + 1 = 1.
FileTime ToFileTime(int64_t seconds_utc) {
  FileTime ft;
  const time_t t = static_cast<time_t>(seconds_utc);
  struct tm tm;
  if (!gmtime_r(&t, &tm)) return ft;
  ft.year = tm.tm_year + 1900;
  ft.month = tm.tm_mon + 1;
  ft.day = tm.tm_mday;
  ft.hour = tm.tm_hour;
  ft.minute = tm.tm_min;
  ft.second = tm.tm_sec;
  return ft;
}

bool GetFileTime(const std::string& internal, FileTime& time) {
  FileInfo info;
  if (!GetFileInfo(internal, info) || info.is_directory) return false;
  time = ToFileTime(info.mtime);
  return true;
}

FILE* OpenFile(const std::string& internal, const char* mode) {
  // "e": the descriptor is not inherited by programs the system starts.
  const std::string m = std::string(mode ? mode : "r") + "e";
  return std::fopen(ResolvePath(internal).c_str(), m.c_str());
}

// Bytes still buffered belong at the stream's old position, so they go out before O_APPEND changes
// where writes land. The current flags are read first because F_SETFL replaces the whole set.
bool EscribeSiempreAlFinal(FILE* f) {
  if (!f || std::fflush(f) != 0) return false;
  const int fd = fileno(f);
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_APPEND) == 0;
}

// The type check follows links but unlink does not: a link to a file loses the link and keeps its
// target, and a link to a folder is refused.
bool DeleteFile(const std::string& internal) {
  const std::string sys = ResolvePath(internal);
  FileInfo info;
  if (!StatSystemPath(sys, info) || info.is_directory) return false;
  return unlink(sys.c_str()) == 0;
}

namespace {

bool CopyBytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked: after 40000 of 65536, the next turn sends the
    // remaining 25536 from buf + 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

// Copies sys_from to a temporary file beside sys_to, then renames it over
// sys_to: a failed copy never leaves a half-written target.
bool CopySystem(const std::string& sys_from, const std::string& sys_to) {
  const int in = open(sys_from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // Being in the target's folder keeps the final rename within one file system. mkostemp writes
  // the chosen name over the X's, so from then on `tmp` names the real file.
  std::string tmp = sys_to + ".copy-XXXXXX";
  int out = fstat(in, &st) == 0 && S_ISREG(st.st_mode) ? mkostemp(tmp.data(), O_CLOEXEC) : -1;
  // mkostemp creates the file for its owner only, so the source's permissions are set explicitly.
  // The mask drops the file type: 0100644 becomes 0644.
  bool ok = out >= 0 && CopyBytes(in, out) && fchmod(out, st.st_mode & 07777) == 0;
  // close can report a write error that came late, so its result counts before the target is
  // replaced.
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  if (ok) ok = rename(tmp.c_str(), sys_to.c_str()) == 0;
  if (!ok && out >= 0) unlink(tmp.c_str());
  return ok;
}

// sys (a resolved path) with its last component spelt as in `internal`.
std::string ToSystemPathKeepName(const std::string& internal, const std::string& sys) {
  // With `given` ending in "/Nuevo.TXT" and `sys` "dir/nuevo.txt" the result is "dir/Nuevo.TXT":
  // the folder as found on disk, the name as the caller spelt it.
  const std::string given = ToSystemPath(internal);
  const size_t a = given.find_last_of('/');
  const size_t b = sys.find_last_of('/');
  const std::string name = a == std::string::npos ? given : given.substr(a + 1);
  return b == std::string::npos ? name : sys.substr(0, b + 1) + name;
}

}  // namespace

bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  const std::string sys_from = ResolvePath(from);
  const std::string sys_to = ResolvePath(to);
  FileInfo info;
  if (!StatSystemPath(sys_from, info) || info.is_directory) return false;
  FileInfo target;
  // A folder as target is refused even when overwriting is allowed.
  if (StatSystemPath(sys_to, target) && (fail_if_exists || target.is_directory)) return false;
  return CopySystem(sys_from, sys_to);
}

bool MoveFile(const std::string& from, const std::string& to) {
  const std::string sys_from = ResolvePath(from);
  const std::string sys_to = ResolvePath(to);
  FileInfo info, target;
  if (!StatSystemPath(sys_from, info)) return false;
  // The same file under another case of its name is a rename, not a clash.
  const bool same = sys_from == sys_to;
  if (!same && StatSystemPath(sys_to, target)) return false;
  // Renaming "a.txt" to "A.TXT" resolves both names to the existing "a.txt"; without putting the
  // requested spelling back, the rename would change nothing.
  const std::string dest = same ? ToSystemPathKeepName(to, sys_to) : sys_to;
  if (rename(sys_from.c_str(), dest.c_str()) == 0) return true;
  // EXDEV is rename's answer for two different file systems. Only a file goes on to the copy
  // below; a folder fails here.
  if (errno != EXDEV || info.is_directory) return false;
  // Another volume: copy, then remove the original.
  return CopySystem(sys_from, dest) && unlink(sys_from.c_str()) == 0;
}

// There is no copy to fall back on, so both paths must be on the same file system.
bool ReplaceFile(const std::string& from, const std::string& to) {
  return rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

// The process's umask narrows 0777. When "data" exists, asking for "DATA" resolves to it and mkdir
// fails.
bool CreateDirectory(const std::string& internal) {
  return mkdir(ResolvePath(internal).c_str(), 0777) == 0;
}

// rmdir removes only an empty folder, so contents are never deleted along with it.
bool RemoveDirectory(const std::string& internal) {
  return rmdir(ResolvePath(internal).c_str()) == 0;
}

}  // namespace kt_platform
