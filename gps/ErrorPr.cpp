/*
 * Builds, logs and throws the error values of the protocols. The coded constructor writes the log
 * line through Registra_Error_COMM, so Lanza_ErrorPr logs while Lanza_Error, which copies a
 * finished value, does not.
 */
#include "gps/ErrorPr.hpp"

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"

namespace {

// Communications lines a run writes at most, plus one.
constexpr int kLimiteLineasCOMM = 20;

}  // namespace

TErrorPr::TErrorPr() = default;

TErrorPr::TErrorPr(uint8_t codigo, const char* texto, const char* detalle, const char* extra) {
  try {
    Codigo = codigo;
    Texto = texto;
    Detalle = detalle;
    if (extra) {
      Detalle += ' ';
      Detalle += extra;
    }
    Registra_Error_COMM(Log_Global(), Texto.c_str(), Detalle.c_str());
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Texto += "(...)";
  }
}

TErrorPr::TErrorPr(const TErrorPr& other) = default;
TErrorPr& TErrorPr::operator=(const TErrorPr& other) = default;
TErrorPr::~TErrorPr() = default;

void Lanza_Error(const TErrorPr& error) { throw TErrorPr(error); }

void Lanza_ErrorPr(uint8_t codigo, const char* texto, const char* detalle, const char* extra) {
  throw TErrorPr(codigo, texto, detalle, extra);
}

void Registra_Error_COMM(TRegistra* log, const char* texto, const char* detalle) {
  if (!log) return;
  TCriticalSectionQOREntra guard(log->Bloqueo());
  // Errors that write nothing count too: 19 equal errors leave one line, and the 20th is not
  // written even if it differs.
  ++log->Num_Errores_COMM;
  if (log->Num_Errores_COMM >= kLimiteLineasCOMM) return;
  DString linea("COMM Error: ");
  linea << texto << ' ' << detalle;
  if (linea == log->Ultima_Linea_COMM) return;
  (*log)(linea.c_str(), false);
  // Updated only when a line is written, so the comparison is with the last line in the log.
  log->Ultima_Linea_COMM = linea;
}
