/*
 * Checks the icon table and the lookups that translate between icon names, several number systems
 * and short codes. Fixed cases pin down particular rows and the answers for unknown input, and a
 * final pass over the whole table compares each row with the lookups. Several rows share a name or
 * a number, so the order of the table is part of its meaning: a lookup answers with the first row
 * that matches. Inserting or moving rows can therefore change results for icons that were not
 * edited.
 */
#include "data/elements/GarminIcon.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "base/VectorI.hpp"

namespace {

const VectorP<TGarminIcon>& Tabla() { return Tabla_Iconos_Garmin(); }

}  // namespace

TEST(GarminIcon, TableHoldsEveryRowInOrder) {
  ASSERT_EQ(292, Tabla().Numero());
  EXPECT_STREQ("Marina", Tabla()[0].nombre);
  EXPECT_EQ(35, Tabla()[0].numero_ozi);
  EXPECT_STREQ("Green Diamond", Tabla()[2].nombre);
  EXPECT_STREQ("Diamond, Green", Tabla()[2].segundo_nombre);
  EXPECT_STREQ("Seaplane Base", Tabla()[252].nombre);
  EXPECT_STREQ("am", Tabla()[291].nombre);
  EXPECT_STREQ("am", Tabla()[291].codigo_corto);
  for (int i = 0; i < Tabla().Numero(); ++i) {
    SCOPED_TRACE(i);
    // Both names must be present in each row. The short code is left out of this check because a
    // row may have none.
    ASSERT_NE(nullptr, Tabla()[i].nombre);
    ASSERT_NE(nullptr, Tabla()[i].segundo_nombre);
  }
}

TEST(GarminIcon, NameLookupsIgnoreCaseAndFallBackToWaypoint) {
  struct Caso {
    const char* legend;
    const char* nombre;
    // A matched row answers with its own values, even when one is -1, as for the row "2". Only a
    // name that is not found, empty or null gets the values of Waypoint: 18, 0, 53 and "ai".
    int garmin, propio, alt;
    const char* corto;
  } casos[] = {
      {"lower case finds the first Marina", "marina", 0, 6, -1, "w"},
      {"unknown name: Waypoint's values", "No Such Icon", 18, 0, 53, "ai"},
      {"Waypoint itself", "WAYPOINT", 18, 0, 53, "ai"},
      {"row without own number", "Bell", 1, 0, -1, "ai"},
      {"MLR row", "2", -1, 0, 50, "ai"},
      {"MLR row, letter", "g", -1, 0, 51, "ai"},
      {"own number", "TrackBack Point", 8196, 15, -1, "ai"},
      {"Magellan two letters", "Restaurant", 11, 0, -1, "ac"},
      {"first of two Navaid-Green-White rows", "navaid-green-white", 27, 0, -1, "ai"},
      {"empty name", "", 18, 0, 53, "ai"},
      {"null name", nullptr, 18, 0, 53, "ai"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.garmin, Numero_Icono_Garmin(c.nombre));
    EXPECT_EQ(c.propio, Numero_Propio_Icono_Garmin(c.nombre));
    EXPECT_EQ(c.alt, Numero_Alt_Icono_Garmin(c.nombre));
    EXPECT_STREQ(c.corto, Codigo_Corto_Icono_Garmin(c.nombre));
  }
}

TEST(GarminIcon, NumberLookupsTakeTheFirstRow) {
  EXPECT_STREQ("Residence 2", Nombre_Icono_Garmin(181).c_str());
  // Numbers and names do not always convert back: 34 gives this name, but the name gives 27, the
  // number of the first row that has it.
  EXPECT_STREQ("Navaid-Green-White", Nombre_Icono_Garmin(34).c_str());
  EXPECT_STREQ("Red Square", Nombre_Icono_Garmin(16).c_str());
  // An unknown Garmin number is kept inside a made-up name, sign included, so it is not lost. The
  // other number lookups return an empty string instead.
  EXPECT_STREQ("_garminID99999", Nombre_Icono_Garmin(99999).c_str());
  EXPECT_STREQ("_garminID-5", Nombre_Icono_Garmin(-5).c_str());
  EXPECT_STREQ("Airport", Nombre_Icono_Garmin(16384).c_str());

  EXPECT_STREQ("Marina", Nombre_Icono_Por_Numero_Propio(6));
  EXPECT_STREQ("Skull and Crossbones", Nombre_Icono_Por_Numero_Propio(9));
  EXPECT_STREQ("", Nombre_Icono_Por_Numero_Propio(16));
  EXPECT_STREQ("Airport", Nombre_Icono_Por_Numero_Ozi(0));
  EXPECT_STREQ("Man Overboard", Nombre_Icono_Por_Numero_Ozi(34));
  EXPECT_STREQ("", Nombre_Icono_Por_Numero_Ozi(500));
}

TEST(GarminIcon, GpxNamesMlrAndMagellanCodes) {
  EXPECT_STREQ("Green Diamond", Nombre_Icono_Por_Segundo_Nombre("Diamond, Green"));
  EXPECT_STREQ("Lodgind", Nombre_Icono_Por_Segundo_Nombre("lodging"));
  EXPECT_STREQ("Marina", Nombre_Icono_Por_Segundo_Nombre("Marina"));
  const char* desconocido = "Flag, Purple";
  // Compares addresses, not texts: an unknown name comes back as the very pointer passed in. The
  // result is then valid only as long as the argument.
  EXPECT_EQ(desconocido, Nombre_Icono_Por_Segundo_Nombre(desconocido));

  EXPECT_STREQ("G", Nombre_Icono_Por_Numero_Alt(51));
  EXPECT_STREQ("Waypoint", Nombre_Icono_Por_Numero_Alt(53));
  EXPECT_STREQ("Z", Nombre_Icono_Por_Numero_Alt(90));
  EXPECT_STREQ("A", Nombre_Icono_Por_Numero_Alt(0x141));  // no row has 321; its low byte is 'A'
  EXPECT_STREQ("Waypoint", Nombre_Icono_Por_Codigo_Corto("ai"));
  // Short codes are matched with regard to case, unlike names.
  EXPECT_STREQ("", Nombre_Icono_Por_Codigo_Corto("AI"));
  EXPECT_STREQ("d", Nombre_Icono_Por_Codigo_Corto("d"));
  EXPECT_STREQ("tree", Nombre_Icono_Por_Codigo_Corto("aa"));
  EXPECT_STREQ("", Nombre_Icono_Por_Codigo_Corto(nullptr));
}

// Every number and code a row carries leads to the first row that carries
// it, and the first row with a name answers that row's values.
TEST(GarminIcon, EveryRowRoundTripsThroughItsFirstMatch) {
  std::map<int, std::string> primero_garmin, primero_ozi, primero_alt;
  std::set<std::string> vistos;
  for (int i = 0; i < Tabla().Numero(); ++i) {
    const TGarminIcon& f = Tabla()[i];
    SCOPED_TRACE(f.nombre);
    if (f.numero_garmin >= 0) {
      // emplace does nothing when the key exists, so the map keeps the name of the first row with
      // this number. That is the name expected for later rows as well.
      primero_garmin.emplace(f.numero_garmin, f.nombre);
      EXPECT_EQ(primero_garmin[f.numero_garmin], Nombre_Icono_Garmin(f.numero_garmin).c_str());
    }
    if (f.numero_ozi >= 0) {
      primero_ozi.emplace(f.numero_ozi, f.nombre);
      EXPECT_EQ(primero_ozi[f.numero_ozi], Nombre_Icono_Por_Numero_Ozi(f.numero_ozi));
    }
    if (f.numero_alt >= 0) {
      primero_alt.emplace(f.numero_alt, f.nombre);
      EXPECT_EQ(primero_alt[f.numero_alt], Nombre_Icono_Por_Numero_Alt(f.numero_alt));
    }
    if (f.codigo_corto) {
      // Checked for repeated names too, so rows that share a name and carry a code must carry the
      // same one.
      EXPECT_STREQ(f.codigo_corto, Codigo_Corto_Icono_Garmin(f.nombre));
    }
    std::string clave(f.nombre);
    // Lowered because the name lookups ignore case. The cast to unsigned char is needed, since
    // tolower is undefined for negative values other than EOF.
    for (char& ch : clave) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // True only for the first row with this name. A later row, such as the second
    // Navaid-Green-White, would be answered with the first one's number and must be skipped.
    if (vistos.insert(clave).second) {
      EXPECT_EQ(f.numero_garmin, Numero_Icono_Garmin(f.nombre));
      EXPECT_EQ(f.numero_alt, Numero_Alt_Icono_Garmin(f.nombre));
    }
  }
  // Counts distinct numbers, not rows, and guards against the loop passing because the column was
  // empty.
  EXPECT_EQ(20u, primero_alt.size());
}
