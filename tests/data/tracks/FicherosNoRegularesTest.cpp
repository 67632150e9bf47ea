// The line readers of tracks, routes and waypoints given a path that is not
// a regular file (a folder or a FIFO named like their file) or a file whose
// reads fail: each answers at once with the text of a file that cannot be
// read (language line 50 with the name) instead of spinning or blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "FicherosTrackPrueba.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Balizas.hpp"

namespace {

class FicherosNoRegulares : public kt_test::ConFicherosTrack {};

typedef std::function<bool(const TStringNomFitx&, DString&)> TLector;

struct Lector {
  const char* extension;
  TLector lee;
};

bool Lee_Track(const TStringNomFitx& n, DString& e) {
  TVolGPS t(nullptr);
  return t.Lee(n, e, nullptr);
}

const Lector kLectores[] = {
    {"trk", Lee_Track},
    {"igc", Lee_Track},
    {"plt", Lee_Track},
    {"rte",
     [](const TStringNomFitx& n, DString& e) {
       TRuta r(nullptr);
       return r.LeeEx(n, e, nullptr, false);
     }},
    {"wpt",
     [](const TStringNomFitx& n, DString& e) {
       TBalizas b(nullptr);
       return b.Lee_WPT(n, e, nullptr, false);
     }},
};

TEST_F(FicherosNoRegulares, EachReaderRefusesAFolderAFifoAndAFailingRead) {
  for (const Lector& l : kLectores) {
    const std::string ext = l.extension;
    ASSERT_EQ(0, mkdir(Ruta("d." + ext).c_str(), 0700));
    ASSERT_EQ(0, mkfifo(Ruta("p." + ext).c_str(), 0600));
    // Reads of /proc/self/mem at its start fail with EIO.
    ASSERT_EQ(0, symlink("/proc/self/mem", Ruta("e." + ext).c_str()));
    for (const char* base : {"d.", "p.", "e."}) {
      SCOPED_TRACE(base + ext);
      const TStringNomFitx nombre = Nombre(base + ext);
      DString error;
      EXPECT_FALSE(l.lee(nombre, error));
      DString esperado;
      esperado.Dsprintf(Idioma_GPS[50], Nombre_Mostrado(nombre.c_str()).c_str());
      EXPECT_STREQ(esperado.c_str(), error.c_str());
    }
  }
}

}  // namespace
