// Append-only text logs, and the engine's global log "kartovel_log.txt".
//
// Every entry begins on a new line (CR LF), optionally with a local time
// stamp "YYYY-M-DD HH:MM:SS" and two blanks. Entries without a line feed
// leave the file open for the next one; an entry with a line feed closes it,
// so the file on disk is complete after it. When an entry brings the file
// above 499997 bytes it is moved to the same name with the extension ".OLD"
// and a new log is started.
//
// Locking: entries are serialised by the log's own lock; several threads
// write to the global log.
#pragma once

#include "base/CriticalSectionQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"

class KT_API TRegistra : public TFicheroQOR {
public:
  // Size above which the log rolls over [bytes].
  static constexpr int kTamMaximo = 499997;

  // `name` is placed in the executable folder; writes the start entry.
  explicit TRegistra(const TStringNomFitx& name);
  // Writes "fin\n" when the file is open.
  ~TRegistra() override;

  TRegistra& operator()(const char* text, bool stamped);
  TRegistra& operator<<(const char* text);
  TRegistra& operator<<(char c);
  TRegistra& operator<<(int n);

  // The log's lock (recursive): held by callers that read and update the
  // communication-error fields below together with an entry.
  const TCriticalSectionQOR& Bloqueo() const { return lock_; }

  // Communication errors reported in this run and the last communications
  // line written (gps/ErrorPr.hpp). Guarded by Bloqueo().
  int Num_Errores_COMM = 0;
  DString Ultima_Linea_COMM;

private:
  void Reg(const char* text, bool stamped);
  bool AbreParaEntrada();
  void Renueva();
  DString Hora_Actual();

  bool preparado_;
  TStringNomFitx nombre_;
  TStringNomFitx nombre_old_;
  TCriticalSectionQOR lock_;
};

// Writes an unstamped entry to the global log, when there is one.
KT_API void Registra_Log_Global(const char* text);
// The global log (null before the engine's static initialisation builds it
// and after it is destroyed).
KT_API TRegistra* Log_Global();
KT_API void Set_Log_Global(TRegistra* log);
