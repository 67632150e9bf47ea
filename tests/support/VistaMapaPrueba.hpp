// A map view for drawing tests: the main view's context over a headless
// 240 x 320 window, UTM zone 31 north up, centred on a position at a chosen
// scale. Each paint clears the 16-bit back buffer to white and calls the
// test's painter; the picture can be saved as PNG (to look at) and compared
// with a golden one.
//
// Golden pictures are made by the tests themselves with
// KARTOVEL_REGENERA_DORADAS=1 and looked at before they are committed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/IDCTestSupport.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Window.hpp"

namespace kt_test {

class VistaMapaPrueba {
 public:
  VistaMapaPrueba(int w = 240, int h = 320) : ventana(w, h) {
    ventana.SetProcedimiento([this](kt_platform::VentanaHeadless&, uint32_t m, uintptr_t, intptr_t) {
      if (m == kt_platform::kWmPaint) Pinta();
      return intptr_t{0};
    });
    dc.Init(&ventana, nullptr);
    dc.matriz_base.m[1][1] = -1.0;  // north up
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    dc.Set_Proyeccion(utm);
  }

  // c at the centre, escala [pixels per metre].
  void Centra(const TPuntoCoord& c, double escala) { dc.Centra_En(c, escala); }

  // Paints once through the window's paint message with `pintor`.
  void Dibuja(const std::function<void(IDC_QuivetGPS&)>& pintor) {
    pintor_ = pintor;
    ventana.InvalidateRect(nullptr, false);
    ASSERT_TRUE(ventana.UpdateWindow());
  }

  kt_platform::ColorRef At(int x, int y) const { return Pixel565(ventana.FrameBuffer(), x, y); }
  const kt_platform::PixelBuffer& Pixeles() const { return ventana.FrameBuffer(); }
  // Pixels of colour c (as the 16-bit buffer holds it) inside r.
  int Cuenta(kt_platform::ColorRef c, const TRectIG& r) const {
    int n = 0;
    const kt_platform::PixelBuffer& fb = ventana.FrameBuffer();
    for (int y = std::max(0, r.top); y < std::min(fb.height, r.bottom); y++)
      for (int x = std::max(0, r.left); x < std::min(fb.width, r.right); x++) n += At(x, y) == c;
    return n;
  }
  int Cuenta(kt_platform::ColorRef c) const { return Cuenta(c, TRectIG(0, 0, 100000, 100000)); }
  // The box of the pixels of colour c; empty (left > right) when none.
  TRectIG Caja(kt_platform::ColorRef c) const {
    const kt_platform::PixelBuffer& fb = ventana.FrameBuffer();
    TRectIG r(100000, 100000, -1, -1);
    for (int y = 0; y < fb.height; y++)
      for (int x = 0; x < fb.width; x++)
        if (At(x, y) == c) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
  // The colour c as the 16-bit buffer gives it back.
  static kt_platform::ColorRef En565(const TColorIG& c) {
    TColorIG v;
    v.Lee16bits(c.Col16bits());
    return v.color;
  }

  // Saves the picture as `nombre` in the working folder and compares it
  // with tests/data/<carpeta>/<nombre>: at most `tolerancia` pixels differ.
  void ComparaConDorada(const std::string& carpeta, const std::string& nombre, int tolerancia) {
    ComparaPNG565(ventana.FrameBuffer(), nombre, DataPath(carpeta + "/" + nombre), tolerancia);
  }

  kt_platform::VentanaHeadless ventana;
  IDC_QuivetGPS dc;

 private:
  void Pinta() {
    dc.BeginPaintDBuffer(dc.Obten_hdc(), &ventana);
    dc.Borra_Fondo(TColorIG(255, 255, 255));
    if (pintor_) pintor_(dc);
    dc.EndPaintDBuffer(nullptr);
  }
  std::function<void(IDC_QuivetGPS&)> pintor_;
};

}  // namespace kt_test
