#include "base/Registra.hpp"

#include <atomic>
#include <cstring>

#include "platform/FileSystem.hpp"
#include "platform/Reloj.hpp"

namespace {

std::atomic<TRegistra*> log_global{nullptr};

// Every log this class creates begins with these bytes; rewriting them over
// an existing log leaves it unchanged.
constexpr char kCabecera[] = "\r\n*****";
constexpr int kModoAbrir = FQ_READ | FQ_TEXT | FQ_UPDATE;   // 137: existing file
constexpr int kModoCrear = FQ_WRITE | FQ_TEXT | FQ_UPDATE;  // 138: new, empty file

}  // namespace

TRegistra::TRegistra(const TStringNomFitx& name) : preparado_(false), nombre_(name) {
  nombre_.Set_Path_Exe();
  DString inicio;
  for (int i = 0; i < 64; ++i) inicio += '*';
  inicio += "\r\n";
  inicio += Hora_Actual();
  inicio += " Start\r\n";
  Reg(inicio.c_str(), false);
}

TRegistra::~TRegistra() {
  TCriticalSectionQOREntra guard(lock_, true);
  if (Abierto()) Reg("fin\n", false);
}

TRegistra& TRegistra::operator()(const char* text, bool stamped) {
  Reg(text, stamped);
  return *this;
}

TRegistra& TRegistra::operator<<(const char* text) {
  Reg(text, false);
  return *this;
}

TRegistra& TRegistra::operator<<(char c) {
  const char t[2] = {c, 0};
  Reg(t, false);
  return *this;
}

TRegistra& TRegistra::operator<<(int n) {
  DString t;
  t << n;
  Reg(t.c_str(), false);
  return *this;
}

DString TRegistra::Hora_Actual() {
  const kt_platform::FechaHora t = kt_platform::Hora_Local_Actual();
  DString s;
  s.Dsprintf("%d-%02d-%02d %02d:%02d:%02d", t.anyo, t.mes, t.dia, t.hora, t.minuto, t.segundo);
  return s;
}

// Opens the log (an existing one untouched, else a new one) at its end.
bool TRegistra::AbreParaEntrada() {
  if (!Abre(nombre_, kModoAbrir) && !Abre(nombre_, kModoCrear)) return false;
  separador = 0;
  PonTokenBin(kCabecera, static_cast<int>(std::strlen(kCabecera)));
  Posicionate(static_cast<int>(FileSize()));
  // Every program of the folder writes this log: an entry goes to the end
  // as it is then, not over what another one wrote since the opening.
  kt_platform::EscribeSiempreAlFinal(static_cast<FILE*>(FilePointer()));
  return true;
}

void TRegistra::Reg(const char* text, bool stamped) {
  TCriticalSectionQOREntra guard(lock_, true);
  if (!text) text = "";
  if (!preparado_) {
    nombre_.Set_Path_Exe();
    nombre_old_ = nombre_;
    nombre_old_.Cambia_Ext("OLD");
    preparado_ = true;
  }
  const bool salto = std::strchr(text, '\n') != nullptr;
  if (!Abierto() && !AbreParaEntrada()) return;  // the entry is dropped
  TFicheroQOR::operator<<("\r\n");
  if (stamped) {
    TFicheroQOR::operator<<(Hora_Actual().c_str());
    TFicheroQOR::operator<<("  ");
  }
  TFicheroQOR::operator<<(text);
  Flush();
  const int tam = static_cast<int>(FileSize());  // with what the others wrote
  if (tam > kTamMaximo || salto) Cierra();
  if (tam > kTamMaximo) Renueva();
}

// Moves the full log to the ".OLD" name and starts a new one of one blank.
// When the new one cannot be created, entries are dropped until it can.
void TRegistra::Renueva() {
  const std::string log(nombre_.c_str());
  kt_platform::DeleteFile(nombre_old_.c_str());
  kt_platform::MoveFile(log, nombre_old_.c_str());
  if (!Abre(nombre_, kModoCrear)) return;
  PonTokenBin(" ", 1);
  Cierra();
}

void Registra_Log_Global(const char* text) {
  if (TRegistra* log = log_global.load()) *log << text;
}

TRegistra* Log_Global() { return log_global.load(); }
void Set_Log_Global(TRegistra* log) { log_global.store(log); }
