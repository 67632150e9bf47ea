// The own track text format: write and read back, the records one by one,
// reading errors and the safe save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FicherosTrackPrueba.hpp"
#include "base/MonitorProc.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "platform/FileHandle.hpp"

namespace {

// The tests take both sides of the format from here: Rellena fills a track for the writer, and
// Lee_Texto puts literal bytes on disk and runs the real reader over them, so a case can hold
// records the writer would not produce.
class VolGPSTRK : public kt_test::ConFicherosTrack {
protected:
  // Reads `texto` written as a file; the track, result and error text.
  bool Lee_Texto(TVolGPS& t, const std::string& texto, DString& error, bool cabecera = false) {
    // The file name is the same at each call, so a test that needs a file of its own writes it
    // under another name, as the "stopped" case does with stop.trk.
    Escribe("leido.trk", texto);
    return t.Lee_TRK_Archivo(Nombre("leido.trk"), error, nullptr, cabecera);
  }

  // A track with every header value the format carries.
  static void Rellena(TVolGPS& t) {
    // The two blanks inside this text and the leading blank of the serial number are there to be
    // read back unchanged: a reader that trims or joins blanks would fail the comparison.
    t.descripcion_registrador = "Flymaster  Ver: 2.1";
    t.serie_registrador = " 0042";
    t.piloto = "Ana Ruiz";
    t.nombre_cabecera2 = "second";
    t.fichero_icono = "glider.bmp";
    t.fichero_icono_3d = "glider.3ds";
    t.despegue = "Organya";
    t.aterrizaje = "Coll de Nargo";
    // The three low bytes differ, so a swapped order shows. Written low byte first, 0x20, 0x40 and
    // 0x80 become "32 64 128" in the C record.
    t.color = 0x00804020;
    t.ancho_linea = 3;
    t.ancho_linea_m = 12.5;
    // Goes through the setter and not the field, because the setter also raises tiene_dif_horaria,
    // which the round trip expects to find at 1.
    t.Set_Dif_Horaria(TDifTemps(-7200));
    // The fractions tell cutting from rounding: -4.75 comes back as -4 where rounding would give
    // -5, and the distance 81234.75 below comes back as 81234. The energy, 1500.25, keeps its
    // fraction.
    t.vario_min_usuario = -4.75f;
    t.vario_max_usuario = 6.5f;
    t.altura_max_usuario = 2500;
    t.valor_campo_132 = 77;
    t.entero_v = 5;
    t.altura_min_usuario = 450;
    t.distancia_usuario = 81234.75;
    t.energia_usuario = 1500.25f;
    t.flag_v = 1;
    // The one text here with a line end that must survive. The description is spread over M
    // records, one for each line, and the reader joins them again with CR LF.
    t.descripcion = "first line\r\nsecond line";
    t.segundo_piloto = "Pau";
    // The commas belong to the text; the reader must not take them as separators of the record.
    t.polar = "100,-1.1,150,-2.3";
    t.nombre_corto = "ORG";
    // These flags are written as "E 1|0|", the opposite of the "E 0|1|" a new track gives, so
    // values left at their defaults cannot pass for values read.
    t.sin_tiempos = 1;
    t.con_fecha = 0;
    t.tiempos_editables = 1;
    t.id_concurso = "X1";
    t.clase_concurso = "Sport";
    t.id_planeador = "EC-123";
    t.tipo_planeador = "Alpina";
    t.id_usuario = "u77";
  }
};

// Saves a full track, looks at some raw records, then reads the file into a second object. The raw
// checks matter because a writer and a reader with the same mistake would still agree with each
// other.
TEST_F(VolGPSTRK, TrackWrittenAndReadBackKeepsHeaderAndPoints) {
  TVolGPS t(nullptr);
  Rellena(t);
  Punto(t, 1.25, 42.125, 900, 0);
  TPuntVol& p2 = Punto(t, 1.26, 42.13, 950.5f, 10);
  p2.continua = 0;
  // The section hangs from the middle point, so the reader has to tie the t record to the last
  // point read and not to the first or the final one.
  p2.tramo = new TDatosTramoTrack;
  p2.tramo->nombre = "climb";
  p2.tramo->color = 0x0000FF;
  p2.tramo->ancho = 4;
  TFitxCont foto(nullptr, nullptr);
  foto.nombre = "photo.jpg";
  foto.descripcion = "view";
  foto.tipo_fichero = FITX_IMAGEN;
  p2.Anyade_Fichero(foto, &t, false);
  Punto(t, 1.27, 42.14, 1000, 20);
  // The extension is not one the writer keeps, so the save must also put .TRK in its place and
  // store the new name in the track.
  t.nombre = Nombre("vuelo.xyz");
  DString error;
  ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr)) << error.c_str();
  EXPECT_STREQ(Nombre("vuelo.TRK").c_str(), t.nombre.c_str());
  // A successful save clears the modified mark; a failed one leaves it, as
  // FailedRenameLeavesTheOldFileWhole checks.
  EXPECT_FALSE(t.Modificado());
  const std::string bytes = Lee("vuelo.TRK");
  // Position 0 is required, not just presence: the datum has to be known before the first point
  // line, since positions are converted from it as they are read.
  EXPECT_EQ(0u, bytes.find("G  WGS 84\r\nU  1\r\n"));
  // Colour bytes first, then the width 3 and the second width 12.5, printed with six decimals.
  EXPECT_NE(std::string::npos, bytes.find("\r\nC  32 64 128 3 12.500000\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("\r\nE 1|0|"));

  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_TRK_Archivo(Nombre("vuelo.TRK"), error, nullptr, false)) << error.c_str();
  // A true result is not enough, because the reader also returns true with a warning text when it
  // meets aberrant points.
  EXPECT_TRUE(error.is_null()) << error.c_str();
  EXPECT_STREQ("Flymaster  Ver: 2.1", r.descripcion_registrador.c_str());
  EXPECT_STREQ(" 0042", r.serie_registrador.c_str());
  EXPECT_STREQ("Ana Ruiz", r.piloto.c_str());
  EXPECT_STREQ("second", r.nombre_cabecera2.c_str());
  EXPECT_STREQ("glider.bmp", r.fichero_icono.c_str());
  EXPECT_STREQ("glider.3ds", r.fichero_icono_3d.c_str());
  EXPECT_STREQ("Organya", r.despegue.c_str());
  EXPECT_STREQ("Coll de Nargo", r.aterrizaje.c_str());
  EXPECT_EQ(0x00804020u, r.color);
  EXPECT_EQ(3, r.ancho_linea);
  EXPECT_DOUBLE_EQ(12.5, r.ancho_linea_m);
  EXPECT_EQ(1, r.tiene_dif_horaria);
  EXPECT_DOUBLE_EQ(-7200, r.dif_horaria.segundos);
  // Words 0, 1 and 6 of "V" come back without their decimals.
  EXPECT_FLOAT_EQ(-4.0f, r.vario_min_usuario);
  EXPECT_FLOAT_EQ(6.0f, r.vario_max_usuario);
  EXPECT_DOUBLE_EQ(81234.0, r.distancia_usuario);
  EXPECT_EQ(2500, r.altura_max_usuario);
  EXPECT_EQ(77, r.valor_campo_132);
  EXPECT_EQ(5, r.entero_v);
  EXPECT_EQ(450, r.altura_min_usuario);
  EXPECT_FLOAT_EQ(1500.25f, r.energia_usuario);
  EXPECT_EQ(1, r.flag_v);
  EXPECT_STREQ("first line\r\nsecond line", r.descripcion.c_str());
  EXPECT_STREQ("Pau", r.segundo_piloto.c_str());
  EXPECT_STREQ("100,-1.1,150,-2.3", r.polar.c_str());
  EXPECT_STREQ("ORG", r.nombre_corto.c_str());
  EXPECT_EQ(1, r.sin_tiempos);
  EXPECT_EQ(0, r.con_fecha);
  EXPECT_EQ(1, r.tiempos_editables);
  EXPECT_STREQ("X1", r.id_concurso.c_str());
  EXPECT_STREQ("Sport", r.clase_concurso.c_str());
  EXPECT_STREQ("EC-123", r.id_planeador.c_str());
  EXPECT_STREQ("Alpina", r.tipo_planeador.c_str());
  EXPECT_STREQ("u77", r.id_usuario.c_str());
  // Stops the test on a wrong count, since the loop below indexes both tracks up to 2.
  ASSERT_EQ(3, r.Numero_Puntos());
  EXPECT_TRUE(r.puntos.Empaquetado());  // "E" gave the count first
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.puntos[i].coord.x, r.puntos[i].coord.x, 1e-6);
    EXPECT_NEAR(t.puntos[i].coord.y, r.puntos[i].coord.y, 1e-6);
    // Altitudes stand in the file with two decimals, as in "s 100.00", hence the tolerance of one
    // hundredth.
    EXPECT_NEAR(t.puntos[i].Altitud_Preferida(), r.puntos[i].Altitud_Preferida(), 0.01);
    EXPECT_TRUE(t.puntos[i].tiempo == r.puntos[i].tiempo);
    EXPECT_EQ(t.puntos[i].continua, r.puntos[i].continua);
  }
  ASSERT_NE(nullptr, r.puntos[1].tramo);
  EXPECT_STREQ("climb", r.puntos[1].tramo->nombre.c_str());
  EXPECT_EQ(4, r.puntos[1].tramo->ancho);
  ASSERT_NE(nullptr, r.puntos[1].ficheros);
  ASSERT_EQ(1, r.puntos[1].ficheros->Numero());
  EXPECT_STREQ("photo.jpg", (*r.puntos[1].ficheros)[0].nombre.c_str());
  // A new track starts with this flag at 1, so the check shows that reading leaves the derived
  // values still to be computed.
  EXPECT_EQ(1, r.necesita_recalculo);
}

// The reader takes ';' as the start of a comment: the writer puts each ';'
// of a free text as ',' so that the record and the ones after it stay
// whole. Byte 0xFF is the character y diaeresis and is kept.
TEST_F(VolGPSTRK, SemicolonsAndYDiaeresisInFreeTextsStayInTheirRecords) {
  // Each row pairs the letter of a record with the member it fills. The same table drives the
  // writing and the checking loop, so a new text field needs one row here to be covered in both.
  const struct {
    const char* legend;
    DString TVolGPS::*texto;
  } campos[] = {
      {"P logger", &TVolGPS::descripcion_registrador}, {"Q serial", &TVolGPS::serie_registrador},
      {"N pilot", &TVolGPS::piloto},                   {"J second name", &TVolGPS::nombre_cabecera2},
      {"D take-off", &TVolGPS::despegue},             {"d landing", &TVolGPS::aterrizaje},
      {"Z co-pilot", &TVolGPS::segundo_piloto},        {"R polar", &TVolGPS::polar},
      {"s short name", &TVolGPS::nombre_corto},        {"j contest id", &TVolGPS::id_concurso},
      {"k contest class", &TVolGPS::clase_concurso},   {"g glider id", &TVolGPS::id_planeador},
      {"e glider type", &TVolGPS::tipo_planeador},     {"f user id", &TVolGPS::id_usuario},
  };
  TVolGPS t(nullptr);
  // The accented byte, the semicolon and 0xFF share one text. Held in a signed char, 0xFF equals
  // -1, the usual value of EOF, so a reader that compares a char with EOF would stop in the middle
  // of the file.
  for (const auto& c : campos) t.*c.texto = "Caf\xE9; open \xFF";
  // Puts the special bytes at the edges of the description's lines: a semicolon inside the first,
  // 0xFF opening the second and a semicolon closing it.
  t.descripcion = "one;two\r\n\xFF;";
  Punto(t, 1.25, 42.125, 900, 0);
  TPuntVol& p2 = Punto(t, 1.26, 42.13, 950.5f, 10);
  p2.tramo = new TDatosTramoTrack;
  p2.tramo->nombre = "climb; left \xFF";
  p2.tramo->ancho = 4;
  Punto(t, 1.27, 42.14, 1000, 20);
  t.nombre = Nombre("textos.trk");
  DString error;
  ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr)) << error.c_str();
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_TRK_Archivo(Nombre("textos.trk"), error, nullptr, false)) << error.c_str();
  for (const auto& c : campos) {
    SCOPED_TRACE(c.legend);
    EXPECT_STREQ("Caf\xE9, open \xFF", (r.*c.texto).c_str());
  }
  EXPECT_STREQ("one,two\r\n\xFF,", r.descripcion.c_str());
  ASSERT_EQ(3, r.Numero_Puntos());
  ASSERT_NE(nullptr, r.puntos[1].tramo);
  EXPECT_STREQ("climb, left \xFF", r.puntos[1].tramo->nombre.c_str());
  // The width follows the name inside the t record. Had the semicolon in "climb; left" been
  // written as it is, the rest of the record would be a comment and the 4 would be lost.
  EXPECT_EQ(4, r.puntos[1].tramo->ancho);
}

TEST_F(VolGPSTRK, NewTrackWritesTheDefaultWidthsAndFlags) {
  TVolGPS t(nullptr);
  t.nombre = Nombre("nuevo.TRK");
  DString error;
  ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr)) << error.c_str();
  const std::string bytes = Lee("nuevo.TRK");
  // The colour before these widths is left out of the search because it depends on how many tracks
  // were built earlier. The values checked are the width 2 and the second width -1.
  EXPECT_NE(std::string::npos, bytes.find(" 2 -1.000000\r\n")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("\r\nE 0|1|")) << bytes;
  EXPECT_EQ(std::string::npos, bytes.find("\r\nz")) << "no extent without points";
}

// The extension is compared without regard to case and kept as typed; another one is replaced, not
// added to, so b.gpx gives b.TRK and not b.gpx.TRK.
TEST_F(VolGPSTRK, PleAndTrkNamesAreKeptAsTypedAnyOtherBecomesTrk) {
  struct Caso {
    const char* legend;
    const char* nombre;
    const char* escrito;
  } casos[] = {
      {"ple kept", "a.ple", "a.ple"},
      {"trk kept in lower case", "d.trk", "d.trk"},
      {"trk kept in mixed case", "e.Trk", "e.Trk"},
      {"gpx renamed", "b.gpx", "b.TRK"},
      {"no extension", "c", "c.TRK"},
  };
  // A new track for each name, because saving may change the name the track holds.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    Punto(t, 2, 41, 10, 0);
    t.nombre = Nombre(c.nombre);
    DString error;
    ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr)) << error.c_str();
    EXPECT_STREQ(Nombre(c.escrito).c_str(), t.nombre.c_str());
    // Opens the file under the expected name, which proves that the file on disk was renamed and
    // not just the member.
    EXPECT_NE(std::string::npos, Lee(c.escrito).find("T  "));
  }
}

const char kCabeceraTRK[] = "G  WGS 84\r\nU  1\r\n";
// Positions as the writer prints them: latitude, longitude, degree sign
// (byte 0xBA) and hemisphere letter.
const char kT1[] = "T  A 41.0000000000\xBA" "N 2.0000000000\xBA" "E 07-OCT-24 10:00:00 s 100.00\r\n";
// The literal is split before the E because E is a hexadecimal digit: "\xBAE" would be read as one
// escape too large for a char. This point lies half a degree and ten seconds after kT1.
const char kT2[] = "T  A 41.5000000000\xBA" "N 2.5000000000\xBA" "E 07-OCT-24 10:00:10 s 120.00\r\n";

// The rows of a CSV file GPSBabel wrote, split at ","; a header row starting
// with "No" is skipped.
std::vector<std::vector<std::string>> Filas_CSV(const char* fichero) {
  // Empty lines give no row. A trailing empty column is dropped, since getline yields nothing
  // after the last comma, so callers must not index a column that may be empty at the end of a
  // line.
  std::vector<std::vector<std::string>> r;
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath(fichero)));
  std::string l;
  while (std::getline(in, l)) {
    // The split is at LF alone; without this the last column of a CR LF file would carry the CR
    // and fail a text comparison.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::vector<std::string> c;
    std::stringstream ls(l);
    std::string w;
    while (std::getline(ls, w, ',')) c.push_back(w);
    if (!c.empty() && c[0] != "No") r.push_back(c);
  }
  return r;
}

// Tracks other programs wrote, saved in the own format and read back, hold
// what GPSBabel reads from the same files: an OziExplorer track GPSBabel
// wrote (no times: the null date "00-NUL-00" goes through the date reader)
// and a device's GPX track with times.
TEST_F(VolGPSTRK, OtherProgramsTracksSavedAndReadBackAsGPSBabelReadsThem) {
  struct {
    const char* legend;
    const char* fichero;
    const char* csv;  // GPSBabel's reading of fichero
    int lat, lon;     // columns of the CSV
    int fecha, hora;  // columns of "yyyy/mm/dd" and "hh:mm:ss"; -1: no times
  } casos[] = {
      {"GPSBabel's OziExplorer track", "ozi/gpsbabel-track.plt", "ozi/gpsbabel-track.csv", 0, 1, -1, -1},
      {"eTrex 20x GPX track", "gpx/around-visnjan-with-car.gpx", "gpx/around-visnjan-with-car.csv", 1, 2, 4, 5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const TStringNomFitx fuente(kt_platform::FromSystemPath(kt_test::DataPath(c.fichero)).c_str());
    TVolGPS leido(nullptr);
    DString error;
    // The missing date column also picks the reader: -1 means the OziExplorer file, anything else
    // the GPX file. A case in a third format needs a selector of its own.
    ASSERT_TRUE(c.fecha < 0 ? leido.Lee_PLT(fuente, error, nullptr) : leido.Lee_GPX_Trk_Archivo(fuente, error, nullptr))
        << error.c_str();
    leido.nombre = Nombre("copia.trk");
    ASSERT_TRUE(leido.Guarda_TRK_Archivo(error, nullptr)) << error.c_str();
    TVolGPS t(nullptr);
    // The string has served two earlier calls; it is emptied so that the null check below speaks
    // of this read alone.
    error.Vacia();
    ASSERT_TRUE(t.Lee_TRK_Archivo(Nombre("copia.trk"), error, nullptr, false));
    EXPECT_TRUE(error.is_null()) << error.c_str();
    const auto filas = Filas_CSV(c.csv);
    // Rows and points are matched by index, so the counts must agree before the loop. A point lost
    // in saving would otherwise shift each later comparison.
    ASSERT_EQ(static_cast<int>(filas.size()), t.Numero_Puntos());
    for (size_t i = 0; i < filas.size(); ++i) {
      SCOPED_TRACE(i);
      const TPuntVol& p = t.puntos[static_cast<int>(i)];
      // GPSBabel prints 6 decimals of a degree.
      EXPECT_NEAR(std::atof(filas[i][c.lat].c_str()), p.coord.y, 1e-6);
      EXPECT_NEAR(std::atof(filas[i][c.lon].c_str()), p.coord.x, 1e-6);
      // Without times the column indexes are -1, so the loop must go on to the next row before
      // they are used.
      if (c.fecha < 0) {
        EXPECT_TRUE(p.tiempo.Es_NULL());
        continue;
      }
      DString texto;
      p.tiempo.A_Str_aaaa_mm_dd(texto);
      // The CSV has slashes in its dates. Whatever stands at positions 4 and 7 of "yyyy?mm?dd" is
      // replaced by one, so the digits are compared and not the separator.
      EXPECT_EQ(filas[i][c.fecha], std::string(texto.c_str()).replace(4, 1, "/").replace(7, 1, "/"));
      p.tiempo.A_str_Hora(texto);
      EXPECT_EQ(filas[i][c.hora], texto.c_str());
    }
  }
}

TEST_F(VolGPSTRK, RecordsRead) {
  struct Caso {
    const char* legend;
    std::string texto;
    // The count tells where the reading ended: with kT1 and kT2 in the file, an F between them
    // leaves 1 and a VOID leaves 2.
    int puntos;
    const char* piloto;
    // Lines are joined by CR LF whatever the file uses: "M  one" and "M  two" ended by LF give
    // "one\r\ntwo".
    const char* descripcion;
  } casos[] = {
      {"one-character pilot", std::string(kCabeceraTRK) + "N  A\r\n" + kT1, 1, "A", ""},
      {"pilot with nothing after the blanks is ignored", std::string(kCabeceraTRK) + "N  \r\n" + kT1, 1, "", ""},
      {"a header text is cut at ';'", std::string(kCabeceraTRK) + "N  Ana;Pau\r\n", 0, "Ana", ""},
      {"an F record ends the read", std::string(kCabeceraTRK) + kT1 + "F\r\n" + kT2 + "N  After\r\n", 1, "", ""},
      {"a VOID line reads as an empty line, not the end",
       std::string(kCabeceraTRK) + kT1 + "VOID\r\n" + kT2 + "N  After\r\n", 2, "After", ""},
      {"a VOID line with blanks and a comment", std::string(kCabeceraTRK) + kT1 + "  VOID \t; none\r\n" + kT2, 2, "", ""},
      {"the last line without a line end is read", std::string(kCabeceraTRK) + kT1 + "N  Last", 1, "Last", ""},
      {"LF line ends", "G  WGS 84\nU  1\nM  one\nM  two\n" + std::string(kT1), 1, "", "one\r\ntwo"},
      {"t and A lines before the first point are ignored",
       std::string(kCabeceraTRK) + "t 255|x|2|0|1\r\nA  f.wav,0\r\n" + kT1, 1, "", ""},
      {"z is ignored in a full read", std::string(kCabeceraTRK) + "z  1,2,3,4\r\n" + kT1 + kT2, 2, "", ""},
      {"unknown letters and short records", std::string(kCabeceraTRK) + "C  1\r\nV 1\r\nE 1\r\nX what\r\n" + kT1, 1,
       "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    // The rows expect success and no error text even for unknown letters and short records: the
    // reader passes over them without a warning.
    ASSERT_TRUE(Lee_Texto(t, c.texto, error)) << error.c_str();
    EXPECT_TRUE(error.is_null()) << error.c_str();
    EXPECT_EQ(c.puntos, t.Numero_Puntos());
    EXPECT_STREQ(c.piloto, t.piloto.c_str());
    EXPECT_STREQ(c.descripcion, t.descripcion.c_str());
  }
}

// Section and file lines refer to the point before them. With none yet they must be dropped, not
// held back and given to the next point, which is why the point itself is examined here.
TEST_F(VolGPSTRK, TandALinesBeforeTheFirstPointLeaveItPlain) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t, std::string(kCabeceraTRK) + "t 255|x|2|0|1\r\na f.wav,0\r\n" + kT1, error));
  ASSERT_EQ(1, t.Numero_Puntos());
  EXPECT_EQ(nullptr, t.puntos[0].tramo);
  EXPECT_EQ(nullptr, t.puntos[0].ficheros);
}

// A header line after point lines leaves the points where they are: the
// lines after it still belong to the last point, and nothing is lost.
TEST_F(VolGPSTRK, HeaderRecordAfterPointsKeepsThemAndTheirLinks) {
  // The last number is a count of points, 3, though the first case holds a single point: the count
  // is a hint for storage and does not decide how many points the track has.
  const std::string e = "E 1|0|07-OCT-24 10:00:00|01:00:00|1|3\r\n";
  struct Caso {
    const char* legend;
    std::string texto;
    int puntos;
  } casos[] = {
      {"E, T, E, a", e + "T  A\r\n" + e + "a photo.jpg,1,2,0,view\r\n", 1},
      {"E, two points, E with a large count, a, t", e + kT1 + kT2 + "E 1|0|x|y|1|5000\r\na photo.jpg,1,2,0,view\r\n" +
                                                       "t 255|x|2|0|1\r\n", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    // The result is not checked, because "T  A" is no proper position; what counts here is that
    // the points and their links survive.
    Lee_Texto(t, c.texto, error);
    ASSERT_EQ(c.puntos, t.Numero_Puntos());
    const TPuntVol& ultimo = t.puntos[c.puntos - 1];
    // The file line comes after the second E record, so finding it on the last point proves that
    // the reader still knew that point after the header line.
    ASSERT_NE(nullptr, ultimo.ficheros);
    ASSERT_EQ(1, ultimo.ficheros->Numero());
  }
}

// With the last argument true the reader stops at the z record: the point line after it is not
// read, while the pilot before it is. The four numbers are west, south, east and north.
TEST_F(VolGPSTRK, HeaderOnlyReadStopsAtTheExtent) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t, std::string(kCabeceraTRK) + "N  Ana\r\nz  2.000000,41.000000,2.500000,41.500000\r\n" + kT1,
                        error, true));
  EXPECT_EQ(0, t.Numero_Puntos());
  EXPECT_STREQ("Ana", t.piloto.c_str());
  TRectCoord r;
  // The track has no points, so the rectangle can come from nothing but the extent read from the
  // file.
  ASSERT_TRUE(t.Incre_Extremos(r));
  double x1, y1, x2, y2;
  r.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_NEAR(2.0, x1, 1e-9);
  EXPECT_NEAR(41.0, y1, 1e-9);
  EXPECT_NEAR(2.5, x2, 1e-9);
  EXPECT_NEAR(41.5, y2, 1e-9);

  // What the writer puts there is the track's own extent.
  TVolGPS w(nullptr);
  Punto(w, 2.0, 41.0, 0, 0);
  Punto(w, 2.5, 41.5, 0, 1);
  w.nombre = Nombre("ext.TRK");
  ASSERT_TRUE(w.Guarda_TRK_Archivo(error, nullptr));
  TVolGPS h(nullptr);
  ASSERT_TRUE(h.Lee_TRK_Archivo(Nombre("ext.TRK"), error, nullptr, true));
  EXPECT_EQ(0, h.Numero_Puntos());
  TRectCoord rh;
  ASSERT_TRUE(h.Incre_Extremos(rh));
  rh.Obten_Limites_Grados(x1, y1, x2, y2);
  // Looser than the 1e-9 above because these limits were printed by the writer and read back.
  EXPECT_NEAR(2.0, x1, 1e-6);
  EXPECT_NEAR(41.5, y2, 1e-6);
}

TEST_F(VolGPSTRK, PointsAreConvertedFromTheFileDatum) {
  TVolGPS t(nullptr);
  DString error;
  // The G record comes before the point, as the datum in force when a point line is read is the
  // one applied to it.
  ASSERT_TRUE(Lee_Texto(t, std::string("G  European 1950\r\nU  1\r\n") + kT1, error)) << error.c_str();
  ASSERT_EQ(1, t.Numero_Puntos());
  // ED50 to WGS 84 near Barcelona moves a point by about 100 m.
  const double d = t.puntos[0].coord.Distancia(TPuntoCoord(2.0, 41.0), DIST_ESFERA);
  EXPECT_NEAR(2.0, t.puntos[0].coord.x, 0.01);
  EXPECT_NEAR(41.0, t.puntos[0].coord.y, 0.01);
  // The lower bound is the real test: with no conversion the distance would be 0. The upper one,
  // and the 0.01 degrees above (about 1.1 km of latitude), catch a shift that is far too large.
  EXPECT_GT(d, 50);
  EXPECT_LT(d, 200);
}

// Two outcomes are kept apart: false for a read or save that could not be done, and true with a
// warning text for a file read to its end with bad points in it.
TEST_F(VolGPSTRK, Failures) {
  {
    SCOPED_TRACE("unknown datum");
    TVolGPS t(nullptr);
    DString error;
    // The first point is read, the unknown datum ends the read, and the second point is never
    // reached, so 1 of 2 remains.
    EXPECT_FALSE(Lee_Texto(t, std::string(kT1) + "G  Atlantis 2000\r\n" + kT2, error));
    EXPECT_EQ(std::string(Idioma_GPS[56]) + "Atlantis 2000", error.c_str());
    EXPECT_EQ(1, t.Numero_Puntos()) << "points read before stay";
  }
  {
    SCOPED_TRACE("aberrant point");
    TVolGPS t(nullptr);
    DString error;
    EXPECT_TRUE(Lee_Texto(t, std::string(kCabeceraTRK) + "T  garbage\r\n" + kT2, error));
    EXPECT_STREQ("There are some aberrant points in this track", error.c_str());
    // The garbage line still gives a point: it counts, so 2 and not 1, and the line after it is
    // read as usual.
    EXPECT_EQ(2, t.Numero_Puntos());
  }
  {
    SCOPED_TRACE("a letter in a date's year");
    TVolGPS t(nullptr);
    DString error;
    // The year ends in the letter O, not a zero. The date must become null as a whole and not a
    // year made of the digits before the letter.
    EXPECT_TRUE(Lee_Texto(t, std::string(kCabeceraTRK) + "T  A 41.0\xBAN 2.0\xBA" "E 07-OCT-836O 22:43:17\r\n" + kT2, error));
    EXPECT_STREQ("There are some aberrant points in this track", error.c_str());
    ASSERT_EQ(2, t.Numero_Puntos());
    EXPECT_TRUE(t.puntos[0].tiempo.Es_NULL()) << "no year out of range";
    EXPECT_TRUE(t.puntos[1].tiempo.Es_Valido()) << "the next point is read";
  }
  {
    SCOPED_TRACE("missing file");
    TVolGPS t(nullptr);
    DString error;
    EXPECT_FALSE(t.Lee_TRK_Archivo(Nombre("none.trk"), error, nullptr, false));
    EXPECT_NE(nullptr, std::strstr(error.c_str(), "none.trk")) << error.c_str();
    // The message is a format with a place for the file name, which is how "none.trk" gets into
    // the error text.
    EXPECT_NE(nullptr, std::strstr(Idioma_GPS[50], "%s"));
  }
  {
    SCOPED_TRACE("empty name reads nothing");
    TVolGPS t(nullptr);
    DString error;
    EXPECT_TRUE(t.Lee_TRK_Archivo(TStringNomFitx(""), error, nullptr, false));
  }
  {
    SCOPED_TRACE("folder missing");
    TVolGPS t(nullptr);
    t.nombre = Nombre("no/such/folder.TRK");
    DString error;
    EXPECT_FALSE(t.Guarda_TRK_Archivo(error, nullptr));
    EXPECT_NE(nullptr, std::strstr(error.c_str(), "folder.TRK")) << error.c_str();
  }
  {
    SCOPED_TRACE("stopped");
    TVolGPS t(nullptr);
    struct Parado : TMonitorProc {
      void Start(int n) override {
        // The base class runs first, so nothing it sets in Start can undo the stop request raised
        // after it.
        TMonitorProc::Start(n);
        stop = true;
      }
    } m;
    DString error;
    Escribe("stop.trk", std::string(kCabeceraTRK) + kT1 + kT2);
    EXPECT_FALSE(t.Lee_TRK_Archivo(Nombre("stop.trk"), error, &m, false));
    EXPECT_STREQ(Idioma_GPS[81], error.c_str());
  }
}

// Makes the replacement of the file fail after an old file is in place. The old bytes must be
// untouched, and the track must stay modified so that the unsaved change is not taken as saved.
TEST_F(VolGPSTRK, FailedRenameLeavesTheOldFileWhole) {
  Escribe("viejo.TRK", std::string(kCabeceraTRK) + kT1);
  TVolGPS t(nullptr);
  Punto(t, 3, 40, 5, 0);
  t.nombre = Nombre("viejo.TRK");
  // Asks for one failure, so it is used up by the save below and does not reach later tests.
  kt_platform::FailNextReplaces(1);
  DString error;
  EXPECT_FALSE(t.Guarda_TRK_Archivo(error, nullptr));
  EXPECT_FALSE(error.is_null());
  EXPECT_EQ(std::string(kCabeceraTRK) + kT1, Lee("viejo.TRK"));
  EXPECT_TRUE(t.Modificado());
}

// A layout holding a field this program registered writes its description
// line as an "i" record of its own before the I record, and reads back.
TEST_F(VolGPSTRK, ExtensionLayoutWithARegisteredFieldReadsBack) {
  TVolGPS t(nullptr);
  const TEnumCampo propio = Registra_Campo("Test:TrkFlow", "Flow", 0);
  const TEnumCampo tas = Campo_de_Sensor("TAS");
  // Order and widths fix the columns: extensions begin at byte 36, so 3 characters take 36 to 38
  // and the next 4 take 39 to 42.
  Anyade_Campo_IGC(t.layout, tas, 3);
  Anyade_Campo_IGC(t.layout, propio, 4);
  Punto(t, 2, 41, 10, 0);
  t.nombre = Nombre("capas.TRK");
  DString error;
  ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr));
  const std::string bytes = Lee("capas.TRK");
  EXPECT_NE(std::string::npos, bytes.find("\r\ni LXQK FIELD:")) << bytes;
  DString sensor;
  Sensor_de_Campo(tas, sensor);
  // Reads as I, 02 fields, 36-38 with the sensor's name, and 39-42 with ">00" for the registered
  // field. The name is asked of Sensor_de_Campo, so the test does not fix its spelling.
  EXPECT_NE(std::string::npos, bytes.find(std::string("\r\ni I023638") + sensor.c_str() + "3942>00\r\n")) << bytes;
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_TRK_Archivo(Nombre("capas.TRK"), error, nullptr, false));
  ASSERT_EQ(2, r.layout.Numero());
  EXPECT_EQ(tas, r.layout[0].campo);
  EXPECT_EQ(propio, r.layout[1].campo);
  EXPECT_EQ(39, r.layout[1].primero);
  EXPECT_EQ(42, r.layout[1].ultimo);
}

// A line end inside a one-line header text would start a record.
TEST_F(VolGPSTRK, LineEndInsideAHeaderTextIsWrittenAsABlank) {
  TVolGPS t(nullptr);
  // The F is chosen on purpose: at the start of a line it ends the read, so the point would be
  // lost. CR and LF each become one blank, hence the two blanks expected in "Ana  F".
  t.piloto = "Ana\r\nF";
  Punto(t, 2, 41, 10, 0);
  t.nombre = Nombre("inyecta.TRK");
  DString error;
  ASSERT_TRUE(t.Guarda_TRK_Archivo(error, nullptr));
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_TRK_Archivo(Nombre("inyecta.TRK"), error, nullptr, false));
  EXPECT_STREQ("Ana  F", r.piloto.c_str());
  EXPECT_EQ(1, r.Numero_Puntos());
}

}  // namespace
