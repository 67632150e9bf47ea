// The per-user named event and message queues.
#include "platform/IpcUsuario.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using kt_platform::TColaUsuario;
using kt_platform::TEventoUsuario;

// Names of this test process only.
std::string Nombre(const char* base) { return std::string(base) + std::to_string(getpid()); }

TEST(EventoUsuario, AutoResetAndSetFromAnotherProcess) {
  const std::string n = Nombre("PruebaEvento");
  // Named semaphores outlive the process that made them, so one left by an earlier run with the
  // same process id is removed first.
  TEventoUsuario::Elimina(n);
  TEventoUsuario e(n);
  ASSERT_TRUE(e.Valido()) << e.Error();
  struct stat st;
  // Linux keeps a named semaphore as a file in /dev/shm, called "sem." plus the name without its
  // leading slash, which substr(1) takes off.
  ASSERT_EQ(stat(("/dev/shm/sem." + kt_platform::NombreUsuario(n).substr(1)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(e.Espera(20)) << "created not set";
  EXPECT_TRUE(e.Pon());
  // A second set before any wait must not add up: the first wait below succeeds and the next one
  // times out.
  EXPECT_TRUE(e.Pon());
  EXPECT_TRUE(e.Espera(20));
  EXPECT_FALSE(e.Espera(20)) << "two sets wake one wait";
  e.Pon();
  e.Resetea();
  EXPECT_FALSE(e.Espera(20));
  // The child opens the event by name instead of using the inherited object, which proves that the
  // name reaches across processes. Its 100 ms pause lets the parent be waiting already when the
  // set comes.
  const pid_t pid = fork();
  if (pid == 0) {
    usleep(100000);
    TEventoUsuario otro(n);
    _exit(otro.Pon() ? 0 : 1);
  }
  EXPECT_TRUE(e.Espera(3000));
  waitpid(pid, nullptr, 0);
  TEventoUsuario::Elimina(n);
}

TEST(EventoUsuario, OneOthersCanReachIsRefused) {
  const std::string n = Nombre("PruebaAbierto");
  TEventoUsuario::Elimina(n);
  // The usual umask would strip write permission from the 0666 asked for below. It belongs to the
  // whole process, so it is put back at once.
  const mode_t antes = umask(0);
  sem_t* s = sem_open(kt_platform::NombreUsuario(n).c_str(), O_CREAT | O_EXCL, 0666, 0);
  umask(antes);
  ASSERT_NE(s, SEM_FAILED);
  sem_close(s);
  TEventoUsuario e(n);
  EXPECT_FALSE(e.Valido());
  EXPECT_NE(e.Error().find("not this user's own"), std::string::npos) << e.Error();
  EXPECT_FALSE(e.Pon());
  TEventoUsuario::Elimina(n);
}

TEST(ColaUsuario, MessagesLimitsAndTimeOuts) {
  const std::string n = Nombre("PruebaCola");
  TColaUsuario::Elimina(n);
  EXPECT_FALSE(TColaUsuario(n, false).Valido()) << "not created without asking";
  // The order matters: tx creates the queue and rx only opens an existing one.
  TColaUsuario tx(n, true), rx(n, false);
  ASSERT_TRUE(tx.Valido()) << tx.Error();
  ASSERT_TRUE(rx.Valido()) << rx.Error();
  std::string m;
  EXPECT_FALSE(rx.Recibe(m, 20)) << "empty";
  EXPECT_TRUE(tx.Envia("F|0"));
  ASSERT_TRUE(rx.Recibe(m));
  EXPECT_EQ(m, "F|0");
  EXPECT_FALSE(tx.Envia(std::string(1025, 'x'))) << "over 1024 bytes";
  EXPECT_TRUE(tx.Envia(std::string(1024, 'y')));
  // With the 1024-byte message already queued, these nine make ten. The next send finds the queue
  // full and gives up after its 20 ms.
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(tx.Envia(std::to_string(i), 20));
  EXPECT_FALSE(tx.Envia("11th", 20)) << "ten at most";
  ASSERT_TRUE(rx.Recibe(m));
  EXPECT_EQ(m, std::string(1024, 'y'));
  TColaUsuario::Elimina(n);
}

TEST(ColaUsuario, OneOthersCanReachIsRefused) {
  const std::string n = Nombre("PruebaColaAbierta");
  TColaUsuario::Elimina(n);
  mq_attr attr{};
  // The same limits as the test above meets, so that the permissions are what sets this queue
  // apart. With 0644 others may only read it, and that is enough for a refusal.
  attr.mq_maxmsg = 10;
  attr.mq_msgsize = 1024;
  const mode_t antes = umask(0);
  const mqd_t q = mq_open(kt_platform::NombreUsuario(n).c_str(), O_CREAT | O_EXCL | O_RDWR, 0644, &attr);
  umask(antes);
  ASSERT_GE(q, 0);
  mq_close(q);
  // Leave to create does not mean taking over whatever already bears the name: the existing queue
  // is refused.
  TColaUsuario c(n, true);
  EXPECT_FALSE(c.Valido());
  EXPECT_NE(c.Error().find("not this user's own"), std::string::npos) << c.Error();
  TColaUsuario::Elimina(n);
}

}  // namespace
