// Messages to a window of a class through its socket in the private
// per-user folder.
#include "platform/CanalClase.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/Window.hpp"

namespace {

using kt_platform::MensajeClase;

// Posts messages to a window class by name and checks that its listener gets them through a Unix
// socket placed below XDG_RUNTIME_DIR. The fixture points that variable at a fresh temporary
// folder, so a test must make its listeners after the fixture exists. A listener calls the
// function from Anota, which appends to a shared vector under a mutex, while the test thread polls
// the same vector through Espera. Listeners are locals of the tests and so end before the vector
// and mutex they write to.
class CanalClase : public ::testing::Test {
 protected:
  CanalClase() {
    std::filesystem::create_directories(dir.file("run"));
    // Replacing the mode sets exactly 0700, whatever umask the folder was created under.
    std::filesystem::permissions(dir.file("run"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  // Waits until `n` messages came (at most 2 s).
  std::vector<MensajeClase> Espera(size_t n) {
    // 200 rounds of 10 ms make the 2 s limit. On timeout the function returns what it has, so
    // callers must check the size.
    for (int i = 0; i < 200; ++i) {
      {
        // The inner block frees the mutex before the sleep; otherwise the callback could not
        // append while the test waits.
        std::lock_guard<std::mutex> g(lock);
        if (recibidos.size() >= n) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> g(lock);
    return recibidos;
  }
  // The callback keeps `this`, so it must not run after the fixture is gone.
  kt_platform::TEscuchaClase::Entrega Anota() {
    return [this](const MensajeClase& m) {
      std::lock_guard<std::mutex> g(lock);
      recibidos.push_back(m);
    };
  }

  kt_test::TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this one calls
  // dir.file.
  kt_test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.file("run")};
  std::mutex lock;
  std::vector<MensajeClase> recibidos;
};

TEST_F(CanalClase, MessagesArriveWholeAndInOrder) {
  EXPECT_FALSE(kt_platform::ExisteVentanaClase("PRUEBAW"));
  std::string ruta, error;
  ASSERT_TRUE(kt_platform::RutaSocketClase("PRUEBAW", ruta, error)) << error;
  {
    kt_platform::TEscuchaClase ventana("PRUEBAW", Anota());
    ASSERT_TRUE(ventana.Activa()) << ventana.Error();
    EXPECT_TRUE(kt_platform::ExisteVentanaClase("PRUEBAW"));
    // The -3 shows that the sign survives. The third message fills all 32 bits of mensaje and
    // takes both ends of the 64-bit range, so a narrowed field would come back different.
    const MensajeClase enviados[] = {{17698, 15, 0}, {17698, 2, -3}, {0xFFFFFFFFu, INT64_MIN, INT64_MAX}};
    for (const MensajeClase& m : enviados) EXPECT_TRUE(kt_platform::PostaVentanaClase("PRUEBAW", m));
    const std::vector<MensajeClase> r = Espera(3);
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r[i].mensaje, enviados[i].mensaje);
      EXPECT_EQ(r[i].wparam, enviados[i].wparam);
      EXPECT_EQ(r[i].lparam, enviados[i].lparam);
    }
    struct stat st;
    // lstat does not follow links, so the mode is that of the path itself.
    ASSERT_EQ(lstat(ruta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_FALSE(kt_platform::ExisteVentanaClase("PRUEBAW"));
  EXPECT_FALSE(std::filesystem::exists(ruta)) << "the socket goes with the window";
  EXPECT_FALSE(kt_platform::PostaVentanaClase("PRUEBAW", {1, 2, 3}));
}

TEST_F(CanalClase, OneWindowPerClassAndALeftSocketIsTakenOver) {
  std::string ruta, error;
  ASSERT_TRUE(kt_platform::RutaSocketClase("PRUEBAW", ruta, error));
  {
    kt_platform::TEscuchaClase primera("PRUEBAW", Anota());
    kt_platform::TEscuchaClase segunda("PRUEBAW", Anota());
    // Asked only after segunda was built, so it also shows that the refused listener left the
    // first one working.
    ASSERT_TRUE(primera.Activa());
    EXPECT_FALSE(segunda.Activa());
    EXPECT_NE(segunda.Error().find("exists already"), std::string::npos) << segunda.Error();
  }
  // A socket left behind by a process that ended.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, ruta.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Closing a bound socket does not remove its path, which leaves a file nobody listens on.
  close(fd);
  kt_platform::TEscuchaClase nueva("PRUEBAW", Anota());
  EXPECT_TRUE(nueva.Activa()) << nueva.Error();
  EXPECT_TRUE(kt_platform::PostaVentanaClase("PRUEBAW", {7, 8, 9}));
  EXPECT_EQ(Espera(1).size(), 1u);
}

TEST_F(CanalClase, AWindowOfTheClassGetsTheMessagesInItsQueue) {
  kt_platform::MensajeVentana m;
  {
    kt_platform::VentanaHeadless ventana(10, 10);
    std::string error;
    ASSERT_TRUE(ventana.RegistraClase("VANTOQUIVETMAINW", error)) << error;
    EXPECT_TRUE(kt_platform::PostaVentanaClase("VANTOQUIVETMAINW", {17698, 15, 3}));
    ASSERT_TRUE(ventana.EsperaMensaje(m, 2000));
    EXPECT_EQ(m.mensaje, 17698u);
    EXPECT_EQ(m.wParam, 15u);
    EXPECT_EQ(m.lParam, 3);
    kt_platform::VentanaHeadless otra(10, 10);
    // ventana is still alive here and holds the class.
    EXPECT_FALSE(otra.RegistraClase("VANTOQUIVETMAINW", error));
  }
  EXPECT_FALSE(kt_platform::ExisteVentanaClase("VANTOQUIVETMAINW")) << "the class goes with the window";
}

TEST_F(CanalClase, APeerOfAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  kt_platform::TEscuchaClase ventana("PRUEBAW", Anota());
  ASSERT_TRUE(ventana.Activa());
  std::string ruta, error;
  ASSERT_TRUE(kt_platform::RutaSocketClase("PRUEBAW", ruta, error));
  // Let the other user reach the socket: only the peer check stands.
  chmod(dir.file("run").c_str(), 0711);
  chmod(dir.path().c_str(), 0711);
  // 0711 lets others pass through a folder without listing it.
  chmod(std::filesystem::path(ruta).parent_path().c_str(), 0711);
  chmod(ruta.c_str(), 0666);
  // The child leaves through _exit, so it runs no test teardown; codes 2, 3 and 4 tell which step
  // failed.
  const pid_t pid = fork();
  if (pid == 0) {
    if (setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, ruta.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(3);
    // The first two bytes are 17698 (0x4522) with the low byte first, and byte 8 holds 15.
    const unsigned char m[24] = {0x22, 0x45, 0, 0, 0, 0, 0, 0, 15};
    _exit(send(fd, m, sizeof m, 0) == sizeof m ? 0 : 4);
  }
  int estado = 0;
  waitpid(pid, &estado, 0);
  ASSERT_TRUE(WIFEXITED(estado));
  ASSERT_EQ(WEXITSTATUS(estado), 0);
  // The refusal is counted apart from the child's exit, hence the wait of up to 2 s.
  for (int i = 0; i < 200 && ventana.Rechazados() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ventana.Rechazados(), 1);
  // Espera(0) returns at once, since any size is at least 0.
  EXPECT_TRUE(Espera(0).empty());
  chmod(dir.path().c_str(), 0700);
}

}  // namespace
