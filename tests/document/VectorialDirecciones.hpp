// A vector map for tests of reverse geocoding and address search.
#pragma once

#include <string>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

// A vector map covering everything, with an address at every position.
class VectorialDirecciones : public TMapaVectorialBase {
 public:
  VectorialDirecciones() : TMapaVectorialBase(nullptr) {
    // Only its presence is read; no index is built (and none freed).
    geocodes = reinterpret_cast<TIndiceGeocodes*>(this);
  }
  ~VectorialDirecciones() override { geocodes = nullptr; }
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override {
    return true;
  }
  void Pinta_Mapa(IDC&) override {}
  TCapasPolilineas* Capas() override { return nullptr; }
  double Resolucion() override { return 0.0; }
  const TProyeccion* Proyeccion() const override { return nullptr; }
  int Memoria_Usada() override { return 0; }
  bool Contiene_Punto(const TPuntoCoord&, int) override { return true; }
  bool Coords_a_Geocode(const TPuntoCoord&, TGeoCode& g, int precision) override {
    g.nombre = ("street " + std::to_string(precision)).c_str();
    return true;
  }
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int, int maximo,
                        DString&) override {
    if (maximo < 1) return false;
    auto* g = new TGeoCode(consulta);
    g->punto = TPuntoCoord(2.0, 41.0);
    resultados.Inserta_En_VectorP(g, -1);
    return true;
  }
};
