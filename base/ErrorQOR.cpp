/*
 * Raises the system's errors: throw_str first records the text in a mutex-guarded global, then
 * throws an exception carrying its own heap copy, which Termina_Error_Fatal prints before ending
 * the process.
 */
#include "base/ErrorQOR.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "base/DString.hpp"

namespace {

std::mutex error_lock;
std::string error_text;  // the global error text

// Null is copied as an empty text. The result is null only when malloc fails, the case the test of
// Texto() in Termina_Error_Fatal covers.
char* Duplica(const char* s) {
  if (!s) s = "";
  size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(std::malloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

}  // namespace

TErrorQOR::TErrorQOR(const char* text) : texto_(Duplica(text)) {}
TErrorQOR::TErrorQOR(const TErrorQOR& other) : texto_(Duplica(other.texto_)) {}
TErrorQOR::~TErrorQOR() { std::free(texto_); }

void throw_str(const char* text) {
  {
    std::lock_guard<std::mutex> guard(error_lock);
    error_text = text ? text : "";
  }
  throw TErrorQOR(text);
}

const char* Texto_Error_Global() {
  std::lock_guard<std::mutex> guard(error_lock);
  return error_text.c_str();
}

void throw_str(DString& text) { throw_str(text.c_str()); }

void Termina_Error_Fatal(const TErrorQOR& e) {
  std::fprintf(stderr, "fatal: %s\n", e.Texto() ? e.Texto() : "");
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);  // no static destructors while other threads run
}
