// The data fields of a mobile: the answers of the field table (the ground
// ones over a real elevation grid), "no data", the fall-through to the
// recording track, the listed and editable fields, the edits and the name.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "FlotaPrueba.hpp"
#include "IdiomaMotor.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/NMEAPty.hpp"

namespace {

class CamposMovil : public kt_test::FlotaPrueba {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// A fix `atras` seconds old at (2.0, 41.0) and `alt` metres.
TDatosGPSActual Fix_Atras(double atras, float alt = 600.0f) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(2.0, 41.0, alt);
  TTempsUTC t;
  t.Set_Ahora();
  d.Hora.SetSegs1970(std::floor(t.Segs1970() - atras));
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  return d;
}

struct Respuesta {
  bool r;
  double numero;
  std::string texto;
};

Respuesta Pide(TDatosMovilMovingMap& m, TEnumCampo c) {
  TValCampo v;
  v.numero = -12345;
  v.texto = "untouched";
  const bool r = m.Retorna_Val_Campo_Global(c, v, true, false);
  return {r, v.numero, v.texto.c_str()};
}

}  // namespace

TEST_F(CamposMovil, FieldTable) {
  struct Caso {
    const char* legend;
    std::function<void(TControlFlota& f, TDatosMovilMovingMap& m)> prueba;
  };
  const Caso casos[] = {
      {"21 with connection state 0: no data; a negative speed is 0, in the mobile too",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         m.ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS;
         EXPECT_EQ("--", Pide(m, 21).texto);
         m.ultimo_dato.Estado = ESTADO_GPS_DATOS;
         m.velocidad = -0.3;
         EXPECT_EQ(0.0, Pide(m, 21).numero);
         EXPECT_EQ(0.0, m.velocidad);
       }},
      {"315: 0.5 m above the target 100.0; 500 m above at 10000 m 20.0",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("--", Pide(m, 315).texto);  // no target
         TBaliza t(nullptr);
         t.pos = TPuntoCoord(2.0, 41.0, 599.5f);
         m.baliza_objetivo = &t;
         m.distancia_objetivo = 10.0;
         EXPECT_DOUBLE_EQ(100.0, Pide(m, 315).numero);
         t.pos.altura = 100.0f;
         m.distancia_objetivo = 10000.0;
         EXPECT_DOUBLE_EQ(20.0, Pide(m, 315).numero);
         EXPECT_DOUBLE_EQ(500.0, Pide(m, 312).numero);
         EXPECT_EQ("", Pide(m, 308).texto);
         m.baliza_objetivo = nullptr;
       }},
      {"69 and 2611: each wind flag with its own angle; without wind the estimate",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         m.viento_direccion = 0.5;
         m.ultimo_dato.Viento_Rel_Angulo = 1.0;
         m.ultimo_dato.Viento_Direccion = 2.0;
         const struct {
           bool verdadero, relativo;
           double esperado;
         } vientos[] = {{false, false, 0.5}, {true, false, 2.0}, {false, true, 1.0}, {true, true, 1.0}};
         for (const auto& w : vientos) {
           m.ultimo_dato.Hay_Viento = w.verdadero;
           m.ultimo_dato.Hay_Viento_Rel = w.relativo;
           SCOPED_TRACE(testing::Message() << "true " << w.verdadero << ", relative " << w.relativo);
           EXPECT_DOUBLE_EQ(w.esperado, Pide(m, 69).numero);
           EXPECT_DOUBLE_EQ(w.esperado, Pide(m, 2611).numero);
         }
         m.ultimo_dato.Hay_Viento = m.ultimo_dato.Hay_Viento_Rel = false;
       }},
      {"313 without a target: -100.0",
       [](TControlFlota&, TDatosMovilMovingMap& m) { EXPECT_DOUBLE_EQ(-100.0, Pide(m, 313).numero); }},
      {"311 on a route of length 0: no data",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         TRuta r(nullptr);
         r.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.0), DString("A"));
         m.ruta_navegada = &r;
         EXPECT_EQ("--", Pide(m, 311).texto);
         r.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.01), DString("B"));
         m.distancia_en_ruta = r.Longitud() / 4;
         EXPECT_EQ("25%", Pide(m, 311).texto);
         m.ruta_navegada = nullptr;
       }},
      {"605: empty for the lone own receiver, the user name with a second mobile",
       [](TControlFlota& f, TDatosMovilMovingMap& m) {
         kt_test::AjusteTexto usuario(config_global.GPRS_User_Name, "pilot");
         EXPECT_EQ("", Pide(m, 605).texto);
         f.AnyadePuntos(2, kt_test::FlotaPrueba::Fix(2.0, 41.0, 10, "N0CALL"));
         EXPECT_EQ("pilot", Pide(m, 605).texto);
         EXPECT_EQ("N0CALL", Pide(f[1], 605).texto);
       }},
      {"906 without a track: the colour text of 0",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         TVolGPS* t = m.vuelo;
         m.vuelo = nullptr;
         TValCampo cero;
         cero.SetDouble(0);
         Texto_Valor_Campo(906, cero, true, false);
         const Respuesta r = Pide(m, 906);
         EXPECT_EQ(cero.texto.c_str(), r.texto);
         EXPECT_EQ(0.0, r.numero);
         m.vuelo = t;
       }},
      {"an unknown field: the track's answer, true",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         ASSERT_NE(nullptr, m.vuelo);
         TValCampo del_track;
         m.vuelo->Retorna_Val_Campo_Global(1106, del_track, true, false);
         const Respuesta r = Pide(m, 1106);
         EXPECT_TRUE(r.r);
         EXPECT_EQ(del_track.texto.c_str(), r.texto);
         EXPECT_TRUE(Pide(m, 1999).r);
       }},
      {"an inactive mobile: false, value untouched",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         m.activo = false;
         const Respuesta r = Pide(m, 21);
         EXPECT_FALSE(r.r);
         EXPECT_EQ(-12345, r.numero);
         EXPECT_EQ("untouched", r.texto);
         m.activo = true;
       }},
      {"37 and 57 over the flat 1000 m grid; off it, no data",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         ASSERT_NE(nullptr, m.datos);
         m.datos->Anyade_Chart_Lista_Marcos(
             TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
         EXPECT_NEAR(1000.0, Pide(m, 57).numero, 1e-3);
         EXPECT_NEAR(-400.0, Pide(m, 37).numero, 1e-3);  // 600 m over 1000 m ground
         m.ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS;
         EXPECT_EQ("--", Pide(m, 37).texto);
         EXPECT_NEAR(1000.0, Pide(m, 57).numero, 1e-3);
         m.ultimo_dato.Estado = ESTADO_GPS_DATOS;
         // The newest fix moved off the grid.
         m.buffer.puntos[m.buffer.puntos.Numero() - 1].coord = TPuntoCoord(5.0, 41.0, 600.0f);
         EXPECT_EQ("--", Pide(m, 57).texto);
         EXPECT_EQ("--", Pide(m, 37).texto);
       }},
      {"99: the place's speed limit, none when negative",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("--", Pide(m, 99).texto);
         ASSERT_NE(nullptr, m.lugar);
         m.lugar->velocidad = 25.0;
         EXPECT_DOUBLE_EQ(25.0, Pide(m, 99).numero);
         m.lugar->Vacia();
         EXPECT_EQ("--", Pide(m, 99).texto);
       }},
      {"87 naming an unreadable picture: no picture",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         kt_test::TempDir d;
         std::ofstream(d.file("foto.png")) << "not a picture";
         m.Modifica_Campo_Global(87, kt_platform::FromSystemPath(d.file("foto.png")).c_str(), 0);
         EXPECT_EQ(nullptr, m.foto);
         EXPECT_NE(std::string::npos, Pide(m, 87).texto.find("foto.png"));
       }},
      {"the fix's texts and flags",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("3.2v", Pide(m, 77).texto);
         EXPECT_EQ("NO", Pide(m, 89).texto);
         EXPECT_EQ("Off", Pide(m, 81).texto);
         EXPECT_EQ(5.0, Pide(m, 330).numero);
         EXPECT_EQ("!!!!", Pide(m, 2607).texto);
         EXPECT_EQ("--", Pide(m, 2609).texto);
         EXPECT_EQ("--", Pide(m, 37).texto);  // no elevation model
         EXPECT_DOUBLE_EQ(600.0, Pide(m, 41).numero);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.LastGPSPosition = "";
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
    TControlFlota& f = Flota();
    f.AnyadePuntos(0, Fix_Atras(5));
    c.prueba(f, f[0]);
  }
}

TEST_F(CamposMovil, TimeSinceTheFix) {
  struct {
    const char* legend;
    double atras;
    std::string texto;
  } casos[] = {
      {"three days old", 3 * 86400 + 100, std::string("3 ") + Idioma_MovingMap[120]},
      {"20 hours old", 20 * 3600, "20:00:00"},
  };
  EXPECT_STREQ("days", Idioma_MovingMap[120]);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosMovilMovingMap m(nullptr, nullptr);
    m.Activate(0, nullptr);
    EXPECT_EQ("--:--:--", Pide(m, 607).texto);
    m.Anyade(true, Fix_Atras(c.atras));
    const Respuesta r = Pide(m, 607);
    EXPECT_EQ(c.texto.substr(0, 5), r.texto.substr(0, 5));
    EXPECT_NEAR(c.atras, r.numero, 2.0);
  }
}

TEST_F(CamposMovil, ListsEditsAndName) {
  TDatosMovilMovingMap propio(nullptr, nullptr);
  TDatosMovilMovingMap otro(nullptr, nullptr);
  otro.identificador = "N0CALL";
  TCampos a, b;
  propio.Obten_Campos_Props(a);
  otro.Obten_Campos_Props(b);
  EXPECT_EQ(-1, a.Busca(607));
  EXPECT_EQ(15, b.Busca(607));
  EXPECT_EQ(a.Numero() + 1, b.Numero());
  EXPECT_EQ(605, a[0].codigo);
  EXPECT_EQ(611, a[a.Numero() - 1].codigo);

  EXPECT_TRUE(propio.Campo_Global_Editable(905));
  EXPECT_FALSE(otro.Campo_Global_Editable(905));
  EXPECT_TRUE(otro.Campo_Global_Editable(904));
  EXPECT_FALSE(otro.Campo_Global_Editable(21));

  DString n;
  propio.Nom__Elemento(n);
  EXPECT_STREQ("GPS", n.c_str());
  otro.Nom__Elemento(n);
  EXPECT_STREQ("N0CALL", n.c_str());
  otro.Modifica_Campo_Global(904, "Friend", 0);
  otro.Nom__Elemento(n);
  EXPECT_STREQ("Friend", n.c_str());
  otro.Modifica_Campo_Global(611, "ch7", 0);
  EXPECT_STREQ("ch7", otro.canal.c_str());
}
