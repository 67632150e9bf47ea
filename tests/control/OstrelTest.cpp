// The external-control library as a C client program uses it, run as a
// second process against a scripted stand-in of the navigation program
// (tests/control/AnfitrionOstrel.cc, a
// program of its own, so not among the test sources) that the library itself starts
// through "Path_EXE".
//
// Each test has an event and queues of its own (KARTOVEL_IPC_ETIQUETA).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mqueue.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "IpcPrueba.hpp"
#include "TestSupport.hpp"
#include "platform/IpcUsuario.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"
#include "platform/SocketClase.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the C client with `args`; its output lines.
std::vector<std::string> Cliente(const std::vector<std::string>& args) {
  int tubo[2];
  if (pipe(tubo) != 0) return {};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acciones, tubo[0]);
  std::vector<std::string> todo = {KT_CLIENTE_OSTREL};
  todo.insert(todo.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : todo) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  close(tubo[1]);
  // The program the client starts inherits the pipe: read until the
  // client ends, not until the pipe closes.
  std::string salida;
  char b[4096];
  fcntl(tubo[0], F_SETFL, O_NONBLOCK);
  for (bool vivo = r == 0; vivo;) {
    vivo = waitpid(pid, nullptr, WNOHANG) == 0;
    pollfd p{tubo[0], POLLIN, 0};
    poll(&p, 1, vivo ? 50 : 0);
    ssize_t n;
    while ((n = read(tubo[0], b, sizeof b)) > 0) salida.append(b, static_cast<size_t>(n));
  }
  close(tubo[0]);
  std::vector<std::string> lineas;
  size_t a = 0, f;
  while ((f = salida.find('\n', a)) != std::string::npos) {
    lineas.push_back(salida.substr(a, f - a));
    a = f + 1;
  }
  return lineas;
}

// The GGAM sentence with its checksum computed here.
std::string Ggam(const std::string& cuerpo) {
  unsigned x = 0;
  for (char c : cuerpo) x ^= static_cast<unsigned char>(c);
  char cs[8];
  std::snprintf(cs, sizeof cs, "*%02X\r\n", x);
  return "$" + cuerpo + cs;
}

class Ostrel : public ::testing::Test {
 protected:
  Ostrel() {
    fs::create_directories(prog());
    fs::create_directories(dir.file("run"));
    fs::permissions(dir.file("run"), fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(KT_ANFITRION_OSTREL, anfitrion());
  }
  ~Ostrel() override {
    if (fs::exists(prog() + "/pid")) kill(std::stoi(kt_test::ReadFile(prog() + "/pid")), SIGTERM);
  }
  std::string prog() const { return dir.file("prog"); }
  std::string anfitrion() const { return prog() + "/anfitrion"; }
  std::string Log() const {
    return fs::exists(prog() + "/peticiones.log") ? kt_test::ReadFile(prog() + "/peticiones.log")
                                                  : "";
  }

  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.file("run")};
  kt_test::ScopedEnv pantalla{"KARTOVEL_BACKEND", "headless"};
  // Event and queues of this test's own.
  kt_test::IpcPrueba ipc{fs::path(dir.path()).filename().string()};
};

TEST_F(Ostrel, ExchangesWithTheProgram) {
  // No "Path_EXE": nothing is started.
  EXPECT_EQ(Cliente({"version", "init"}), (std::vector<std::string>{"3", "4"}));

  // Init starts the program from "Path_EXE" and gets its greeting.
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE",
                                         kt_platform::FromSystemPath(anfitrion())));
  EXPECT_EQ(Cliente({"init"}), std::vector<std::string>{"0"});
  EXPECT_EQ(Log(), "F|0\n");

  kt_test::WriteFile(prog() + "/guion.txt",
                     "I|1\tA\n"
                     "F|g\tG\n"
                     "F|h\tX|zz\n"
                     "F|s\tSILENCIO\n"
                     "F|2\tSILENCIO\n"
                     "F|3,0\tG|2.12345678,41.87654321,123.45678901,Mobile one,some text,extra\n"
                     "F|3,1\tG|1.5,2.5,3\n"
                     "F|hello\tG|abcdefghij\n"
                     "F|echo,1\tECO\n"
                     "F|echo,2\tECO\n");
  struct Paso {
    const char* legenda;
    std::vector<std::string> args;
    std::string salida;
  } pasos[] = {
      {"a command answered \"A\" alone", {"exec", "1"}, "8"},
      {"a command answered \"A|\"", {"exec", "1234"}, "0"},
      {"\"G\" without '|'", {"cadena", "g", "100"}, "10|"},
      {"another letter", {"cadena", "h", "100"}, "9|"},
      {"silence", {"cadena", "s", "100"}, "7|"},
      {"no count", {"cuenta"}, "-1"},
      {"five fields of eight decimals",
       {"posicion", "0", "200"},
       "0|2.12345678|41.87654321|123.45678901|Mobile one|some text"},
      {"the text cut to its buffer",
       {"posicion", "0", "5"},
       "0|2.12345678|41.87654321|123.45678901|Mobile one|some"},
      {"two commas", {"posicion", "1", "200"}, "7|1.50000000|2.50000000|0.00000000||"},
      {"a query answer cut to its maximum", {"cadena", "hello", "6"}, "0|abcde"},
      {"a request over 200 bytes", {"largo"}, "6"},
      {"GGAM west", {"punto", "-2.25", "41.5", "120.7", "Boat", "note", "1.5", "3"}, "0"},
      {"GGAM south", {"punto", "3", "-0.5", "0", "B", "t", "0", "0"}, "0"},
      {"open a file", {"abre", "/x/y.gpx"}, "0"},
      {"moving-map message", {"moving"}, "0"},
      {"a whole request line, the raw reply", {"protocolo", "F|hello"}, "0|G|abcdefghij"},
      {"NMEA through the remote-API form", {"enviar_nmea", "$GPGGA,1*00"}, "0|3|ok"},
  };
  std::vector<std::string> args = {"init"}, esperado = {"0"};
  for (const Paso& p : pasos) {
    args.insert(args.end(), p.args.begin(), p.args.end());
    esperado.push_back(p.salida);
  }
  const std::vector<std::string> salida = Cliente(args);
  ASSERT_EQ(salida.size(), esperado.size());
  for (size_t i = 1; i < salida.size(); ++i) {
    SCOPED_TRACE(pasos[i - 1].legenda);
    EXPECT_EQ(salida[i], esperado[i]);
  }
  const std::string log = Log();
  for (const std::string& linea :
       {"E|" + Ggam("AAGGAM,,4130.000,N,215.000,W,1,5,0,120,m,,,,,,,Boat,note,1.500000,3") + "\n",
        "E|" + Ggam("AAGGAM,,030.000,S,300.000,E,1,5,0,0,m,,,,,,,B,t,0.000000,0") + "\n",
        std::string("D|/x/y.gpx\n"), std::string("mensaje 2\n"), std::string("I|1234\n"),
        std::string("Q|$GPGGA,1*00\n")}) {
    EXPECT_NE(log.find(linea), std::string::npos) << linea << " not in\n" << log;
  }
  EXPECT_EQ(log.find("aaaaaaaa"), std::string::npos) << "the long request was not sent";

  // Free space through the remote-API form: flag 1 and the bytes this user
  // may use, as the file system reports them here.
  const std::vector<std::string> espacio = Cliente({"espacio", dir.path()});
  ASSERT_EQ(espacio.size(), 1u);
  unsigned long long libres = 0;
  ASSERT_EQ(std::sscanf(espacio[0].c_str(), "0|12|1|%llu", &libres), 1) << espacio[0];
  const double esperado_libres = static_cast<double>(fs::space(dir.path()).available);
  EXPECT_NEAR(static_cast<double>(libres), esperado_libres, 64.0 * 1024 * 1024)
      << "other programs write meanwhile";
  EXPECT_EQ(Cliente({"espacio", dir.file("none")}), std::vector<std::string>{"0|12|0|0"});

  // Two clients at once each get their own reply.
  std::vector<std::string> uno, dos;
  std::thread a([&] { uno = Cliente({"init", "cadena", "echo,1", "100"}); });
  std::thread b([&] { dos = Cliente({"init", "cadena", "echo,2", "100"}); });
  a.join();
  b.join();
  EXPECT_EQ(uno, (std::vector<std::string>{"0", "0|1"}));
  EXPECT_EQ(dos, (std::vector<std::string>{"0", "0|2"}));
}

// A program busy for a while after a request (its message loop, which
// answers the class socket, held 1.5 s): the next requests wait for it
// within the reply's 3 s and are each carried out once, in turn; none is
// given up early and written over by the next before the program read it.
TEST_F(Ostrel, WaitsForABusyProgram) {
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE",
                                         kt_platform::FromSystemPath(anfitrion())));
  ASSERT_EQ(Cliente({"init"}), std::vector<std::string>{"0"});
  kt_test::WriteFile(prog() + "/guion.txt", "I|1\tOCUPADO\n");
  EXPECT_EQ(Cliente({"init", "exec", "1", "exec", "2", "exec", "3"}),
            (std::vector<std::string>{"0", "0", "0", "0"}));
  EXPECT_EQ(Log(), "F|0\nF|0\nI|1\nI|2\nI|3\n");
}

// A program hung with its class socket open: connections are taken and
// never answered. The start looks for the window for at most the start's
// 10 s, takes the program that holds the class for there (no second
// program is started) and answers 7: no reply.
TEST_F(Ostrel, AProgramThatNeverAnswersGivesNoReplyWithinTheStartTime) {
  const std::string arranques = prog() + "/arranques";
  const std::string programa = prog() + "/colgado";
  kt_test::WriteFile(programa, "#!/bin/sh\necho x >> '" + arranques + "'\n");
  fs::permissions(programa, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE",
                                         kt_platform::FromSystemPath(programa)));
  std::string ruta, error;
  ASSERT_TRUE(kt_platform::RutaSocketClase("VANTOQUIVETMAINW", ruta, error)) << error;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, ruta.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << ruta;
  ASSERT_EQ(listen(fd, 16), 0);
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<std::string> salida = Cliente({"init"});
  const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0);
  close(fd);
  unlink(ruta.c_str());
  EXPECT_EQ(salida, std::vector<std::string>{"7"});
  // The start's 10 s and the reply's 3 s.
  EXPECT_LE(segundos.count(), 13);
  EXPECT_FALSE(fs::exists(arranques)) << "a second program was started";
}

// The library against the engine itself: a headless host of the document
// and view, started by the library through "Path_EXE".
TEST_F(Ostrel, DrivesTheEngine) {
  const std::string motor = prog() + "/motor";
  fs::copy_file(KT_ANFITRION_MOTOR, motor);
  fs::copy_file(KT_DATUMS, prog() + "/datumsb.dat");
  fs::copy_file(kt_test::ResourcePath("idioma.def"), prog() + "/idioma.def");
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE",
                                         kt_platform::FromSystemPath(motor)));
  // Init starts the engine and gets its greeting.
  EXPECT_EQ(Cliente({"init"}), std::vector<std::string>{"0"});
  const struct {
    std::vector<std::string> args;
    std::string salida;
  } pasos[] = {
      {{"protocolo", "F|1"}, "0|G|Comanda NO Implementada!"},
      {{"protocolo", "F|9,x"}, "0|G|Error: command unknown:9,x"},
      {{"protocolo", "F|4"}, "0|G|0"},
      {{"protocolo", "F|6,2.5,41.5,100,Camp"}, "0|G|ok"},
      {{"protocolo", "F|5,0"}, "0|G|2.50000000,41.50000000,100.0,Camp,,Waypoint"},
      {{"protocolo", "F|7,camp"}, "0|G|ok"},
      {{"protocolo", "F|4"}, "0|G|0"},
      {{"abre", "/no/such/file.gpx"}, "0"},
      {{"exec", "1234"}, "0"},
      {{"cuenta"}, "1"},
      {{"punto", "-2.25", "41.5", "120", "Boat", "note", "1.5", "3"}, "0"},
      {{"cuenta"}, "2"},
      {{"posicion", "1", "100"}, "0|-2.25000000|41.50000000|120.00000000|Boat|note"},
      {{"protocolo", "R|0"}, "0|A|"},
  };
  std::vector<std::string> args = {"init"}, esperado = {"0"};
  for (const auto& p : pasos) {
    args.insert(args.end(), p.args.begin(), p.args.end());
    esperado.push_back(p.salida);
  }
  args.erase(args.end() - 2, args.end());
  esperado.pop_back();
  EXPECT_EQ(Cliente(args), esperado);
  EXPECT_EQ(kt_test::ReadFile(prog() + "/comandos.log"), "comando 1234\n");

  // This program as a client of the queues. Run as root, a request queue
  // made first by another user is refused: its request is never read and
  // nothing answers.
  kt_platform::TColaUsuario::Elimina("VantoApiMsgQ_tx");
  kt_platform::TColaUsuario::Elimina("VantoApiMsgQ_rx");
  const std::string nombre_tx = kt_platform::NombreUsuario("VantoApiMsgQ_tx");
  if (getuid() == 0) {
    const pid_t hijo = fork();
    if (hijo == 0) {
      // Another user: makes the queue and puts a request in it.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      // Its post to the window is refused.
      kt_platform::PeticionClase p;
      p.tipo = kt_platform::PeticionClase::Post;
      p.mensaje = 17698;
      p.wParam = 15;
      std::string r;
      if (kt_platform::EnviaPeticionClase("VANTOQUIVETMAINW", p, r) && r == "ok") _exit(3);
      mq_attr a{};
      a.mq_maxmsg = 10;
      a.mq_msgsize = 1024;
      const mqd_t q = mq_open(nombre_tx.c_str(), O_CREAT | O_WRONLY, 0666, &a);
      _exit(q != static_cast<mqd_t>(-1) && mq_send(q, "F|0\n", 4, 0) == 0 ? 0 : 1);
    }
    int estado = -1;
    waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado)) << estado;
    ASSERT_EQ(WEXITSTATUS(estado), 0);
    kt_platform::PeticionClase p;
    p.tipo = kt_platform::PeticionClase::Post;
    p.mensaje = 17698;
    p.wParam = 15;
    p.lParam = 3;
    std::string r;
    ASSERT_TRUE(kt_platform::EnviaPeticionClase("VANTOQUIVETMAINW", p, r));
    // The engine answers a file request after it: the foreign queue was
    // not waited on, and its request is still there.
    EXPECT_EQ(Cliente({"init", "protocolo", "F|4"}), (std::vector<std::string>{"0", "0|G|0"}));
    const mqd_t q = mq_open(nombre_tx.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_NE(q, static_cast<mqd_t>(-1));
    mq_attr a{};
    mq_getattr(q, &a);
    EXPECT_EQ(a.mq_curmsgs, 1);
    EXPECT_NE(kt_test::ReadFile(prog() + "/kartovel_log.txt")
                  .find("External control refused: /VantoApiMsgQ_tx-0"),
              std::string::npos);
    mq_close(q);
    kt_platform::TColaUsuario::Elimina("VantoApiMsgQ_tx");
  }
  {
    kt_platform::TColaUsuario tx("VantoApiMsgQ_tx", true), rx("VantoApiMsgQ_rx", true);
    ASSERT_TRUE(tx.Valido()) << tx.Error();
    const struct {
      const char* peticion;
      const char* respuesta;
    } colas[] = {
        {"F|0", "G|hello world!"}, {"F|6,1.5,40.5,3,Quay", "G|ok"}, {"F|4", "G|1"}, {"I|77", "A|"}};
    for (const auto& c : colas) {
      SCOPED_TRACE(c.peticion);
      ASSERT_TRUE(tx.Envia(std::string(c.peticion) + "\n", 0));
      kt_platform::PeticionClase p;
      p.tipo = kt_platform::PeticionClase::Post;
      p.mensaje = 17698;
      p.wParam = 15;
      p.lParam = 3;
      std::string ok;
      ASSERT_TRUE(kt_platform::EnviaPeticionClase("VANTOQUIVETMAINW", p, ok));
      std::string r;
      EXPECT_TRUE(rx.Recibe(r, 3000));
      EXPECT_EQ(r, c.respuesta);
    }
  }
  // A later file request still goes through the files.
  EXPECT_EQ(
      Cliente({"init", "protocolo", "F|5,0", "protocolo", "R|0"}),
      (std::vector<std::string>{"0", "0|G|1.50000000,40.50000000,3.0,Quay,,Waypoint", "0|A|"}));
  EXPECT_EQ(kt_test::ReadFile(prog() + "/comandos.log"), "comando 1234\ncomando 77\n");
  // R ends the engine.
  const pid_t pid = std::stoi(kt_test::ReadFile(prog() + "/pid"));
  // Gone, or a zombie its new parent has not reaped yet.
  const auto vivo = [pid] {
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    return fs::exists(stat) && kt_test::ReadFile(stat).find(") Z") == std::string::npos;
  };
  for (int i = 0; i < 100 && vivo(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(vivo());
}

}  // namespace
