// Fixture of the waypoint tests: the datum table, the shipped language
// texts, and the waypoint settings at their defaults (put back afterwards).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"

namespace kt_test {

class ConBalizas : public ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    DString error;
    ASSERT_TRUE(Lee_Idioma_Motor(error)) << error.c_str();
    TConfig& c = config_global;
    color_ = c.Color;
    fondo_ = c.Color_Fondo;
    transp_ = c.Texto_Transp;
    modo_ = c.PresentationMode;
    sistema_ = c.Sistema_Guardar;
    radio_ = c.Radio_Default_Balizas_Ruta;
    textpos_ = c.TextPos;
    simbolo_ = c.Simbolo.Copia();
    c.Color = 255;
    c.Color_Fondo = 0xFFFFFF;
    c.Texto_Transp = true;
    c.PresentationMode = -1;
    c.Sistema_Guardar = 1;
    c.Radio_Default_Balizas_Ruta = 400.0;
    c.TextPos = 0;
    c.Simbolo = "Waypoint";
  }
  void TearDown() override {
    TConfig& c = config_global;
    c.Color = color_;
    c.Color_Fondo = fondo_;
    c.Texto_Transp = transp_;
    c.PresentationMode = modo_;
    c.Sistema_Guardar = sistema_;
    c.Radio_Default_Balizas_Ruta = radio_;
    c.TextPos = textpos_;
    c.Simbolo = simbolo_;
    ConDatums::TearDown();
  }

  // Reads an own waypoint file from a text.
  static bool Lee_Texto(TBalizas& b, const std::string& texto, DString& error, bool solo_extremos = false) {
    TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(texto.data()), static_cast<int>(texto.size()));
    return b.Lee_WPT(f, error, nullptr, solo_extremos);
  }
  // Writes a list into a text.
  static std::string Escribe_Texto(TBalizas& b) {
    TFicheroQORdatos f(FQ_WRITE | FQ_TEXT, 1000);
    DString error;
    EXPECT_TRUE(b.Guarda_WPT(f, error, nullptr)) << error.c_str();
    int n = 0;
    char* p = static_cast<char*>(f.Cierra_Retornando_Ptr(n));
    std::string s(p ? p : "", p ? n : 0);
    delete[] p;
    return s;
  }
  // A waypoint whose presentation is all default and writes no "w" record.
  static TBaliza* Nueva(TBalizas& b, const char* nombre, double lon, double lat, float alt) {
    TBaliza* w = new TBaliza(&b);
    w->nom = nombre;
    w->pos = TPuntoCoord(lon, lat, alt);
    w->icono.Vacia();
    w->radio = 0;
    b.Anyade(*w, -1, false);
    return w;
  }

private:
  int color_ = 0, fondo_ = 0, modo_ = 0, sistema_ = 0, textpos_ = 0;
  bool transp_ = true;
  double radio_ = 0;
  DString simbolo_;
};

}  // namespace kt_test
