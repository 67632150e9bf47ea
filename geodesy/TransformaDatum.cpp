/*
 * Shifts a position between two datums by handing both table entries to the Molodensky formula.
 * Before resolving -1, both functions have the table verify the configured datum; reading its
 * index earlier could pick up an invalid one.
 */
#include "geodesy/TransformaDatum.hpp"

#include "base/DString.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Molodensky.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

TParametrosDatum Parametros(const TDatum& d) { return {d.a, d.inv_f, d.dx, d.dy, d.dz}; }

}  // namespace

bool Mismo_Datum(int from, int to) {
  if (from == to) return true;
  Lista_Datums().Verifica_Configurado();
  const int conf = TListaDatums::Indice_Configurado();
  return (from == -1 ? conf : from) == (to == -1 ? conf : to);
}

bool Transforma_Grados_Datum(TPuntoGrados& p, int from, int to, DString& error) {
  TListaDatums& lista = Lista_Datums();
  lista.Verifica_Configurado();
  const int conf = TListaDatums::Indice_Configurado();
  if (from == -1) from = conf;
  if (to == -1) to = conf;
  // Compared after -1 is resolved, so -1 against the configured index also counts as equal and the
  // table is not read.
  if (from == to) return true;
  // Invalid indexes raise the table's container error here.
  const TDatum& s = lista[from];
  const TDatum& t = lista[to];
  if (!Molodensky_Grados(p.x, p.y, Parametros(s), Parametros(t))) {
    error = "Transforma_Grados_Datum: error en carro_inf, Transforma_Grados_Datum";
    return false;
  }
  return true;
}
