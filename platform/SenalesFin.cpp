#include "platform/SenalesFin.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kt_platform {

namespace {

// The handler writes the signal's number into the pipe (write() is
// async-signal-safe); the loop reads it.
int g_tubo[2] = {-1, -1};
std::atomic<VentanaHeadless*> g_ventana{nullptr};

void Manejador(int senal) {
  const int guardado = errno;
  const unsigned char numero = static_cast<unsigned char>(senal);
  if (g_tubo[1] >= 0) (void)!write(g_tubo[1], &numero, 1);
  errno = guardado;
}

void CreaTubo() {
  if (pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) g_tubo[0] = g_tubo[1] = -1;
}

// The handler for the three signals, or their default action.
void Maneja(bool propio) {
  struct sigaction sa {};
  sa.sa_handler = propio ? &Manejador : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace

void EntregaSenalesFin(VentanaHeadless* ventana) {
  static std::once_flag una;
  std::call_once(una, &CreaTubo);
  g_ventana = ventana;
  Maneja(ventana != nullptr && g_tubo[1] >= 0);
}

int DescriptorSenalesFin(const VentanaHeadless* ventana) {
  return ventana && g_ventana == ventana ? g_tubo[0] : -1;
}

bool TomaSenalFin(const VentanaHeadless* ventana, int& senal) {
  if (DescriptorSenalesFin(ventana) < 0) return false;
  unsigned char numeros[64];
  senal = 0;
  for (ssize_t k; (k = read(g_tubo[0], numeros, sizeof numeros)) > 0;) senal = numeros[k - 1];
  return senal != 0;
}

}  // namespace kt_platform
