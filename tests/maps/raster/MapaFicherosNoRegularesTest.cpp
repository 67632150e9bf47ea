// A map opened by extension whose calibration file is not a regular file (a
// folder or a FIFO named like it) or cannot be read: the calibration text
// and the OziExplorer .map answer at once with the text of a file that
// cannot be opened, instead of spinning or blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "services/IdiomaGPS.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

class MapaFicherosNoRegulares : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  kt_test::TempDir dir;
};

TEST_F(MapaFicherosNoRegulares, FolderFifoAndFailingReadGiveTheUnopenedFileText) {
  DString texto_imp;
  texto_imp.Dsprintf(Idioma_GPS[50], "previous.imp");
  const struct {
    const char* extension;
    std::string error;
  } casos[] = {{"imp", texto_imp.c_str()}, {"map", "Map file not found."}};
  for (const auto& c : casos) {
    const std::string ext = c.extension;
    ASSERT_EQ(0, mkdir(dir.file("d." + ext).c_str(), 0700));
    ASSERT_EQ(0, mkfifo(dir.file("p." + ext).c_str(), 0600));
    // Reads of /proc/self/mem at its start fail with EIO.
    ASSERT_EQ(0, symlink("/proc/self/mem", dir.file("e." + ext).c_str()));
    for (const char* base : {"d.", "p.", "e."}) {
      SCOPED_TRACE(base + ext);
      TMapa m(nullptr);
      // The calibration text names the map's current file.
      m.nombre = "previous.imp";
      DString error;
      EXPECT_FALSE(m.Lee(TStringNomFitx(kt_platform::FromSystemPath(dir.file(base + ext)).c_str()), error, nullptr));
      EXPECT_STREQ(c.error.c_str(), error.c_str());
    }
  }
}

}  // namespace
