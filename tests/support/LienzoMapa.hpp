// A map view's drawing context over a 16-bit back buffer for the painter
// tests of elements: UTM zone 31 north up around Barcelona at a chosen
// scale, positions made from pixels, the painted picture as a bitmap, PNG
// copies to look at and golden-picture comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ImagenPrueba.hpp"
#include "TestSupport.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "platform/ImageFile.hpp"

namespace kt_test {

class LienzoMapa {
public:
  // w x h pixels centred on (2.17 E, 41.385 N) at `escala` pixels per metre.
  LienzoMapa(int w, int h, double escala) : ancho(w), alto(h) {
    dc.usa_rect_fijo = true;
    dc.rect_fijo = TRectIG(0, 0, w, h);
    dc.matriz_base.m[1][1] = -1.0;  // north up
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    dc.Set_Proyeccion(utm);
    dc.Centra_En(TPuntoCoord(2.17, 41.385), escala);
  }

  // The position drawn at pixel (x, y): the pixel's centre, so that the
  // way back lands on (x, y) whatever the rounding.
  TPuntoCoord Posicion(double x, double y) const {
    TPuntoCoord c;
    EXPECT_TRUE(dc.cvar_inv(vector2D(x + 0.5, y + 0.5), c));
    return c;
  }

  // Clears the back buffer white, runs `pinta`, keeps the picture.
  void Pinta(const std::function<void(IDC_Kartovel&)>& pinta) {
    dc.BeginPaintDib(TRectIG(0, 0, ancho, alto), nullptr);
    dc.Clear(TColoresIG::F_White());
    pinta(dc);
    dc.EndPaintDib(imagen);
  }

  // The pixel as RGB565 (what the back buffer holds).
  uint16_t At(int x, int y) const { return imagen.GetPixel(x, y).Col16bits(); }
  static uint16_t C16(uint32_t color) { return TColorIG(static_cast<int>(color)).Col16bits(); }
  bool Es(int x, int y, uint32_t color) const { return At(x, y) == C16(color); }
  bool Blanco(int x, int y) const { return Es(x, y, 0xFFFFFF); }
  // Pixels that are not white.
  int Pintados() const {
    int n = 0;
    for (int y = 0; y < alto; y++) {
      for (int x = 0; x < ancho; x++) n += !Blanco(x, y);
    }
    return n;
  }

  bool GuardaPNG(const std::string& nombre) const {
    return EscribePNG(nombre, ancho, alto, [this](int x, int y) { return imagen.GetPixel(x, y).color; });
  }

  // Writes the picture beside the test and compares it with the golden
  // picture tests/data/<relativo> (KARTOVEL_REGENERA_DORADAS=1 writes it);
  // at most `tolerancia` pixels may differ.
  void ComparaConDorada(const std::string& relativo, int tolerancia = 20) const {
    const std::string nombre = relativo.substr(relativo.find_last_of('/') + 1);
    GuardaPNG(nombre);
    const std::string dorada = DataPath(relativo);
    if (std::getenv("KARTOVEL_REGENERA_DORADAS")) GuardaPNG(dorada);
    const std::string bytes = ReadFile(dorada);
    kt_platform::ImagenDecodificada img;
    std::string error;
    ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img,
                                              error))
        << error;
    ASSERT_EQ(img.ancho, ancho);
    ASSERT_EQ(img.alto, alto);
    int distintos = 0;
    for (int y = 0; y < alto; y++) {
      for (int x = 0; x < ancho; x++) {
        const uint8_t* p = &img.pixeles[static_cast<size_t>((y * ancho + x) * img.bits / 8)];
        distintos += TColorIG(p[2], p[1], p[0]).Col16bits() != At(x, y);
      }
    }
    EXPECT_LE(distintos, tolerancia) << "pixels differing from " << dorada << " (see " << nombre << ")";
  }

  const int ancho, alto;
  IDC_Kartovel dc;
  TDibIG imagen;
};

}  // namespace kt_test
