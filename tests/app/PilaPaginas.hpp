// Shared by the test programs that run the program's pages headless: the
// page stack, the message pump and the reviewed pictures of the window.
// `Programa` has the members `app` (its interface engine on the headless
// back end), `reloj` (the back end's clock [ms]) and `dir` (a TempDir).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "platform/ImageFile.hpp"

namespace kt_test {

template <class Programa>
struct PilaPaginas {
  kt_platform::BackEndHeadless& Entrada() {
    return *static_cast<kt_platform::BackEndHeadless*>(P().app.uiEngine->mainWindow->BackEnd());
  }
  void Apila(TPDAUIEngineElementPage& p) {
    P().app.uiEngine->pages.Inserta_En_VectorP(&p, -1);
    p.LoadFromXml(P().app.uiEngine, nullptr, nullptr, nullptr);
    p.SetBounds(0, 0, UIEngineScreenWidth, UIEngineScreenHeight);
    p.Relayout();
  }
  void Desapila(TPDAUIEngineElementPage& p) {
    p.Unload();
    P().app.uiEngine->pages.Extrae(P().app.uiEngine->pages.Numero() - 1);
  }
  // Dispatches everything ready at time t [ms].
  void Hasta(uint32_t t) {
    P().reloj = t;
    kt_platform::MSG msg;
    while (kt_platform::PeekMessage(msg)) kt_platform::DispatchMessage(msg);
  }
  // A picture of the window as it is now, written to the test's folder,
  // equal to its reviewed reference in tests/data/uiengine/pages/
  // (KARTOVEL_REGENERA_DORADAS writes the reference).
  std::string Foto(const std::string& nombre) {
    const std::string png = P().dir.file(nombre);
    P().app.uiEngine->mainWindow->InvalidateRect(nullptr, false);
    Entrada().Snapshot(png);
    Hasta(P().reloj);
    const std::string referencia = DataPath("uiengine/pages/" + nombre);
    if (std::getenv("KARTOVEL_REGENERA_DORADAS")) WriteFile(referencia, ReadFile(png));
    kt_platform::ImagenDecodificada a, b;
    std::string error;
    const std::string ba = ReadFile(png), bb = ReadFile(referencia);
    EXPECT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(ba.data()),
                                              ba.size(), a, error))
        << error;
    EXPECT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bb.data()),
                                              bb.size(), b, error))
        << referencia;
    EXPECT_TRUE(a.ancho == b.ancho && a.alto == b.alto && a.pixeles == b.pixeles)
        << "differs from " << referencia << " (see " << png << ")";
    return png;
  }

 private:
  Programa& P() { return static_cast<Programa&>(*this); }
};

}  // namespace kt_test
