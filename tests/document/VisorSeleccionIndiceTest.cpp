// A frame of the map index selected and pointed at in the main view, then
// the index rebuilt on another thread (as the slow-task runner does): the
// rebuild frees every entry and the new entries may take the freed
// addresses, so the view must lose the selection with the entry, never
// keep an address that now names another map. ctest also runs this test
// with AddressSanitizer's quarantine off, where addresses are reused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "TestSupport.hpp"
#include "base/VectorI.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"

namespace {

// A calibration text of a UTM map of 100 x 80 pixels, one pixel a metre,
// its top-left corner `este` metres east of 430000.
std::string Calibracion(int este) {
  const std::string x0 = std::to_string(430000 + este), x1 = std::to_string(430100 + este);
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=i.bmp\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T," + x0 + ",4582000\r\nP1=100,0,31T," + x1 + ",4582000\r\nP2=0,80,31T," + x0 +
         ",4581920\r\n</Calibration>\r\n";
}

class VisorSeleccionIndice : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    visor.dc_propio.Set_Proyeccion(utm);
    visor.dc_propio.Centra_En(TPuntoCoord(2.17, 41.38), 0.05);
    recuadros_ = config_global.Pintar_RecuadrosMapas;
    config_global.Pintar_RecuadrosMapas = true;
  }
  void TearDown() override {
    config_global.Pintar_RecuadrosMapas = recuadros_;
    if (doc_->indice_mapas) doc_->indice_mapas->carpetas_prueba = nullptr;
    doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }
  void Pinta() {
    TDibIG imagen;
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  bool recuadros_ = false;
};

TEST_F(VisorSeleccionIndice, ARebuildDropsTheSelectedAndThePointedFrame) {
  TIndiceMapas* ix = doc_->indice_mapas;
  ASSERT_NE(ix, nullptr);
  const std::string mapas = dir_.file("mapas");
  std::filesystem::create_directories(mapas);
  for (int i = 0; i < 6; ++i) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".imp", Calibracion(100 * i));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(mapas).c_str()), -1);
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);
  visor.indice_mapas = ix;
  const struct {
    const char* caso;
    bool seleccionado, apuntado;
  } casos[] = {{"selected", true, false}, {"pointed at", false, true}, {"both", true, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    {
      TUsoIndiceMapas uso(ix);
      ASSERT_TRUE(uso.Libre());
      ASSERT_EQ(ix->mapas.Numero(), 6);
      TElementoGPS* marco = &ix->mapas[2];
      visor.seleccionado = c.seleccionado ? marco : nullptr;
      visor.apuntado = c.apuntado ? marco : nullptr;
    }
    Pinta();
    ASSERT_EQ(visor.Get_Objeto_Seleccionado() != nullptr, c.seleccionado) << "a live frame stays selected";
    std::thread([ix] { ix->Crea_Indice(nullptr, true); }).join();
    EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr);
    EXPECT_EQ(visor.Get_Objeto_Senyalado(), nullptr);
    Pinta();
    EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr) << "the paint does not bring it back";
    TUsoIndiceMapas uso(ix);
    ASSERT_TRUE(uso.Libre());
    EXPECT_EQ(ix->mapas.Numero(), 6);
  }
}

}  // namespace
