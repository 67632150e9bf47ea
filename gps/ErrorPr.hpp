// The error value of the device protocols, and the communications lines of
// the engine's log.
//
// Operations fill a TErrorPr passed by reference or throw one; callers
// catch it, retry or show its text. Building one with a code also writes a
// line "COMM Error: <text> <detail>" to the global log, so that the
// communication problems of a run can be read afterwards; the log keeps at
// most 19 such lines per run and never the same line twice in a row.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TRegistra;

// Codes of TErrorPr::Codigo (drivers use other values of their own).
enum : uint8_t {
  ERROR_PR_FINAL = 0,       // callers stop retrying
  ERROR_PR_REINTENTABLE = 1 // the operation may be retried
};

class KT_API TErrorPr {
public:
  // Code 0, flag 0, empty texts; nothing is logged.
  TErrorPr();
  // Stores code, text and detail; with an extra text (even "") the detail
  // becomes "<detail> <extra>". Then logs the line. Anything raised while
  // building or logging is swallowed and "(...)" appended to the text.
  TErrorPr(uint8_t codigo, const char* texto, const char* detalle, const char* extra = nullptr);
  TErrorPr(const TErrorPr& other);
  TErrorPr& operator=(const TErrorPr& other);
  ~TErrorPr();

  DString Texto;    // the message shown to the user
  DString Detalle;  // extra text, often the bytes or the sentence received
  uint8_t Codigo = ERROR_PR_FINAL;
  uint8_t Marca = 0;
};

// Throws a copy of the value.
[[noreturn]] KT_API void Lanza_Error(const TErrorPr& error);
// Builds the value with the coded constructor (so the line is logged) and
// throws it.
[[noreturn]] KT_API void Lanza_ErrorPr(uint8_t codigo, const char* texto, const char* detalle,
                                      const char* extra = nullptr);

// Counts one communication error on the log and, while the count stays
// below 20, writes "COMM Error: <text> <detail>" without time stamp unless
// it repeats the last such line. Under the log's lock; a null log counts
// nothing.
KT_API void Registra_Error_COMM(TRegistra* log, const char* texto, const char* detalle);
