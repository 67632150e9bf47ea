// The settings store: the system's registry keys and text values, kept in one
// text file.
//
// Location: $KARTOVEL_REGISTRY when set, else
// $XDG_CONFIG_HOME/kartovel/registry (default ~/.config/kartovel/registry);
// looked up at every access, so a test can point it elsewhere at any time.
// The parsed file is kept while its inode, size and modification time stay
// the same, so a read of an unchanged store costs one stat().
//
// File format (UTF-8, LF line ends; CR LF accepted when read):
//     ; comment
//     [HKLM\SOFTWARE\Kartovel\General]
//     "Path_EXE"="\\usr\\lib\\kartovel\\pathmira"
// A key line holds the key path between "[" and "]"; in it the bytes below
// 0x20, 0x7F, "%" and "]" are written as %HH. Value names and values are
// quoted; in them "\\", "\"", "\r", "\n", "\t" and "\xHH" (other bytes below
// 0x20 and 0x7F) are escapes, so every text round-trips. Lines that do not
// parse are skipped. Keys and value names are found ignoring case and keep
// the spelling they were first written with, as in the Windows registry.
//
// Writes re-read the file (unless it is the version last parsed) under an
// exclusive flock() of "<file>.lock", change
// the one value, write a temporary file (mode 0600) and rename() it over the
// store, so readers in other processes (the control library) see either the
// old or the new file; a write that changes nothing leaves the file alone.
// Reads take the lock shared. Safe from any thread.
//
// Between RegistryBeginBatch and RegistryEndBatch (they nest) writes are
// kept in memory, where reads of this process find them, and go to the
// file together, in one replacement, when the outermost batch ends.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Linux path of the store file now.
KT_API std::string RegistryStorePath();

// Value `name` of key `key` (e.g. "HKLM\SOFTWARE\Kartovel\General") as 8-bit
// CP1252 text. False, value unchanged, when the key or the value is missing.
KT_API bool RegistryRead(const std::string& key, const std::string& name, std::string& value);

// Sets value `name` of `key` (created when needed) to the CP1252 text
// `value`. False when the store could not be written.
KT_API bool RegistryWrite(const std::string& key, const std::string& name, const std::string& value);

// Opens a batch of writes (see above).
KT_API void RegistryBeginBatch();

// Closes a batch; the outermost one writes what was kept back. False when
// the store could not be written.
KT_API bool RegistryEndBatch();

// The key exists (it has been written at least once).
KT_API bool RegistryKeyExists(const std::string& key);

}  // namespace kt_platform
