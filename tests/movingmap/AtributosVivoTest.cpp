// Live-tracking attributes reach their mobile: the records of a
// live-tracking answer, read as the protocol reads them, go to the fleet as
// the real-time thread hands them over, and the named mobile takes its
// display name, channel and e-mail from them.
#include <gtest/gtest.h>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/tracks/VolGPS.hpp"
#include "gps/vtr/RegistrosVTR.hpp"
#include "movingmap/FlotaPrueba.hpp"

namespace {

class AtributosVivo : public kt_test::FlotaPrueba {};

}  // namespace

TEST_F(AtributosVivo, TheAttributesOfALiveTrackingAnswerReachTheirMobile) {
  Vector<DString> palabras(10, 10);
  for (const char* r : {"STATUS=OK", "AFLEET1", "X904=Ana", "X611=canal 3", "CHello", "F1"}) {
    DString t(r);
    palabras.Inserta(&t);
  }
  TVecDatosGPSActual lista;
  TEstadoVTR estado;
  estado.protocolo = "Friends";
  Lee_Registros_VTR(palabras, 1, lista, estado);
  ASSERT_EQ(lista.Numero(), 3);
  for (int i = 0; i < lista.Numero(); ++i) {
    EXPECT_FALSE(lista[i].Con_Posicion) << "a record of texts only carries no position";
    if (lista[i].Posicion_Valida) Flota().AnyadePuntos(2, lista[i]);
  }
  TBloqueoFlota guarda(Flota());
  TDatosMovilMovingMap* movil = nullptr;
  for (int i = 0; i < Flota().Numero_Moviles(); ++i)
    if (Flota()[i].identificador == "FLEET1") movil = &Flota()[i];
  ASSERT_NE(movil, nullptr);
  EXPECT_EQ(movil->puerto, 2);
  EXPECT_STREQ(movil->nombre_mostrado.c_str(), "Ana");
  EXPECT_STREQ(movil->canal.c_str(), "canal 3");
  EXPECT_STREQ(movil->email.c_str(), "Hello");
  ASSERT_NE(movil->vuelo, nullptr);
  EXPECT_STREQ(movil->vuelo->piloto.c_str(), "Ana") << "the recording track's pilot";
  EXPECT_FALSE(movil->Posicion_Ok()) << "records without a position place nothing";
}
