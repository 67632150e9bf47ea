// The fleet control's test ground: a document (which owns the fleet) with
// the program folder and the moving-map track folder in a temporary
// folder, no stored last position, and fixes made to order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

class FlotaPrueba : public ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    exe_antes_ = TStringNomFitx::Ret_Path_Exe();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\kartovel").c_str());
    carpeta_antes_ = config_global.Vuelos_moving_map.Copia();
    posicion_antes_ = config_global.LastGPSPosition.Copia();
    config_global.Vuelos_moving_map = kt_platform::FromSystemPath(dir_.path()).c_str();
    config_global.LastGPSPosition = "";
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
  }
  void TearDown() override {
    doc_.reset();
    config_global.Vuelos_moving_map = carpeta_antes_.c_str();
    config_global.LastGPSPosition = posicion_antes_.c_str();
    TStringNomFitx::Set_Path_Exe(exe_antes_.c_str());
    ConDatums::TearDown();
  }
  TControlFlota& Flota() { return doc_->control_flota; }

  // A valid fix `atras` seconds before now at (lon, lat), with a name.
  static TDatosGPSActual Fix(double lon, double lat, float alt = 100.0f, const char* nombre = "",
                             double atras = 0.0) {
    TDatosGPSActual d;
    d.Punto = TPuntoCoord(lon, lat, alt);
    TTempsUTC t;
    t.Set_Ahora();
    d.Hora.SetSegs1970(std::floor(t.Segs1970() - atras));
    d.Posicion_Valida = true;
    d.Estado = ESTADO_GPS_DATOS;
    d.Num_Satelites = 7;
    d.Nombre = nombre;
    d.Protocolo = "NMEA";
    return d;
  }
  // A fix of `nombre` a second after fix i-1 (fix 0 at t0_), some 10 m
  // further east of `lon` each.
  TDatosGPSActual Fija(const char* nombre, double lon, int i) const {
    TDatosGPSActual d = Fix(lon + 0.0001 * i, 41.0, 100.0f, nombre);
    d.Hora.SetSegs1970(t0_ + i);
    return d;
  }

  // Fix 0's time [s since 1970]: a whole second well before now.
  double t0_ = [] {
    TTempsUTC ahora;
    ahora.Set_Ahora();
    return std::floor(ahora.Segs1970()) - 5000;
  }();
  TempDir dir_;
  std::unique_ptr<TDatos_Kartovel_Quivet> doc_;

private:
  DString exe_antes_, carpeta_antes_, posicion_antes_;
};

}  // namespace kt_test
