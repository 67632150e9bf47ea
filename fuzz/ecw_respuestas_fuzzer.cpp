// What the wavelet-image decoder's process sends back to the program
// (platform/LibreriaECWProceso.hpp): the input is the decoder's whole side
// of one view's conversation (file callbacks, the open's answer and the
// image's information, then a window's answer and its pixels), fed through
// a socket to the program's half, which opens the view, sets a window of at
// most 16 x 16 over the image, reads its lines and closes it. A decoder that
// says what it may not is ended; nothing may crash, hang or ask for
// unbounded memory.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/LibreriaECW.hpp"
#include "platform/LibreriaECWProceso.hpp"
#include "platform/LibreriaECWTabla.hpp"

namespace {

// The program's file callbacks over one file of zeros.
char fichero;
uint64_t posicion = 0;
NCSError Abre(const char*, void** h) { return *h = &fichero, kNCSExito; }
NCSError Cierra(void*) { return kNCSExito; }
NCSError Lee(void*, void* b, uint32_t n) { return std::memset(b, 0, n), posicion += n, kNCSExito; }
NCSError Busca(void*, uint64_t p) { return posicion = p, kNCSExito; }
NCSError Posicion(void*, uint64_t* p) { return *p = posicion, kNCSExito; }

// The decoder's end: writes the input, reads and drops whatever the
// program sends, until the program closes its end.
void Decodificador(int fd, const uint8_t* data, size_t size) {
  size_t escrito = 0;
  std::vector<char> tirado(1 << 16);
  for (;;) {
    pollfd p{fd, static_cast<short>(POLLIN | (escrito < size ? POLLOUT : 0)), 0};
    if (poll(&p, 1, -1) < 0) break;
    if (p.revents & POLLOUT) {
      const ssize_t n = send(fd, data + escrito, std::min<size_t>(size - escrito, 1 << 16), MSG_NOSIGNAL);
      if (n < 0) break;
      escrito += static_cast<size_t>(n);
      if (escrito == size) shutdown(fd, SHUT_WR);
    }
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = recv(fd, tirado.data(), tirado.size(), 0);
      if (n <= 0) break;
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_tabla_ecw()->SetIOCallbacks(Abre, Cierra, Lee, Busca, Posicion);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int par[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return 0;
  if (size == 0) shutdown(par[1], SHUT_WR);
  std::thread decodificador(Decodificador, par[1], data, size);
  const TablaECW& t = *kt_tabla_ecw();
  NCSFileView* vista = nullptr;
  if (kt_ecw::Abre_Vista_Socket(par[0], "imagen.jp2", &vista) == kNCSExito) {
    NCSFileViewFileInfo* info = nullptr;
    t.GetViewFileInfo(vista, &info);
    const uint32_t ancho = std::min<uint32_t>(info->nSizeX, 16), alto = std::min<uint32_t>(info->nSizeY, 16);
    std::vector<uint32_t> bandas(std::min<uint32_t>(info->nBands, 3));
    for (uint32_t b = 0; b < bandas.size(); ++b) bandas[b] = b;
    if (t.SetFileView(vista, static_cast<uint32_t>(bandas.size()), bandas.data(), 0, 0, info->nSizeX - 1,
                      info->nSizeY - 1, ancho, alto) == kNCSExito) {
      std::vector<uint8_t> linea(3 * ancho);
      while (t.ReadViewLineBGR(vista, linea.data()) == kNCSExito) {
      }
    }
    t.CloseFileViewEx(vista, true);
  }
  // A failed open has closed the program's end already.
  decodificador.join();
  return 0;
}
