// System file handles with 64-bit positions.
//
// The handle back end of the file object: open, read, write, seek, size and
// close of one file by an internal path (CP1252, "\" separators). Opening an
// existing file finds it ignoring case (plat::ResolvePath); a new file is
// created with the name given. Linux has no share modes: "share-read" and
// "no sharing" are not enforced.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

constexpr int kInvalidHandle = -1;

enum class Creation {
  OpenExisting,  // fails when the file does not exist
  CreateAlways,  // creates it, or empties an existing one
  OpenAlways,    // opens it, creating it when missing
};

// A handle (>= 0) or kInvalidHandle.
KT_API int OpenHandle(const std::string& internal, bool read, bool write, Creation creation);
KT_API void CloseHandle(int handle);
// Bytes read (0 at the end), -1 on error; retries interrupted and short reads.
KT_API int64_t ReadHandle(int handle, void* data, int64_t n);
// Bytes written, -1 on error; retries interrupted and short writes.
KT_API int64_t WriteHandle(int handle, const void* data, int64_t n);
// Absolute seek [bytes from the start]; false when it fails.
KT_API bool SeekHandle(int handle, int64_t pos);
// Current position, -1 on error.
KT_API int64_t TellHandle(int handle);
// Size of the open file, -1 on error; the position is kept.
KT_API int64_t HandleSize(int handle);

// Cuts an existing file (internal path) to `size` bytes; false when it
// cannot be found or cut.
KT_API bool TruncateFile(const std::string& internal, int64_t size);

// Renames `from` over an existing `to` in one step (ReplaceFile), unless a
// test asked for failures with FailNextReplaces.
KT_API bool ReplaceFileOrFail(const std::string& from, const std::string& to);
// Fault injection for tests: the next n ReplaceFileOrFail calls fail without
// touching any file.
KT_API void FailNextReplaces(int n);

// Fault injection for tests: the next n file opens of the file object fail
// (OpenShouldFail answers true n times).
KT_API void FailNextOpens(int n);
KT_API bool OpenShouldFail();

// Fault injection for tests: a function run on the opening thread before
// each open of the file object, with the file's internal path (a slow card:
// it may wait there); null for none.
using OpenHook = void (*)(const std::string& internal);
KT_API void SetOpenHook(OpenHook hook);
KT_API void RunOpenHook(const std::string& internal);

}  // namespace kt_platform
