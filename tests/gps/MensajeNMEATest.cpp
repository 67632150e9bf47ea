/*
 * Checks how NMEA sentences are read and composed, along with the checksum, hexadecimal and
 * field-text helpers. One GGA line ties both directions together: the reader must split it into
 * fields, and the composer must rebuild the same bytes from them, checksum and line end included.
 * The table-driven tests build fresh objects for each row and name the row with SCOPED_TRACE, so a
 * failure points at its input.
 */
#include "gps/nmea/MensajeNMEA.hpp"

#include <gtest/gtest.h>

#include <string>

#include "gps/ErrorPr.hpp"

namespace {

// The exclusive or of the 61 bytes between "$" and "*" is 0x47, the value written after the
// asterisk. Changing any field means changing that value, the count of 61 and the field lists
// below.
const char kLineaGGA[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

}  // namespace

// Field counts are those of base's splitter: an empty last field after
// the final "," is not counted.
TEST(LeeMensajeNMEA, ReadsLinesIntoFields) {
  // The error column is compared only for rows that must fail, the other expected values only for
  // rows that must be read. A false checksum covers both a wrong one and an absent one, and
  // neither makes the reading fail.
  struct Caso {
    const char* legend;
    const char* linea;
    bool leido;
    const char* identificador;
    const char* completo;
    int campos;
    bool checksum;
    const char* error;
  } casos[] = {
      {"standard GGA", kLineaGGA, true, "GGA", "GPGGA", 14, true, ""},
      {"LF only and leading garbage", "\x1b[0m junk$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n",
       true, "GGA", "GPGGA", 14, true, ""},
      {"wrong checksum still reads", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48", true, "GGA",
       "GPGGA", 14, false, ""},
      {"lower-case checksum digits", "$GPRMC,A*3c", true, "RMC", "GPRMC", 2, false, ""},
      {"no asterisk", "$GPRMC,225446,A,4916.45,N", true, "RMC", "GPRMC", 5, false, ""},
      {"one-letter identifier", "$D,1,2", true, "D", "D", 3, false, ""},
      {"three-letter identifier kept whole", "$VAB,1", true, "VAB", "VAB", 2, false, ""},
      {"own sentence", "$QORSIRFGSV,12,12", true, "RSIRFGSV", "QORSIRFGSV", 3, false, ""},
      {"no dollar", "GPGGA,1,2*00", false, "", "", 0, false, "Wrong NMEA message. ($ symbol not found)"},
      {"one character after the asterisk", "$GPGGA,1*4", false, "", "", 0, false,
       "Error in NMEA message in checksum section"},
      {"nothing after the asterisk", "$GPGGA,1*\r\n", false, "", "", 0, false,
       "Error in NMEA message in checksum section"},
      {"asterisk first is no checksum", "$*GPGGA", true, "PGGA", "*GPGGA", 1, false, ""},
      {"empty sentence", "$", true, "", "", 1, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_EQ(c.leido, m.Lee_Mensaje_NMEA(c.linea, e));
    if (!c.leido) {
      EXPECT_STREQ(c.error, e.Texto.c_str());
      EXPECT_EQ(1, e.Codigo);
      // The error's detail carries the whole line as given, line end included.
      EXPECT_STREQ(c.linea, e.Detalle.c_str());
      continue;
    }
    // The short identifier drops the first two characters only when more than three are present:
    // "GPGGA" gives "GGA", but "VAB" and "D" stay whole.
    EXPECT_STREQ(c.identificador, m.Identificador.c_str());
    EXPECT_STREQ(c.completo, m.Identificador_Completo.c_str());
    EXPECT_EQ(c.campos, m.Numero_Campos());
    EXPECT_EQ(c.checksum, m.Checksum_Correcto);
  }
}

TEST(LeeMensajeNMEA, KeepsTheTextAndEmptyFields) {
  TMensajeNMEA m;
  TErrorPr e;
  ASSERT_TRUE(m.Lee_Mensaje_NMEA(kLineaGGA, e));
  // The kept text is everything after "$", with the asterisk, the checksum and the CR LF still in
  // it.
  EXPECT_STREQ(kLineaGGA + 1, m.Texto.c_str());
  EXPECT_STREQ("47", m.Checksum_Texto.c_str());
  EXPECT_EQ(0x47, m.Checksum_Calculado);
  EXPECT_STREQ("4807.038", m.Campo(2));
  EXPECT_STREQ("", m.Campo(13));
  // An index past the last field gives an empty text, just as an empty field does.
  EXPECT_STREQ("", m.Campo(99));
  // The record reads the next line afresh.
  ASSERT_TRUE(m.Lee_Mensaje_NMEA("$GPVTG,054.7,T", e));
  EXPECT_EQ(3, m.Numero_Campos());
  EXPECT_TRUE(m.Checksum_Texto.IsEmpty());
}

TEST(ComponeMensajeNMEA, JoinsFieldsWithTheChecksum) {
  TMensajeNMEA m("GGA");
  // Fourteen fields follow the identifier here, though the reader counts 14 with the identifier
  // included: the last empty one is written as the final "," and not counted back.
  for (const char* f : {"123519", "4807.038", "N", "01131.000", "E", "1", "08", "0.9", "545.4", "M", "46.9", "M", "", ""})
    m.Anyade_Campo(f);
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  EXPECT_STREQ(kLineaGGA, linea.c_str());
  TMensajeNMEA b("WPR", "PBR");
  b.Compone_Mensaje_NMEA(linea);
  // The second constructor argument replaces the default "GP" prefix. In "PBRWPR" the two P and
  // the two R cancel out, which leaves 'B' ^ 'W' = 0x42 ^ 0x57 = 0x15.
  EXPECT_STREQ("$PBRWPR*15\r\n", linea.c_str());
}

TEST(CalculaChecksumNMEA, ExclusiveOrOfTheBytes) {
  EXPECT_EQ(0, Calcula_Checksum_NMEA(""));
  EXPECT_EQ(0, Calcula_Checksum_NMEA(nullptr));
  EXPECT_EQ('A' ^ 'B', Calcula_Checksum_NMEA("AB"));
  EXPECT_EQ('A', Calcula_Checksum_NMEA("ABC", 1));
  EXPECT_EQ(0x47, Calcula_Checksum_NMEA(std::string(kLineaGGA + 1, 61).c_str()));
}

// Taken eight bytes at a time: every length about the word's size, against
// a byte-by-byte exclusive or; a NUL within n ends the text.
TEST(CalculaChecksumNMEA, EveryLengthAsByteByByte) {
  const std::string texto = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E";
  // The text has 62 bytes, so the lengths run from 0 to 62 and leave each remainder from 0 to 7
  // after the whole eight-byte words.
  for (int n = 0; n <= static_cast<int>(texto.size()); n++) {
    SCOPED_TRACE(n);
    int x = 0;
    for (int i = 0; i < n; i++) x ^= static_cast<unsigned char>(texto[static_cast<size_t>(i)]);
    EXPECT_EQ(x, Calcula_Checksum_NMEA(texto.c_str(), n));
    const std::string corto = texto.substr(0, static_cast<size_t>(n));
    // The limit is 20 beyond the end, so only the NUL can stop the sum, and it falls at each
    // position within a word in turn.
    EXPECT_EQ(x, Calcula_Checksum_NMEA(corto.c_str(), n + 20));
  }
}

// The width is four bits per digit and the top bit of the first digit is the sign: "80" is 8 bits
// with the top one set, so -128, while "7FF" is 12 bits with it clear, so 2047.
TEST(HexAEntero, SignExtendsShortTexts) {
  struct Caso {
    const char* texto;
    int32_t valor;
  } casos[] = {
      {"80", -128},
      {"FFF", -1},
      {"7FF", 2047},
      {"0", 0},
      {"", 0},
      {"7FFFFFFF", 2147483647},
      {"80000000", INT32_MIN},
      {"12345678", 0x12345678},
      {"1234567890", 0x12345678},  // digits beyond the eighth ignored
      {"ff", 0},                   // lower case is no digit
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valor, Hex_a_Entero(c.texto));
  }
}

// Each replaced byte becomes one blank, so the length is kept: the four bytes ",", CR, LF and "$"
// give four blanks.
TEST(TextoCampoNMEA, BlanksWhatWouldEndAFieldOrASentence) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* seguro;
  } casos[] = {
      {"line ends", "\r\n", "  "},
      {"injected command", ",\r\n$PMGNCMD,DELETE,TRACK", "    PMGNCMD DELETE TRACK"},
      {"checksum mark, DEL and tab", "A*B\x7f" "C\tD", "A B C D"},
      {"letters above 127 stay", "Caf\xe9 123", "Caf\xe9 123"},
      {"empty", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_STREQ(c.seguro, Texto_Campo_NMEA(c.texto).c_str());
  }
}
