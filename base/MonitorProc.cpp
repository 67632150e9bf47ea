/*
 * Keeps the progress, texts and stop request of an operation and joins monitors into a chain of
 * parent and child. Cancelling, percentages and texts go down the chain through hijo, while
 * HayStop climbs it through padre. Methods that follow a link hold the one static lock and call
 * each other while holding it, so that lock has to be recursive.
 */
#include "base/MonitorProc.hpp"

#include "base/CriticalSectionQOR.hpp"

TCriticalSectionQOR& TMonitorProc::Lock() {
  // Built on first use, so a monitor created during static initialisation finds it ready.
  static TCriticalSectionQOR lock;
  return lock;
}

TMonitorProc::TMonitorProc()
    : pos(-1), total(10), stop(false), finalizado(false), padre(nullptr), hijo(nullptr),
      rango(0), version_tag(kVersionFuncCancel), datos_cancel(nullptr), func_cancel(nullptr) {}

// Written out because std::atomic members cannot be copied; each word is loaded on its own,
// without the lock.
TMonitorProc::TMonitorProc(const TMonitorProc& o)
    : pos(o.Lee_Pos()), total(o.Lee_Total()), stop(o.Lee_Stop()), texto_proceso(o.texto_proceso),
      texto_detalle(o.texto_detalle), finalizado(o.Lee_Finalizado()), padre(o.padre), hijo(o.hijo),
      rango(o.rango), version_tag(o.version_tag), datos_cancel(o.datos_cancel),
      func_cancel(o.func_cancel) {}

TMonitorProc& TMonitorProc::operator=(const TMonitorProc& o) {
  if (this == &o) return *this;
  Pon_Pos(o.Lee_Pos());
  Pon_Total(o.Lee_Total());
  Pon_Stop(o.Lee_Stop());
  texto_proceso = o.texto_proceso;
  texto_detalle = o.texto_detalle;
  Pon_Finalizado(o.Lee_Finalizado());
  padre = o.padre;
  hijo = o.hijo;
  rango = o.rango;
  version_tag = o.version_tag;
  datos_cancel = o.datos_cancel;
  func_cancel = o.func_cancel;
  return *this;
}

TMonitorProc::~TMonitorProc() = default;

void TMonitorProc::Cancelar() {
  // Under the lock that HayStop reads it with: Cancelar comes from another
  // thread than the operation's.
  TCriticalSectionQOREntra guard(Lock(), true);
  // The stop is set before the hook runs, so whatever the hook wakes already sees it. The hook
  // holds up the locked calls of every monitor until it returns.
  Pon_Stop(true);
  if (func_cancel) func_cancel(datos_cancel);
  if (hijo) hijo->Cancelar();
}

void TMonitorProc::Reset() {
  TCriticalSectionQOREntra guard(Lock(), true);
  Pon_Pos(-1);
  Pon_Total(10);
  texto_proceso = "";
  Pon_Stop(false);
  Pon_Finalizado(false);
  padre = nullptr;
  hijo = nullptr;
}

void TMonitorProc::ActualizaBarras() {}

double TMonitorProc::Porcentaje() {
  TCriticalSectionQOREntra guard(Lock(), true);
  const int t = Lee_Total();
  if (t < 1) return 0.0;
  double parte_hijo = 0.0;
  if (hijo) {
    double c = hijo->Porcentaje();
    if (c < 0) c = 0;
    // The child's percentage becomes steps of this monitor: at position 3 of 10, a child covering
    // 4 steps and half done adds 2, which gives 50.
    parte_hijo = c * 0.01 * hijo->rango;
  }
  double r = (Lee_Pos() + parte_hijo) / t;
  if (r < 0) r = 0;
  return r * 100.0;
}

void TMonitorProc::Start(int n) {
  // Position before total: Porcentaje loads them in the opposite order, so it does not divide the
  // old position by the new total.
  Pon_Pos(0);
  Pon_Stop(false);
  Pon_Total(n);
}

void TMonitorProc::Incre(int n) { Suma_Pos(n); }

bool TMonitorProc::HayStop() const {
  TCriticalSectionQOREntra guard(Lock(), true);
  for (const TMonitorProc* m = this; m; m = m->padre)
    if (m->Lee_Stop()) return true;
  return false;
}

DString TMonitorProc::Texto_Proceso() {
  TCriticalSectionQOREntra guard(Lock(), true);
  if (hijo) {
    DString t = hijo->Texto_Proceso();
    if (!t.IsEmpty()) return t;
  }
  DString r(texto_proceso);
  if (!texto_detalle.IsEmpty()) {
    r += "  ";
    r += texto_detalle;
  }
  return r;
}

void TMonitorProc::DeleteStr() {
  TCriticalSectionQOREntra guard(Lock(), true);
  texto_proceso.Deletea();
  texto_detalle.Deletea();
}

void TMonitorProc::Pon_Texto_Proceso(const char* texto) {
  TCriticalSectionQOREntra guard(Lock(), true);
  texto_proceso = texto;
}

void TMonitorProc::Pon_Texto_Detalle(const char* texto) {
  TCriticalSectionQOREntra guard(Lock(), true);
  texto_detalle = texto;
}

int TMonitorProc::Lee_Pos() const { return pos.load(); }
void TMonitorProc::Pon_Pos(int valor) { pos.store(valor); }
// One atomic addition, so steps added from two threads at once are not lost.
void TMonitorProc::Suma_Pos(int n) { pos.fetch_add(n); }
int TMonitorProc::Lee_Total() const { return total.load(); }
void TMonitorProc::Pon_Total(int valor) { total.store(valor); }
bool TMonitorProc::Lee_Stop() const { return stop.load(); }
void TMonitorProc::Pon_Stop(bool valor) { stop.store(valor); }
bool TMonitorProc::Lee_Finalizado() const { return finalizado.load(); }
void TMonitorProc::Pon_Finalizado(bool valor) { finalizado.store(valor); }

TMonitorProcHijo::TMonitorProcHijo(TMonitorProc* parent, int range) {
  TCriticalSectionQOREntra guard(Lock(), true);
  padre = parent;
  rango = range;
  if (parent) {
    // A sub-operation begun after a cancel starts out stopped. The parent has a single hijo link,
    // so its children must follow one another.
    Pon_Stop(parent->Lee_Stop());
    parent->hijo = this;
  }
}

TMonitorProcHijo::~TMonitorProcHijo() {
  TCriticalSectionQOREntra guard(Lock(), true);
  if (padre) {
    // Counting the range and unlinking happen under one lock; otherwise Porcentaje could add the
    // child's share to a position that already includes it.
    padre->Suma_Pos(rango);
    padre->hijo = nullptr;
    padre->Pon_Stop(Lee_Stop());
  }
}
