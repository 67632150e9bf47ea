#include "base/MonitorProc.hpp"

#include <atomic>

#include "base/CriticalSectionQOR.hpp"

namespace {

// A whole load or store of one of the monitor's single words (they stay
// volatile words of the monitor's layout).
template <class T>
std::atomic_ref<T> Palabra(const volatile T& v) {
  return std::atomic_ref<T>(const_cast<T&>(v));
}

}  // namespace

TCriticalSectionQOR& TMonitorProc::Lock() {
  static TCriticalSectionQOR lock;
  return lock;
}

TMonitorProc::TMonitorProc()
    : pos(-1), total(10), stop(false), finalizado(false), padre(nullptr), hijo(nullptr),
      rango(0), version_tag(kVersionFuncCancel), datos_cancel(nullptr), func_cancel(nullptr) {}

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
    parte_hijo = c * 0.01 * hijo->rango;
  }
  double r = (Lee_Pos() + parte_hijo) / t;
  if (r < 0) r = 0;
  return r * 100.0;
}

void TMonitorProc::Start(int n) {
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

int TMonitorProc::Lee_Pos() const { return Palabra(pos).load(); }
void TMonitorProc::Pon_Pos(int valor) { Palabra(pos).store(valor); }
void TMonitorProc::Suma_Pos(int n) { Palabra(pos).fetch_add(n); }
int TMonitorProc::Lee_Total() const { return Palabra(total).load(); }
void TMonitorProc::Pon_Total(int valor) { Palabra(total).store(valor); }
bool TMonitorProc::Lee_Stop() const { return Palabra(stop).load(); }
void TMonitorProc::Pon_Stop(bool valor) { Palabra(stop).store(valor); }
bool TMonitorProc::Lee_Finalizado() const { return Palabra(finalizado).load(); }
void TMonitorProc::Pon_Finalizado(bool valor) { Palabra(finalizado).store(valor); }

TMonitorProcHijo::TMonitorProcHijo(TMonitorProc* parent, int range) {
  TCriticalSectionQOREntra guard(Lock(), true);
  padre = parent;
  rango = range;
  if (parent) {
    Pon_Stop(parent->Lee_Stop());
    parent->hijo = this;
  }
}

TMonitorProcHijo::~TMonitorProcHijo() {
  TCriticalSectionQOREntra guard(Lock(), true);
  if (padre) {
    padre->Suma_Pos(rango);
    padre->hijo = nullptr;
    padre->Pon_Stop(Lee_Stop());
  }
}
