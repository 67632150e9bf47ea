// The option words a plug-in sends when it opens a raster, and the
// progress object handed to long plug-in calls.
#include <cstdlib>
#include <string>

#include "base/MonitorProc.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/NumerosC.hpp"

namespace {

int Entero(const std::string& v) { return static_cast<int>(std::strtol(v.c_str(), nullptr, 10)); }
double Decimal(const std::string& v) { return kt_platform::Strtod_C(v.c_str(), nullptr); }
// Any number other than 0 is true: "1" and "-1" set the flag, while "0", an empty value and a word
// such as "yes" clear it, because strtol gives 0 for text without digits.
bool Bandera(const std::string& v) { return !v.empty() && Entero(v) != 0; }

void Lee_Opcion(const std::string& clave, const std::string& valor, TAdvancedDatosDibPlugIn& d) {
  if (clave == "cache_it") d.cache_it = Bandera(valor);
  else if (clave == "cache_multithread") d.cache_multithread = Bandera(valor);
  else if (clave == "barritas") d.barritas = Bandera(valor);
  else if (clave == "cutsburder") d.cutsburder = Bandera(valor);
  else if (clave == "cache_disk") d.cache_disk = Bandera(valor);
  else if (clave == "cache_dx") d.cache_dx = Entero(valor);
  else if (clave == "cache_dy") d.cache_dy = Entero(valor);
  else if (clave == "concurrent") d.concurrent = Entero(valor);
  else if (clave == "cache_quality") d.cache_quality = Decimal(valor);
  else if (clave == "layer_scales") {
    size_t desde = 0;
    // The bound includes the end of the text, and the last part moves `desde` one past it, which
    // ends the loop. "1,2,,4" adds 1, 2 and 4, as the empty part is skipped.
    while (desde <= valor.size()) {
      size_t coma = valor.find(',', desde);
      if (coma == std::string::npos) coma = valor.size();
      const std::string parte = valor.substr(desde, coma - desde);
      if (!parte.empty()) {
        const double e = Decimal(parte);
        d.layer_scales.Inserta(&e);
      }
      desde = coma + 1;
    }
  }
}

// TMonitorProcessPlugIn's operations over the engine monitor in `monitor`.
void Op_Start(TMonitorProcessPlugIn* m, int total, int) {
  if (TMonitorProc* mon = TMonitorProcessPlugInPriv::Monitor_De(m)) mon->Start(total);
}
void Op_Incre(TMonitorProcessPlugIn* m, int cantidad, int) {
  if (TMonitorProc* mon = TMonitorProcessPlugInPriv::Monitor_De(m)) mon->Incre(cantidad);
}
void Op_Nada(TMonitorProcessPlugIn*) {}
int Op_HayStop(TMonitorProcessPlugIn* m) {
  TMonitorProc* mon = TMonitorProcessPlugInPriv::Monitor_De(m);
  // Without an engine monitor the answer is 0, so the plug-in carries on as not cancelled.
  return mon && mon->HayStop() ? 1 : 0;
}

// The entries follow the field order of the table type. The table is static, so progress objects
// can point to it without owning it.
const TOperacionesMonitorPlugIn kOperacionesMonitor = {Op_Start, Op_Incre, Op_Nada, Op_HayStop};

}  // namespace

TAdvancedDatosDibPlugIn::TAdvancedDatosDibPlugIn() = default;
TAdvancedDatosDibPlugIn::~TAdvancedDatosDibPlugIn() = default;

void Lee_Opciones_Raster_PlugIn(const char* texto, TAdvancedDatosDibPlugIn& datos) {
  if (!texto || !*texto) return;
  // Scales are appended one by one, so the old list is emptied first. A null or empty text returns
  // before this and keeps the earlier scales.
  datos.layer_scales.Borra_Todo(true);
  const std::string t(texto);
  size_t desde = 0;
  while (desde < t.size()) {
    // Either character ends a line, so "\r\n" produces an extra empty line that the check below
    // skips.
    size_t fin = t.find_first_of("\r\n", desde);
    if (fin == std::string::npos) fin = t.size();
    const std::string linea = t.substr(desde, fin - desde);
    desde = fin + 1;
    const size_t igual = linea.find('=');
    // Lines without '=' or with nothing before it are ignored. The split is at the first '=', so
    // "a=b=c" gives the key "a" and the value "b=c".
    if (linea.empty() || igual == std::string::npos || igual == 0) continue;
    Lee_Opcion(linea.substr(0, igual), linea.substr(igual + 1), datos);
  }
}

TMonitorProcessPlugInPriv::TMonitorProcessPlugInPriv(TMonitorProc* m) {
  operaciones = &kOperacionesMonitor;
  // The pointer is stored as void* and cast back to TMonitorProc* in Monitor_De, so both must name
  // the same type. A null monitor is allowed and makes the operations do nothing.
  monitor = m;
  monitor2 = m;
}

TMonitorProc* TMonitorProcessPlugInPriv::Monitor_De(const TMonitorProcessPlugIn* m) {
  return m ? static_cast<TMonitorProc*>(m->monitor) : nullptr;
}
