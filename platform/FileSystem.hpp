// The file system as the system sees it.
//
// Every function takes internal paths (CP1252, "\" separators; see Paths.hpp)
// and converts them at the system call. A look-up of an existing file tries
// the exact name first, then resolves each path component ignoring case
// ("IDIOMA.FST" finds "idioma.fst"), as on the FAT volumes the system was
// made for. A new file is created with the name given, in the folder the
// look-up found. Relative paths are relative to the working directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_platform {

// File attribute bits, the values of the Windows file attributes.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Calendar fields of a file time in UTC, as the file system keeps it.
struct FileTime {
  int year = 0;    // e.g. 2024
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (fractions dropped)
};

struct FileInfo {
  bool is_directory = false;
  uint64_t size = 0;       // [bytes], 0 for a folder
  int64_t mtime = 0;       // last write [s since 1970-01-01 UTC]
  uint32_t attributes = 0; // kAttr* bits
};

// One match of a directory listing.
struct DirEntry {
  std::string name;  // internal (CP1252) file part, without folder
  FileInfo info;
};

// Linux path at which an existing file is found: the exact name when it
// exists, else the case-insensitive match of each component; components that
// match nothing are kept as given (so a new file gets the name given).
KT_API std::string ResolvePath(const std::string& internal);

// Information on an existing file or folder; false when there is none.
KT_API bool GetFileInfo(const std::string& internal, FileInfo& info);
KT_API bool FileExists(const std::string& internal);       // a file, not a folder
KT_API bool DirectoryExists(const std::string& internal);  // a folder
// Something exists there that is not a regular file (a folder, a FIFO, a
// socket, a device), links followed; false when nothing is there.
KT_API bool IsNotRegularFile(const std::string& internal);
// A file with an execute permission bit set.
KT_API bool EsEjecutable(const std::string& internal);
// Attribute bits, kInvalidAttributes when the path does not exist.
KT_API uint32_t GetAttributes(const std::string& internal);
// Size [bytes] of an existing file; false when it cannot be read.
KT_API bool GetFileSize(const std::string& internal, uint64_t& size);
// The identity of the real folder a path leads to (links followed): device
// and inode, so that a walk can enter each folder once.
KT_API bool FolderIdentity(const std::string& internal, uint64_t& device, uint64_t& inode);
// Last-write time of an existing file in UTC calendar fields.
KT_API bool GetFileTime(const std::string& internal, FileTime& time);
KT_API FileTime ToFileTime(int64_t seconds_utc);

// fopen() with the path look-up above ("r", "rb", "w", "wb", "a", "r+b"...).
// Writing over an existing file finds it ignoring case.
KT_API FILE* OpenFile(const std::string& internal, const char* mode);
// From now on every write through `f` lands at the file's current end, even
// when another process has written it meanwhile (the stream is flushed first).
KT_API bool EscribeSiempreAlFinal(FILE* f);

KT_API bool DeleteFile(const std::string& internal);
// Copies a file (contents and permission bits) through a temporary file that
// replaces the target at the end; with fail_if_exists an existing target makes
// it fail.
KT_API bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists);
// Renames or moves a file or folder; fails when the target exists.
KT_API bool MoveFile(const std::string& from, const std::string& to);
// Renames a file over an existing target in one step (the safe save).
KT_API bool ReplaceFile(const std::string& from, const std::string& to);
// Creates one folder (its parent must exist); false when it exists already.
KT_API bool CreateDirectory(const std::string& internal);
KT_API bool RemoveDirectory(const std::string& internal);

// True when the existing file `file` lies inside the existing folder
// `folder` (or a folder below it), both internal paths, after every link
// and "." or ".." is resolved.
KT_API bool DentroDeCarpeta(const std::string& folder, const std::string& file);

// Wildcard match of one file name ignoring case: "*" any run, "?" one
// character; "*.*" matches every name, also names without a dot.
KT_API bool WildcardMatch(const std::string& pattern, const std::string& name);

// Entries of the folder of `pattern` whose names match its file part
// (wildcards allowed), sorted by name ignoring case, then by bytes, so the
// order does not depend on the file system. "." and ".." are never listed.
KT_API std::vector<DirEntry> ListDirectory(const std::string& pattern);

}  // namespace kt_platform
