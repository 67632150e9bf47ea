// What the fleet control tells others: the position history and Home
// files of the program folder, the replies to the external control's "F"
// requests, its global fields, the coordinate texts and the GPS status box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FlotaPrueba.hpp"
#include "LienzoMapa.hpp"
#include "gps/NMEAPty.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "gps/EnvioPuntosMLP.hpp"

namespace {

class ControlFlotaTextos : public kt_test::FlotaPrueba {
protected:
  std::string Campo(TEnumCampo c, bool* respuesta = nullptr) {
    TValCampo v;
    const bool r = Flota().Retorna_Val_Campo_Global(c, v, true, false);
    if (respuesta) *respuesta = r;
    return v.texto.c_str();
  }
  std::string Pide(const char* peticion) {
    DString r("previous");
    Flota().MensajeKartovelAPI_F(peticion, r);
    return r.c_str();
  }
};

std::string Nombre(TBaliza* b) { return b ? b->nom.c_str() : "(none)"; }

}  // namespace

TEST_F(ControlFlotaTextos, PositionHistoryKeepsTenPlacesNewestFirst) {
  TControlFlota& f = Flota();
  EXPECT_EQ(nullptr, f.GetUltimaBalizaHistorics());
  EXPECT_EQ(0, f.GetListaBalizasMyDestinations()->Numero());
  DString a("Market"), b("Market again"), c("Harbour");
  f.CreaNuevoWptHistorico(TPuntoCoord(2.1700, 41.3800), a);
  f.CreaNuevoWptHistorico(TPuntoCoord(2.2000, 41.3800), c);
  // 0.0004 degrees of latitude: 44 m from the first place.
  f.CreaNuevoWptHistorico(TPuntoCoord(2.1700, 41.3804), b);
  TBalizas& h = *f.GetListaBalizasHistorics();
  ASSERT_EQ(2, h.Numero());
  EXPECT_EQ("Market again", Nombre(f.GetUltimaBalizaHistorics()));
  EXPECT_NEAR(41.38, h[0].pos.y, 1e-9);  // the place keeps its position
  EXPECT_EQ("Harbour", Nombre(&h[1]));

  for (int i = 0; i < 8; i++) {
    DString n(("Place " + std::to_string(i)).c_str());
    f.CreaNuevoWptHistorico(TPuntoCoord(2.0 + 0.01 * i, 40.0), n);
  }
  ASSERT_EQ(10, h.Numero());
  EXPECT_EQ("Place 7", Nombre(&h[0]));
  EXPECT_EQ("Harbour", Nombre(&h[9]));
  // The eleventh place drops the oldest.
  DString once("Place 8");
  f.CreaNuevoWptHistorico(TPuntoCoord(1.5, 40.0), once);
  ASSERT_EQ(10, h.Numero());
  EXPECT_EQ("Place 8", Nombre(&h[0]));
  EXPECT_EQ("Market again", Nombre(&h[9]));

  // The file holds what the list holds.
  TControlFlota otra(nullptr);
  TBalizas& leida = *otra.GetListaBalizasHistorics();
  ASSERT_EQ(10, leida.Numero());
  for (int i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Nombre(&h[i]), Nombre(&leida[i]));
    EXPECT_NEAR(h[i].pos.x, leida[i].pos.x, 1e-6);
    EXPECT_NEAR(h[i].pos.y, leida[i].pos.y, 1e-6);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_.file("historics.wpt")));
}

TEST_F(ControlFlotaTextos, HomeIsTheFirstWaypointOfItsFile) {
  EXPECT_EQ(nullptr, Flota().GetHome());
  DString casa("Home sweet home");
  Flota().SetHomePosition(TPuntoCoord(2.5, 41.5), casa);
  DString otra_casa("New home");
  Flota().SetHomePosition(TPuntoCoord(2.6, 41.6), otra_casa);
  TControlFlota otra(nullptr);
  TBaliza* h = otra.GetHome();
  ASSERT_NE(nullptr, h);
  EXPECT_EQ("New home", Nombre(h));
  EXPECT_NEAR(2.6, h->pos.x, 1e-6);
  EXPECT_EQ(1, Flota().GetHome() ? 1 : 0);
}

TEST_F(ControlFlotaTextos, ExternalControlReplies) {
  TControlFlota& f = Flota();
  // Mobile 0, the own receiver: no fix yet.
  auto llamada = Fix(2.5, 41.5, 100.0f, "N0CALL", 2);
  llamada.Texto_GGAM = "hi";
  ASSERT_TRUE(f.AnyadePuntos(2, llamada));
  ASSERT_TRUE(f.AnyadePuntos(2, Fix(-3.123456789, 40.000009, kSinAltitudGPS, "EA1XYZ", 2)));
  struct {
    const char* legend;
    const char* peticion;
    std::string respuesta;
  } casos[] = {
      {"count", "2", "3"},
      {"second mobile", "3,1", "2.50000000,41.50000000,100.0,N0CALL,hi"},
      {"no altitude", "3,2", "-3.12345679,40.00000900,-9999.0,EA1XYZ,"},
      {"no argument addresses mobile 0", "3", "0.00000000,0.00000000,0.0,,"},
      {"not a number addresses mobile 0", "3,x", "0.00000000,0.00000000,0.0,,"},
      {"no such mobile", "3,3", "Error:No existe el movil"},
      {"negative index", "3,-1", "Error:No existe el movil"},
      {"unknown command", "7,1", "Error: command unknown:7,1"},
      {"empty request", "", "Error: command unknown:"},
  };
  // The own mobile has no position: its buffer holds the empty point.
  casos[3].respuesta = casos[4].respuesta = [&] {
    TPuntoCoord u = f[0].Ultimo();
    TPuntoGrados g;
    if (!u.A_Grados(g, 0)) g = TPuntoGrados();
    char t[128];
    std::snprintf(t, sizeof t, "%.8f,%.8f,%.1f,,", g.x, g.y, double(u.altura));
    return std::string(t);
  }();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.respuesta, Pide(c.peticion));
  }
  kt_test::LienzoMapa lienzo(10, 10, 1.0);
  f.Desactiva_Todos(lienzo.dc);
  EXPECT_EQ("0", Pide("2"));
  EXPECT_EQ("Error:No existe el movil", Pide("3"));
}

TEST_F(ControlFlotaTextos, GlobalFields) {
  TControlFlota& f = Flota();
  bool r = false;
  EXPECT_EQ("--:--:--", Campo(601, &r));
  EXPECT_TRUE(r);
  EXPECT_EQ("0", Campo(330));
  EXPECT_EQ("-1", Campo(90));  // connecting (state 2), no count reported
  EXPECT_EQ(8u, Campo(86).size());
  // No selection: 602 answers without a text, other fields not at all.
  EXPECT_EQ("", Campo(602, &r));
  EXPECT_TRUE(r);

  f.AnyadePuntos(2, Fix(2.5, 41.5, 10.0f, "N0CALL"));
  const std::string t = Campo(601);
  EXPECT_TRUE(t == "00:00:00" || t == "00:00:01") << t;
  f.Cambia_Seleccionado(1);
  EXPECT_EQ("N0CALL", Campo(602));

  struct {
    const char* legend;
    int estado;
    bool posicion;
    const char* campo330;
    const char* campo90;
  } estados[] = {
      {"no link", ESTADO_GPS_SIN_DATOS, false, "3", "0"},
      {"connecting", ESTADO_GPS_SIN_CONEXION, false, "2", "7"},
      {"data without a position", ESTADO_GPS_DATOS, false, "4", "7"},
      {"data with a position", ESTADO_GPS_DATOS, true, "5", "7"},
  };
  for (const auto& e : estados) {
    SCOPED_TRACE(e.legend);
    TDatosGPSActual d = Fix(2.5, 41.5);
    d.Estado = e.estado;
    d.Posicion_Valida = e.posicion;
    d.Sentencias_GSV = "$GPGSV,1,1,00*79\r\n";
    d.Sentencia_GSA = "$GPGSA,A,1,,,,,,,,,,,,,,,*1E\r\n";
    f.NuevoEstadoGPS(d);
    EXPECT_EQ(e.campo330, Campo(330));
    EXPECT_EQ(e.campo90, Campo(90));
    EXPECT_EQ("$GPGSV,1,1,00*79\r\n$GPGSA,A,1,,,,,,,,,,,,,,,*1E\r\n", Campo(49));
  }
  // A replay overrides the port state.
  f.Ini_Simulador();
  EXPECT_EQ("6", Campo(330));
  f.Fin_Simulador();
  EXPECT_EQ("5", Campo(330));
}

TEST_F(ControlFlotaTextos, CoordinateTextsOfTheOwnMobile) {
  TListaProyecciones* lista = Lista_Proyecciones();
  ASSERT_NE(nullptr, lista);
  if (lista->Numero() == 0) lista->Init();
  const int sistema = config_global.Sistema;
  Flota().AnyadePuntos(0, Fix(2.17, 41.385));
  struct {
    const char* legend;
    int sistema;
    const char* etiqueta_x;
    const char* etiqueta_y;
  } casos[] = {
      {"UTM: zone and easting, then northing", PROY_UTM, "X", "Y"},
      {"geographic: latitude, then longitude", PROY_LATLON, "LAT", "LON"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.Sistema = c.sistema;
    DString proy, ex, ey, vx, vy;
    Flota().GetStringCoords(proy, ex, ey, vx, vy);
    EXPECT_STREQ(c.etiqueta_x, ex.c_str());
    EXPECT_STREQ(c.etiqueta_y, ey.c_str());
    EXPECT_STREQ(lista->Proyeccion_Config()->Nombre_Largo(), proy.c_str());
    // The same texts as the coordinate writer gives, split at the tab.
    DString texto;
    Flota()[0].Ultimo().Coord_a_String(texto, true);
    std::string s = texto.c_str();
    if (c.sistema == PROY_UTM) s[s.find('\t')] = ' ';
    EXPECT_EQ(s.substr(0, s.find('\t')), vx.c_str());
    EXPECT_EQ(s.substr(s.find('\t') + 1), vy.c_str());
    if (c.sistema == PROY_UTM) {
      // cs2cs +proj=longlat +datum=WGS84 +to +proj=utm +zone=31: 430603.180
      // 4581829.469 [m]; the display rounds to the metre.
      EXPECT_EQ("31T 430603", std::string(vx.c_str()).substr(0, 10));
      EXPECT_EQ("4581829", std::string(vy.c_str()).substr(0, 7));
    }
  }
  // Without an own mobile the values stay.
  kt_test::LienzoMapa lienzo(10, 10, 1.0);
  Flota().Desactiva_Todos(lienzo.dc);
  DString proy, ex, ey, vx("keep x"), vy("keep y");
  Flota().GetStringCoords(proy, ex, ey, vx, vy);
  EXPECT_STREQ("keep x", vx.c_str());
  EXPECT_STREQ("keep y", vy.c_str());
  config_global.Sistema = sistema;
}

TEST_F(ControlFlotaTextos, StatusBoxRowsAndStates) {
  TControlFlota& f = Flota();
  // A 10-pixel box: rows of 3 pixels; the bottom pixel row is never drawn.
  {
    kt_test::LienzoMapa lienzo(20, 10, 1.0);
    lienzo.Pinta([&](IDC_Kartovel& dc) { f.Pinta_Icono_Estado(dc, TRectIG(0, 0, 20, 10)); });
    EXPECT_EQ(0, lienzo.Pintados()) << "nothing while the fleet is not active";
  }
  f.AnyadePuntos(0, Fix(2.5, 41.5));
  f.NuevoEstadoGPS(Fix(2.5, 41.5));
  kt_test::AjusteBool envio(config_global.GPRS_Sending_Enabled, true);
  ASSERT_EQ(nullptr, Thread_Envio_Puntos_MLP);
  Thread_Envio_Puntos_MLP = new TThreadEnvioPuntosMLP;  // never started: "Off"
  {
    kt_test::LienzoMapa lienzo(20, 10, 1.0);
    lienzo.Pinta([&](IDC_Kartovel& dc) { f.Pinta_Icono_Estado(dc, TRectIG(0, 0, 20, 10)); });
    for (int y = 0; y < 10; y++) {
      SCOPED_TRACE(y);
      // Row 0 the fix record (green), row 1 no second port (not drawn),
      // row 2 the report sender (light cyan), then the untouched row.
      const uint32_t esperado = y < 3 ? 0x00FF00u : y < 6 ? 0xFFFFFFu : y < 9 ? 0xFFFF00u : 0xFFFFFFu;
      EXPECT_TRUE(lienzo.Es(0, y, esperado)) << std::hex << lienzo.At(0, y);  // left of the text
    }
  }

  // The states side by side, 38 x 45 boxes 40 pixels apart.
  struct Estado {
    int estado;
    bool posicion, diferencial, vario;
    int satelites;
  };
  const Estado estados[] = {
      {ESTADO_GPS_SIN_DATOS, false, false, false, 7},   // red "NMEA"
      {ESTADO_GPS_SIN_CONEXION, false, false, false, 7},  // white "NMEA"
      {ESTADO_GPS_DATOS, false, false, false, 3},       // yellow "NMEA3"
      {ESTADO_GPS_DATOS, true, false, false, 7},        // green "NMEA7"
      {ESTADO_GPS_DATOS, true, true, true, 9},          // green "VDnm9"
      {ESTADO_GPS_DATOS, true, false, false, -1},       // green "NMEA"
  };
  kt_test::LienzoMapa lienzo(40 * 8, 45, 1.0);
  lienzo.Pinta([&](IDC_Kartovel& dc) {
    int x = 0;
    for (const Estado& e : estados) {
      TDatosGPSActual d = Fix(2.5, 41.5);
      d.Estado = e.estado;
      d.Posicion_Valida = e.posicion;
      d.Diferencial = e.diferencial;
      d.Hay_Vario = e.vario;
      d.Num_Satelites = e.satelites;
      f.NuevoEstadoGPS(d);
      f.Pinta_Icono_Estado(dc, TRectIG(x, 0, x + 38, 45));
      x += 40;
    }
    // The report sender stopped by an error (no host to log in to): its
    // row turns red, shown even with reporting switched off.
    kt_test::AjusteTexto host(config_global.GPRS_Web_Host, "");
    TPuntoMLP p;
    Thread_Envio_Puntos_MLP->Envia(&p, 1);
    for (int i = 0; i < 1000 && !(Thread_Envio_Puntos_MLP->Error() && Thread_Envio_Puntos_MLP->Terminado()); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Thread_Envio_Puntos_MLP->Error());
    config_global.GPRS_Sending_Enabled = false;
    f.Pinta_Icono_Estado(dc, TRectIG(x, 0, x + 38, 45));
    x += 40;
    f.Ini_Simulador();
    f.Pinta_Icono_Estado(dc, TRectIG(x, 0, x + 38, 45));
    f.Fin_Simulador();
  });
  lienzo.ComparaConDorada("mapview/estado_gps.png");
  // The body has ended; the object is the test's to delete.
  delete Thread_Envio_Puntos_MLP;
  Thread_Envio_Puntos_MLP = nullptr;
}
