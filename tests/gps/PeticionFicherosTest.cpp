/*
 * Exercises an HTTP download made through two files in an exchange folder: the caller writes a
 * request, another program answers with a reply file, and the caller reads it and removes both. A
 * thread of the test plays that other program, called the relay here. It waits for the request,
 * records its bytes and mode, then runs the answer given by the test. The call under test blocks
 * meanwhile in the main thread, so the relay must be started before it and joined before its
 * records are read.
 */
#include "gps/PeticionFicheros.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "platform/Pausa.hpp"

namespace {

// A private exchange folder in a temporary folder, and quick polls.
class PeticionFicheros : public ::testing::Test {
protected:
  // The folder's path goes into XDG_RUNTIME_DIR, so dir_ must stay declared before env_: members
  // are built in that order. The scale of 0.01 shortens the pauses between polls.
  PeticionFicheros() : env_("XDG_RUNTIME_DIR", dir_.path()) { kt_platform::Fija_Escala_Pausas(0.01); }
  ~PeticionFicheros() override {
    kt_platform::Fija_Escala_Pausas(1);
    // A failed ASSERT leaves the test before its own join, and destroying a std::thread that is
    // still joinable ends the program.
    if (relay_.joinable()) relay_.join();
  }

  std::string Carpeta() const { return dir_.path() + "/kartovel"; }
  std::string Tx() const { return Carpeta() + "/KartovelTX.dat"; }
  std::string Rx() const { return Carpeta() + "/KartovelRX.dat"; }
  // lstat does not follow links, so a link counts as existing even when its target is gone.
  static bool Existe(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
  }

  // A request file of this call (not one left from before).
  bool Nueva() const {
    struct stat st;
    // A link or a file starting with "9 " is not taken for the request, so the relay keeps waiting
    // until the call has put its own file there.
    return lstat(Tx().c_str(), &st) == 0 && S_ISREG(st.st_mode) && kt_test::ReadFile(Tx()).rfind("1 ", 0) == 0;
  }

  // The relay: waits for the request, keeps its bytes, then runs `responde`.
  template <class F>
  void Relay(F responde) {
    relay_ = std::thread([this, responde] {
      // Gives up after 5000 waits of at least 1 ms, about five seconds, and then answers anyway,
      // so a missing request shows up as a failed comparison and not as a hung thread.
      for (int i = 0; i < 5000 && !Nueva(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      peticion_ = kt_test::ReadFile(Tx());
      struct stat st {};
      lstat(Tx().c_str(), &st);
      modo_ = st.st_mode & 0777;
      responde();
    });
  }

  kt_test::TempDir dir_;
  kt_test::ScopedEnv env_;
  std::thread relay_;
  std::string peticion_;
  unsigned modo_ = 0;
};

TEST_F(PeticionFicheros, TheRelayGetsTheRequestAndItsAnswerIsReadAndBothFilesGo) {
  Relay([this] { kt_test::WriteFile(Rx(), "<gpx>answer</gpx>\r\n"); });
  DString respuesta, error;
  TMonitorProc m;
  ASSERT_TRUE(Descarga_HTTP_Por_Ficheros("http://example.org/a?b=1&c=2", respuesta, error, &m)) << error.c_str();
  // The join also makes peticion_ and modo_ readable here: the relay writes them without a lock.
  relay_.join();
  EXPECT_EQ("1 \r\n http://example.org/a?b=1&c=2 ", peticion_);
  // The mode was taken by the relay while the request still existed; by now the file is gone.
  EXPECT_EQ(0600u, modo_);
  EXPECT_STREQ("<gpx>answer</gpx>\r\n", respuesta.c_str());
  EXPECT_EQ(30, m.total);
  EXPECT_GE(m.pos, 1);
  EXPECT_FALSE(Existe(Tx()));
  EXPECT_FALSE(Existe(Rx()));
  struct stat st {};
  ASSERT_EQ(0, lstat(Carpeta().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST_F(PeticionFicheros, AStaleReplyIsDeletedBeforeTheRequestAndAnEmptyReplyIsAnEmptyAnswer) {
  mkdir(Carpeta().c_str(), 0700);
  kt_test::WriteFile(Rx(), "stale answer");
  kt_test::WriteFile(Tx(), "9 \r\n http://old ");
  // Starts as true so that only the relay's own look, made once the new request is there, can
  // clear it.
  std::atomic<bool> viejo_visto{true};
  Relay([&] {
    viejo_visto = Existe(Rx());
    kt_test::WriteFile(Rx(), "");
  });
  // The earlier text shows that an empty reply overwrites the result and is not mistaken for no
  // reply yet.
  DString respuesta("previous"), error;
  EXPECT_TRUE(Descarga_HTTP_Por_Ficheros("https://example.org/x", respuesta, error, nullptr));
  relay_.join();
  EXPECT_FALSE(viejo_visto);
  EXPECT_EQ("1 \r\n https://example.org/x ", peticion_);
  EXPECT_STREQ("", respuesta.c_str());
  EXPECT_FALSE(Existe(Tx()));
  EXPECT_FALSE(Existe(Rx()));
}

TEST_F(PeticionFicheros, AStopWhileWaitingEndsFalseWithoutTextAndRemovesBothFiles) {
  TMonitorProc m;
  // The relay writes no reply, so only the stop flag can end the wait. The old error text must be
  // cleared, since an empty one tells a stop from a failure.
  Relay([&] { m.stop = true; });
  DString respuesta, error("old");
  EXPECT_FALSE(Descarga_HTTP_Por_Ficheros("http://example.org/", respuesta, error, &m));
  relay_.join();
  EXPECT_STREQ("", error.c_str());
  EXPECT_FALSE(Existe(Tx()));
  EXPECT_FALSE(Existe(Rx()));
}

TEST_F(PeticionFicheros, AReplyThatIsALinkOrNotARegularFileIsNotRead) {
  const std::string secreto = dir_.file("secret.txt");
  kt_test::WriteFile(secreto, "password=hunter2");
  struct {
    const char* legend;
    int kind;  // 0 link, 1 folder
  } cases[] = {{"symbolic link", 0}, {"folder", 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Each round needs the join below: assigning a new thread to relay_ while the old one is
    // joinable ends the program, and the lambda refers to this round's c.
    Relay([&] {
      if (c.kind == 0)
        ASSERT_EQ(0, symlink(secreto.c_str(), Rx().c_str()));
      else
        ASSERT_EQ(0, mkdir(Rx().c_str(), 0700));
    });
    DString respuesta, error;
    EXPECT_FALSE(Descarga_HTTP_Por_Ficheros("http://example.org/", respuesta, error, nullptr));
    relay_.join();
    EXPECT_STREQ("", respuesta.c_str());
    EXPECT_EQ("Error reading " + Rx(), error.c_str());
    // Removing the reply must take away the link and leave its target as it was.
    EXPECT_EQ("password=hunter2", kt_test::ReadFile(secreto));
    EXPECT_FALSE(Existe(Tx()));
    // Clears the folder case; on a link rmdir simply fails.
    rmdir(Rx().c_str());
  }
}

TEST_F(PeticionFicheros, ARequestFileThatIsALinkIsNeverWrittenThrough) {
  // Another program left a link where the request goes: it is removed, the
  // request is created afresh and the link's target is untouched.
  mkdir(Carpeta().c_str(), 0700);
  const std::string destino = dir_.file("target.txt");
  kt_test::WriteFile(destino, "keep");
  ASSERT_EQ(0, symlink(destino.c_str(), Tx().c_str()));
  Relay([this] { kt_test::WriteFile(Rx(), "ok"); });
  DString respuesta, error;
  EXPECT_TRUE(Descarga_HTTP_Por_Ficheros("http://example.org/", respuesta, error, nullptr));
  relay_.join();
  EXPECT_EQ("keep", kt_test::ReadFile(destino));
  EXPECT_EQ("1 \r\n http://example.org/ ", peticion_);
}

// Blanks and line ends delimit the request's parts, so a URL holding them could add a second
// request. No relay runs here: the refusal must come before anything is written or waited for.
TEST_F(PeticionFicheros, OnlyOneHttpUrlPerRequestIsWritten) {
  struct {
    const char* legend;
    int tipo;
    const char* url;
  } cases[] = {
      {"second line", 1, "http://a/ \r\n 2 \r\n http://b/"},
      {"blank", 1, "http://a/ b"},
      {"not http", 1, "file:///etc/passwd"},
      {"other kind", 2, "http://a/"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    DString respuesta, error;
    EXPECT_FALSE(Peticion_HTTP_Por_Ficheros(c.tipo, c.url, respuesta, error, nullptr));
    EXPECT_EQ("Error writing " + Tx(), error.c_str());
    EXPECT_FALSE(Existe(Tx()));
  }
}

// An exchange folder open to others is passed over for the private one under
// /tmp, where the request waits for its relay until the user stops it.
TEST_F(PeticionFicheros, AFolderOpenToOthersIsNotUsed) {
  ASSERT_EQ(0, mkdir(Carpeta().c_str(), 0700));
  // chmod is needed because the umask would trim the mode given to mkdir.
  chmod(Carpeta().c_str(), 0777);
  const std::string reserva = "/tmp/kartovel-" + std::to_string(static_cast<unsigned long>(geteuid())) + "/KartovelTX.dat";
  TMonitorProc m;
  std::atomic<bool> visto{false};
  // Relay() watches Tx(), which must stay absent here, so this thread polls the fallback path
  // itself. It sets the stop flag even when the file never shows up, which lets the call return.
  relay_ = std::thread([&] {
    for (int i = 0; i < 5000 && !(visto = Existe(reserva)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m.stop = true;
  });
  DString respuesta, error;
  EXPECT_FALSE(Descarga_HTTP_Por_Ficheros("http://example.org/", respuesta, error, &m));
  relay_.join();
  EXPECT_TRUE(visto);
  EXPECT_FALSE(Existe(Tx()));
}

}  // namespace
