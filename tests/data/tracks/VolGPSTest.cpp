/*
 * Checks a track object in memory: its defaults, header texts, signature state, point storage,
 * extents, projection and property list. Most tests build a track, set its fields directly and
 * call one method, so the fields are part of what is tested. Points live either in one packed
 * block, filled through Nuevo after Reserva_Puntos, or in pointer storage, which can have gaps;
 * methods that walk the points must cope with both. New tracks read the global settings and the
 * list of default colours when they are built, so these must be ready beforehand, and a test that
 * changes config_global puts it back.
 */
#include "data/tracks/VolGPS.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "PlugInsMapasFalso.hpp"
#include "data/elements/Campos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

class VolGPSTest : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    // Must run before a track is built, since the constructor takes its colour from this list.
    TColoresIG::Lee_Predeterminados(config_global.Basic_Colors.c_str());
  }
};

// A point at lon, lat with the fix flags given.
TPuntVol* Punto(double lon, double lat, uint32_t flags = 0xFF) {
  // Each caller hands the point to puntos.Inserta and does not delete it. The default flags make
  // the position count as valid; 0 makes it invalid for the extent of a range.
  auto* p = new TPuntVol;
  p->coord.x = lon;
  p->coord.y = lat;
  p->flags_fix = flags;
  return p;
}

}  // namespace

TEST_F(VolGPSTest, NewTrackIsEmptyPackedAndTakesTheNextDefaultColour) {
  TElementoGPS padre(TIPO_VEC_VUELOS, nullptr);
  // The order of these two lines matters: b must take the colour that follows a's.
  TVolGPS a(&padre);
  TVolGPS b(&padre);
  EXPECT_EQ(TIPO_VUELO, a.tipo);
  EXPECT_EQ(&padre, a.padre);
  EXPECT_EQ(0, a.Numero_Puntos());
  EXPECT_TRUE(a.puntos.Empaquetado());
  EXPECT_EQ(0, a.layout.Numero());
  EXPECT_FALSE(a.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_FALSE(a.Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR));
  EXPECT_TRUE(a.Tiene_Flag(ELEM_VISIBLE));
  EXPECT_EQ(1, a.necesita_recalculo);
  EXPECT_EQ(static_cast<double>(config_global.Masa_Objeto), a.masa);
  EXPECT_EQ(2, a.ancho_linea);

  // b's colour follows a's in the default list, which is never white.
  int n = TColoresIG::num_colores_predeterminados;
  // The search below steps up to two places beyond a's colour, so with three or more entries it
  // cannot come back to a.
  ASSERT_GT(n, 2);
  int ia = -1;
  for (int i = 0; i < n; ++i) {
    if (TColoresIG::predeterminados[i].Word() == a.color) ia = i;
  }
  ASSERT_GE(ia, 0);
  uint32_t siguiente = TColoresIG::predeterminados[(ia + 1) % n].Word();
  // White is passed over: if the entry after a's is white, b gets the one after that, with the
  // index wrapping at the end of the list.
  if (siguiente == 0xFFFFFF) siguiente = TColoresIG::predeterminados[(ia + 2) % n].Word();
  EXPECT_EQ(siguiente, b.color);
  // Going round the list twice covers the wrap at its end, whatever position the earlier tracks
  // left it in.
  for (int i = 0; i < 2 * n; ++i) {
    TVolGPS t(nullptr);
    EXPECT_NE(0xFFFFFFu, t.color & 0xFFFFFF);
  }
}

TEST_F(VolGPSTest, SimpleFileModeMakesClosingSaveWithoutAsking) {
  config_global.Simple_File_Mode = true;
  TVolGPS t(nullptr);
  // Reset at once, before the check: the flag belongs to the track from its construction and must
  // not follow the setting later.
  config_global.Simple_File_Mode = false;
  EXPECT_TRUE(t.Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR));
}

TEST_F(VolGPSTest, HeaderFromTheSettingsAndFromADownload) {
  config_global.Defecto_Nombre_Piloto = "Ana";
  config_global.Defecto_Nombre_Despegue = "Organya";
  config_global.Default_competition_id = "X1";
  TVolGPS t(nullptr);
  t.nombre_cabecera2 = "old";
  t.Pon_Cabecera_Config();
  // The settings are emptied before the texts are compared, which shows that the track holds its
  // own copies and leaves nothing behind for other tests.
  config_global.Defecto_Nombre_Piloto = "";
  config_global.Defecto_Nombre_Despegue = "";
  config_global.Default_competition_id = "";
  EXPECT_STREQ("Ana", t.piloto.c_str());
  EXPECT_STREQ("Organya", t.despegue.c_str());
  EXPECT_STREQ("X1", t.id_concurso.c_str());
  EXPECT_TRUE(t.nombre_cabecera2.IsEmpty());

  t.Set_Datos_Descarga("GPSMAP 60", "3.40", "1234", "", "ABC");
  // Model and version are joined by two blanks, the same form the track file carries for the
  // logger.
  EXPECT_STREQ("GPSMAP 60  3.40", t.descripcion_registrador.c_str());
  EXPECT_STREQ("1234", t.serie_registrador.c_str());
  EXPECT_STREQ("ABC", t.id_registrador.c_str());
  EXPECT_STREQ("Ana", t.piloto.c_str());  // an empty pilot text keeps the old one
  t.Set_Datos_Descarga("p", "v", "s", "Bo", "i");
  EXPECT_STREQ("Bo", t.piloto.c_str());

  DString nombre;
  // The pilot comes first as the element's name; the shown name takes over when the pilot is
  // empty.
  t.Nom__Elemento(nombre);
  EXPECT_STREQ("Bo", nombre.c_str());
  t.piloto = "";
  t.nombre_mostrado = "Morning";
  t.Nom__Elemento(nombre);
  EXPECT_STREQ("Morning", nombre.c_str());
}

TEST_F(VolGPSTest, OwnTimeOffsetTakesPrecedenceAndMarksTheTrackModified) {
  TVolGPS t(nullptr);
  EXPECT_EQ(hora_local_global.segundos, t.Dif_Horaria().segundos);
  // A new track already has this flag at 1, so it is cleared first; otherwise the check at the end
  // would prove nothing.
  t.necesita_recalculo = 0;
  t.Set_Dif_Horaria(TDifTemps(-7200));
  EXPECT_EQ(-7200, t.Dif_Horaria().segundos);
  EXPECT_TRUE(t.Modificado());
  EXPECT_EQ(1, t.necesita_recalculo);
}

// The user's value replaces the computed one when its size, sign aside, is at least 1 and below
// 10000: 0.5 gives the computed 2.5, -4 gives -4, 9999.5 still counts and 10000 does not.
TEST_F(VolGPSTest, UserVerticalSpeedsCountFromOneToNineThousandNineHundredNinetyNine) {
  struct Caso {
    const char* legend;
    float usuario;
    double esperado;
  } casos[] = {
      {"none", 0, 2.5}, {"below one", 0.5f, 2.5}, {"three", 3.0f, 3.0},
      {"negative", -4.0f, -4.0}, {"at the top", 9999.5f, 9999.5}, {"above", 10000, 2.5},
  };
  TVolGPS t(nullptr);
  // Both computed values are equal, so one expected column serves the maximum and the minimum.
  t.vario_max = 2.5;
  t.vario_min = 2.5;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    t.vario_max_usuario = c.usuario;
    t.vario_min_usuario = c.usuario;
    EXPECT_DOUBLE_EQ(c.esperado, t.Vario_Maximo());
    EXPECT_DOUBLE_EQ(c.esperado, t.Vario_Minimo());
  }
}

TEST_F(VolGPSTest, FileNamesToSaveUnderAndFilesWithoutProjection) {
  struct Caso {
    const char* legend;
    const char* nombre;
    const char* guardar;
    bool pregunta_proy;
  } casos[] = {
      {"OziExplorer track", "\\t\\a.plt", "\\t\\a.TRK", false},
      {"competition file", "b.CMP", "b.TRK", false},
      {"IGC", "c.igc", "c.igc", false},
      {"CSV", "x.csv", "x.csv", true},
      {"GPX", "x.gpx", "x.gpx", false},
      {"DXF", "x.DXF", "x.DXF", true},
      {"DGN", "x.dgn", "x.dgn", true},
      {"shape", "x.shp", "x.shp", true},
      {"DWG", "x.dwg", "x.dwg", true},
  };
  TVolGPS t(nullptr);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    t.nombre = c.nombre;
    // The name offered for saving is worked out from the stored name: .plt and .CMP files are to
    // be saved as .TRK, the others under their own name.
    EXPECT_STREQ(c.guardar, t.Nombre_Fichero().c_str());
    EXPECT_EQ(c.pregunta_proy, t.RequierePreguntarProy(TStringNomFitx(c.nombre)));
  }
}

TEST_F(VolGPSTest, NaturalNamesExcludeCadFilesAndPlugInTracks) {
  // Stands in for the installed plug-ins and claims the gdb extension. It must live until the end
  // of the test, and its count of questions proves that the track did consult it.
  kt_test::PlugInsMapasFalso plugins({"gdb"});
  struct Caso {
    const char* nombre;
    bool natural;
  } casos[] = {{"a.trk", true}, {"a.igc", true}, {"a.dxf", false}, {"a.DGN", false},
               {"a.shp", false}, {"a.gdb", false}, {"a.dwg", true}};
  TVolGPS t(nullptr);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    t.nombre = c.nombre;
    EXPECT_EQ(c.natural, t.NombreElemNatural());
  }
  EXPECT_GT(plugins.preguntas, 0);
}

// Three groups of field codes: the first is editable with the time flag off, the second needs
// tiempos_editables, and the third is refused with the flag off.
TEST_F(VolGPSTest, EditableFieldsDependOnTheTimeFlag) {
  TVolGPS t(nullptr);
  for (int campo : {101, 102, 103, 106, 113, 128, 129, 140, 141, 142, 149, 160, 169, 170, 172, 173, 175,
                    178, 179, 184}) {
    SCOPED_TRACE(campo);
    EXPECT_TRUE(t.Campo_Global_Editable(campo));
  }
  for (int campo : {109, 104, 105, 107, 108, 110, 119, 121, 137, 138}) {
    SCOPED_TRACE(campo);
    EXPECT_FALSE(t.Campo_Global_Editable(campo));
    t.tiempos_editables = 1;
    EXPECT_TRUE(t.Campo_Global_Editable(campo));
    // Cleared again so that the next code of the loop starts from the refused state.
    t.tiempos_editables = 0;
  }
  for (int campo : {0, 100, 111, 185, 6}) EXPECT_FALSE(t.Campo_Global_Editable(campo));
}

// Levels: 0 is unsigned, 1 carries this program's placeholder "G___", and 2 is a file signed
// elsewhere, whose whole text is kept.
TEST_F(VolGPSTest, SignatureStateAndItsCommands) {
  TVolGPS t(nullptr);
  EXPECT_FALSE(t.Tiene_Registro_G());
  EXPECT_EQ(0, t.Nivel_Proteccion());

  t.texto_fichero = "A...";
  t.registro_a = "AXYZ";
  // Marking the track for an own signature drops the stored file text and the A record, since they
  // belong to the file as it was read.
  t.Marca_Registro_G();
  EXPECT_EQ(1, t.Nivel_Proteccion());
  EXPECT_STREQ("G___", t.registro_g.c_str());
  EXPECT_TRUE(t.texto_fichero.empty());
  EXPECT_TRUE(t.registro_a.IsEmpty());
  EXPECT_TRUE(t.Cambia_Proteccion(1));  // own signature: placeholder again
  EXPECT_EQ(1, t.Nivel_Proteccion());
  EXPECT_TRUE(t.Cambia_Proteccion(2));
  EXPECT_EQ(0, t.Nivel_Proteccion());
  EXPECT_TRUE(t.Cambia_Proteccion(7));

  // A file signed by another program.
  t.texto_fichero = "whole file";
  t.tiene_g = 1;
  EXPECT_TRUE(t.Tiene_Registro_G());
  EXPECT_EQ(2, t.Nivel_Proteccion());
  t.Marca_Registro_G();  // a foreign signature is kept
  EXPECT_STREQ("whole file", t.texto_fichero.c_str());
  EXPECT_EQ(2, t.Nivel_Proteccion());
  // The same argument acts differently by state: at level 1 it left the own placeholder in place,
  // while at level 2 it drops the foreign signature and its text.
  t.Cambia_Proteccion(1);  // toggling removes it
  EXPECT_EQ(0, t.Nivel_Proteccion());
  EXPECT_TRUE(t.texto_fichero.empty());

  // With this flag set the call leaves the track at level 0.
  t.firma_fija = 1;
  t.Marca_Registro_G();
  EXPECT_EQ(0, t.Nivel_Proteccion());
}

TEST_F(VolGPSTest, ModificationReachesTheParentAndAsksForRecalculation) {
  TElementoGPS padre(TIPO_VEC_VUELOS, nullptr);
  TVolGPS t(&padre);
  t.necesita_recalculo = 0;
  t.TeModifique();
  EXPECT_EQ(1, t.necesita_recalculo);
  EXPECT_TRUE(t.Modificado());
  EXPECT_TRUE(padre.Modificado());
  // The search finds the track itself but not its parent, so it does not look upwards.
  EXPECT_TRUE(t.Busca_Elemento_GPS(t));
  EXPECT_FALSE(t.Busca_Elemento_GPS(padre));
}

TEST_F(VolGPSTest, DropsAcceptedOnlyOfTracksWaypointsAndWaypointFiles) {
  TVolGPS t(nullptr);
  struct Caso {
    TTipoObjetoGPS tipo;
    bool acepta;
  } casos[] = {{TIPO_VUELO, true}, {TIPO_BALIZA, true}, {TIPO_BALIZAS, true},
               {TIPO_RUTA, false}, {TIPO_MAPA, false}, {TIPO_NINGUNO, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    TElementoGPS e(c.tipo, nullptr);
    EXPECT_EQ(c.acepta, t.Aceptas_Drag(e, true));
    // With the second argument false even the accepted kinds are refused.
    EXPECT_FALSE(t.Aceptas_Drag(e, false));
  }
}

TEST_F(VolGPSTest, ReaderFillsPackedStorageAndAnInsertKeepsTheValues) {
  TVolGPS t(nullptr);
  // The -1 says that the file size is unknown, so the count of 4 is taken as given. Reserving adds
  // no points; Nuevo does, one slot at a time inside the block.
  EXPECT_EQ(4, t.Reserva_Puntos(4, -1, 0));
  ASSERT_TRUE(t.puntos.Empaquetado());
  for (int i = 0; i < 4; ++i) {
    TPuntVol* p = t.puntos.Nuevo();
    p->coord.x = i;
    p->coord.y = 40 + i;
    p->velocidad = 10.0f * i;
  }
  t.puntos[2].tramo = new TDatosTramoTrack;
  t.puntos[2].tramo->nombre = "climb";
  EXPECT_TRUE(t.puntos.Empaquetado());
  EXPECT_EQ(4, t.Numero_Puntos());

  // A packed block takes points at its end; an insert in the middle turns it into pointer storage.
  // Values and the section pointer must move along, so "climb" goes from index 2 to 3.
  t.puntos.Inserta(Punto(9, 9), 1);
  EXPECT_FALSE(t.puntos.Empaquetado());
  ASSERT_EQ(5, t.Numero_Puntos());
  const double esperado_x[] = {0, 9, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(esperado_x[i], t.CoordPtr(i)->x);
  }
  EXPECT_FLOAT_EQ(30.0f, t.puntos[4].velocidad);
  EXPECT_STREQ("climb", t.Nombre_Punto(3));
  EXPECT_STREQ("", t.Nombre_Punto(2));
}

TEST_F(VolGPSTest, TwoMillionPointsStayInPointerStorage) {
  // The memory bound of a packed block: 2,000,000 points ask for more than
  // 300,000,000 bytes.
  ASSERT_GT(2000000.0 * sizeof(TPuntVol), 300000000.0);
  TVolGPS t(nullptr);
  // At 2,000,000 points the bound of 300,000,000 bytes allows 150 bytes a point, and a point is
  // larger. The reservation is still granted in full, but as pointers.
  EXPECT_EQ(2000000, t.Reserva_Puntos(2000000, -1, 0));
  EXPECT_FALSE(t.puntos.Empaquetado());
  EXPECT_EQ(0, t.Numero_Puntos());
  EXPECT_GE(t.puntos.Capacidad(), 2000000);
  TPuntVol* p = t.puntos.Nuevo();
  EXPECT_EQ(1, t.Numero_Puntos());
  // Nuevo must return the stored point itself and not a copy, since readers fill it through this
  // pointer.
  EXPECT_EQ(&t.puntos[0], p);
}

TEST_F(VolGPSTest, ACountFromAHeaderIsCappedByWhatTheFileCanHold) {
  struct Caso {
    const char* legend;
    int n;
    int64_t bytes;
    int por_punto;
    int reservados;
  } casos[] = {
      {"header tells the truth", 10, 1000, 20, 10},
      {"header claims a billion points", 1000000000, 1000, 20, 50},
      {"negative count", -3, 1000, 20, 0},
      {"file size unknown", 7, -1, 20, 7},
      {"nothing left in the file", 5, 0, 20, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    // The count is limited to the bytes left divided by the least size of a point: 1000 / 20 = 50
    // against a claimed billion. A size of -1 sets no limit, and a negative count gives 0.
    EXPECT_EQ(c.reservados, t.Reserva_Puntos(c.n, c.bytes, c.por_punto));
    EXPECT_TRUE(t.puntos.Empaquetado());
    EXPECT_EQ(0, t.Numero_Puntos());
  }

  // A track that holds points keeps them and gets pointer storage.
  TVolGPS t(nullptr);
  t.puntos.Inserta(Punto(1, 1), -1);
  EXPECT_EQ(10, t.Reserva_Puntos(10, -1, 0));
  EXPECT_EQ(1, t.Numero_Puntos());
  // The 10 are asked for on top of the point already held, hence room for 11.
  EXPECT_GE(t.puntos.Capacidad(), 11);
}

TEST_F(VolGPSTest, GapSlotsDoNotExist) {
  TVolGPS t(nullptr);
  for (int i = 0; i < 5; ++i) t.puntos.Inserta(Punto(i, i), -1);
  // Inserting past the end keeps the index asked for: slots 5 to 9 stay empty and the count
  // becomes 11. So the count includes slots without a point, and loops have to ask Existe_Punto.
  EXPECT_EQ(10, t.puntos.Inserta(Punto(10, 10), 10));
  EXPECT_EQ(11, t.Numero_Puntos());
  for (int i = -1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    bool existe = i >= 0 && (i < 5 || i == 10);
    EXPECT_EQ(existe, t.Existe_Punto(i));
    EXPECT_EQ(existe, t.CoordPtr(i) != nullptr);
    // Gaps and indexes outside the track give an empty text, not a null pointer.
    EXPECT_STREQ("", t.Nombre_Punto(i));
  }
  t.con_extension = 1;
  t.Calcula_Extension();  // walks over the gaps
  EXPECT_TRUE(t.extension.rellenado);
}

TEST_F(VolGPSTest, PathIndexesAreThePointIndexes) {
  TVolGPS t(nullptr);
  int punto = -1, offset = -1;
  // The track is empty, so index 17 shows that this mapping does not check the index against the
  // points.
  EXPECT_TRUE(t.Punto_De_Indice(17, punto, offset));
  EXPECT_EQ(17, punto);
  EXPECT_EQ(0, offset);
  EXPECT_FALSE(t.Sin_Tiempos());
  t.sin_tiempos = 1;
  EXPECT_TRUE(t.Sin_Tiempos());
  t.distancia_total = 1234.5;
  EXPECT_EQ(1234.5, t.Longitud());
  EXPECT_EQ(1234.5, t.Distancia_Total());
  t.cuenta_auxiliar = 3;
  EXPECT_EQ(3, t.Cuenta_Auxiliar());
}

TEST_F(VolGPSTest, ExtentOfAllPointsAndOfARange) {
  TVolGPS t(nullptr);
  t.puntos.Inserta(Punto(1.0, 41.0, 0), -1);  // position not valid
  t.puntos.Inserta(Punto(1.1, 41.1), -1);
  t.puntos.Inserta(Punto(1.2, 41.2), -1);
  t.puntos.Inserta(Punto(1.3, 41.3, 0), -1);

  TRectCoord r;
  // Without con_extension no extent is computed; the call returns false and leaves the rectangle
  // unfilled.
  EXPECT_FALSE(t.Extension_Rango(r, 0, -1));  // extent flag clear
  EXPECT_FALSE(r.rellenado);
  t.Calcula_Extension();
  EXPECT_FALSE(t.extension.rellenado);

  t.con_extension = 1;
  t.Calcula_Extension();
  double v[4];
  t.extension.Obten_Limites(v);
  // The whole extent takes in the points with invalid positions too, from 1.0 to 1.3; the range
  // below prefers the valid ones.
  EXPECT_NEAR(1.0, v[0], 1e-9);
  EXPECT_NEAR(1.3, v[1], 1e-9);

  struct Caso {
    const char* legend;
    int primero, ultimo;
    double oeste, este;
  } casos[] = {
      {"valid points only", -5, -1, 1.1, 1.2},
      {"no valid point: all of the range", 3, 3, 1.3, 1.3},
      {"last beyond the end", 2, 99, 1.2, 1.2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRectCoord rango;
    // A start below 0 counts as the first point, and an end of -1 or beyond the last as the last.
    // Range 2 to 99 thus covers points 2 and 3, and just point 2 is valid, so both limits are 1.2.
    EXPECT_TRUE(t.Extension_Rango(rango, c.primero, c.ultimo));
    rango.Obten_Limites(v);
    EXPECT_NEAR(c.oeste, v[0], 1e-9);
    EXPECT_NEAR(c.este, v[1], 1e-9);
  }
}

TEST_F(VolGPSTest, IncreExtremosFromPointsOrFromTheFileExtent) {
  TVolGPS t(nullptr);
  TRectCoord r;
  EXPECT_FALSE(t.Incre_Extremos(r));
  t.extension_fichero.Set_Limites_Grados(2, 40, 3, 41);
  EXPECT_TRUE(t.Incre_Extremos(r));
  double v[4];
  r.Obten_Limites(v);
  EXPECT_NEAR(2, v[0], 1e-9);

  t.puntos.Inserta(Punto(5, 45), -1);
  t.puntos.Inserta(Punto(6, 46), -1);
  // A fresh rectangle, because the call widens the one it is given: r already reaches down to 2.
  // With points present, the extent from the file is not used.
  TRectCoord s;
  EXPECT_TRUE(t.Incre_Extremos(s));
  s.Obten_Limites(v);
  EXPECT_NEAR(5, v[0], 1e-9);
  EXPECT_NEAR(6, v[1], 1e-9);
}

TEST_F(VolGPSTest, ReprojectionRecomputesEveryPointOnce) {
  TVolGPS t(nullptr);
  t.puntos.Inserta(Punto(3, 45), -1);
  t.puntos.Inserta(Punto(3, 46), -1);
  t.puntos.Inserta(Punto(3.5, 45.5), 3);  // a gap at 2
  t.puntos[0].coord.altura = 100;
  TProyeccion utm;
  ASSERT_TRUE(utm.SetTipo(PROY_UTM));
  utm.Set_Zona_UTM(TZona(31, 'T'));
  // Heights are scaled by this factor, so the 100 of the first point becomes 200 in projected z.
  utm.factor_altura = 2.0;
  t.Reproyecta(&utm);
  EXPECT_TRUE(t.proyeccion.Misma_Proyeccion(utm));
  // 3 E is the central meridian of UTM zone 31: easting 500000 m (the
  // grid's false easting); the rest against the geodesy's own UTM [1 mm].
  EXPECT_NEAR(500000.0, t.puntos[0].proyectado.x, 1e-3);
  EXPECT_NEAR(200.0, t.puntos[0].proyectado.z, 1e-9);
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    TPuntoUTM u;
    ASSERT_TRUE(t.puntos[i].coord.A_UTM(u, -1));
    EXPECT_NEAR(u.x, t.puntos[i].proyectado.x, 1e-3);
    EXPECT_NEAR(u.y, t.puntos[i].proyectado.y, 1e-3);
  }

  // An impossible easting serves as a marker: if it is still there after the call, the points were
  // not computed again. A null projection must leave it alone too.
  t.puntos[0].proyectado.x = -1;  // the same projection again: nothing recomputed
  t.Reproyecta(&utm);
  EXPECT_EQ(-1, t.puntos[0].proyectado.x);
  t.Reproyecta(nullptr);
  EXPECT_EQ(-1, t.puntos[0].proyectado.x);
}

// The projected points belong to a grid, not only to a projection: the
// same lat/long projection counted in degrees and then in metres (as a
// view counts it), or with another offset, recomputes them.
TEST_F(VolGPSTest, ReprojectionFollowsTheGrid) {
  TVolGPS t(nullptr);
  t.puntos.Inserta(Punto(11.97, 57.70), -1);
  TProyeccion grados;
  ASSERT_TRUE(grados.SetTipo(PROY_LATLON));
  grados.SetUnidadMetros(false);
  t.Reproyecta(&grados);
  EXPECT_NEAR(11.97, t.puntos[0].proyectado.x, 1e-9);
  TProyeccion metros(grados);
  metros.SetUnidadMetros(true);
  // The two count as the same projection although their units differ, so this comparison alone
  // cannot decide whether the projected points are still good.
  ASSERT_TRUE(metros.Misma_Proyeccion(grados));
  t.Reproyecta(&metros);
  vector3D esperado;
  ASSERT_TRUE(metros.Coords_a_Proyeccion3D(t.puntos[0].coord, esperado, -1));
  // In metres, 11.97 degrees at about 111 km each is some 1.33 million, far from the 11.97 of the
  // first grid.
  EXPECT_GT(esperado.x, 1e6);
  EXPECT_NEAR(esperado.x, t.puntos[0].proyectado.x, 1e-6);
  TProyeccion desplazada(metros);
  desplazada.offset.x = 1000.0;
  t.Reproyecta(&desplazada);
  // The offset is subtracted from the projected value, so 1000 in x moves the point 1000 lower.
  EXPECT_NEAR(esperado.x - 1000.0, t.puntos[0].proyectado.x, 1e-6);
}

TEST_F(VolGPSTest, VaciaDeletesPointsAndTexts) {
  TElementoGPS padre(TIPO_VEC_VUELOS, nullptr);
  TVolGPS t(&padre);
  t.puntos.Inserta(Punto(1, 1), -1);
  t.nombre_corto = "S";
  t.descripcion = "D";
  t.piloto = "P";
  // Marks the track modified first, so that the check after emptying shows the mark being cleared.
  // The pilot outlives the call, unlike the short name and the description.
  t.TeModifique();
  t.Vacia();
  EXPECT_EQ(0, t.Numero_Puntos());
  EXPECT_TRUE(t.nombre_corto.IsEmpty());
  EXPECT_TRUE(t.descripcion.IsEmpty());
  EXPECT_STREQ("P", t.piloto.c_str());
  EXPECT_FALSE(t.Modificado());
  EXPECT_TRUE(t.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_EQ(0, t.Usos(true));
}

TEST_F(VolGPSTest, PropertyTreeGroupsTheTrackFields) {
  DString error;
  // The group titles come from the language tables, which must be loaded before the list is built.
  ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  TVolGPS t(nullptr);
  TCampoPuntVol rpm;
  rpm.campo = 94;
  t.layout.Inserta(&rpm);
  TCampos campos;
  t.Obten_Campos_Props(campos);
  struct Grupo {
    const char* clave;
    const char* titulo;
    std::vector<int> ids;
  } grupos[] = {
      {"Trk:Track Data", Idioma_Opciones[90], {133, 101, 106, 102, 173, 113, 185}},
      {"Trk:Time", "Time", {109, 110, 111, 108, 103, 161, 162, 163}},
      {"Trk:Points", "Points", {116, 117, 171}},
      {"Trk:View", Idioma_Menu[32], {160, 172, 169, 175, 149, 170}},
      {"Trk:GPS", "GPS", {114, 157, 115, 139}},
      {"Trk:Dist", "Distances", {112, 153, 107, 164}},
      {"Trk:Vels", "Speeds", {127, 126, 165, 180, 181}},
      {"Trk:Alts", "Altitudes", {118, 119, 121, 137, 138, 125, 122, 123, 124, 186, 104, 105, 158, 159}},
      {"Trk:igc", "IGC", {128, 129, 141, 142}},
      {"Trk:energy", "Energy", {178, 179, 174, 176, 177}},
  };
  ASSERT_EQ(10, campos.Numero());
  for (int g = 0; g < 10; ++g) {
    SCOPED_TRACE(grupos[g].clave);
    // Group codes are given out on registration and have no fixed number, so groups are recognised
    // by their registered name. The fields inside are compared by code and in order.
    EXPECT_STREQ(grupos[g].clave, Nombre_Registrado_Campo(campos[g].codigo).c_str());
    EXPECT_EQ(0, Tipo_Propietario_Campo(campos[g].codigo));
    DString titulo;
    Nombre_Campo(campos[g].codigo, titulo);
    EXPECT_STREQ(grupos[g].titulo, titulo.c_str());
    ASSERT_NE(nullptr, campos[g].sublista);
    ASSERT_EQ(static_cast<int>(grupos[g].ids.size()), campos[g].sublista->Numero());
    for (int i = 0; i < campos[g].sublista->Numero(); ++i) EXPECT_EQ(grupos[g].ids[i], (*campos[g].sublista)[i].codigo);
  }

  // Pulse in the layout adds the power fields to the energy group.
  TCampoPuntVol pul;
  pul.campo = 56;
  t.layout.Inserta(&pul);
  TCampos otra;
  t.Obten_Campos_Props(otra);
  ASSERT_EQ(10, otra.Numero());
  EXPECT_EQ(campos[0].codigo, otra[0].codigo);  // the same registration
  // Adding field 56 to the layout takes the energy group from 5 entries to 7, with 183 as the
  // last.
  EXPECT_EQ(7, otra[9].sublista->Numero());
  EXPECT_EQ(183, (*otra[9].sublista)[6].codigo);
}
