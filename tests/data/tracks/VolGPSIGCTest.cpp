// IGC flight-record files: real records read with their dates and times,
// recorder-signed files written back unchanged, our own files signed and
// read back, the reader's and writer's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FicherosTrackPrueba.hpp"
#include "PuntVolTest.hpp"
#include "base/Registra.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "platform/FileHandle.hpp"
#include "platform/Text.hpp"

namespace {

std::string Texto(const TTemps& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.anyo, t.mes, t.dia, t.hora, t.minuto,
                static_cast<int>(t.segundos));
  return buf;
}

class VolGPSIGC : public kt_test::ConFicherosTrack {
protected:
  // Reads a copy of tests/data/igc/<fichero> in the temporary folder.
  bool Lee_Real(TVolGPS& t, const char* fichero, DString& error, const char* copia = "vuelo.IGC") {
    Escribe(copia, kt_test::ReadFile(kt_test::DataPath(std::string("igc/") + fichero)));
    return t.Lee_IGC_Fichero(Nombre(copia), error, nullptr, false);
  }
  bool Lee_Texto(TVolGPS& t, const std::string& texto, DString& error, bool cabecera = false) {
    Escribe("texto.igc", texto);
    return t.Lee_IGC_Fichero(Nombre("texto.igc"), error, nullptr, cabecera);
  }
  // How many times the log file in `carpeta` holds `texto`.
  static int Veces_En_Log(const std::string& carpeta, const std::string& texto) {
    const std::string log = kt_test::ReadFile(carpeta + "/kartovel_log.txt");
    int n = 0;
    for (size_t k = log.find(texto); k != std::string::npos; k = log.find(texto, k + 1)) n++;
    return n;
  }
  // A signed file of our own with three points.
  void Escribe_Propio(const char* fichero) {
    TVolGPS t(nullptr);
    t.piloto = "Ana";
    Punto(t, 2.17, 41.385, 100, 0);
    Punto(t, 2.171, 41.386, 110, 1);
    Punto(t, 2.172, 41.387, 120, 2);
    t.nombre = Nombre(fichero);
    DString error;
    ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
  }
};

TEST_F(VolGPSIGC, RealRecordsReadWithTheirDatesAndTimes) {
  struct Caso {
    const char* fichero;
    int puntos;
    const char* primero;
    const char* ultimo;
    bool firmado_registrador;
  } casos[] = {
      {"1G_77fv6m71.igc", 4047, "2017-07-15 10:18:26", "2017-07-15 14:39:10", true},
      {"2016-11-08-xcs-aaa-02.igc", 6752, "2016-11-08 22:43:17", "2016-11-09 04:43:01", true},  // UTC midnight
      {"20180427.igc", 1831, "2018-04-27 13:35:15", "2018-04-27 16:03:25", false},  // HFDTEDATE:
      {"20211015.igc", 4886, "2021-04-17 08:39:20", "2021-04-17 10:00:45", true},
      {"20241007TZN.igc", 199, "2024-10-07 06:26:47", "2024-10-07 06:30:05", true},
      {"lad_lod_extensions.igc", 424, "2023-02-20 16:46:59", "2023-02-20 16:54:18", true},  // HFDTEDATE:
      {"skydrop-2019-04-15.igc", 533, "2019-04-15 08:31:44", "2019-04-15 08:40:42", false},
      {"bad-line.igc", 9, "2022-08-05 10:35:32", "2022-08-05 13:50:21", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Real(t, c.fichero, error)) << error.c_str();
    EXPECT_TRUE(error.is_null()) << error.c_str();
    ASSERT_EQ(c.puntos, t.Numero_Puntos());
    EXPECT_EQ(c.primero, Texto(t.puntos[0].tiempo));
    EXPECT_EQ(c.ultimo, Texto(t.puntos[c.puntos - 1].tiempo));
    EXPECT_EQ(c.firmado_registrador, t.Tiene_Registro_G());
    EXPECT_EQ(c.firmado_registrador ? 2 : 0, t.Nivel_Proteccion());
    EXPECT_EQ(c.firmado_registrador, !t.texto_fichero.empty());
    EXPECT_FALSE(t.Modificado());
    EXPECT_EQ(0, t.necesita_recalculo);
  }
}

TEST_F(VolGPSIGC, RecorderSignedFilesAreWrittenBackByteIdentical) {
  for (const char* f : {"1G_77fv6m71.igc", "2016-11-08-xcs-aaa-02.igc", "20211015.igc", "20241007TZN.igc",
                        "lad_lod_extensions.igc"}) {
    SCOPED_TRACE(f);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Real(t, f, error)) << error.c_str();
    ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
    EXPECT_EQ(kt_test::ReadFile(kt_test::DataPath(std::string("igc/") + f)), Lee("vuelo.IGC"));
  }
}

// A file with another program's G record is written back as it was read,
// every byte after a NUL too: a card that lost power leaves runs of NUL
// bytes where its blocks were not written, and the reader reads on past
// them. Save as writes the copy, which reads back every fix and the G
// record.
TEST_F(VolGPSIGC, SaveAsOfASignedFileWithNulBytesKeepsEveryFix) {
  const std::string cabecera = "AXXXABC Logger\r\nHFDTE071024\r\n";
  const std::string fijos[] = {"B1000004123100N00210200EA0010000200\r\n", "B1000014123100N00210200EA0010100201\r\n",
                               "B1000024123100N00210200EA0010200202\r\n", "B1000034123100N00210200EA0010300203\r\n"};
  const std::string g = "G7F3A90C2E1D5B4A8\r\nG0123456789ABCDEF\r\n";
  const struct {
    const char* legend;
    std::string antes_del_tercero;  // the bytes before the third fix
  } casos[] = {
      {"a NUL byte before the third fix", std::string(1, '\0')},
      {"an unwritten block of 512 NUL bytes", std::string(512, '\0')},
  };
  // Each case on its own: a failed assertion ends its case alone.
  auto comprueba = [&](const std::string& antes_del_tercero) {
    const std::string bytes = cabecera + fijos[0] + fijos[1] + antes_del_tercero + fijos[2] + fijos[3] + g;
    Escribe("registrador.IGC", bytes);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(t.LeeEx(Nombre("registrador.IGC"), error, nullptr, false)) << error.c_str();
    ASSERT_EQ(4, t.Numero_Puntos());
    ASSERT_TRUE(t.GravateComo(Nombre("copia.IGC"), error, nullptr)) << error.c_str();
    EXPECT_EQ(bytes, Lee("copia.IGC"));
    TVolGPS r(nullptr);
    ASSERT_TRUE(r.LeeEx(Nombre("copia.IGC"), error, nullptr, false)) << error.c_str();
    ASSERT_EQ(4, r.Numero_Puntos());
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(200.0f + i, r.puntos[i].altura_gps) << i;
    EXPECT_EQ(2, r.Nivel_Proteccion()) << "the G record is kept";
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    comprueba(c.antes_del_tercero);
  }
}

TEST_F(VolGPSIGC, GpsbabelTrackReadsWithItsTimes) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Real(t, "gpsbabel-track.igc", error)) << error.c_str();
  ASSERT_EQ(8, t.Numero_Puntos());
  for (int i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ("2024-10-07 10:00:0" + std::to_string(i), Texto(t.puntos[i].tiempo));
  }
  // 41.385,2.17 in tests/data/igc/gpsbabel-track.csv; 0.001 minute is about 2 m.
  EXPECT_NEAR(41.385, t.puntos[0].coord.y, 0.001 / 60);
  EXPECT_NEAR(2.17, t.puntos[0].coord.x, 0.001 / 60);
  // Its G record is GPSBabel's: kept, not verified.
  EXPECT_EQ(2, t.Nivel_Proteccion());
}

TEST_F(VolGPSIGC, OwnFileReadsBackSignedWithTheDigestOfItsBody) {
  Escribe_Propio("propio.IGC");
  const std::string bytes = Lee("propio.IGC");
  const size_t g = bytes.rfind("\r\n") + 2;
  ASSERT_EQ(0, bytes.compare(g, 9, kEtiquetaFirmaTrack)) << bytes;
  EXPECT_EQ(g + 41, bytes.size()) << "the line has no line end";
  // md5sum of the body followed by the salt.
  Escribe("cuerpo", bytes.substr(0, g) + kSalFirmaTrack);
  FILE* p = popen(("md5sum '" + Ruta("cuerpo") + "'").c_str(), "r");
  ASSERT_NE(nullptr, p);
  char hex[33] = {};
  ASSERT_EQ(32u, std::fread(hex, 1, 32, p));
  pclose(p);
  std::string esperado(hex);
  for (char& c : esperado) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(esperado, bytes.substr(g + 9));

  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Fichero(Nombre("propio.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(1, t.Nivel_Proteccion());
  EXPECT_TRUE(t.texto_fichero.empty());
  EXPECT_EQ(bytes.substr(g), t.registro_g.c_str());
  EXPECT_EQ(3, t.Numero_Puntos());
  EXPECT_STREQ("Ana", t.piloto.c_str());
}

TEST_F(VolGPSIGC, OneChangedByteUnsignsAndLogsOnce) {
  Escribe_Propio("cambiado.IGC");
  std::string bytes = Lee("cambiado.IGC");
  const size_t b = bytes.find("\r\nB") + 10;
  bytes[b] = bytes[b] == '1' ? '2' : '1';
  Escribe("cambiado.IGC", bytes);
  // A global log of this test's own: the program folder's log is shared by
  // every test program running at the same time, and one of them may roll it over.
  kt_test::TempDir carpeta_log;
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta_log.path()) + "\\prog").c_str());
  auto log = std::make_unique<TRegistra>("kartovel_log.txt");
  TStringNomFitx::Set_Path_Exe(exe.c_str());
  TRegistra* const antes = Log_Global();
  Set_Log_Global(log.get());
  TVolGPS t(nullptr);
  DString error;
  const bool leido = t.Lee_IGC_Fichero(Nombre("cambiado.IGC"), error, nullptr, false);
  Set_Log_Global(antes);
  log.reset();
  ASSERT_TRUE(leido) << error.c_str();
  EXPECT_EQ(0, t.Nivel_Proteccion());
  EXPECT_EQ(0, t.tiene_g);
  EXPECT_TRUE(t.registro_g.is_null());
  EXPECT_EQ(3, t.Numero_Puntos());
  EXPECT_EQ(1, Veces_En_Log(carpeta_log.path(), std::string("Detected modified Kartovel IGC file ") +
                                                             Nombre_Mostrado(Nombre("cambiado.IGC").c_str()).c_str()));
}

TEST_F(VolGPSIGC, FailedRenameLeavesTheOldFileWhole) {
  Escribe_Propio("viejo.IGC");
  const std::string antes = Lee("viejo.IGC");
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Fichero(Nombre("viejo.IGC"), error, nullptr, false));
  t.piloto = "Other";
  kt_platform::FailNextReplaces(1);
  EXPECT_FALSE(t.Guarda_IGC_Fichero(error, true, nullptr));
  EXPECT_STREQ("Error renaming the tmp file to igc", error.c_str());
  EXPECT_EQ(antes, Lee("viejo.IGC"));
}

TEST_F(VolGPSIGC, KeepBackupCopiesTheOldFile) {
  Escribe_Propio("bak.IGC");
  const std::string antes = Lee("bak.IGC");
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Fichero(Nombre("bak.IGC"), error, nullptr, false));
  t.piloto = "Other";
  t.copia_bak = 1;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
  EXPECT_EQ(antes, Lee("bak.bak"));
  EXPECT_NE(antes, Lee("bak.IGC"));
}

TEST_F(VolGPSIGC, TrackSavedAndReadBackKeepsItsValues) {
  TVolGPS t(nullptr);
  t.fichero_icono = "glider.bmp";
  t.fichero_icono_3d = "glider.3ds";
  t.color = 0x00102030;
  t.ancho_linea = 4;
  t.ancho_linea_m = 25.5;
  t.email = "ana@example.org";
  t.id_usuario = "u77";
  t.polar = "100,-1.1";
  t.aterrizaje = "Coll";
  t.nombre_corto = "ORG";
  t.descripcion = "one\r\ntwo";
  t.despegue = "Organya";
  t.tipo_planeador = "Alpina";
  t.Set_Dif_Horaria(TDifTemps(-7200));
  const TEnumCampo propio = Registra_Campo("Test:IgcFlow", "Flow", 0);
  Anyade_Campo_IGC(t.layout, propio, 4);
  TPuntVol& a = Punto(t, 2.17, 41.385, 100, 0);
  a.velocidad_aire = 0;
  TPuntVol& b = Punto(t, 2.171, 41.386, 110, 1);
  b.continua = 0;
  b.tramo = new TDatosTramoTrack;
  b.tramo->nombre = "climb";
  b.tramo->color = 255;
  TFitxCont foto(nullptr, nullptr);
  foto.nombre = "photo.jpg";
  foto.tipo_fichero = FITX_IMAGEN;
  b.Anyade_Fichero(foto, &t, false);
  Punto(t, 2.172, 41.387, 120, 2);
  t.nombre = Nombre("todo.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
  EXPECT_STREQ(Nombre("todo.IGC").c_str(), t.nombre.c_str());

  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("todo.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_STREQ("glider.bmp", r.fichero_icono.c_str());
  EXPECT_STREQ("glider.3ds", r.fichero_icono_3d.c_str());
  EXPECT_EQ(0x00102030u, r.color);
  EXPECT_EQ(4, r.ancho_linea);
  EXPECT_DOUBLE_EQ(25.5, r.ancho_linea_m);
  EXPECT_STREQ("ana@example.org", r.email.c_str());
  EXPECT_STREQ("u77", r.id_usuario.c_str());
  EXPECT_STREQ("100,-1.1", r.polar.c_str());
  EXPECT_STREQ("Coll", r.aterrizaje.c_str());
  EXPECT_STREQ("ORG", r.nombre_corto.c_str());
  EXPECT_STREQ("one\r\ntwo\r\n", r.descripcion.c_str());
  EXPECT_STREQ("Organya", r.despegue.c_str());
  EXPECT_STREQ("Alpina", r.tipo_planeador.c_str());
  EXPECT_EQ(1, r.tiene_dif_horaria);
  EXPECT_DOUBLE_EQ(-7200, r.dif_horaria.segundos);
  ASSERT_EQ(1, r.layout.Numero());
  EXPECT_EQ(propio, r.layout[0].campo);
  ASSERT_EQ(3, r.Numero_Puntos());
  EXPECT_EQ("2024-10-07 10:00:01", Texto(r.puntos[1].tiempo));
  EXPECT_EQ(0, r.puntos[1].continua);
  ASSERT_NE(nullptr, r.puntos[1].tramo);
  EXPECT_STREQ("climb\r\n", r.puntos[1].tramo->nombre.c_str());
  EXPECT_EQ(255u, r.puntos[1].tramo->color);
  ASSERT_NE(nullptr, r.puntos[1].ficheros);
  EXPECT_STREQ("photo.jpg", r.puntos[1].ficheros->operator[](0).nombre.c_str());
  EXPECT_EQ(1, r.Nivel_Proteccion());
}

TEST_F(VolGPSIGC, ReaderRules) {
  const std::string b = "B1000004123100N00210200EA0012300100\r\n";
  struct Caso {
    const char* legend;
    std::string texto;
    bool ok;
    const char* error;
    int puntos;
    const char* fecha;
  } casos[] = {
      {"B before HFDTE", "AXXXtest\r\n" + b + "HFDTE150309\r\n", false,
       "Record HFDTE is necesary in the file to select a date", 0, ""},
      {"2009", "HFDTE150309\r\n" + b, true, "", 1, "2009-03-15 10:00:00"},
      {"1999", "HFDTE150399\r\n" + b, true, "", 1, "1999-03-15 10:00:00"},
      {"HFDTEDATE: form", "HFDTEDATE:150324,01\r\n" + b, true, "", 1, "2024-03-15 10:00:00"},
      {"LF line ends", "HFDTE150309\n" + b.substr(0, b.size() - 2) + "\n" + b.substr(0, b.size() - 2), true, "", 2,
       "2009-03-15 10:00:00"},
      {"a bad B record is dropped", "HFDTE150309\r\nB10000041231\r\n" + b, true, "Error reading IGC points", 1,
       "2009-03-15 10:00:00"},
      {"a non-digit in a B record's time: dropped, the file read on",
       "HFDTE150309\r\n" + b + "B10000X4123100N00210200EA0012300100\r\n" + b, true, "Error reading IGC points", 2,
       "2009-03-15 10:00:00"},
      {"a negative altitude column is kept", "HFDTE150309\r\nB1000004123100N00210200EA-0012-0418\r\n", true, "", 1,
       "2009-03-15 10:00:00"},
      {"two empty lines end the file", "HFDTE150309\r\n" + b + "\r\n\r\n" + b, true, "", 1, "2009-03-15 10:00:00"},
      {"one empty line is skipped", "HFDTE150309\r\n" + b + "\r\n" + b, true, "", 2, "2009-03-15 10:00:00"},
      {"short header records", "H\r\nHF\r\nHFDTE\r\nHFDTE15\r\nHFDTE150309\r\nLXQK POINTSCOUNT\r\n" + b, true, "", 1,
       "2009-03-15 10:00:00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    EXPECT_EQ(c.ok, Lee_Texto(t, c.texto, error));
    EXPECT_STREQ(c.error, error.c_str());
    ASSERT_EQ(c.puntos, t.Numero_Puntos());
    if (c.puntos > 0) {
      EXPECT_EQ(c.fecha, Texto(t.puntos[0].tiempo));
    }
  }
  // Altitude columns below sea level everywhere (the Dead Sea) are altitudes.
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t, "HFDTE150309\r\nB1000004123100N00210200EA-0012-0418\r\n", error));
  EXPECT_FLOAT_EQ(-12, t.puntos[0].altura_baro);
  EXPECT_FLOAT_EQ(-418, t.puntos[0].altura_gps);
}

// Date records among the fixes: H records (files written before) and the
// own L records (files written now) both date the fixes after them.
TEST_F(VolGPSIGC, DateRecordsAmongTheFixesStillRead) {
  struct Caso {
    const char* legend;
    const char* clave;
  } casos[] = {{"H records of older files", "HFDTE"}, {"own L records", "LXQK     DATE:"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string clave = c.clave;
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Texto(t,
                          "HFDTE150309\r\nB2359500412310N00210200EA0012300100\r\n" + clave +
                              "160309\r\nB0000100412310N00210200EA0012300100\r\n" + clave +
                              "180309\r\nB0900000412310N00210200EA0012300100\r\n",
                          error))
        << error.c_str();
    ASSERT_EQ(3, t.Numero_Puntos());
    EXPECT_EQ("2009-03-15 23:59:50", Texto(t.puntos[0].tiempo));
    EXPECT_EQ("2009-03-16 00:00:10", Texto(t.puntos[1].tiempo));
    EXPECT_EQ("2009-03-18 09:00:00", Texto(t.puntos[2].tiempo));
    EXPECT_EQ(nullptr, t.puntos[0].tramo) << "the L record names no segment";
  }
}

namespace {

// The dates of the fixes as GPSBabel reads an IGC file (it gives each fix
// twice: pressure and GNSS altitude tracks), "yyyy-mm-dd hh:mm:ss" each.
std::vector<std::string> Fechas_GPSBabel(const std::string& igc, const std::string& csv) {
  std::vector<std::string> r;
  const std::string orden = "gpsbabel -t -i igc -f '" + igc + "' -o unicsv -F '" + csv + "' 2>&1";
  if (std::system(orden.c_str()) != 0) return r;
  std::istringstream in(kt_test::ReadFile(csv));
  std::string fila;
  std::getline(in, fila);
  while (std::getline(in, fila)) {
    int n, anyo, mes, dia, h, m, seg;
    double lat, lon, alt;
    if (std::sscanf(fila.c_str(), "%d,%lf,%lf,%lf,%d/%d/%d,%d:%d:%d", &n, &lat, &lon, &alt, &anyo, &mes, &dia, &h,
                    &m, &seg) == 10)
      r.push_back(Texto(TTempsUTC(anyo, mes, dia, h, m, seg)));
  }
  return r;
}

}  // namespace

// GPSBabel's reading of the real records: every fix with its position, time
// and altitudes as GPSBabel reads it. GPSBabel gives the fixes once with
// their pressure altitude, then once more with their GNSS altitude (only
// the latter when the pressure column is 0 throughout). Positions are
// written with 6 decimals (0.11 m).
TEST_F(VolGPSIGC, RealRecordsReadAsGpsbabelReadsThem) {
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  for (const char* f : {"1G_77fv6m71.igc", "2016-11-08-xcs-aaa-02.igc", "20180427.igc", "20211015.igc",
                        "20241007TZN.igc", "lad_lod_extensions.igc", "skydrop-2019-04-15.igc", "bad-line.igc"}) {
    SCOPED_TRACE(f);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Real(t, f, error)) << error.c_str();
    const std::string csv = Ruta("vuelo.csv");
    const std::string orden = "gpsbabel -t -i igc -f '" + Ruta("vuelo.IGC") + "' -o unicsv -F '" + csv + "' 2>&1";
    ASSERT_EQ(0, std::system(orden.c_str()));
    // No,Latitude,Longitude,Altitude,Date,Time; an altitude of 0 is written
    // as none (an empty field).
    struct Fila {
      double lat, lon, alt;
      std::string fecha;
    };
    std::vector<Fila> filas;
    std::istringstream in(kt_test::ReadFile(csv));
    std::string linea;
    std::getline(in, linea);
    while (std::getline(in, linea)) {
      std::vector<std::string> c;
      std::istringstream campos(linea);
      for (std::string x; std::getline(campos, x, ',');) c.push_back(x);
      ASSERT_EQ(6u, c.size()) << linea;
      int anyo, mes, dia, h, m, seg;
      ASSERT_EQ(6, std::sscanf((c[4] + " " + c[5]).c_str(), "%d/%d/%d %d:%d:%d", &anyo, &mes, &dia, &h, &m, &seg))
          << linea;
      filas.push_back({std::strtod(c[1].c_str(), nullptr), std::strtod(c[2].c_str(), nullptr),
                       std::strtod(c[3].c_str(), nullptr), Texto(TTempsUTC(anyo, mes, dia, h, m, seg))});
    }
    const int n = t.Numero_Puntos();
    const bool dos = static_cast<int>(filas.size()) == 2 * n;
    ASSERT_TRUE(dos || static_cast<int>(filas.size()) == n) << filas.size() << " rows, " << n << " fixes";
    for (int i = 0; i < static_cast<int>(filas.size()); i++) {
      const TPuntVol& p = t.puntos[i % n];
      const Fila& r = filas[static_cast<size_t>(i)];
      ASSERT_EQ(r.fecha, Texto(p.tiempo)) << i;
      ASSERT_NEAR(r.lat, p.coord.y, 5.1e-7) << i;
      ASSERT_NEAR(r.lon, p.coord.x, 5.1e-7) << i;
      const float alt = dos && i < n ? p.altura_baro : p.altura_gps;
      ASSERT_EQ(r.alt, alt) << i;
    }
  }
}

// The date goes once into the header and the times' wrap past midnight
// carries the day, as GPSBabel and scoring servers read it: an H date record
// among the fixes made GPSBabel date every later fix a day late. Our reader
// takes the own L date records, which GPSBabel skips. Points without a time
// have no B record and leave the date where it was: no fix is dated by them.
TEST_F(VolGPSIGC, DateWrittenOnceAndCarriedByTheTimeWrap) {
  constexpr double kSin = -1;  // a point without a time
  struct Caso {
    const char* legend;
    std::vector<double> segs;  // after 2024-10-07 10:00:00
    std::vector<const char*> esperados;
    std::vector<const char*> fechas_l;  // own L date records written, in order
  } casos[] = {
      {"past midnight, 13 h later the same day, after the next midnight",
       {50390, 50410, 97210, 140400},
       {"2024-10-07 23:59:50", "2024-10-08 00:00:10", "2024-10-08 13:00:10", "2024-10-09 01:00:00"},
       {"081024", "081024", "091024"}},
      {"points without a time before, inside and after the timed ones",
       {kSin, 50390, kSin, kSin, 50410, kSin, 50420, kSin},
       {"2024-10-07 23:59:50", "2024-10-08 00:00:10", "2024-10-08 00:00:20"},
       {"081024"}},
      {"a point without a time where the day changes",
       {46800, kSin, 54000, kSin, 54005},
       {"2024-10-07 23:00:00", "2024-10-08 01:00:00", "2024-10-08 01:00:05"},
       {"081024"}},
  };
  const bool con_gpsbabel = std::system("gpsbabel -V > /dev/null 2>&1") == 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    for (size_t i = 0; i < c.segs.size(); i++) {
      TPuntVol& p = Punto(t, 7.1 + i * 0.01, 46.2, 1000, c.segs[i] == kSin ? 0 : c.segs[i]);
      if (c.segs[i] == kSin) p.tiempo.Set_NULL();
    }
    t.nombre = Nombre("medianoche.IGC");
    DString error;
    ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
    const std::string bytes = Lee("medianoche.IGC");
    const size_t fecha = bytes.find("HFDTE071024\r\n");
    ASSERT_NE(std::string::npos, fecha) << bytes;
    EXPECT_EQ(std::string::npos, bytes.find("HFDTE", fecha + 1)) << bytes;
    EXPECT_LT(fecha, bytes.find("\r\nB"));
    EXPECT_EQ(std::string::npos, bytes.find("\r\nB000000")) << "no time made up\n" << bytes;
    size_t desde = 0;
    for (const char* f : c.fechas_l) {
      desde = bytes.find(std::string("\r\nLXQK     DATE:") + f + "\r\nB", desde);
      ASSERT_NE(std::string::npos, desde) << f << "\n" << bytes;
      desde += 3;  // past this record's key
    }
    EXPECT_EQ(std::string::npos, bytes.find("LXQK     DATE:", desde)) << bytes;

    TVolGPS r(nullptr);
    ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("medianoche.IGC"), error, nullptr, false)) << error.c_str();
    ASSERT_EQ(static_cast<int>(c.esperados.size()), r.Numero_Puntos());
    for (size_t i = 0; i < c.esperados.size(); i++)
      EXPECT_EQ(c.esperados[i], Texto(r.puntos[static_cast<int>(i)].tiempo)) << i;

    if (!con_gpsbabel) continue;
    const std::vector<std::string> leidas = Fechas_GPSBabel(Ruta("medianoche.IGC"), Ruta("medianoche.csv"));
    ASSERT_EQ(2 * c.esperados.size(), leidas.size());
    for (size_t i = 0; i < leidas.size(); i++) EXPECT_EQ(c.esperados[i % c.esperados.size()], leidas[i]) << i;
  }
  if (!con_gpsbabel) GTEST_SKIP() << "gpsbabel is not installed";
}

// A track without any time (every track read from a PLT file) is not written
// as fixes of 00:00:00 on day 0; one whose first points lack a time takes the
// date of its first timed point.
TEST_F(VolGPSIGC, HeaderDateNeedsATimedPoint) {
  TVolGPS sin(nullptr);
  Punto(sin, 7.1, 46.2, 1000, 0).tiempo.Set_NULL();
  Punto(sin, 7.2, 46.3, 1000, 0).tiempo.Set_NULL();
  sin.nombre = Nombre("sin_tiempos.IGC");
  Escribe("sin_tiempos.IGC", "old");
  DString error;
  EXPECT_FALSE(sin.Guarda_IGC_Fichero(error, false, nullptr));
  EXPECT_STREQ("This track has no times: an IGC file dates every fix, so it cannot be saved as IGC", error.c_str());
  EXPECT_EQ("old", Lee("sin_tiempos.IGC")) << "the file on disk stays";

  TVolGPS parcial(nullptr);
  Punto(parcial, 7.1, 46.2, 1000, 0).tiempo.Set_NULL();
  Punto(parcial, 7.2, 46.3, 1000, 86400 * 3 + 60);
  parcial.nombre = Nombre("parcial.IGC");
  ASSERT_TRUE(parcial.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
  EXPECT_NE(std::string::npos, Lee("parcial.IGC").find("HFDTE101024\r\n")) << Lee("parcial.IGC");
}

// A line end in a header text would split its record: written as a blank;
// a kept character is "?".
TEST_F(VolGPSIGC, HeaderTextsStayInTheirRecordAndKeptCharactersAreQuestionMarks) {
  TVolGPS t(nullptr);
  Punto(t, 7.1, 46.2, 1000, 0);
  t.piloto = "Ana\r\nBel\xE9n";
  t.despegue = "Fiesch\nKuehboden";
  // IGC files are for other programs: a character kept from a UTF-8
  // document (platform/Text.hpp) is '?'.
  t.tipo_planeador = (std::string("Wing\rB ") + kt_platform::Utf8ToCp1252Keeping("\xCE\xA9\xE5\x8C\x97")).c_str();
  t.id_planeador = "HB\n123";
  t.id_concurso = "7\n7";
  t.clase_concurso = "Sport\nClass";
  t.segundo_piloto = "Jo\nAnn";
  t.nombre_corto = "F\nK";
  t.nombre = Nombre("cabecera.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
  const std::string bytes = Lee("cabecera.IGC");
  struct Caso {
    const char* legend;
    const char* registro;
  } casos[] = {
      {"pilot", "HFPLTPilot:Ana  Bel\xE9n\r\n"},       {"site", "HFSITSite:Fiesch Kuehboden\r\n"},
      {"glider type", "HPGTYGliderType:Wing B ??\r\n"},    {"glider id", "HPGIDGliderID:HB 123\r\n"},
      {"competition id", "HFCIDCOMPETITIONID:7 7\r\n"}, {"class", "HFCCLCOMPETITIONCLASS:Sport Class\r\n"},
      {"second crew", "HFSCMSecondCrewMember:Jo Ann\r\n"}, {"short name", "LXQK     SHORTNAME:F K\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_NE(std::string::npos, bytes.find(c.registro)) << bytes;
  }
  // Every line is a record: it starts with a record letter.
  std::istringstream in(bytes);
  std::string linea;
  while (std::getline(in, linea)) {
    SCOPED_TRACE(linea);
    ASSERT_FALSE(linea.empty());
    EXPECT_NE(std::string::npos, std::string("AHLBIC").find(linea[0]));
  }
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("cabecera.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_STREQ("Ana  Bel\xE9n", r.piloto.c_str());
  EXPECT_EQ(1, r.Numero_Puntos());
}

TEST_F(VolGPSIGC, AltitudeColumnsOfZerosMeanNone) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t,
                        "HFDTE150309\r\nB1000004123100N00210200EA0012300000\r\n"
                        "B1000014123100N00210200EA0012400000\r\n",
                        error));
  ASSERT_EQ(2, t.Numero_Puntos());
  EXPECT_LT(t.puntos[0].altura_gps, -999);
  EXPECT_FLOAT_EQ(123, t.puntos[0].altura_baro);
  EXPECT_FLOAT_EQ(124, t.puntos[1].Altitud_Preferida());
}

// A fix without one of the altitudes that other fixes give has 0 in that
// field of its B record, as other programs expect, and an own L record
// after it tells our reader that this 0 is none: the file reads back with
// the altitudes it was saved with, whichever one the setting prefers; a
// fix left with neither has no altitude (-1 m), as it was saved. A field
// no fix gives needs no such record.
TEST_F(VolGPSIGC, FixWithoutAnAltitudeOtherFixesGiveReadsBackWithoutIt) {
  const std::string cabecera = "AXXX001\r\nHFDTE150309\r\n";
  const struct {
    const char* legend;
    std::string b;        // the B records read
    const char* marcas;   // the own L records written after each fix ("-": none)
  } casos[] = {
      {"a pressure altitude of -9999 between two given",
       "B1000004123100N00210200EA0100002000\r\nB1000014123100N00210200EA-999902371\r\n"
       "B1000024123100N00210200EA0120002400\r\n",
       "-,P,-"},
      {"a GNSS altitude of -9999 among given ones, and one with neither",
       "B1000004123100N00210200EA0100002000\r\nB1000014123100N00210200EA01100-9999\r\n"
       "B1000024123100N00210200EA-9999-9999\r\n",
       "-,G,PG"},
      {"no fix gives a pressure altitude", "B1000004123100N00210200EA0000002000\r\nB1000014123100N00210200EA-999902371\r\n",
       "-,-"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Texto(t, cabecera + c.b, error)) << error.c_str();
    t.nombre = Nombre("copia.IGC");
    ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
    // The marks, one per fix, from the bytes written.
    const std::string bytes = Lee("copia.IGC");
    std::string marcas;
    for (size_t k = bytes.find("\r\nB"); k != std::string::npos; k = bytes.find("\r\nB", k + 1)) {
      const size_t l = bytes.find("\r\n", k + 2) + 2;
      const std::string clave = "LXQK     NOALT:";
      const bool marca = bytes.compare(l, clave.size(), clave) == 0;
      marcas += (marcas.empty() ? "" : ",") + (marca ? bytes.substr(l + clave.size(), bytes.find("\r\n", l) - l - clave.size()) : "-");
    }
    EXPECT_EQ(c.marcas, marcas) << bytes;
    TVolGPS r(nullptr);
    ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("copia.IGC"), error, nullptr, false)) << error.c_str();
    ASSERT_EQ(t.Numero_Puntos(), r.Numero_Puntos());
    for (int i = 0; i < t.Numero_Puntos(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.puntos[i].altura_baro < -999, r.puntos[i].altura_baro < -999);
      EXPECT_EQ(t.puntos[i].altura_gps < -999, r.puntos[i].altura_gps < -999);
      for (const int modo : {0, 1}) {
        kt_test::ModoAltitud m(modo);
        EXPECT_FLOAT_EQ(t.puntos[i].Altitud_Preferida(), r.puntos[i].Altitud_Preferida()) << "setting " << modo;
      }
    }
  }
}

// A fix with neither altitude in a file whose other fixes give both keeps
// none at every reading, and its mark names both fields at every save:
// saved again as it is (Save), or read and written whole as a station
// started again on the same day does with its day file. Its 0 m would
// become the track's lowest altitude, and a GNSS altitude at the next save.
TEST_F(VolGPSIGC, AFixWithoutAltitudeKeepsNoneOverSavesAndRestarts) {
  const std::string fichero =
      "AXXX001\r\nHFDTE071024\r\n"
      "B1000004123100N00210200EA0100002000\r\n"
      "B1000014123100N00210200EA0000000000\r\nLXQK     NOALT:PG\r\n"
      "B1000024123100N00210200EA0120002400\r\n";
  const struct {
    const char* legend;
    bool reinicio;  // read and written whole as a recording track's first save; else saved under its name
  } casos[] = {{"Save", false}, {"a station's restart", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Escribe("dia.IGC", fichero);
    for (int vuelta = 0; vuelta < 3; vuelta++) {
      SCOPED_TRACE("reading " + std::to_string(vuelta + 1));
      TVolGPS t(nullptr);
      DString error;
      ASSERT_TRUE(t.LeeEx(Nombre("dia.IGC"), error, nullptr, false)) << error.c_str();
      ASSERT_EQ(3, t.Numero_Puntos());
      EXPECT_FLOAT_EQ(2000, t.puntos[0].altura_gps);
      EXPECT_LT(t.puntos[1].altura_baro, -999);
      EXPECT_LT(t.puntos[1].altura_gps, -999);
      EXPECT_FLOAT_EQ(-1, t.puntos[1].coord.altura);
      for (const int modo : {0, 1}) {
        kt_test::ModoAltitud m(modo);
        EXPECT_FLOAT_EQ(-1, t.puntos[1].Altitud_Preferida()) << "setting " << modo;
      }
      EXPECT_FLOAT_EQ(1000, t.altura_min);
      EXPECT_FLOAT_EQ(2400, t.puntos[2].altura_gps);
      if (vuelta == 2) break;
      if (c.reinicio)
        ASSERT_TRUE(t.GravateAppendReduciendo(error, 1000)) << error.c_str();
      else
        ASSERT_TRUE(t.GravateComo(Nombre("dia.IGC"), error, nullptr)) << error.c_str();
      const std::string bytes = Lee("dia.IGC");
      const size_t b = bytes.find("B1000014123100N00210200EA0000000000\r\n");
      ASSERT_NE(std::string::npos, b) << bytes;
      EXPECT_EQ(b + 37, bytes.find("LXQK     NOALT:PG\r\n")) << bytes;
      EXPECT_EQ(bytes.find("LXQK     NOALT:"), bytes.rfind("LXQK     NOALT:")) << "one mark\n" << bytes;
    }
  }
}

TEST_F(VolGPSIGC, WriterRules) {
  TVolGPS t(nullptr);
  Punto(t, 2.17, 41.385, 100, 0);
  t.nombre = Nombre("reglas.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
  const std::string bytes = Lee("reglas.IGC");
  EXPECT_EQ(std::string::npos, bytes.find("WIDTH")) << "a width of 2 writes no record";
  EXPECT_NE(std::string::npos, bytes.find("HFDTE071024\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("LXQK POINTSCOUNT:1\r\n"));
  EXPECT_EQ(bytes.size() - std::strlen("LXQK     VERSION:6.4.h\r\n"), bytes.find("LXQK     VERSION:6.4.h\r\n"))
      << "unsigned: the version line ends the file";
  TVolGPS r(nullptr);
  r.ancho_linea = 2;
  ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("reglas.IGC"), error, nullptr, false));
  EXPECT_EQ(2, r.ancho_linea);
  EXPECT_EQ(0, r.Nivel_Proteccion());

  // Header only: the reader stops after the extent.
  TVolGPS h(nullptr);
  ASSERT_TRUE(h.Lee_IGC_Fichero(Nombre("reglas.IGC"), error, nullptr, true));
  EXPECT_EQ(0, h.Numero_Puntos());
  TRectCoord rc;
  ASSERT_TRUE(h.Incre_Extremos(rc));
  double x1, y1, x2, y2;
  rc.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_NEAR(2.17, x1, 1e-6);
  EXPECT_NEAR(41.385, y1, 1e-6);
}

// A point without a time writes no B record, and the count of points in
// the header counts only the records written.
TEST_F(VolGPSIGC, PointWithoutTimeIsNotCounted) {
  TVolGPS t(nullptr);
  Punto(t, 2.17, 41.385, 100, 0);
  Punto(t, 2.18, 41.386, 110, 10);
  Punto(t, 2.19, 41.387, 120, 20);
  t.puntos[1].tiempo = TTempsUTC();
  t.nombre = Nombre("sin_hora.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
  const std::string bytes = Lee("sin_hora.IGC");
  EXPECT_NE(std::string::npos, bytes.find("LXQK POINTSCOUNT:2\r\n"));
  size_t registros_b = 0;
  for (size_t i = bytes.find("\nB"); i != std::string::npos; i = bytes.find("\nB", i + 1)) ++registros_b;
  EXPECT_EQ(2u, registros_b);
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("sin_hora.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(2, r.Numero_Puntos());
}

TEST_F(VolGPSIGC, TrackWithoutPointsWritesNoExtent) {
  TVolGPS t(nullptr);
  t.nombre = Nombre("vacio.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
  EXPECT_EQ(std::string::npos, Lee("vacio.IGC").find("COORDBOX"));
  TVolGPS h(nullptr);
  ASSERT_TRUE(h.Lee_IGC_Fichero(Nombre("vacio.IGC"), error, nullptr, true));
  TRectCoord r;
  EXPECT_FALSE(h.Incre_Extremos(r));
  EXPECT_EQ(1, h.Nivel_Proteccion());
}

TEST_F(VolGPSIGC, UnsignedSaveOfARecorderFileKeepsItsTaskAndHeaders) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Real(t, "1G_77fv6m71.igc", error));
  t.nombre = Nombre("sin_firma.IGC");
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, false, nullptr)) << error.c_str();
  const std::string original = kt_test::ReadFile(kt_test::DataPath("igc/1G_77fv6m71.igc"));
  const std::string bytes = Lee("sin_firma.IGC");
  // The task is read as a route and written from it: the declaration date
  // and time, task number and every named point stay; the flight date is
  // the track's, and the all-zero take-off and landing records are no
  // points of the route.
  EXPECT_NE(std::string::npos, bytes.find("\r\nC150717085720"));
  EXPECT_NE(std::string::npos, bytes.find("000206\r\n"));  // task number 0002, 6 points, no name
  for (const char* punto : {"C5108483N00659117E006Langenfeld-Wiescheid", "C5105867N00702217E002Zielkreis"})
    EXPECT_NE(std::string::npos, bytes.find(std::string("\r\n") + punto + "\r\n")) << punto;
  EXPECT_NE(std::string::npos, original.find("\nC5108483N00659117E006Langenfeld-Wiescheid"));
  EXPECT_NE(std::string::npos, bytes.find("HFTZNTIMEZONE:0.0\r\n"));
  EXPECT_EQ(std::string::npos, bytes.find("\r\nG")) << "no G line without signing";
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_IGC_Fichero(Nombre("sin_firma.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(t.Numero_Puntos(), r.Numero_Puntos());
}

// The track of tests/data/igc/kartovel-track.igc: both hemispheres, both
// sides of Greenwich; the time offset and colour fixed so that the bytes do
// not depend on the machine.
struct PuntoReferencia {
  double lon, lat;
  float alt;
  int segs;
};
const PuntoReferencia kReferencia[] = {
    {2.17, 41.385, 100, 0},
    {-70.25, -33.5, 1367, 5},
    {169.9887167, -44.4875333, 12, 10},
    {-0.1246, 51.5007, 250, 15},
};

void Track_Referencia(TVolGPS& t) {
  t.piloto = "Reference";
  t.color = 0x0000FF;
  t.Set_Dif_Horaria(TDifTemps(0));
  for (const PuntoReferencia& p : kReferencia) kt_test::Punto_Track(t, p.lon, p.lat, p.alt, p.segs);
}

TEST_F(VolGPSIGC, GpsbabelReadsOurFile) {
  TVolGPS t(nullptr);
  Track_Referencia(t);
  t.nombre = Nombre("kartovel-track.IGC");
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
  EXPECT_EQ(kt_test::ReadFile(kt_test::DataPath("igc/kartovel-track.igc")), Lee("kartovel-track.IGC"))
      << "the reference is remade by tools/igc/make-own-reference";

  // GPSBabel's unicsv rows: No,Latitude,Longitude,Altitude,Date,Time. It
  // reads the fixes twice, as a pressure-altitude and a GNSS-altitude
  // track.
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("igc/kartovel-track.csv")));
  std::string fila;
  std::getline(in, fila);
  int i = 0;
  while (std::getline(in, fila)) {
    ASSERT_LT(i, 8);
    SCOPED_TRACE(fila);
    const PuntoReferencia& r = kReferencia[i % 4];
    int n, anyo, mes, dia, h, m, seg;
    double lat, lon, alt;
    ASSERT_EQ(10, std::sscanf(fila.c_str(), "%d,%lf,%lf,%lf,%d/%d/%d,%d:%d:%d", &n, &lat, &lon, &alt, &anyo, &mes,
                              &dia, &h, &m, &seg));
    // B records hold thousandths of a minute; the file 6 decimals of a degree.
    EXPECT_NEAR(r.lat, lat, 0.001 / 60 + 1e-6);
    EXPECT_NEAR(r.lon, lon, 0.001 / 60 + 1e-6);
    EXPECT_NEAR(r.alt, alt, 0.5);
    EXPECT_EQ(Texto(TTempsUTC(2024, 10, 7, 10, 0, r.segs)),
              Texto(TTempsUTC(anyo, mes, dia, h, m, seg)));
    i++;
  }
  EXPECT_EQ(8, i);
}

// Writes the reference file to $KARTOVEL_REFERENCIA (run by
// tools/igc/make-own-reference).
TEST_F(VolGPSIGC, DISABLED_WriteOwnReference) {
  const char* destino = std::getenv("KARTOVEL_REFERENCIA");
  ASSERT_NE(nullptr, destino);
  TVolGPS t(nullptr);
  Track_Referencia(t);
  t.nombre = TStringNomFitx(kt_platform::FromSystemPath(destino).c_str());
  DString error;
  ASSERT_TRUE(t.Guarda_IGC_Fichero(error, true, nullptr)) << error.c_str();
}

TEST_F(VolGPSIGC, MemoryTextBecomesTheVerbatimText) {
  const std::string texto = kt_test::ReadFile(kt_test::DataPath("igc/skydrop-2019-04-15.igc"));
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Memoria(DString(texto.c_str()), error, nullptr)) << error.c_str();
  EXPECT_EQ(533, t.Numero_Puntos());
  EXPECT_EQ(texto, t.texto_fichero.c_str());
}

}  // namespace
