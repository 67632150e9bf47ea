// The waypoint: defaults, copying, data fields, names for instruments,
// hints, label placement and the proximity circle's segment count.
#include <gtest/gtest.h>

#include <string>

#include "BalizasPrueba.hpp"
#include "data/elements/ComandasFalsas.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Text.hpp"

namespace {

// Checks one TBaliza at a time by setting its state, through public members or through the
// text-based field interface, and comparing what comes back. Field writes go in as a TValCampo to
// Modifica_Campo_Global2 and come out through Retorna_Val_Campo_Global, so most field checks are
// round trips. Later tests cover device names, copying, hints, moving, the popup menu and drawing
// geometry. Defaults come from the shared config_global, which two tests change just before the
// check that depends on the new value.
class Baliza : public kt_test::ConBalizas {};

TEST_F(Baliza, NewWaypointTakesTheSettings) {
  TBaliza w;
  EXPECT_EQ(w.tipo, TIPO_BALIZA);
  EXPECT_EQ(w.flags_presentacion, WPT_VER_DEFECTO);
  EXPECT_FLOAT_EQ(w.pos.altura, 0.0f);
  EXPECT_FLOAT_EQ(w.radio, 400.0f);
  EXPECT_STREQ(w.icono.c_str(), "Waypoint");
  EXPECT_EQ(w.simbolo, 18);
  EXPECT_FLOAT_EQ(w.visibilidad, -1.0f);
  EXPECT_EQ(w.color, 255u);
  EXPECT_EQ(w.color_fondo, 0xFFFFFFu);
  EXPECT_TRUE(w.texto_transp);
  // The setting changes after w was built, so a second waypoint is needed to show that the
  // constructor reads the mode at creation time.
  config_global.PresentationMode = 5;
  EXPECT_EQ(TBaliza().flags_presentacion, 5);
}

// Field codes read and written through the element's field interface:
// {legend, field, text written, text read back, number read back, answer}.
TEST_F(Baliza, FieldGetSetTable) {
  // A null texto selects the numeric comparison; otherwise the text read back is what counts.
  struct Caso {
    const char* legend;
    TEnumCampo campo;
    const char* escrito;
    const char* texto;
    double numero;
    bool respuesta;
  } casos[] = {
      {"name", 701, "Summit", "Summit", 0, true},
      {"description", 702, "the top", "the top", 0, true},
      {"icon name", 703, "C:\\sym\\Flag.bmp", "", 0, true},
      {"visibility x100", 706, "5", nullptr, 5, true},
      {"altitude", 707, "1234", nullptr, 1234, true},
      {"colour", 708, "65280", nullptr, 65280, true},
      {"background", 709, "255", nullptr, 255, true},
      {"label left", 711, "Left", "Left", 3, true},
      {"link", 722, "http://x.org", "http://x.org", 0, true},
      {"show name off", 718, "0", nullptr, 0, true},
      {"show altitude on", 720, "1", nullptr, 1, true},
      {"circle off", 724, "0", nullptr, 0, true},
      {"radius", 1401, "50", nullptr, 50, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // A fresh waypoint per row, so that Modificado() below can be true because of this row's write
    // and not an earlier one.
    TBaliza w;
    TValCampo v;
    v.texto = c.escrito;
    DString error;
    EXPECT_TRUE(w.Modifica_Campo_Global2(c.campo, v, error));
    TValCampo r;
    EXPECT_EQ(w.Retorna_Val_Campo_Global(c.campo, r, true, false), c.respuesta);
    // The icon field is left out here because it does not store the text as written: the path and
    // extension are dropped, as the check after the loop shows with "C:\sym\Flag.bmp" becoming
    // "Flag".
    if (c.texto && c.campo != 703) {
      EXPECT_STREQ(r.texto.c_str(), c.texto);
    }
    if (!c.texto) {
      EXPECT_DOUBLE_EQ(r.numero, c.numero);
    }
    EXPECT_TRUE(w.Modificado());
  }
  TBaliza w;
  TValCampo v;
  DString error;
  v.texto = "5";
  w.Modifica_Campo_Global2(706, v, error);
  // The field takes metres per pixel while the member holds hundredths of it: "5" is stored as 500
  // and reads back as 5.
  EXPECT_FLOAT_EQ(w.visibilidad, 500.0f);
  v.texto = "C:\\sym\\Flag.bmp";
  w.Modifica_Campo_Global2(703, v, error);
  EXPECT_STREQ(w.icono.c_str(), "Flag");
  // The list text for "no icon" goes in through field 704 and empties the icon. Field 703 then
  // gives that same text back, still answering true, instead of an empty string.
  v.texto = Idioma_Balizas[26];
  w.Modifica_Campo_Global2(704, v, error);
  EXPECT_TRUE(w.icono.IsEmpty());
  TValCampo r;
  EXPECT_TRUE(w.Retorna_Val_Campo_Global(703, r, true, false));
  EXPECT_STREQ(r.texto.c_str(), Idioma_Balizas[26]);
  // Field 709 accepts a word as well as a colour number. While the label's background is
  // transparent it gives back this word, not the stored colour.
  v.texto = Idioma_GPS[54];
  w.Modifica_Campo_Global2(709, v, error);
  EXPECT_TRUE(w.texto_transp);
  EXPECT_TRUE(w.Retorna_Val_Campo_Global(709, r, true, false));
  EXPECT_STREQ(r.texto.c_str(), Idioma_GPS[54]);
  // The position goes in as the point its field gives out.
  TPuntoCoord nuevo(2.25, 41.5);
  nuevo.altura = 120.0f;
  // v is reused from the writes above, so its text is cleared: the position travels through the
  // registro pointer, with x as longitude and y as latitude.
  v.texto = "";
  v.registro = &nuevo;
  w.Modifica_Campo_Global2(705, v, error);
  EXPECT_DOUBLE_EQ(w.pos.x, 2.25);
  EXPECT_DOUBLE_EQ(w.pos.y, 41.5);
  EXPECT_FLOAT_EQ(w.pos.altura, 120.0f);
  v.registro = nullptr;
  w.Modifica_Campo_Global2(705, v, error);
  EXPECT_DOUBLE_EQ(w.pos.x, 2.25) << "no point: the position stays";
}

// The altitude as the lists and the properties show it (field 707, in the
// user's unit): "--" for an unknown one (-9999 m in files, any altitude of
// -1000 m or below in memory), never the -9999 that stands for it.
TEST_F(Baliza, AltitudeTextShowsAnUnknownAltitudeAsDashes) {
  struct Caso {
    const char* legend;
    float altura;
    bool con_unidad;
    const char* texto;
  } casos[] = {
      {"unknown, as files carry it", WPT_SIN_ALTURA, false, "--"},
      {"unknown, with the unit asked for", WPT_SIN_ALTURA, true, "--"},
      {"-1000 m, none in memory", -1000.0f, false, "--"},
      {"-999 m, an altitude", -999.0f, false, "-999"},
      {"below sea level", -12.0f, true, "-12 m"},
      {"sea level", 0.0f, false, "0"},
      {"a summit", 1234.0f, true, "1234 m"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    w.pos = TPuntoCoord(2, 41, c.altura);
    TValCampo r;
    EXPECT_TRUE(w.Retorna_Val_Campo_Global(707, r, false, c.con_unidad));
    EXPECT_STREQ(r.texto.c_str(), c.texto);
    // The number keeps the stored altitude even when the text is "--", so code that reads numero
    // has to test for an unknown altitude itself.
    EXPECT_FLOAT_EQ(static_cast<float>(r.numero), c.altura);
  }
}

// What the properties page gives back for the altitude: the text it showed
// (unchanged, emptied or a number typed over it). A text without a number
// leaves no altitude, which the GPX writer then leaves out, not 0 m.
TEST_F(Baliza, AnAltitudeWithoutNumberStaysUnknown) {
  struct Caso {
    const char* legend;
    float antes;
    const char* escrito;  // nullptr: the text the field showed
    float despues;
  } casos[] = {
      {"unknown, its text given back", WPT_SIN_ALTURA, nullptr, WPT_SIN_ALTURA},
      {"unknown, emptied", WPT_SIN_ALTURA, "", WPT_SIN_ALTURA},
      {"unknown, blanks", WPT_SIN_ALTURA, "  ", WPT_SIN_ALTURA},
      {"unknown, a number typed", WPT_SIN_ALTURA, "12", 12.0f},
      {"known, its text given back", 250.0f, nullptr, 250.0f},
      {"known, emptied", 250.0f, "", WPT_SIN_ALTURA},
      {"known, below sea level typed", 250.0f, "-3.5", -3.5f},
      {"known, a fraction without its 0", 250.0f, ".5", 0.5f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    w.pos = TPuntoCoord(2, 41, c.antes);
    TValCampo v;
    // A null escrito first reads the field with its unit, so the writer must take back its own
    // output: "250 m" has to parse as 250, and "--" has to become WPT_SIN_ALTURA.
    if (c.escrito) {
      v.texto = c.escrito;
    } else {
      w.Retorna_Val_Campo_Global(707, v, false, true);
    }
    DString error;
    // A text without a number is accepted as a valid edit that clears the altitude; it is not
    // reported as an error.
    EXPECT_TRUE(w.Modifica_Campo_Global2(707, v, error));
    EXPECT_FLOAT_EQ(w.pos.altura, c.despues);
  }
}

TEST_F(Baliza, FieldAnswersWithoutValue) {
  TBaliza w;
  TValCampo r;
  // The answer is false while the text is still filled in, so a caller can show the text but must
  // not use the number.
  EXPECT_FALSE(w.Retorna_Val_Campo_Global(706, r, true, false));  // no visibility limit
  EXPECT_STREQ(r.texto.c_str(), Idioma_GPS[143]);
  EXPECT_FALSE(w.Retorna_Val_Campo_Global(714, r, true, false));
  EXPECT_FALSE(w.Retorna_Val_Campo_Global(2, r, true, false));
  EXPECT_STREQ(r.texto.c_str(), "Internal Error");
  EXPECT_TRUE(w.Campo_Global_Editable(716));
  EXPECT_FALSE(w.Campo_Global_Editable(713));
  TCampos campos;
  w.Obten_Campos_Props(campos);
  DString texto;
  campos >> texto;
  const std::string s = texto.c_str();
  // Twelve characters are three codes with their commas. The order matters here, and the search
  // below likewise needs its codes to be adjacent, with a comma at both ends so that whole codes
  // match.
  EXPECT_EQ(s.substr(0, 12), "701,702,722,");
  EXPECT_NE(s.find(",703,705,706,707,708,709,711,713,1401,717,"), std::string::npos) << s;
  VectorP<TValCampo> lista(5, 5, true);
  ASSERT_TRUE(w.Get_Lista_Campo(711, lista));
  ASSERT_EQ(lista.Numero(), 5);
  EXPECT_STREQ(lista[4].texto.c_str(), Idioma_Balizas[22]);
  EXPECT_FALSE(w.Get_Lista_Campo(701, lista));
}

TEST_F(Baliza, NamesForFlightInstruments) {
  // The name is padded with '-' to three characters and followed by the altitude in tens of metres
  // as three digits, cut and not rounded: 1234 gives 123, and 95 gives 009. A four-letter name or
  // a negative altitude leaves the name as it was.
  struct Caso {
    const char* legend;
    const char* nombre;
    float altura;
    const char* esperado;
  } casos[] = {
      {"short name", "AB", 1234, "AB-123"},
      {"one letter", "A", 95, "A--009"},
      {"four letters", "ABCD", 1234, "ABCD"},
      {"negative altitude", "AB", -5, "AB"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    w.nom = c.nombre;
    w.pos.altura = c.altura;
    w.Set_Nombre_Altura_Brauniger();
    EXPECT_STREQ(w.nom.c_str(), c.esperado);
  }
  // The name for a device: accents folded, upper case, and a character kept
  // from a UTF-8 document (platform/Text.hpp) one '?' each.
  const struct {
    const char* legend;
    const char* utf8;
    const char* esperado;
  } nombres[] = {
      {"accents folded", "Col d'\xC3\xA9t\xC3\xA9", "COL D'ETE"},
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "??????"},
      {"Greek", "\xCE\xA9mega", "?MEGA"},
      {"CJK and emoji", "\xE5\x8C\x97\xF0\x9F\x98\x80", "??"},
      {"U+0081", "\xC2\x81x", "?X"},
  };
  for (const auto& c : nombres) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    // The conversion keeps a character without a CP1252 form as several bytes, and the device name
    // must fold them into a single '?': the twelve UTF-8 bytes of the Cyrillic row give six.
    w.nom = kt_platform::Utf8ToCp1252Keeping(c.utf8).c_str();
    w.descripcion = w.nom;
    EXPECT_STREQ(w.nom_curt_GPS(0).c_str(), c.esperado);
    EXPECT_STREQ(w.descripcion_GPS().c_str(), c.esperado);
  }
}

TEST_F(Baliza, CopyAndImport) {
  TBaliza a;
  a.nom = "A";
  a.Lee_Linea_Contenedor("a photo.jpg,0");
  a.fuente = new TLogFont();
  a.link = "http://not.copied";
  TBaliza b;
  b = a;
  // Equality holds although a has a link and b does not, so the comparison does not take the link
  // into account.
  EXPECT_TRUE(b == a);
  ASSERT_NE(b.contenedor, nullptr);
  ASSERT_NE(b.fuente, nullptr);
  EXPECT_TRUE(b.link.IsEmpty());
  TBaliza sin;
  // The target still holds a container and a font from the first assignment; assigning from a
  // waypoint without them must clear both, not leave the old ones.
  b = sin;
  EXPECT_EQ(b.contenedor, nullptr);
  EXPECT_EQ(b.fuente, nullptr);
  TBaliza c;
  c.descripcion = "own";
  a.icono = "Flag";
  a.descripcion = "other";
  // Importing takes the icon and the container but keeps the target's own description, unlike
  // assignment.
  c.Importa_Props(a);
  EXPECT_STREQ(c.icono.c_str(), "Flag");
  EXPECT_STREQ(c.descripcion.c_str(), "own");
  EXPECT_NE(c.contenedor, nullptr);
}

TEST_F(Baliza, HintLeavesOutWhatTheMapShows) {
  TBaliza w;
  w.nom = "Hut";
  w.pos = TPuntoCoord(2, 41, 0.5f);
  DString h;
  w.Hint_Elemento(h, 0);
  // The default presentation already draws the name on the map, so the hint omits it; with the
  // flags at 0 further down, the name returns.
  EXPECT_EQ(std::string(h.c_str()).find("Hut"), std::string::npos);
  // An unknown altitude is left out as one of 0.5 m is; a real one shows.
  for (float altura : {WPT_SIN_ALTURA, -1000.0f}) {
    w.pos.altura = altura;
    w.Hint_Elemento(h, 0);
    // Searching for "99" catches any trace of -9999, whatever its formatting.
    EXPECT_EQ(std::string(h.c_str()).find("99"), std::string::npos) << h.c_str();
    EXPECT_EQ(std::string(h.c_str()).find("1000"), std::string::npos) << h.c_str();
  }
  w.pos.altura = 1234.0f;
  w.Hint_Elemento(h, 0);
  // rfind with position 0 is a "starts with" test: with the name omitted, the altitude opens the
  // hint.
  EXPECT_EQ(std::string(h.c_str()).rfind("1234  ", 0), 0u) << h.c_str();
  w.pos.altura = 0.5f;
  w.flags_presentacion = 0;
  w.descripcion = "wooden";
  w.Hint_Elemento(h, 0);
  const std::string s = h.c_str();
  EXPECT_EQ(s.rfind("Hut  ", 0), 0u) << s;
  EXPECT_NE(s.find("\r\nwooden"), std::string::npos) << s;
}

TEST_F(Baliza, MovedWaypointKeepsItsAltitude) {
  TBaliza w;
  w.pos = TPuntoCoord(1, 1, 300);
  TPuntoCoord to(2, 2, 50);
  w.Desplaza_a(to, 0);
  EXPECT_DOUBLE_EQ(w.pos.x, 2);
  EXPECT_FLOAT_EQ(w.pos.altura, 300);
  // A negative altitude is replaced by the destination's, 50 here, whereas the 300 above was kept.
  w.pos.altura = -5;
  w.Desplaza_a(to, 0);
  EXPECT_FLOAT_EQ(w.pos.altura, 50);
  DString error;
  // A default-constructed point does not count as a valid position.
  w.pos = TPuntoCoord();
  EXPECT_FALSE(w.Valida(error));
  EXPECT_STREQ(error.c_str(), "Error in Coordinates");
}

TEST_F(Baliza, PopupCommands) {
  TBaliza w;
  w.link = "http://x";
  w.Lee_Linea_Contenedor("a photo.jpg,0");
  kt_test::ComandasFalsas c;
  EXPECT_TRUE(w.SetMenuPopup(c, false, true, 0));
  // Stops the test before the indexed reads below could run past the end of the list.
  ASSERT_GE(c.Entradas().size(), 4u);
  EXPECT_EQ(c.Entradas()[0].id, 451);
  EXPECT_EQ(c.Entradas()[2].id, 583);
  EXPECT_EQ(c.Entradas()[3].id, 150);
  EXPECT_NE(c.Entradas()[3].texto.find("photo.jpg"), std::string::npos);
  EXPECT_EQ(c.Entradas().back().id, 453);
}

TEST_F(Baliza, LabelPlacement) {
  // The gap of 9 separates the anchor from the nearest edge of the text. For "above", the bottom
  // is 100 - 9 = 91 and the top 91 - 10 = 81, while the width is centred from 95 to 105.
  struct Caso {
    const char* legend;
    int posicion;
    TRectIG esperado;
  } casos[] = {
      {"above", 1, TRectIG(95, 81, 105, 91)},
      {"below", 2, TRectIG(95, 109, 105, 119)},
      {"left", 3, TRectIG(81, 95, 91, 105)},
      {"right", 4, TRectIG(109, 95, 119, 105)},
      {"centred", 5, TRectIG(95, 95, 105, 105)},
      {"other value is right", 7, TRectIG(109, 95, 119, 105)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRectIG r;
    Posiciona_Rect_Texto(c.posicion, r, TPointIG(100, 100), TSizeIG(10, 10), 9);
    EXPECT_EQ(r.left, c.esperado.left);
    EXPECT_EQ(r.top, c.esperado.top);
    EXPECT_EQ(r.right, c.esperado.right);
    EXPECT_EQ(r.bottom, c.esperado.bottom);
  }
  // Position 0 defers to the global setting, so with TextPos at 1 the label lands above, as in the
  // first row.
  config_global.TextPos = 1;
  TRectIG r;
  Posiciona_Rect_Texto(0, r, TPointIG(100, 100), TSizeIG(10, 10), 9);
  EXPECT_EQ(r.top, 81);
}

TEST_F(Baliza, CircleSegmentsAndVisibility) {
  // The count grows much more slowly than the radius: 100 gives 50 segments, but a radius ten
  // thousand times larger gives 2500.
  EXPECT_EQ(TBaliza::Segmentos_Circulo(4.5), 8);
  EXPECT_EQ(TBaliza::Segmentos_Circulo(100), 50);
  EXPECT_EQ(TBaliza::Segmentos_Circulo(1e6), 2500);
  TBaliza w;
  EXPECT_DOUBLE_EQ(w.CalculaRadioPintar(), 400);
  w.radio = 0;
  EXPECT_DOUBLE_EQ(w.CalculaRadioPintar(), 0);
  // A sound in the container brings back a 400 circle although the radius is 0. The presentation
  // flags still decide: with just the name shown, the result is 0 again.
  w.Lee_Linea_Contenedor("a s.wav,0");
  EXPECT_DOUBLE_EQ(w.CalculaRadioPintar(), 400);
  w.flags_presentacion = WPT_VER_NOMBRE;
  EXPECT_DOUBLE_EQ(w.CalculaRadioPintar(), 0);
  w.visibilidad = 500;  // up to 5 m per pixel
  // The zoom is in pixels per metre: 0.25 means 4 m per pixel, within the limit of 5, and 0.1
  // means 10, beyond it. A zoom of practically zero counts as visible, although its inverse is far
  // past the limit.
  EXPECT_TRUE(w.VisibleNivZoom(0.25));
  EXPECT_FALSE(w.VisibleNivZoom(0.1));
  EXPECT_TRUE(w.VisibleNivZoom(1e-8));
}

}  // namespace
