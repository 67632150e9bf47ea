// A track becomes a route: "Start" and "End" with one leg of every
// position, numbered points where a reduced copy's times are reached,
// points at the linked files (whose first text entry becomes the point's
// description without leaving the track), and the modes that build nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EsferaPrueba.hpp"
#include "FicherosTrackPrueba.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "data/routes/PolilineaCoords.hpp"

using kt_test::Punto_Track;

namespace {

using kt_test::kMetrosGrado;  // [m] a degree on the equator

class ConvierteTrackRuta : public kt_test::ConFicherosTrack {
protected:
  // 60 points 1 s apart on a meander (turns of every size).
  static void Llena(TVolGPS& t) {
    for (int i = 0; i < 60; ++i) {
      const double x = i * 20.0, y = 200.0 * std::sin(i / 6.0) + 30.0 * std::sin(i * 1.7);
      Punto_Track(t, x / kMetrosGrado, y / kMetrosGrado, 100, i);
    }
    t.Recalculate();
  }
  static std::vector<std::string> Nombres(TRuta& r) {
    std::vector<std::string> v;
    for (int i = 0; i < r.Numero_Balizas(); ++i) v.push_back(r.Punto(i).nom.c_str());
    return v;
  }
  // Every leg polyline's positions, the shared ends counted once.
  static std::vector<double> Posiciones_Tramos(TRuta& r) {
    std::vector<double> x;
    for (int i = 0; i + 1 < r.Numero_Balizas(); ++i) {
      TPolilineaCoords* p = r.Polilinea_Tramo(i);
      EXPECT_TRUE(p) << i;
      if (!p) continue;
      for (int k = x.empty() ? 0 : 1; k < p->Numero_Puntos(); ++k) x.push_back(p->puntos[k].x);
    }
    return x;
  }
  static std::vector<double> Posiciones(TVolGPS& t) {
    std::vector<double> x;
    for (int i = 0; i < t.Numero_Puntos(); ++i) x.push_back(t.puntos[i].coord.x);
    return x;
  }
};

TEST_F(ConvierteTrackRuta, StartAndEndWithEveryPositionInTheirLeg) {
  TVolGPS t(nullptr);
  Llena(t);
  TRuta r(nullptr);
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 0);
  EXPECT_EQ((std::vector<std::string>{"Start", "End"}), Nombres(r));
  EXPECT_EQ(t.puntos[0].coord.x, r.Punto(0).pos.x);
  EXPECT_EQ(t.puntos[59].coord.x, r.Punto(1).pos.x);
  ASSERT_TRUE(r.Polilinea_Tramo(0));
  EXPECT_EQ(60, r.Polilinea_Tramo(0)->Numero_Puntos());
  EXPECT_EQ(Posiciones(t), Posiciones_Tramos(r));
  EXPECT_FALSE(r.Polilinea_Tramo(1));
}

TEST_F(ConvierteTrackRuta, NumberedPointsWhereTheReducedCopysTimesAreReached) {
  TVolGPS t(nullptr);
  Llena(t);
  TRuta r(nullptr);
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 10.9);  // the count is truncated
  // The copy keeps 10 points; its first is the start and its last the end.
  EXPECT_EQ((std::vector<std::string>{"Start", "1", "2", "3", "4", "5", "6", "7", "8", "End"}), Nombres(r));
  TVolGPS copia(nullptr);
  copia.Copia_Puntos(t, 0, 59);
  TOrigenReduce o;
  Inicia_Reduccion(o, &copia);
  TListaReduce l;
  Inicia_Lista_Reduccion(l, o);
  ASSERT_TRUE(Reduce_Puntos(l, 10));
  ASSERT_EQ(10, copia.Numero_Puntos());
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copia.puntos[i].coord.x, r.Punto(i).pos.x);
    EXPECT_EQ(copia.puntos[i].coord.y, r.Punto(i).pos.y);
  }
  EXPECT_EQ(Posiciones(t), Posiciones_Tramos(r));
  EXPECT_EQ(60, t.Numero_Puntos());  // the track itself is not reduced
}

TEST_F(ConvierteTrackRuta, LinkedFilesMakeRoutePointsAndStayOnTheTrack) {
  TVolGPS t(nullptr);
  Llena(t);
  TContenedor* f = t.puntos[20].ficheros = new TContenedor(&t);
  f->Anyade("cima.jpg", "", FITX_IMAGEN);
  f->Anyade("nota.txt", "Summit", FITX_TIPO_3);
  TRuta r(nullptr);
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 0);
  ASSERT_EQ((std::vector<std::string>{"Start", "Summit", "End"}), Nombres(r));
  const TBaliza& cima = r.Punto(1);
  EXPECT_EQ(t.puntos[20].coord.x, cima.pos.x);
  EXPECT_STREQ("Summit", cima.descripcion.c_str());
  ASSERT_TRUE(cima.contenedor);
  ASSERT_EQ(1, cima.contenedor->Numero());
  EXPECT_STREQ("cima.jpg", (*cima.contenedor)[0].nombre.c_str());
  // The track keeps both of its files.
  ASSERT_EQ(2, t.puntos[20].ficheros->Numero());
  EXPECT_EQ(FITX_TIPO_3, (*t.puntos[20].ficheros)[1].tipo_fichero);
  EXPECT_EQ(Posiciones(t), Posiciones_Tramos(r));

  // More than two points with files: they alone make the route.
  for (int i : {30, 40}) {
    t.puntos[i].ficheros = new TContenedor(&t);
    t.puntos[i].ficheros->Anyade(("f" + std::to_string(i) + ".jpg").c_str(), "", FITX_IMAGEN);
  }
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 10);
  EXPECT_EQ((std::vector<std::string>{"Start", "Summit", "f30.jpg", "f40.jpg", "End"}), Nombres(r));
}

TEST_F(ConvierteTrackRuta, OtherModesBuildNothingAndUntimedTracksAreTimedOnACopy) {
  TVolGPS t(nullptr);
  Llena(t);
  TRuta r(nullptr);
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 0);
  Convierte_Track_a_Ruta_Reduce(t, r, 1, 10);
  EXPECT_EQ((std::vector<std::string>{"Start", "End"}), Nombres(r));

  for (int i = 0; i < 60; ++i) t.puntos[i].tiempo = TTempsUTC(1980, 1, 1, 0, 0, 0);
  t.TeModifique();
  t.Recalculate();
  ASSERT_TRUE(t.sin_tiempos);
  Convierte_Track_a_Ruta_Reduce(t, r, 0, 6);
  EXPECT_EQ((std::vector<std::string>{"Start", "1", "2", "3", "4", "End"}), Nombres(r));
  EXPECT_EQ(TTempsUTC(1980, 1, 1, 0, 0, 0), t.puntos[30].tiempo);  // the track keeps its times
}

}  // namespace
