/*
 * Holds a place or road reference and turns it into text. A_StrTot builds the full line and calls
 * A_StrPk for the kilometre point, which it writes only after a road.
 */
#include "geodesy/GeoCode.hpp"

TGeoCode::TGeoCode()
    : numero1(-1), km(-1), metros(-1.0), numero(-1), dato_mapa1(0), dato_mapa2(0), valor_mapa1(-1.0),
      valor_mapa2(-1.0), velocidad(-1.0) {}

void TGeoCode::Vacia() {
  texto1.Vacia();
  nombre.Vacia();
  carretera.Vacia();
  texto4.Vacia();
  texto5.Vacia();
  numero1 = km = numero = -1;
  metros = valor_mapa1 = valor_mapa2 = velocidad = -1.0;
}

bool TGeoCode::A_StrPk(DString& out) const {
  out.Vacia();
  // Kilometre 0 falls through to the distance form: km 0 with 345 m gives "0.345".
  if (static_cast<double>(km) > 0.00001) {
    DString m;
    m.Dsprintf("%03d", static_cast<int>(metros));
    out << km << "+" << m;
    return true;
  }
  if (metros > 0.0001) {
    out << metros * 0.001;
    return true;
  }
  return false;
}

bool TGeoCode::A_StrTot(DString& out) const {
  out.Vacia();
  out << texto1;
  if (!texto1.IsEmpty()) out << "  ";
  out << nombre;
  if (!nombre.IsEmpty()) out << "  ";
  out << carretera;
  if (!carretera.IsEmpty()) out << "  ";
  if (numero >= 1) out << numero << "  ";
  // km and metros both at -1, as Vacia leaves them, count as no kilometre point.
  bool sin_pk = km < 0 && metros <= -0.5;
  if (!sin_pk && !carretera.IsEmpty()) {
    DString pk;
    A_StrPk(pk);
    out << pk;
  }
  if (!texto4.IsEmpty()) {
    if (!out.IsEmpty()) out << " ";
    out << texto4;
  }
  return !out.IsEmpty();
}
