// Fixture of the route tests: the waypoint fixture (datums, language texts,
// waypoint settings) plus the route settings at their defaults, and helpers
// that build routes along meridians, where distances are easy to state.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "EsferaPrueba.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/BalizasPrueba.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace kt_test {

// A 0.01 degree leg along a meridian [m].
inline constexpr double kTramo = 0.01 * kMetrosGrado;

// Great-circle distance [m] on that sphere by the haversine formula (an
// independent check of the law of cosines that distance method 1 uses).
inline double Haversine(double lon1, double lat1, double lon2, double lat2) {
  const double r = std::numbers::pi / 180.0;
  const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
  return 2 * 6371000.0 * std::asin(std::sqrt(a));
}

class ConRutas : public ConBalizas {
protected:
  void SetUp() override {
    ConBalizas::SetUp();
    TConfig& c = config_global;
    algoritmo_ = c.Algoritmo_Rutas;
    simbolo_ruta_ = c.Simbolo_WP_Ruta.Copia();
    color_rutas_ = c.Color_Rutas;
    c.Algoritmo_Rutas = 1;
    c.Simbolo_WP_Ruta = "Waypoint";
    c.Color_Rutas = 0xFF0000;
  }
  void TearDown() override {
    TConfig& c = config_global;
    c.Algoritmo_Rutas = algoritmo_;
    c.Simbolo_WP_Ruta = simbolo_ruta_;
    c.Color_Rutas = color_rutas_;
    ConBalizas::TearDown();
  }

  // Appends a point (no radius, given altitude) to the route.
  static TBaliza* Punto(TRuta& r, const char* nombre, double lon, double lat, float alt = 0) {
    return Nueva(r, nombre, lon, lat, alt);
  }
  // A route of n points north along meridian 0, `paso` degrees apart.
  static void Meridiano(TRuta& r, int n, double paso = 0.01) {
    for (int i = 0; i < n; ++i) {
      DString nombre;
      nombre.Dsprintf("P%d", i);
      Punto(r, nombre.c_str(), 0, i * paso);
    }
  }
  // A polyline through the given (lon, lat) points.
  static TPolilineaCoords* Polilinea(std::initializer_list<std::pair<double, double>> puntos) {
    TPolilineaCoords* p = new TPolilineaCoords();
    for (const auto& [lon, lat] : puntos) p->puntos.Inserta(new TPuntoCoord(lon, lat), -1);
    p->Calcula_Longitud();
    return p;
  }

private:
  int algoritmo_ = 1;
  int color_rutas_ = 0;
  DString simbolo_ruta_;
};

}  // namespace kt_test
