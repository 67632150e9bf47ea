// The tracked mobile: construction, the per-fix update fed with synthetic
// fixes, recording modes, attributes and the wind estimator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DatumsTest.hpp"
#include "base/Temps.hpp"
#include "services/VectorComandas.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/CalculoViento.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Sonido.hpp"

namespace {

const double kPi = 3.14159265358979323846;
const double kLat0 = 45.0, kLon0 = 6.0;

// Restores the recording settings a test changes.
struct Ajustes {
  int modo = config_global.Modo_Intervalo_Grabacion;
  double dist = config_global.Intervalo_Grabacion_Dist;
  bool gravar = config_global.GravarTrack_MovingMap;
  ~Ajustes() {
    config_global.Modo_Intervalo_Grabacion = modo;
    config_global.Intervalo_Grabacion_Dist = dist;
    config_global.GravarTrack_MovingMap = gravar;
  }
};

double Ahora() {
  TTempsUTC t;
  t.Set_Ahora();
  return std::floor(t.Segs1970());
}

// A fix `este` and `norte` metres from the origin at time t [s since 1970].
TDatosGPSActual Fix(double este, double norte, double t, float altura = 500.0f, const char* sentencia = "GPGGA") {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(kLon0 + este / (111320.0 * std::cos(kLat0 * kPi / 180)), kLat0 + norte / 110900.0, altura);
  d.Hora.SetSegs1970(t);
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  d.Sentencia_Posicion = sentencia;
  return d;
}

struct Movil {
  TVolGPS track{nullptr};
  TDatosMovilMovingMap m{nullptr, nullptr};
  explicit Movil(bool graba = true) { m.Activate(0, graba ? &track : nullptr); }
};

class Movil_Test : public kt_test::ConDatums {};

}  // namespace

TEST_F(Movil_Test, NuevoMovilSinPosicion) {
  TDatosMovilMovingMap m(nullptr, nullptr);
  EXPECT_EQ(m.tipo, TIPO_MOVIL);
  EXPECT_TRUE(m.Visible());
  EXPECT_DOUBLE_EQ(m.Ultimo().x, 200.0);
  EXPECT_FALSE(m.Posicion_Ok());
  EXPECT_EQ(m.buffer.Numero_Puntos(), 8);
  EXPECT_DOUBLE_EQ(m.rumbo_proa, -1.0);
  EXPECT_DOUBLE_EQ(m.distancia_objetivo, -1.0);
  EXPECT_FALSE(m.VariosMoviles());
  EXPECT_TRUE(m.EsPrimario());
  TRectCoord r;
  EXPECT_FALSE(m.Incre_Extremos(r));
}

TEST_F(Movil_Test, FiltroDeSaltos) {
  Movil v;
  const double t = Ahora() - 600;
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 0, t)));
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 10, t + 1)));
  // A 150 km spike is dropped, the track untouched.
  EXPECT_FALSE(v.m.Anyade(true, Fix(0, 150000, t + 2)));
  EXPECT_EQ(v.track.Numero_Puntos(), 2);
  EXPECT_NEAR(v.m.Ultimo().y, kLat0 + 10 / 110900.0, 1e-9);
  // The next fix 100 m from it agrees with it: taken.
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 150100, t + 3)));
  EXPECT_NEAR(v.m.Ultimo().y, kLat0 + 150100 / 110900.0, 1e-9);

  // A lone spike followed by fixes near the old position.
  Movil w;
  EXPECT_TRUE(w.m.Anyade(true, Fix(0, 0, t)));
  EXPECT_FALSE(w.m.Anyade(true, Fix(150000, 0, t + 1)));
  EXPECT_TRUE(w.m.Anyade(true, Fix(0, 20, t + 2)));
  EXPECT_TRUE(w.m.Anyade(true, Fix(0, 40, t + 3)));
  TCriticalSectionQOREntra b(w.track.Bloqueo_Puntos());
  for (int i = 0; i < w.track.puntos.Numero(); i++) EXPECT_LT(std::fabs(w.track.puntos[i].coord.x - kLon0), 0.01);
}

TEST_F(Movil_Test, RelojYAltitud) {
  Movil v(false);
  const double ahora = Ahora();
  // Ten years old: the handheld's time.
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 0, ahora - 10 * 365.25 * 86400)));
  EXPECT_NEAR(v.m.UltimoV().tiempo.Segs1970(), ahora, 5);
  // One hour ahead: its own.
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 10, ahora + 3600 + 1)));
  EXPECT_NEAR(v.m.UltimoV().tiempo.Segs1970(), ahora + 3601, 0.01);
  // GGA at 850 m then RMC without altitude.
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 20, ahora + 3602, 850.0f, "GPGGA")));
  EXPECT_TRUE(v.m.Anyade(true, Fix(0, 30, ahora + 3603, kSinAltitudGPS, "GPRMC")));
  EXPECT_FLOAT_EQ(v.m.UltimoV().coord.altura, 850.0f);
  // A repeated time completes the newest point and is no new point.
  const TTempsUTC antes = v.m.UltimoV().tiempo;
  EXPECT_FALSE(v.m.Anyade(true, Fix(0, 30, ahora + 3603)));
  EXPECT_EQ(v.m.UltimoV().tiempo, antes);
  EXPECT_EQ(v.m.buffer.Numero_Puntos(), 8);
}

TEST_F(Movil_Test, GrabacionPorDistancia) {
  Ajustes a;
  config_global.GravarTrack_MovingMap = true;
  config_global.Modo_Intervalo_Grabacion = 1;
  config_global.Intervalo_Grabacion_Dist = 100.0;
  Movil v;
  const double t = Ahora() - 600;
  v.m.Anyade(true, Fix(0, 0, t));
  v.m.Anyade(true, Fix(0, 30, t + 1));
  ASSERT_EQ(v.track.Numero_Puntos(), 2);
  // 50 m from the point before the last: replaces the last point.
  v.m.Anyade(true, Fix(0, 50, t + 2));
  EXPECT_EQ(v.track.Numero_Puntos(), 2);
  EXPECT_NEAR(v.track.puntos[1].coord.y, kLat0 + 50 / 110900.0, 1e-9);
  // 120 m from it: stays, the track grows and ends with the newest fix.
  v.m.Anyade(true, Fix(0, 120, t + 3));
  EXPECT_EQ(v.track.Numero_Puntos(), 3);
  EXPECT_NEAR(v.track.puntos[2].coord.y, kLat0 + 120 / 110900.0, 1e-9);
  EXPECT_TRUE(v.m.Guardado_Pendiente());
}

TEST_F(Movil_Test, GrabacionPorRumboYApagada) {
  Ajustes a;
  config_global.GravarTrack_MovingMap = true;
  config_global.Modo_Intervalo_Grabacion = 2;
  Movil v;
  const double t = Ahora() - 600;
  int i = 0;
  for (; i < 6; i++) v.m.Anyade(true, Fix(100.0 * i, 0, t + 10 * i));
  const int n = v.track.Numero_Puntos();
  struct Caso {
    double grados;
    int crece;
  } casos[] = {{5, 0}, {10, 1}};
  double x = 100.0 * (i - 1), y = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grados);
    const int antes = v.track.Numero_Puntos();
    x += 100 * std::sin((90 + c.grados) * kPi / 180);
    y += 100 * std::cos((90 + c.grados) * kPi / 180);
    v.m.Anyade(true, Fix(x, y, t + 10 * i++));
    EXPECT_EQ(v.track.Numero_Puntos(), antes + c.crece);
  }
  EXPECT_LE(n, 3);

  // Recording off: nothing recorded, every fix starts a new segment.
  config_global.Modo_Intervalo_Grabacion = 3;
  Movil w;
  for (int j = 0; j < 4; j++) w.m.Anyade(true, Fix(0, 50.0 * j, t + j));
  EXPECT_EQ(w.track.Numero_Puntos(), 0);
  EXPECT_TRUE(w.m.nuevo_tramo);
}

TEST_F(Movil_Test, EstadoDeGiro) {
  struct Caso {
    double r0, r1, r2;
    int estado;
  } casos[] = {{50, 60, 45, -1}, {-50, -60, -45, 1}, {3000, -3000, 2500, 0}, {50, -60, 45, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.r0);
    EXPECT_EQ(TDatosMovilMovingMap::Estado_Giro(c.r0, c.r1, c.r2), c.estado);
  }
}

TEST_F(Movil_Test, SatelitesDeclaranCampo13) {
  Movil v;
  TDatosGPSActual d = Fix(0, 0, Ahora() - 60);
  d.Num_Satelites = 7;
  v.m.Anyade(true, d);
  bool hay = false;
  for (int i = 0; i < v.track.layout.Numero(); i++) hay |= v.track.layout[i].campo == 13;
  EXPECT_TRUE(hay);
}

TEST(CalculoViento, CirculoDaElViento) {
  // Airspeed 12 m/s, wind 4 m/s from 60 degrees: ground velocity =
  // air velocity + wind vector (towards 240 degrees).
  const double desde = 60 * kPi / 180, wv = 4, va = 12;
  const double wx = wv * std::cos(desde + kPi), wy = wv * std::sin(desde + kPi);
  TCalculoViento c;
  double vel = -1, dir = -1;
  TTempsUTC t(2016, 11, 8, 12, 0, 0);
  int sectores = 0;
  for (int k = 0; k <= 16; k++) {
    const double h = k * 22.5 * kPi / 180 + 0.1;
    const double gx = va * std::cos(h) + wx, gy = va * std::sin(h) + wy;
    c.Calcula(std::hypot(gx, gy), std::atan2(gy, gx), vel, dir, t);
    t.SetSegs1970(t.Segs1970() + 2);
    sectores = c.Numero_Registros();
    if (sectores < 13) {
      EXPECT_DOUBLE_EQ(vel, -1) << k;
    }
  }
  EXPECT_GE(sectores, 13);
  EXPECT_NEAR(vel, wv, 0.1);
  double e = std::fmod(dir - desde + 4 * kPi, 2 * kPi);
  if (e > kPi) e -= 2 * kPi;
  EXPECT_LT(std::fabs(e) * 180 / kPi, 2.0);

  // Straight flight never gives a wind.
  TCalculoViento r;
  double v2 = -1, d2 = -1;
  for (int k = 0; k < 100; k++) {
    r.Calcula(15, 1.0, v2, d2, t);
    t.SetSegs1970(t.Segs1970() + 1);
  }
  EXPECT_DOUBLE_EQ(v2, -1);
}

TEST_F(Movil_Test, PuntoAvanzado) {
  Movil v(false);
  v.m.Anyade(true, Fix(0, 0, Ahora() - 60));
  const TPuntoCoord u = v.m.Ultimo();
  TPuntoCoord p = v.m.Punto_Avanzado(0.05);
  EXPECT_DOUBLE_EQ(p.x, u.x);
  EXPECT_DOUBLE_EQ(p.y, u.y);
  v.m.velocidad = 10;
  v.m.rumbo = 0;  // north
  p = v.m.Punto_Avanzado(500000);
  EXPECT_NEAR(u.Distancia(p, 1), 300000, 1500);
  EXPECT_GT(p.y, u.y + 2.5);
  v.m.velocidad = 0.05;
  p = v.m.Punto_Avanzado(1000);
  EXPECT_NEAR(p.x, u.x, 1e-6);
  EXPECT_NEAR(p.y, u.y, 1e-6);
}

TEST_F(Movil_Test, AtributosYNombres) {
  TDatosMovilMovingMap sin(nullptr, nullptr);
  sin.Lee_Atributos("PRMLP:X906=255");
  EXPECT_EQ(sin.vuelo, nullptr);

  Movil v;
  v.track.color = 7;
  v.m.Lee_Atributos("PRMLP:X906=255");
  EXPECT_EQ(v.track.color, 255u);
  v.m.Lee_Atributos("PRMLP:X904=Ana");
  EXPECT_STREQ(v.m.nombre_mostrado.c_str(), "Ana");
  EXPECT_STREQ(v.track.piloto.c_str(), "Ana");
  v.m.Lee_Atributos("PRMLP:X611=canal 3");
  EXPECT_STREQ(v.m.canal.c_str(), "canal 3");

  // A PLT name is recorded as TRK.
  TVolGPS t(nullptr);
  t.nombre = "vuelo.plt";
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(1, &t);
  EXPECT_TRUE(t.nombre.es_extension("TRK"));
  EXPECT_TRUE(t.Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR));
  EXPECT_EQ(m.puerto, 1);

  // An identifier never leaves the track folder.
  m.identificador = "..\\x/y:z";
  TStringNomFitx nombre;
  m.SetNomTrackAPRS(nombre);
  const std::string fichero = nombre.nom_fitx_ext();
  const DString carpeta = config_global.Vuelos_moving_map.Copia();
  EXPECT_EQ(std::string(nombre.c_str()), std::string(carpeta.c_str()) + "\\" + fichero);
  EXPECT_EQ(fichero.find('\\'), std::string::npos);
  EXPECT_EQ(std::string(nombre.c_str()).find("\\x"), std::string::npos);
  EXPECT_NE(std::string(nombre.c_str()).find("TrackMovingMap- .._x_y_z-"), std::string::npos);
  EXPECT_EQ(Identificador_Nombre_Fichero(".."), DString("_"));
}

namespace {

struct Comandas : TVectorComandas {
  std::vector<int> Ids() const {
    std::vector<int> v;
    for (int i = 0; i < Numero(); ++i) v.push_back((*this)[i].id);
    return v;
  }
};

}  // namespace

TEST_F(Movil_Test, OdometroMenuYLugar) {
  Movil v(false);
  const double t = Ahora() - 600;
  // At 1 Hz on one spot: buffered, speed 0, the odometer still.
  for (int i = 0; i < 4; i++) EXPECT_TRUE(v.m.Anyade(true, Fix(0, 0, t + i)));
  EXPECT_DOUBLE_EQ(v.m.velocidad, 0);
  EXPECT_DOUBLE_EQ(v.m.odometro_parcial, 0);
  // Moving north 10 m a second.
  for (int i = 4; i < 10; i++) v.m.Anyade(true, Fix(0, 10.0 * (i - 3), t + i));
  EXPECT_NEAR(v.m.odometro_parcial, 60, 1);
  EXPECT_NEAR(v.m.velocidad, 10, 0.5);
  v.m.Reset_Odometro_Parcial();
  EXPECT_DOUBLE_EQ(v.m.odometro_parcial, 0);
  v.m.Reset_Odometro_Total();
  EXPECT_DOUBLE_EQ(static_cast<double>(config_global.Total_Odometer), 0.0);

  Comandas c;
  v.m.SetMenuPopup(c, false, false, -1);
  EXPECT_EQ(c.Ids(), std::vector<int>({282}));
  v.m.identificador = "EB3ABC";
  c.Borra_Todo(true);
  v.m.SetMenuPopup(c, false, false, -1);
  EXPECT_EQ(c.Ids(), std::vector<int>({282, 286}));

  // A new position that asks for its place is flagged.
  TDatosGPSActual d = Fix(0, 80, t + 11);
  d.Pide_Geocode = true;
  EXPECT_FALSE(v.m.geocode_pendiente);
  EXPECT_TRUE(v.m.Anyade(true, d));
  EXPECT_TRUE(v.m.geocode_pendiente);
}

TEST_F(Movil_Test, TrackDePintadoYExtension) {
  Movil v(false);
  TVolGPS pintar(nullptr);
  v.m.vuelo_pintar = &pintar;
  const double t = Ahora() - 600;
  for (int i = 0; i < 5; i++) v.m.Anyade(true, Fix(0, 10.0 * i, t + i));
  // A repeated time is no new point for the plotting track either.
  v.m.Anyade(true, Fix(0, 40, t + 4));
  EXPECT_EQ(pintar.Numero_Puntos(), 5);
  EXPECT_TRUE(v.m.Requiere_Repintar());
  v.m.ultimo_pintado = v.m.UltimoV().tiempo;
  EXPECT_FALSE(v.m.Requiere_Repintar());
  TRectCoord r;
  EXPECT_TRUE(v.m.Incre_Extremos(r));
  EXPECT_TRUE(r.rellenado);
  TDatosMovilMovingMap sin_activar(nullptr, nullptr);
  TRectCoord r2;
  EXPECT_FALSE(sin_activar.Incre_Extremos(r2));
  EXPECT_FALSE(r2.rellenado);
}

namespace {

// Counts the warning beeps instead of sounding them.
class Pitidos : public kt_platform::ReproductorSonido {
 public:
  Pitidos() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~Pitidos() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char*) override {}
  void Pitido() override { ++n; }
  int n = 0;

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
};

// A recording track whose field 170 fails with a thrown object.
class TrackQueFalla : public TVolGPS {
 public:
  TrackQueFalla() : TVolGPS(nullptr) {}
  void Modifica_Campo_Global(TEnumCampo campo, const char* texto, double valor) override {
    if (campo == 170) throw std::runtime_error("field 170");
    TVolGPS::Modifica_Campo_Global(campo, texto, valor);
  }
};

}  // namespace

// An exception inside the update is caught: the update answers false and
// the device beeps once; the next fix goes through.
TEST_F(Movil_Test, AnExceptionInTheUpdateBeepsAndAnswersFalse) {
  Pitidos pitidos;
  TrackQueFalla track;
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, &track);
  const double t = Ahora() - 600;
  TDatosGPSActual d = Fix(0, 0, t);
  d.Texto_Evento = "PRMLP:X170=boom";
  EXPECT_FALSE(m.Anyade(true, d));
  EXPECT_EQ(pitidos.n, 1);
  EXPECT_TRUE(m.Anyade(true, Fix(10, 0, t + 1)));
  EXPECT_EQ(pitidos.n, 1);
}
