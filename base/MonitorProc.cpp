#include "base/MonitorProc.hpp"

#include "base/CriticalSectionQOR.hpp"

TCriticalSectionQOR& TMonitorProc::Lock() {
  static TCriticalSectionQOR lock;
  return lock;
}

TMonitorProc::TMonitorProc()
    : pos(-1), total(10), stop(false), finalizado(false), padre(nullptr), hijo(nullptr),
      rango(0), version_tag(kVersionFuncCancel), datos_cancel(nullptr), func_cancel(nullptr) {}

TMonitorProc::TMonitorProc(const TMonitorProc& o)
    : pos(o.pos), total(o.total), stop(o.stop), texto_proceso(o.texto_proceso),
      texto_detalle(o.texto_detalle), finalizado(o.finalizado), padre(o.padre), hijo(o.hijo),
      rango(o.rango), version_tag(o.version_tag), datos_cancel(o.datos_cancel),
      func_cancel(o.func_cancel) {}

TMonitorProc& TMonitorProc::operator=(const TMonitorProc& o) {
  if (this == &o) return *this;
  pos = o.pos;
  total = o.total;
  stop = o.stop;
  texto_proceso = o.texto_proceso;
  texto_detalle = o.texto_detalle;
  finalizado = o.finalizado;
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
  stop = true;
  if (func_cancel) func_cancel(datos_cancel);
  if (hijo) hijo->Cancelar();
}

void TMonitorProc::Reset() {
  pos = -1;
  total = 10;
  texto_proceso = "";
  stop = false;
  finalizado = false;
  padre = nullptr;
  hijo = nullptr;
}

void TMonitorProc::ActualizaBarras() {}

double TMonitorProc::Porcentaje() {
  TCriticalSectionQOREntra guard(Lock(), true);
  int t = total;
  if (t < 1) return 0.0;
  double parte_hijo = 0.0;
  if (hijo) {
    double c = hijo->Porcentaje();
    if (c < 0) c = 0;
    parte_hijo = c * 0.01 * hijo->rango;
  }
  double r = (pos + parte_hijo) / t;
  if (r < 0) r = 0;
  return r * 100.0;
}

void TMonitorProc::Start(int n) {
  pos = 0;
  stop = false;
  total = n;
}

void TMonitorProc::Incre(int n) { pos = pos + n; }

bool TMonitorProc::HayStop() const {
  TCriticalSectionQOREntra guard(Lock(), true);
  for (const TMonitorProc* m = this; m; m = m->padre)
    if (m->stop) return true;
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
  texto_proceso.Deletea();
  texto_detalle.Deletea();
}

TMonitorProcHijo::TMonitorProcHijo(TMonitorProc* parent, int range) {
  TCriticalSectionQOREntra guard(Lock(), true);
  padre = parent;
  rango = range;
  if (parent) {
    stop = parent->stop;
    parent->hijo = this;
  }
}

TMonitorProcHijo::~TMonitorProcHijo() {
  TCriticalSectionQOREntra guard(Lock(), true);
  if (padre) {
    padre->pos = padre->pos + rango;
    padre->hijo = nullptr;
    padre->stop = stop;
  }
}
