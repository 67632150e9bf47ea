// What both remote-raster plug-ins share: their entry points, the
// description reader, the records they read, the options text and the zone
// files, checked on both modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "ModuloPlugIn.hpp"
#include "TestSupport.hpp"

namespace {

using kt_test::HttpGuion;
using kt_test::ModuloPlugIn;
using kt_test::Raster;
using kt_test::Texto;

// Runs the shared checks over both plug-in modules by looping on kModulos, which pairs each built
// module with its file extension and with description lines that let it open. The tests that open
// rasters write a description into a temporary folder, load a private ModuloPlugIn, open the
// raster, ask for zones and close it, while HttpGuion answers the downloads. Texts come back
// through Texto callbacks, which keep just the last text and count the calls.
struct Modulo {
  const char* nombre;
  const char* fichero;
  const char* extension;
  // Description lines a raster of this plug-in needs besides the test's.
  const char* base;
  // 8 stands for the seven common options lines followed by barritas, 7 for the common ones alone.
  int lineas_opciones;
};

// Each base ends in a line break, so a test adds its own lines by plain concatenation, such as
// FORMAT=png.
const Modulo kModulos[] = {
    {"tiles", KT_PLUGIN_SKELMOR, "wgom",
     "SERVIDOR_PRINCIPAL=http://main/\nSERVIDOR_SECUNDARI=http://tiles/\nTIPO=0\nPIXWIDTH=1024\nPIXHEIGHT=512\n", 8},
    {"wms", KT_PLUGIN_BRANDEL, "vwms", "WEB=http://wms/?REQUEST=GetMap\nPARAMS=&LAYERS=a\n", 7},
};

// Gives the names that nm lists as defined dynamic symbols. When the pipe cannot be opened the set
// is empty, which fails the comparison with the expected names.
std::set<std::string> Exportados(const std::string& fichero) {
  std::set<std::string> nombres;
  FILE* f = popen(("nm -D --defined-only '" + fichero + "'").c_str(), "r");
  if (!f) return nombres;
  char linea[512];
  while (std::fgets(linea, sizeof linea, f)) {
    char tipo[8], nombre[400];
    // A line holds address, type letter and name; %*s skips the address without counting, so a
    // full line gives 2. T, D, B and W are global code, data, zeroed data and weak symbols.
    if (std::sscanf(linea, "%*s %7s %399s", tipo, nombre) == 2 && (tipo[0] == 'T' || tipo[0] == 'D' ||
                                                                     tipo[0] == 'B' || tipo[0] == 'W'))
      nombres.insert(nombre);
  }
  pclose(f);
  return nombres;
}

TEST(MarcoPlugIn, EachModuleExportsExactlyTheElevenEntryPoints) {
  // Compared as whole sets, so an additional exported symbol fails the test just as a missing
  // entry point does.
  const std::set<std::string> once = {
      "VantoPlugIn_Version",       "VantoPlugIn_VersionPriv",   "VantoPlugIn_VersionStr",
      "VantoPlugIn_Init",          "VantoPlugIn_InitLogin",     "VantoPlugIn_GetTipoArchivos",
      "VantoPlugIn_SetTempFolder", "VantoPlugIn_Abre_Raster",   "VantoPlugIn_Abre_Zona",
      "VantoPlugIn_Cierra_Raster", "VantoPlugIn_Lee_Calibracion"};
  for (const Modulo& m : kModulos) {
    SCOPED_TRACE(m.nombre);
    EXPECT_EQ(Exportados(m.fichero), once);
    ModuloPlugIn p(m.fichero);
    EXPECT_EQ(p.Version(), 4);
  }
}

TEST(MarcoPlugIn, IdentityTexts) {
  ModuloPlugIn tiles(KT_PLUGIN_SKELMOR), wms(KT_PLUGIN_BRANDEL);
  EXPECT_EQ(tiles.VersionPriv(), 8);
  EXPECT_EQ(tiles.VersionStr(), "Kartovel World Google Maps plug-in, version 1.01");
  EXPECT_EQ(tiles.Tipos(), "1|Worlg Google Maps |wgom|2|Worlg Google Maps |wgom|");
  EXPECT_EQ(wms.VersionPriv(), 5);
  EXPECT_EQ(wms.VersionStr(), "Kartovel Open Tenzo Web Maps plug-in, version 1.00");
  EXPECT_EQ(wms.Tipos(), "1|Kartovel Open Tenzo Web Maps|vwms|2|Kartovel Open Tenzo Web Maps|vwms|");
}

// The description reader, observed through the WMS image size (COORDS=0:
// the numbers are image units, so width = 100 / SCALE) and its calibration
// text.
TEST(MarcoPlugIn, DescriptionLines) {
  kt_test::TempDir dir;
  // Each case appends its lines to these. The longitudes span 100 units, so SCALE=2.5 opens 40
  // wide and SCALE=5 opens 20; the width 6 of the case with blanks around '=' shows that its 2.5
  // was not taken.
  const std::string comun = "WEB=http://wms/?a=1\nPARAMS=&LAYERS=x\nCOORDS=0\nLON1=0\nLON2=100\nLAT1=0\nLAT2=50\n";
  struct Caso {
    const char* legenda;
    std::string lineas;
    int resultado;
    int ancho;           // when opened
    std::string error;   // when refused
  } casos[] = {
      {"blanks before and after a line", comun + "   SCALE=2.5   \n", 1, 40, ""},
      {"blanks around '=': key ignored", comun + "SCALE = 2.5\n", 1, 6, ""},
      {"keys ignore case", comun + "scale=2.5\r\n", 1, 40, ""},
      {"CR alone ends a line, empty lines dropped", comun + "\r\r\rSCALE=5\r", 1, 20, ""},
      {"VERSION and unknown keys are ignored", comun + "VERSION=9\nFOO=bar\nSCALE=10\n", 1, 10, ""},
      {"a line without '='", comun + "SCALE\n", 0, 0, "Error in file map"},
      {"a line starting with '='", comun + "=10\n", 0, 0, "Error in file map"},
      {"no WEB", "PARAMS=&LAYERS=x\n", 0, 0, "Error in onmp file."},
      {"no PARAMS", "WEB=http://wms/?a=1\n", 0, 0, "Error in onmp file."},
      {"empty WEB", "WEB=\nPARAMS=x\n", 0, 0, "Error in onmp file."},
  };
  ModuloPlugIn wms(KT_PLUGIN_BRANDEL);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    const std::string path = dir.file("d.vwms");
    kt_test::WriteFile(path, c.lineas);
    Raster r;
    Texto error;
    ASSERT_EQ(wms.AbreRaster(path, r.datos, error), c.resultado) << error.texto;
    if (c.resultado) {
      EXPECT_EQ(r.datos.ancho, c.ancho);
      EXPECT_NE(r.datos.raster, nullptr);
      wms.CierraRaster(r.datos);
      // Closing clears the handle, so the record given to the second call is a closed one.
      EXPECT_EQ(r.datos.raster, nullptr);
      wms.CierraRaster(r.datos);  // nothing happens on a closed record
    } else {
      EXPECT_EQ(error.texto, c.error);
      EXPECT_EQ(r.datos.raster, nullptr);
      EXPECT_EQ(r.opciones.llamadas, 0);
    }
  }
  // Values keep their case.
  kt_test::WriteFile(dir.file("d.vwms"), comun + "datum=wgs 84 Mixed\n");
  Texto mapa, error;
  ASSERT_EQ(wms.LeeCalibracion(dir.file("d.vwms"), mapa, error), 1);
  // The key was written in lower case and comes out as Datum, while the value stays as given; the
  // line breaks on both sides pin a whole line.
  EXPECT_NE(mapa.texto.find("\r\nDatum=wgs 84 Mixed\r\n"), std::string::npos) << mapa.texto;
  // A file that is not there.
  Raster r;
  EXPECT_EQ(wms.AbreRaster(dir.file("none.vwms"), r.datos, error), 0);
  EXPECT_EQ(error.texto, "error reading file: " + dir.file("none.vwms"));
}

TEST(MarcoPlugIn, OptionsTextAndRasterRecord) {
  kt_test::TempDir dir;
  for (const Modulo& m : kModulos) {
    SCOPED_TRACE(m.nombre);
    ModuloPlugIn p(m.fichero);
    const std::string path = dir.file(std::string("o.") + m.extension);
    kt_test::WriteFile(path, std::string(m.base) + "CACHEDX=200\nCACHEDY=128\n");
    Raster r;
    // Any value but 0 will do: the check below then proves that opening writes the field.
    r.datos.entero = 7;
    Texto error;
    ASSERT_EQ(p.AbreRaster(path, r.datos, error), 1) << error.texto;
    std::string esperado = "cache_it=1\r\ncache_dx=200\r\ncache_dy=128\r\ncache_quality=0.5\r\n"
                           "cache_multithread=1\r\nconstant_palete=0\r\ncache_disk=1\r\n";
    if (m.lineas_opciones == 8) esperado += "barritas=1\r\n";
    EXPECT_EQ(r.opciones.texto, esperado);
    // The text must come whole in one call, since Texto would keep just the last piece of several.
    EXPECT_EQ(r.opciones.llamadas, 1);
    EXPECT_EQ(r.datos.bits_pixel, 24);
    EXPECT_EQ(r.datos.entero, 0);
    EXPECT_LT(r.datos.alto, 0) << "rows run from the top";
    p.CierraRaster(r.datos);
  }
}

// The HTTP record is read only when the size word reaches past it, and the
// zone request only when it is the whole record.
TEST(MarcoPlugIn, RecordSizes) {
  kt_test::TempDir dir;
  for (const Modulo& m : kModulos) {
    SCOPED_TRACE(m.nombre);
    ModuloPlugIn p(m.fichero);
    p.SetTempFolder(dir.path());
    const std::string path = dir.file(std::string("s.") + m.extension);
    kt_test::WriteFile(path, m.base);
    // A request in mode 1 gets a file with a known text; one in another mode gets just the answer
    // 1.
    HttpGuion http([](TPeticionHttpPlugIn& q) {
      if (q.modo == 1) kt_test::WriteFile(q.fichero, "picture");
      return 1;
    });
    struct Caso {
      const char* legenda;
      // These go into the size words only. The memory behind both records is whole in every case,
      // so what varies is what the plug-in is told it may read.
      int32_t tam_raster, tam_zona;
      int resultado;
      std::string error;
      bool descargas;
    } casos[] = {
        {"whole records", sizeof(TDatosDibPlugIn), sizeof(TPeticionZonaPlugIn), 1, "", true},
        {"raster record up to the HTTP field: no downloads",
         static_cast<int32_t>(offsetof(TDatosDibPlugIn, http)), sizeof(TPeticionZonaPlugIn), 0, "", false},
        {"zone request one byte short", sizeof(TDatosDibPlugIn), sizeof(TPeticionZonaPlugIn) - 1, 0,
         "This plugin can only work with Kartovel 6.3 or higher", false},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.legenda);
      // Cleared before opening, so that a download made while opening would also fail the cases
      // that expect none.
      http.llamadas.clear();
      Raster r(&http.registro, c.tam_raster);
      Texto error;
      // Opening succeeds in all three cases; a short record shows its effect when a zone is asked.
      ASSERT_EQ(p.AbreRaster(path, r.datos, error), 1) << error.texto;
      TPeticionZonaPlugIn z = kt_test::Peticion_Zona(c.tam_zona);
      EXPECT_EQ(p.AbreZona(r.datos, 0, 256, 0, 256, 256, 256, z, error), c.resultado);
      EXPECT_EQ(error.texto, c.error);
      EXPECT_EQ(!http.llamadas.empty(), c.descargas);
      if (c.resultado == 1) {
        EXPECT_EQ(kt_test::ReadFile(z.fichero), "picture");
        std::filesystem::remove(z.fichero);
      }
      p.CierraRaster(r.datos);
    }
    // A closed raster record.
    Raster cerrado(&http.registro);
    TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
    Texto error;
    // This record was zeroed and never opened, so its null handle must give 0 although the sizes
    // and the HTTP record are in order.
    EXPECT_EQ(p.AbreZona(cerrado.datos, 0, 256, 0, 256, 256, 256, z, error), 0);
  }
}

// Zone files: "<folder>\<base><n>.<format>" with n counting the raster's
// zones from 1; a name too long for the request's path field fails.
TEST(MarcoPlugIn, TemporaryZoneFiles) {
  kt_test::TempDir dir;
  struct Caso {
    const Modulo& m;
    const char* base;
  } casos[] = {{kModulos[0], "vanto_wgom_temp"}, {kModulos[1], "vanto_wms_temp"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.m.nombre);
    ModuloPlugIn p(c.m.fichero);
    p.SetTempFolder(dir.path());
    const std::string path = dir.file(std::string("t.") + c.m.extension);
    kt_test::WriteFile(path, std::string(c.m.base) + "FORMAT=png\n");
    HttpGuion http([](TPeticionHttpPlugIn& q) {
      if (q.modo == 1) kt_test::WriteFile(q.fichero, "picture");
      return 1;
    });
    Raster r(&http.registro);
    Texto error;
    ASSERT_EQ(p.AbreRaster(path, r.datos, error), 1);
    // Two zones of one open raster, so the number in the name must go from 1 to 2.
    for (int n = 1; n <= 2; ++n) {
      TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
      ASSERT_EQ(p.AbreZona(r.datos, 0, 256, 0, 256, 256, 256, z, error), 1) << error.texto;
      EXPECT_EQ(std::string(z.fichero), dir.file(c.base + std::to_string(n) + ".png"));
      // The path given to the download must be the one that the caller gets back.
      EXPECT_EQ(http.llamadas.back().fichero, z.fichero);
      EXPECT_TRUE(std::filesystem::exists(z.fichero));
    }
    p.CierraRaster(r.datos);
    // A folder whose zone names do not fit the 512-byte path field.
    const std::string largo = dir.file(std::string(250, 'a') + "/" + std::string(250, 'b'));
    // The two long parts alone take 250 + 1 + 250 = 501 characters. A separator and
    // vanto_wms_temp1.png add 1 + 19, which makes 521 and passes 512 wherever the temporary folder
    // lies.
    p.SetTempFolder(largo);
    Raster r2(&http.registro);
    ASSERT_EQ(p.AbreRaster(path, r2.datos, error), 1);
    TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
    // Counted after opening, so the comparison below covers just the refused zone.
    const size_t antes = http.llamadas.size();
    EXPECT_EQ(p.AbreZona(r2.datos, 0, 256, 0, 256, 256, 256, z, error), 0);
    // Position 0 means that the message starts with this text; what follows it is left unchecked.
    EXPECT_EQ(error.texto.find("The temporary file name is too long: "), 0u) << error.texto;
    EXPECT_EQ(z.fichero[0], '\0');
    EXPECT_EQ(http.llamadas.size(), antes) << "nothing downloaded";
    p.CierraRaster(r2.datos);
  }
}

}  // namespace
