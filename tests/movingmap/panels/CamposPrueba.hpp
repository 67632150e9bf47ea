// Test ground of the side panels: the fleet's document, and one own mobile
// with fixed values (speed, course, odometers, maxima, a target 2350 m
// away at 45 degrees to the right), navigating or not.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "../FlotaPrueba.hpp"
#include "IdiomaMotor.hpp"
#include "data/waypoints/Baliza.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "platform/TextoFreeType.hpp"

namespace kt_test {

class PanelesPrueba : public FlotaPrueba {
protected:
  static void SetUpTestSuite() {
    kt_platform::Asegura_DibujanteTexto();
    DString error;
    ASSERT_TRUE(Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    FlotaPrueba::SetUp();
    noche_ = config_global.Vision_Nocturna;
    gprs_ = config_global.GPRS_Sending_Config_Ok;
    barra_ = config_global.Campos_Status_MovingMap.Copia();
    pantalla_ = config_global.Campos_Status_MovingMap2__Zefro.Copia();
    config_global.Vision_Nocturna = false;
    config_global.GPRS_Sending_Config_Ok = false;
  }
  void TearDown() override {
    if (movil_) movil_->baliza_objetivo = nullptr;
    config_global.Vision_Nocturna = noche_;
    config_global.GPRS_Sending_Config_Ok = gprs_;
    config_global.Campos_Status_MovingMap = barra_.c_str();
    config_global.Campos_Status_MovingMap2__Zefro = pantalla_.c_str();
    FlotaPrueba::TearDown();
  }

  // The own mobile with a fix at (lon, lat) and `altura` [m], selected; navigating to a waypoint when
  // `navega` (the fleet then reports navigation fields active).
  TDatosMovilMovingMap& Movil(bool navega, float altura = 100.0f, double lon = 3.0, double lat = 45.0) {
    EXPECT_TRUE(Flota().AnyadePuntos(0, Fix(lon, lat, altura)));
    movil_ = Flota().MovilSeleccionado();
    EXPECT_NE(movil_, nullptr);
    movil_->baliza_objetivo = navega ? &objetivo_ : nullptr;
    objetivo_.nom = "Col de la Croix de Fer";
    movil_->velocidad = 12.5;
    movil_->rumbo = 0.0;
    movil_->rumbo_objetivo = M_PI / 4;
    movil_->distancia_objetivo = 2350.0;
    movil_->odometro_parcial = 15300.0;
    movil_->odometro_total = 815300.0;
    movil_->altura_maxima = 2210.0;
    movil_->velocidad_maxima = 31.0;
    return *movil_;
  }

  TBaliza objetivo_;
  TDatosMovilMovingMap* movil_ = nullptr;

private:
  bool noche_ = false, gprs_ = false;
  DString barra_, pantalla_;
};

}  // namespace kt_test
