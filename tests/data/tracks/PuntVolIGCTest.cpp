// IGC encodings of a track point: B records with extensions, I records,
// the own L records; fixes of real flight records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PuntVolTest.hpp"
#include "TestSupport.hpp"
#include "data/elements/Campos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Paths.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

// Fixture with helpers that pull lines out of the sample flight files; the tests feed them to the
// record readers one at a time, as a file reader would.
class PuntVolIGC : public kt_test::ConPuntVol {
protected:
  // The lines of a file of tests/data/igc, line ends removed.
  static std::vector<std::string> Lineas(const char* nombre) {
    std::vector<std::string> r;
    const std::string s = kt_test::ReadFile(kt_test::DataPath(std::string("igc/") + nombre));
    size_t a = 0;
    while (a < s.size()) {
      size_t b = s.find('\n', a);
      // A last line without a line end is still returned, and a file that ends in one gives no
      // extra empty line. Empty lines in between are kept.
      if (b == std::string::npos) b = s.size();
      std::string l = s.substr(a, b - a);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      r.push_back(l);
      a = b + 1;
    }
    return r;
  }
  // Gives the first line in file order that starts with the prefix, or an empty text when there is
  // none.
  static std::string Primera(const std::vector<std::string>& lineas, const char* prefijo) {
    for (const std::string& l : lineas)
      if (l.rfind(prefijo, 0) == 0) return l;
    return "";
  }
  // The date of an "HFDTEddmmyy" or "HFDTEDATE:ddmmyy" header.
  static TTempsUTC Fecha(const std::string& h) {
    // Looking for the first digit handles both header forms. The header must hold one, since
    // substr throws on a start of npos. "HFDTE081116" gives day 8, month 11 and year 16, which the
    // midnight test below expects to equal 2016.
    const size_t i = h.find_first_of("0123456789");
    const std::string d = h.substr(i, 6);
    return TTempsUTC(std::atoi(d.substr(4, 2).c_str()), std::atoi(d.substr(2, 2).c_str()),
                     std::atoi(d.substr(0, 2).c_str()), 0, 0, 0);
  }

};

const char kB[] = "B1018265100642N00700604EA-00420004900600400000000051650000102400100";

TEST_F(PuntVolIGC, BRecordFixedPart) {
  TPuntVol p;
  // A B record holds a time but no date, so the day comes from this argument, here with a time of
  // midnight.
  TTempsUTC anterior(2017, 7, 15, 0, 0, 0);
  // A layout without fields makes the reader ignore whatever follows byte 35.
  TLayoutIGC vacio(10, 10);
  ASSERT_TRUE(p.Lee_Registro_B_IGC(DString(kB), anterior, vacio));
  // "5100642N" is 51 degrees and 00.642 minutes: two digits of degrees, then minutes in
  // thousandths. The longitude has three digits of degrees.
  EXPECT_NEAR(p.coord.y, 51 + 0.642 / 60, 1e-9);
  EXPECT_NEAR(p.coord.x, 7 + 0.604 / 60, 1e-9);
  EXPECT_FLOAT_EQ(p.altura_baro, -42);
  EXPECT_FLOAT_EQ(p.altura_gps, 49);
  EXPECT_FLOAT_EQ(p.coord.altura, -42);  // both exist, mode 0: barometric
  EXPECT_EQ(p.tiempo, TTempsUTC(2017, 7, 15, 10, 18, 26));
  // The reader moves the reference on to the fix it has read; the next record is dated from there.
  EXPECT_EQ(anterior, p.tiempo);
  EXPECT_EQ(p.validez, 'A');
  EXPECT_EQ(p.flags_fix & 0x1Fu, 0x1Fu);
}

// Accepted and refused B records. The values 0xFF and 200 of the refused rows are what a new point
// holds, so these rows also show that a refusal leaves flags and longitude untouched.
TEST_F(PuntVolIGC, BRecordTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool ok;
    uint32_t flags;  // low five bits after reading
    double lon, lat;
  } casos[] = {
      {"south and west", "B1200004431317S16958728WA0136701347", true, 0x1F, -(169 + 58.728 / 60), -(44 + 31.317 / 60)},
      {"'V' validity: bits 3 and 4 only", "B1200004431317S16958728EV0136701347", true, 0x18, 169 + 58.728 / 60,
       -(44 + 31.317 / 60)},
      {"any other letter is kept as 'V' is", "B1200004431317S16958728EZ0136701347", true, 0x18, 169 + 58.728 / 60,
       -(44 + 31.317 / 60)},
      {"34 characters refused", "B1200004431317S16958728EA013670134", false, 0xFF, 200, 0},
      {"'X' for the latitude letter refused", "B1200004431317X16958728EA0136701347", false, 0xFF, 200, 0},
      {"'X' for the longitude letter refused", "B1200004431317S16958728XA0136701347", false, 0xFF, 200, 0},
      {"latitude 91 refused", "B1200009100000S16958728EA0136701347", false, 0xFF, 200, 0},
      {"longitude 181 refused", "B1200004431317S18100000EA0136701347", false, 0xFF, 200, 0},
      {"non-digit in the position refused", "B12000044313a7S16958728EA0136701347", false, 0xFF, 200, 0},
      {"non-digit in the seconds refused", "B12000X4431317S16958728EA0136701347", false, 0xFF, 200, 0},
      {"blank in the hour refused", "B 200004431317S16958728EA0136701347", false, 0xFF, 200, 0},
      {"sign in the minutes refused", "B12-1004431317S16958728EA0136701347", false, 0xFF, 200, 0},
      {"signed altitudes", "B1200004431317S16958728EA-0012-0418", true, 0x1F, 169 + 58.728 / 60, -(44 + 31.317 / 60)},
      {"empty refused", "", false, 0xFF, 200, 0},
  };
  TLayoutIGC vacio(10, 10);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    TTempsUTC anterior(2016, 11, 8, 0, 0, 0);
    EXPECT_EQ(p.Lee_Registro_B_IGC(DString(c.linea), anterior, vacio), c.ok);
    EXPECT_EQ(p.flags_fix & 0x1Fu, c.flags & 0x1Fu);
    EXPECT_NEAR(p.coord.x, c.lon, 1e-9);
    if (c.ok) {
      EXPECT_NEAR(p.coord.y, c.lat, 1e-9);
      // Index 24 is the validity letter. It is stored as written, so 'Z' stays 'Z' although its
      // flags are those of 'V'.
      EXPECT_EQ(p.validez, c.linea[24]);
    } else {
      EXPECT_EQ(p.validez, 0);
      // A refused record must not move the reference, or the fixes after it would be dated from a
      // wrong time.
      EXPECT_EQ(anterior, TTempsUTC(2016, 11, 8, 0, 0, 0));
    }
  }
}

// A fix whose time is none (hour 30, minute 60, the date of an impossible
// HFDTE) is refused as a short record is: the writer could not write it,
// and a save would drop it.
TEST_F(PuntVolIGC, FixWithoutAValidTimeIsRefused) {
  struct Caso {
    const char* legend;
    TTempsUTC anterior;
    const char* linea;
  } casos[] = {
      {"hour 30", TTempsUTC(2024, 7, 1, 10, 0, 0), "B3000155130042N00007476WA0025000250"},
      {"minute 60", TTempsUTC(2024, 7, 1, 10, 0, 0), "B1060005130042N00007476WA0025000250"},
      {"month 33 of the date record", TTempsUTC(2024, 33, 1, 0, 0, 0), "B1000005130042N00007476WA0025000250"},
  };
  TLayoutIGC vacio(10, 10);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    // The reader takes the reference by reference and may change it, so it works on a copy that is
    // then compared with the case's own value.
    TTempsUTC anterior = c.anterior;
    EXPECT_FALSE(p.Lee_Registro_B_IGC(DString(c.linea), anterior, vacio));
    EXPECT_EQ(anterior, c.anterior);
    EXPECT_EQ(p.validez, 0);
  }
}

// The second record's time, 00:00:02, is earlier than the reference of 23:59:58 left by the first,
// so the reader takes it as the next day. The two reads share one reference and must stay in this
// order.
TEST_F(PuntVolIGC, MidnightRollover) {
  TLayoutIGC vacio(10, 10);
  TTempsUTC anterior(2016, 11, 8, 0, 0, 0);
  TPuntVol a, b;
  ASSERT_TRUE(a.Lee_Registro_B_IGC(DString("B2359584431317S16958728EA0136701347"), anterior, vacio));
  ASSERT_TRUE(b.Lee_Registro_B_IGC(DString("B0000024431317S16958728EA0136701347"), anterior, vacio));
  EXPECT_EQ(a.tiempo, TTempsUTC(2016, 11, 8, 23, 59, 58));
  EXPECT_EQ(b.tiempo, TTempsUTC(2016, 11, 9, 0, 0, 2));
  EXPECT_EQ(anterior, b.tiempo);
}

// Reads a whole flight with one running reference, as a file reader would. The times must not go
// back from one fix to the next, and the fixes after midnight must carry day 9.
TEST_F(PuntVolIGC, RealFlightPassingMidnightUTC) {
  const std::vector<std::string> lineas = Lineas("2016-11-08-xcs-aaa-02.igc");
  TTempsUTC anterior = Fecha(Primera(lineas, "HFDTE"));
  ASSERT_EQ(anterior, TTempsUTC(2016, 11, 8, 0, 0, 0));
  TLayoutIGC layout(10, 10);
  Lee_Registro_I_IGC(layout, DString(Primera(lineas, "I").c_str()));
  ASSERT_EQ(layout.Numero(), 2);
  EXPECT_EQ(layout[1].campo, 13);  // SIU
  int fijos = 0, dia_siguiente = 0;
  TTempsUTC ultimo;
  for (const std::string& l : lineas) {
    // Indexing an empty std::string at 0 gives a null character, so empty lines are passed over
    // too.
    if (l[0] != 'B') continue;
    TPuntVol p;
    ASSERT_TRUE(p.Lee_Registro_B_IGC(DString(l.c_str()), anterior, layout)) << l;
    ASSERT_GE(p.tiempo, ultimo) << l;
    ultimo = p.tiempo;
    fijos++;
    if (p.tiempo.dia == 9) {
      dia_siguiente++;
      // The flight ends at 04:43:01, so a fix of day 9 at 5 h or later would mean a day added too
      // early.
      EXPECT_LT(p.tiempo.hora, 5);
    }
  }
  EXPECT_EQ(fijos, 6752);
  EXPECT_GT(dia_siguiente, 0);
  EXPECT_EQ(ultimo, TTempsUTC(2016, 11, 9, 4, 43, 1));
}

TEST_F(PuntVolIGC, IRecordsOfRealFiles) {
  {
    SCOPED_TRACE("1G_77fv6m71.igc: FXA ENL TAS GSP TRT VAT OAT ACZ");
    TLayoutIGC l(10, 10);
    Lee_Registro_I_IGC(l, DString(Primera(Lineas("1G_77fv6m71.igc"), "I").c_str()));
    // Each row is field code, first byte and last byte, counted from 1 with both ends included. A
    // code unknown to the reader is kept as -1 with its range. TAS is read as field 4, the one
    // that the writer test below names IAS.
    const int esperados[][3] = {{-1, 36, 38}, {-1, 39, 41}, {4, 42, 46},  {3, 47, 51},
                                {-1, 52, 54}, {-1, 55, 59}, {-1, 60, 63}, {52, 64, 67}};
    ASSERT_EQ(l.Numero(), 8);
    for (int i = 0; i < 8; i++) {
      EXPECT_EQ(l[i].campo, esperados[i][0]) << i;
      EXPECT_EQ(l[i].primero, esperados[i][1]) << i;
      EXPECT_EQ(l[i].ultimo, esperados[i][2]) << i;
    }
  }
  {
    SCOPED_TRACE("lad_lod_extensions.igc: LAD LOD");
    TLayoutIGC l(10, 10);
    Lee_Registro_I_IGC(l, DString(Primera(Lineas("lad_lod_extensions.igc"), "I").c_str()));
    ASSERT_EQ(l.Numero(), 2);
    EXPECT_EQ(l[0].campo, -1);
    // A field of one byte has equal ends and is accepted.
    EXPECT_EQ(l[0].primero, 36);
    EXPECT_EQ(l[0].ultimo, 36);
    EXPECT_EQ(l[1].primero, 37);
    EXPECT_EQ(l[1].ultimo, 37);
  }
}

// After the letter and a two-digit count come groups of seven bytes: start, end and a three-letter
// code. The count is an upper limit: "I033638FXA3940SIU" announces three groups but holds 3638FXA
// and 3940SIU, so two are read.
TEST_F(PuntVolIGC, IRecordTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    int numero;
  } casos[] = {
      {"count larger than the groups present", "I033638FXA3940SIU", 2},
      {"incomplete last group dropped", "I023638FXA3940SI", 1},
      {"non-digit count", "Ix23638FXA", 0},
      {"too short", "I0", 0},
      {"non-digit bytes skip the group", "I023a38FXA3940SIU", 1},
      // The writer puts each field at its bytes: one over the fixed part or
      // over another field would be written over them.
      {"a field over the altitudes skipped", "I012627FXA", 0},
      {"a field ending in the fixed part skipped", "I023036FXA3638SIU", 1},
      {"a field ending before its start skipped", "I013836FXA", 0},
      {"a field over the one before skipped", "I033638FXA3840SIU4142GSP", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TLayoutIGC l(10, 10);
    Lee_Registro_I_IGC(l, DString(c.linea));
    // A skipped group does not stop the reading. In the last case SIU starts on byte 38, the last
    // of FXA, and is left out, but GSP at 41-42 is still taken: two fields.
    EXPECT_EQ(l.Numero(), c.numero);
  }
}

TEST_F(PuntVolIGC, ExtensionsOfARealRecord) {
  TLayoutIGC l(10, 10);
  Lee_Registro_I_IGC(l, DString(Primera(Lineas("1G_77fv6m71.igc"), "I").c_str()));
  TPuntVol p;
  TTempsUTC anterior(2017, 7, 15, 0, 0, 0);
  ASSERT_TRUE(p.Lee_Registro_B_IGC(DString(kB), anterior, l));
  // TAS, bytes 42 to 46, is "00000" in kB.
  EXPECT_FLOAT_EQ(p.velocidad_aire, 0);
  EXPECT_NEAR(p.velocidad, 5 / 3.6, 1e-5);  // GSP 00005 km/h -> m/s
}

// Damage in one extension must cost neither the fix nor its other fields: nine B records go in and
// nine fixes come out.
TEST_F(PuntVolIGC, CorruptedExtensionBytesCostNoFix) {
  const std::vector<std::string> lineas = Lineas("bad-line.igc");
  TTempsUTC anterior = Fecha(Primera(lineas, "HFDTE"));
  TLayoutIGC l(10, 10);
  Lee_Registro_I_IGC(l, DString(Primera(lineas, "I").c_str()));
  ASSERT_EQ(l.Numero(), 8);
  int fijos = 0;
  for (const std::string& s : lineas) {
    if (s[0] != 'B') continue;
    TPuntVol p;
    EXPECT_TRUE(p.Lee_Registro_B_IGC(DString(s.c_str()), anterior, l)) << s;
    fijos++;
    // Picks the damaged record by its last bytes. Its TAS and GSP bytes, "16293" and "16071", are
    // well formed and therefore stored as they stand, whatever their size, after the change from
    // km/h to m/s.
    if (s.find("cKYI") != std::string::npos) {
      EXPECT_NEAR(p.velocidad_aire, 16293 / 3.6, 1e-3);
      EXPECT_NEAR(p.velocidad, 16071 / 3.6, 1e-3);
      EXPECT_EQ(p.tiempo, TTempsUTC(2022, 8, 5, 13, 50, 19));
    }
  }
  EXPECT_EQ(fijos, 9);
  // The ACZ bytes "0cKY" are not a number, and a range past the line's end
  // is not read.
  TCampoPuntVol acz{52, 64, 67};
  EXPECT_DOUBLE_EQ(TPuntVol::Lee_Extension_IGC(acz, DString("B1350194747325N00025090EA01308014470080041629316071072-022401010cKYI")), 0);
  // The line has 52 bytes, so a field at 60 to 70 lies wholly past its end.
  TCampoPuntVol lejos{4, 60, 70};
  EXPECT_DOUBLE_EQ(TPuntVol::Lee_Extension_IGC(lejos, DString("B1350194747325N00025090EA013080144700800416293160710")), 0);
  // A range whose end comes before its start gives 0 as well.
  TCampoPuntVol invertido{4, 40, 38};
  EXPECT_DOUBLE_EQ(TPuntVol::Lee_Extension_IGC(invertido, DString(kB)), 0);
}

// Vario is written in tenths of m/s, with a sign and cut towards zero: -0.26 becomes -2.6 and then
// "-002". 150 m/s would be 1500 tenths, which three digits cannot hold, so "+999" is written.
TEST_F(PuntVolIGC, VarioExtensionText) {
  struct Caso {
    const char* legend;
    double valor;  // [m/s]
    const char* texto;
  } casos[] = {{"1.5 m/s", 1.5, "+015"}, {"-0.26 m/s", -0.26, "-002"}, {"0", 0, "+000"}, {"too large", 150, "+999"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString linea("B1200004431317S16958728EA0136701347");
    TPuntVol::Graba_Extension_IGC(TCampoPuntVol{10, 36, 39}, c.valor, linea);
    // The fixed part has 35 bytes, so offset 35 is byte 36, the field's first.
    EXPECT_STREQ(linea.c_str() + 35, c.texto);
    EXPECT_EQ(linea.strlen(), 39);
  }
  // Values beyond the field's digits give its largest; NaN gives 0.
  struct Extremo {
    const char* legend;
    double valor;  // [m/s]
    const char* texto;
  } extremos[] = {{"1e30", 1e30, "99999"}, {"-1e30", -1e30, "-9999"}, {"infinite", HUGE_VAL, "99999"},
                  {"NaN", std::nan(""), "00000"}};
  for (const Extremo& e : extremos) {
    SCOPED_TRACE(e.legend);
    DString linea("B1200004431317S16958728EA0136701347");
    TPuntVol::Graba_Extension_IGC(TCampoPuntVol{3, 36, 40}, e.valor, linea);  // GSP [km/h]
    EXPECT_STREQ(linea.c_str() + 35, e.texto);
  }
  // A line shorter than the field's start is padded.
  DString corta("B12");
  TPuntVol::Graba_Extension_IGC(TCampoPuntVol{3, 6, 8}, 10, corta);  // 10 m/s = 36 km/h
  // The gap at bytes 4 and 5 is filled with zeros, and "036" follows at 6 to 8.
  EXPECT_STREQ(corta.c_str(), "B1200036");
}

TEST_F(PuntVolIGC, StoredExtensionsRoundTripThroughTheWriter) {
  TLayoutIGC l(10, 10);
  Anyade_Campo_IGC(l, 3, 3);   // GSP
  Anyade_Campo_IGC(l, 4, 3);   // IAS
  Anyade_Campo_IGC(l, 8, 3);   // WVE
  Anyade_Campo_IGC(l, 9, 3);   // WDI
  Anyade_Campo_IGC(l, 10, 4);  // VAR
  Anyade_Campo_IGC(l, 11, 3);  // TMP
  Anyade_Campo_IGC(l, 13, 2);  // SIU
  Anyade_Campo_IGC(l, 16, 3);  // HDT
  Anyade_Campo_IGC(l, 3, 5);   // already there: ignored
  Anyade_Campo_IGC(l, 14, -1); // DST, 8 bytes
  Anyade_Campo_IGC(l, 50, -1); // refused
  ASSERT_EQ(l.Numero(), 9);
  EXPECT_EQ(l[0].primero, 36);
  // The first eight fields take 3+3+3+3+4+3+2+3 = 24 bytes, so DST starts at 36 + 24 = 60. A width
  // of -1 asks for the field's usual one.
  EXPECT_EQ(l[8].primero, 60);
  EXPECT_EQ(l[8].ultimo, 67);

  DString i_rec;
  Graba_Registro_I_IGC(l, i_rec);
  EXPECT_STREQ(i_rec.c_str(), "I093638GSP3941IAS4244WVE4547WDI4851VAR5254TMP5556SIU5759HDT6067DST");
  TLayoutIGC leido(10, 10);
  Lee_Registro_I_IGC(leido, i_rec);
  ASSERT_EQ(leido.Numero(), 9);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(leido[i].campo, l[i].campo) << i;
    EXPECT_EQ(leido[i].primero, l[i].primero) << i;
    EXPECT_EQ(leido[i].ultimo, l[i].ultimo) << i;
  }

  TPuntVol a;
  a.coord = TPuntoCoord(170.0, -44.5);
  a.tiempo = TTempsUTC(2016, 11, 8, 22, 43, 17);
  // Speeds are kept in m/s but written in whole km/h. These are whole km/h values, so they come
  // back within the tolerance.
  a.velocidad = 50 / 3.6f;
  a.velocidad_aire = 72 / 3.6f;
  a.velocidad_viento = 18 / 3.6f;
  a.direccion_viento = 270;
  a.vario = 1.5f;
  a.temperatura = 288;
  a.satelites = 9;
  a.rumbo = 123;
  // With no valid time before, no date record is put in front, so the B record starts the text and
  // offset 35 below falls on the extensions.
  TTempsUTC anterior;
  DString texto;
  ASSERT_TRUE(a.Guarda_IGC(texto, leido, anterior));
  ASSERT_GT(texto.strlen(), 2);
  // In layout order: 050 GSP, 072 IAS, 018 WVE, 270 WDI, +015 VAR, 288 TMP, 09 SIU, 123 HDT and
  // eight zeros for DST, which was not set.
  EXPECT_STREQ(texto.c_str() + 35, "050072018270+0152880912300000000\r\n");

  TPuntVol b;
  TTempsUTC fecha(2016, 11, 8, 0, 0, 0);
  ASSERT_TRUE(b.Lee_Registro_B_IGC(texto, fecha, leido));
  EXPECT_NEAR(b.velocidad, a.velocidad, 1e-4);
  EXPECT_NEAR(b.velocidad_aire, a.velocidad_aire, 1e-4);
  EXPECT_NEAR(b.velocidad_viento, a.velocidad_viento, 1e-4);
  EXPECT_EQ(b.direccion_viento, 270);
  EXPECT_FLOAT_EQ(b.vario, 1.5f);
  EXPECT_FLOAT_EQ(b.temperatura, 288);
  EXPECT_EQ(b.satelites, 9);
  EXPECT_FLOAT_EQ(b.rumbo, 123);
  EXPECT_EQ(b.tiempo, a.tiempo);
}

// Altitudes of the fixed part: signed from -999 m (the reader takes the
// sign), 0 for none, at most five digits.
TEST_F(PuntVolIGC, WriterAltitudesAndValidity) {
  // No extension fields, so each record is just the fixed 35 bytes and the line end.
  TLayoutIGC vacio(10, 10);
  struct Caso {
    const char* legend;
    float punto, baro, gps;  // -9000: the record's "none"
    uint32_t flags;
    const char* registro;
  } casos[] = {
      {"all altitudes missing, point altitude -5", -5, -9000, -9000, 0xFF, "B0000004115000N00230000EA0000000000\r\n"},
      {"missing GPS and baro altitudes take a point altitude of 0 or more", 812, -9000, -9000, FIX_POSICION,
       "B0000004115000N00230000EV0000000812\r\n"},
      {"six-digit altitudes held to five", -1, 123456, 1500, 0xFF, "B0000004115000N00230000EA9999901500\r\n"},
      {"negative altitudes signed", -1, -12, -418, 0xFF, "B0000004115000N00230000EA-0012-0418\r\n"},
      {"-999 is the lowest written", -1, -999, -1, 0xFF, "B0000004115000N00230000EA-0999-0001\r\n"},
      {"below -999 is none", -1, -1000, -9999, 0xFF, "B0000004115000N00230000EA0000000000\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    p.coord = TPuntoCoord(2.5, 41.25, c.punto);
    p.altura_baro = c.baro;
    p.altura_gps = c.gps;
    p.flags_fix = c.flags;
    p.tiempo = TTempsUTC(2016, 11, 8, 0, 0, 0);
    TTempsUTC anterior;
    DString t;
    ASSERT_TRUE(p.Guarda_IGC(t, vacio, anterior));
    EXPECT_STREQ(t.c_str(), c.registro);
    // Our reader takes back what was written.
    TPuntVol q;
    TTempsUTC fecha(2016, 11, 8, 0, 0, 0);
    // Takes the 35 bytes of the record without its line end.
    const DString linea(std::string(t.c_str(), 35).c_str());
    ASSERT_TRUE(q.Lee_Registro_B_IGC(linea, fecha, vacio));
    // What the reader should find after the writer's limits: below -999 the field is zeros, and
    // 123456 was cut to 99999.
    const float baro = c.baro < -999 ? 0 : std::min(c.baro, 99999.0f);
    EXPECT_FLOAT_EQ(q.altura_baro, baro);
  }
}

// A point without a time has no B record: it writes nothing and leaves the
// time of the record before, so that the next fix still gets its date.
TEST_F(PuntVolIGC, PointWithoutATimeWritesNothing) {
  TLayoutIGC vacio(10, 10);
  const TTempsUTC antes(2016, 11, 8, 23, 59, 50);
  // Three ways of having no time: a default value, month and day 0, and hour 25.
  const TTempsUTC sin_tiempo[] = {TTempsUTC(), TTempsUTC(2016, 0, 0, 0, 0, 0), TTempsUTC(1, 1, 1, 25, 0, 0)};
  for (const TTempsUTC& s : sin_tiempo) {
    TPuntVol p;
    p.coord = TPuntoCoord(2.5, 41.25, 100);
    p.tiempo = s;
    // A break would normally add a TRX line; without a B record to belong to, that line must be
    // left out too.
    p.continua = 0;
    TTempsUTC anterior = antes;
    // The text starts non-empty to show that the writer clears it. The call still returns true:
    // skipping the point is not an error.
    DString t("old");
    ASSERT_TRUE(p.Guarda_IGC(t, vacio, anterior));
    EXPECT_STREQ(t.c_str(), "");
    EXPECT_EQ(anterior, antes);
  }
}

// No fix brings an H date record (IGC readers take the day from the header
// and the times' wrap past midnight; an H record among the fixes makes them
// date every later fix a day late). Where the day changes or 12 h have
// passed, an own L record, which they skip, dates the fix for our reader.
TEST_F(PuntVolIGC, DateRecordAmongTheFixesIsAnOwnLRecord) {
  // The whole date decides, not just the day of the month, and the 12 h count in both directions:
  // 23.5 h back on the same day is dated, an hour back is not. Without a valid previous time no
  // record is written.
  TLayoutIGC vacio(10, 10);
  struct Caso {
    const char* legend;
    TTempsUTC anterior, tiempo;
    bool fecha;
  } casos[] = {
      {"previous not valid", TTempsUTC(), TTempsUTC(2016, 11, 8, 10, 0, 0), false},
      {"same day", TTempsUTC(2016, 11, 8, 9, 0, 0), TTempsUTC(2016, 11, 8, 10, 0, 0), false},
      {"next day", TTempsUTC(2016, 11, 8, 23, 59, 59), TTempsUTC(2016, 11, 9, 0, 0, 1), true},
      {"twelve hours later, same day", TTempsUTC(2016, 11, 8, 0, 0, 0), TTempsUTC(2016, 11, 8, 12, 0, 0), true},
      {"four years back, same day of the month", TTempsUTC(2024, 10, 7, 10, 35, 33),
       TTempsUTC(2020, 10, 7, 13, 50, 19), true},
      {"a month on, same day", TTempsUTC(2016, 11, 8, 9, 0, 0), TTempsUTC(2016, 12, 8, 9, 0, 0), true},
      {"23.5 h back, same day", TTempsUTC(2016, 11, 8, 23, 30, 0), TTempsUTC(2016, 11, 8, 0, 0, 0), true},
      {"an hour back, same day", TTempsUTC(2016, 11, 8, 10, 0, 0), TTempsUTC(2016, 11, 8, 9, 0, 0), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    p.coord = TPuntoCoord(2.5, 41.25, 100);
    p.tiempo = c.tiempo;
    TTempsUTC anterior = c.anterior;
    DString t;
    ASSERT_TRUE(p.Guarda_IGC(t, vacio, anterior));
    EXPECT_EQ(t.strstr("HFDTE"), -1) << t.c_str();
    DString esperado;
    // The expected text ends in "B", so a match at position 0 proves that the fix follows its date
    // record directly. The year has two digits: 2016 gives 16.
    esperado.Dsprintf("LXQK     DATE:%02d%02d%02d\r\nB", c.tiempo.dia, c.tiempo.mes, c.tiempo.anyo % 100);
    EXPECT_EQ(t.strstr(esperado.c_str()) == 0, c.fecha) << t.c_str();
    EXPECT_EQ(t.c_str()[0], c.fecha ? 'L' : 'B') << t.c_str();
    // The reference moves on to this fix whether or not a date record was written.
    EXPECT_EQ(anterior, c.tiempo);
  }
}

// The lines that belong to a fix follow its B record: the segment's name, one TRC for each
// non-empty line of it, its attributes in TRX, its files in TTA, then the point's own files in
// TRA.
TEST_F(PuntVolIGC, OwnLRecordsOfSegmentsAndLinks) {
  TLayoutIGC vacio(10, 10);
  TTempsUTC anterior;
  TPuntVol p;
  p.coord = TPuntoCoord(2.5, 41.25, 100);
  p.tiempo = TTempsUTC(2016, 11, 8, 0, 0, 0);
  p.continua = 0;
  p.tramo = new TDatosTramoTrack();
  p.tramo->nombre = "Leg one\r\n\r\nsecond line";
  p.tramo->color = 255;
  p.tramo->ancho = 2;
  p.tramo->estilo = 1;
  p.tramo->valor = 3.5f;
  p.tramo->ficheros = new TContenedor(nullptr);
  p.tramo->ficheros->Anyade("leg.htm", "", 0);
  p.ficheros = new TContenedor(nullptr);
  p.ficheros->Anyade("a.jpg", "A", 2);
  p.ficheros->Anyade("b.wav", "", 0);
  DString t;
  ASSERT_TRUE(p.Guarda_IGC(t, vacio, anterior));
  // TRX holds continua, colour, width, style and value. The blank line of the name produces no
  // TRC, and a file without a description gets the short form that ends in 0.
  EXPECT_STREQ(t.c_str(),
               "B0000004115000N00230000EA0000000100\r\n"
               "LXQK     TRCLeg one\r\n"
               "LXQK     TRCsecond line\r\n"
               "LXQK     TRX0,255,2,1,3.50\r\n"
               "LXQK     TTAleg.htm,0\r\n"
               "LXQK     TRAa.jpg,1,2,0,A\r\n"
               "LXQK     TRAb.wav,0\r\n");

  TPuntVol q;
  q.coord = TPuntoCoord(2.5, 41.25, 100);
  q.tiempo = TTempsUTC(2016, 11, 8, 0, 0, 0);
  q.continua = 0;
  ASSERT_TRUE(q.Guarda_IGC(t, vacio, anterior));
  // A break without segment data is still recorded, as a TRX with the continuation alone. The
  // reference already has this point's time, so no date record appears.
  EXPECT_STREQ(t.c_str(), "B0000004115000N00230000EA0000000100\r\nLXQK     TRX0\r\n");
}

// A point that starts a new piece and whose segment has a name but no
// attributes of its own keeps its break through the IGC lines (among
// points that continue: a track of breaks alone is read as one line).
TEST_F(PuntVolIGC, ABreakOfANamedSegmentReadsBack) {
  TLayoutIGC vacio(10, 10);
  TTempsUTC anterior;
  // The file needs its own date header, because the first fix, with no valid time before it,
  // writes no date record.
  std::string texto = "AXXXKARTOVEL\r\nHFDTE081116\r\n";
  for (int i = 0; i < 4; i++) {
    TPuntVol p;
    p.coord = TPuntoCoord(2.5, 41.25 + 0.01 * i, 100);
    p.tiempo = TTempsUTC(2016, 11, 8, 0, 0, i);
    // Point 2 breaks the line and has a named segment whose colour, width, style and value are
    // left as built; the others continue.
    if (i == 2) {
      p.continua = 0;
      p.tramo = new TDatosTramoTrack();
      p.tramo->nombre = "Leg two\r\n";
    }
    DString t;
    ASSERT_TRUE(p.Guarda_IGC(t, vacio, anterior));
    texto += t.c_str();
  }
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("tramo.IGC"), texto);
  TVolGPS leido(nullptr);
  DString error;
  ASSERT_TRUE(leido.Lee_IGC_Fichero(TStringNomFitx(kt_platform::FromSystemPath(dir.file("tramo.IGC")).c_str()), error,
                                    nullptr, false))
      << error.c_str();
  ASSERT_EQ(4, leido.Numero_Puntos());
  EXPECT_EQ(0, leido.puntos[2].continua) << texto;
  ASSERT_NE(nullptr, leido.puntos[2].tramo);
  // The line end is part of the name: it is written as a TRC line and comes back with its end.
  EXPECT_STREQ("Leg two\r\n", leido.puntos[2].tramo->nombre.c_str());
}

// Values of a TRX line in order. The first is the continuation; segment data are created as soon
// as a second one follows, and attributes not given are then -1. The colour must be read as
// unsigned, since 4294967295 does not fit an int.
TEST_F(PuntVolIGC, TRXLineTable) {
  struct Caso {
    const char* legend;
    const char* texto;
    int continua;
    bool tramo;
    uint32_t color;
    int ancho, estilo;
    float valor;
  } casos[] = {
      {"every value", "0,255,2,1,3.5", 0, true, 255, 2, 1, 3.5f},
      {"continuation only", "1", 1, false, 0, 0, 0, 0},
      {"empty continuation is 0", "", 0, false, 0, 0, 0, 0},
      {"unsigned colour", "1,4294967295", 1, true, 0xFFFFFFFFu, -1, -1, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    EXPECT_TRUE(p.Lee_Linea_TRX(DString(c.texto)));
    EXPECT_EQ(p.continua, c.continua);
    ASSERT_EQ(p.tramo != nullptr, c.tramo);
    // Without segment data there is nothing more to compare, and the pointer is null.
    if (!c.tramo) continue;
    EXPECT_EQ(p.tramo->color, c.color);
    EXPECT_EQ(p.tramo->ancho, c.ancho);
    EXPECT_EQ(p.tramo->estilo, c.estilo);
    EXPECT_FLOAT_EQ(p.tramo->valor, c.valor);
  }
}

TEST_F(PuntVolIGC, LayoutEndsAtByte99) {
  // The I record writes byte positions with two digits: a field that would
  // end past byte 99 is not added.
  TLayoutIGC l(10, 10);
  // Eight fields of eight bytes take 64 bytes from 36 on, which ends exactly at 99. Not even one
  // more byte can be added.
  for (int campo : {3, 4, 8, 9, 10, 11, 13, 16}) Anyade_Campo_IGC(l, campo, 8);
  ASSERT_EQ(l.Numero(), 8);
  EXPECT_EQ(l[7].ultimo, 99);
  Anyade_Campo_IGC(l, 14, -1);
  Anyade_Campo_IGC(l, 50, 1);
  EXPECT_EQ(l.Numero(), 8);
  Anyade_Campo_IGC(l, 51, 0);
  EXPECT_EQ(l.Numero(), 8);
  DString i_rec;
  Graba_Registro_I_IGC(l, i_rec);
  // The letter and the count take 3 bytes and each group 7, so 59 in all.
  EXPECT_EQ(i_rec.strlen(), 3 + 8 * 7);
}

TEST_F(PuntVolIGC, RegisteredFieldsInTheIRecord) {
  const TEnumCampo pulso = Registra_Campo("TrkPnt:PulseTest", "Pulse", 0);
  TCampos campos;
  // A description needs its name, label and last value; "FIELD:x" alone is refused and adds
  // nothing to the list.
  EXPECT_TRUE(TPuntVol::Anyade_Campo_IGC(DString("LXQK FIELD:TrkPnt:PulseTest,Pulse,0"), campos));
  EXPECT_FALSE(TPuntVol::Anyade_Campo_IGC(DString("LXQK FIELD:x"), campos));
  ASSERT_EQ(campos.Numero(), 1);
  EXPECT_EQ(campos[0].codigo, pulso);

  TLayoutIGC l(10, 10);
  Anyade_Campo_IGC(l, 10, 4);
  Anyade_Campo_IGC(l, pulso, 3);
  DString texto;
  Graba_Registro_I_IGC(l, texto);
  DString linea;
  Graba_Linea_Campo_IGC(pulso, linea);
  EXPECT_STREQ(texto.c_str(), (std::string(linea.c_str()) + "\r\nI023639VAR4042>00").c_str());

  TLayoutIGC leido(10, 10);
  // The list of described fields must be filled before this call, since ">00" is looked up in it:
  // entry 0 has the code of pulso.
  Lee_Registro_I_IGC(leido, DString("I023639VAR4042>00"), &campos);
  ASSERT_EQ(leido.Numero(), 2);
  EXPECT_EQ(leido[1].campo, pulso);
  // A position beyond the list names no field.
  Lee_Registro_I_IGC(leido, DString("I023639VAR4042>07"), &campos);
  EXPECT_EQ(leido[1].campo, -1);
}

}  // namespace

// The fixed part's altitudes are read as strtol reads their five bytes:
// blanks, a sign, then digits up to the first other byte.
TEST_F(PuntVolIGC, FixedAltitudesReadAsStrtolReadsThem) {
  struct Caso {
    const char* legend;
    const char* campo;  // bytes 26-30 and 31-35 both
    float esperado;     // [m]
  } casos[] = {
      {"plain", "01234", 1234},      {"negative", "-0042", -42},   {"plus sign", "+0042", 42},
      {"leading blanks", "  123", 123}, {"tab first", "\t0123", 123}, {"letter inside", "12a45", 12},
      {"trailing minus", "0004-", 4},  {"minus alone", "-----", 0},  {"blank after sign", "- 004", 0},
      {"zero", "00000", 0},          {"largest", "99999", 99999},
  };
  const TLayoutIGC vacio(2, 2);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string linea = std::string("B1018265100642N00700604EA") + c.campo + c.campo;
    // Checks the table itself against strtol first, so that a wrong expected value is not taken
    // for an error of the reader.
    ASSERT_EQ(c.esperado, static_cast<float>(std::strtol(c.campo, nullptr, 10))) << "the oracle";
    TPuntVol p;
    TTempsUTC anterior(2017, 7, 15, 0, 0, 0);
    ASSERT_TRUE(p.Lee_Registro_B_IGC(DString(linea.c_str()), anterior, vacio));
    EXPECT_EQ(c.esperado, p.altura_baro);
    EXPECT_EQ(c.esperado, p.altura_gps);
  }
}

// Extension bytes that are a number give strtod's value, bit for bit (digits
// alone are read without it); any other bytes give 0. A distance (field 14)
// stays in metres as written.
TEST_F(PuntVolIGC, ExtensionNumbersAreTheGeneralReadersValues) {
  struct Caso {
    const char* legend;
    const char* bytes;
    bool numero;  // false: 0
  } casos[] = {
      {"digits", "00042", true},
      {"negative", "-0042", true},
      {"plus sign", "+0042", true},
      {"leading blanks", "   42", true},
      {"negative zero", "-0000", true},
      {"fifteen digits", "123456789012345", true},
      {"sixteen digits", "1234567890123456", true},
      {"eighteen digits", "123456789012345678", true},
      // More than a long long holds whole: not a value (the writer could
      // not give it back).
      {"nineteen digits", "1234567890123456789", false},
      {"thirty digits", "987654321098765432109876543210", false},
      {"thirty digits with a point", "98765432109876543210.987654321", false},
      {"decimal point", "012.5", true},
      {"point first", ".0625", true},
      {"point last", "0042.", true},
      {"two points", "1.2.3", true},
      {"sign alone", "    -", false},
      {"blank inside", "12 34", false},
      {"letter", "0x1A0", false},
      {"exponent", "001e3", false},
      {"points alone", "..", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string linea = std::string(kB).substr(0, 35) + c.bytes;
    // The range covers exactly the bytes appended after the fixed part: "00042" gives 36 to 40.
    const TCampoPuntVol distancia{14, 36, 35 + static_cast<int>(std::strlen(c.bytes))};
    const double v = TPuntVol::Lee_Extension_IGC(distancia, DString(linea.c_str()));
    // strtod alone would accept the start of some refused texts, such as 12 from "12 34" or 1000
    // from "001e3", so those cases expect 0 outright. "1.2.3" counts as a number and gives 1.2.
    const double esperado = c.numero ? std::strtod(c.bytes, nullptr) : 0.0;
    EXPECT_EQ(esperado, v);
    // -0.0 and 0.0 compare equal, so the sign needs its own check: "-0000" must give the negative
    // zero.
    EXPECT_EQ(std::signbit(esperado), std::signbit(v));
  }
}
