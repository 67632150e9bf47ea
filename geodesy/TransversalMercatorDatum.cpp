// The datum-index forms of the transverse-Mercator series: the ellipsoid of
// the datum table's entry, read at each call.
#include "geodesy/ListaDatums.hpp"
#include "geodesy/TransversalMercator.hpp"

TElipsoideTM TElipsoideTM::De_Datum(int datum) {
  const TDatum& d = Lista_Datums()[datum];
  return TElipsoideTM{d.a, d.e2, d.ep2, d.e1, d.e};
}

double Arco_Meridiano(double phi, int datum) { return Arco_Meridiano(phi, TElipsoideTM::De_Datum(datum)); }

bool Radio_Vertical(double phi, double& N, int datum) {
  return Radio_Vertical(phi, N, TElipsoideTM::De_Datum(datum));
}

bool Grados_a_TM_Params(const TPuntoGrados& g, vector2D& xy, int datum, const TParamsTM& p) {
  return Grados_a_TM_Params(g, xy, TElipsoideTM::De_Datum(datum), p);
}

bool TM_a_Grados_Params(const vector2D& xy, TPuntoGrados& g, int datum, const TParamsTM& p) {
  return TM_a_Grados_Params(xy, g, TElipsoideTM::De_Datum(datum), p);
}
