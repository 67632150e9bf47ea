// Raised errors: the one error exception of the system.
//
// throw_str stores the text in the global error text and raises TErrorQOR.
// Nothing in the system recovers from it: the "catch-all" handlers of the
// system let it pass, so they are written as
//     catch (const TErrorQOR&) { throw; } catch (...) { ... }
// Thread bodies and main catch it last, log "fatal: <text>" and end the
// process.
#pragma once

#include "platform/Export.hpp"

class DString;

class KT_API TErrorQOR {
public:
  explicit TErrorQOR(const char* text);
  TErrorQOR(const TErrorQOR& other);
  TErrorQOR& operator=(const TErrorQOR&) = delete;
  ~TErrorQOR();

  const char* Texto() const { return texto_; }

private:
  char* texto_;
};

// Copies text into the global error text, then throws TErrorQOR.
[[noreturn]] KT_API void throw_str(const char* text);
[[noreturn]] KT_API void throw_str(DString& text);

// The text of the last raised error ("" before any).
KT_API const char* Texto_Error_Global();

// The last handler of thread bodies and main: writes "fatal: <text>" to
// standard error and ends the process at once (exit code 1), as an
// unhandled raised error would.
[[noreturn]] KT_API void Termina_Error_Fatal(const TErrorQOR& e);
