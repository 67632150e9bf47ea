// Free file names from a numbered pattern, and the memory budget of loads.
#include <atomic>
#include <climits>
#include <cstring>

#include "base/IdiomaDef.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "services/Config.hpp"

namespace {

// Shared by every pattern, so two patterns never reuse a number; only grows
// (back to 1 past INT_MAX, which no folder reaches).
std::atomic<int> contador_nombres{1};

int Toma_Numero() {
  int n = contador_nombres.load();
  while (!contador_nombres.compare_exchange_weak(n, n == INT_MAX ? 1 : n + 1)) {
  }
  return n;
}

constexpr int64_t kBytesMegabyte = 1048576;

}  // namespace

int Contador_Nombre_Libre() { return contador_nombres.load(); }

// Every number gives a different name, and a folder holds finitely many
// files, so the search ends: it goes on past the first hundred tries rather
// than hand out a name that exists (callers write there without looking).
bool Busca_Nombre_Libre(TElementoGPS& elemento, const char* patron) {
  if (!patron || !std::strstr(patron, "%d") || !Formato_Valido(patron, "d")) return false;
  TStringNomFitx nombre;
  do {
    nombre.Dsprintf(patron, Toma_Numero());
  } while (nombre.Verifica_Existencia_Archivo());
  elemento.nombre = nombre;
  return true;
}

TPresupuestoMemoria Presupuesto_Memoria;

int64_t TPresupuestoMemoria::Limite() const {
  const int megas = config_global.Maximum_MegaRAM_for_Maps;
  return megas >= 1 ? megas * kBytesMegabyte : limite_defecto;
}

bool Cabe_En_Memoria(const TPresupuestoMemoria& presupuesto, int bytes) {
  const int64_t limite = presupuesto.Limite();
  return bytes < 0 || limite == 0 || bytes < limite;
}

bool Cabe_En_Memoria_Total(const TPresupuestoMemoria& presupuesto, int bytes) {
  const int64_t limite = presupuesto.Limite();
  if (bytes < 0 || limite == 0) return true;
  int64_t en_uso = presupuesto.uso ? presupuesto.uso(presupuesto.contexto) : 0;
  if (en_uso < 0) en_uso = 0;
  return en_uso + bytes < limite;
}
