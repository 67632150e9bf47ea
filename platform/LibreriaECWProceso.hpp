// The two halves of the wavelet-image module (LibreriaECW.hpp) and what
// passes between them. Each view decodes in a process of its own, forked
// from the program when the view opens (LibreriaECWProceso.cc), so that a
// library that aborts on damaged data (libopenjp2's assertions) or crashes
// ends that process and not the program: the view then answers
// kNCSDecodificadorTerminado. The forked process (LibreriaECWGdal.cc) runs
// GDAL over one socket and reads every byte of the image through the
// program's file callbacks, asked over that socket.
//
// The conversation, one request at a time, each field little-endian of the
// width given (texts: u32 length, then the bytes):
//   program → decoder: 'A' open: name, u64 cache [bytes] (0: GDAL's default)
//                      'V' window: u32 bands, u32 band × bands, u32 left,
//                          top, right, bottom, width, height
//   decoder → program, while it works: file callbacks, each answered with
//       an i32 result and what follows it:
//                      'o' name              → u64 handle
//                      'c' u64 handle
//                      'r' u64 handle, u32 n → the n bytes (result 0 only)
//                      's' u64 handle, u64 position
//                      't' u64 handle        → u64 position
//   decoder → program, at the end: 'R' i32 result; after a good open the
//       file information (u32 width, height, bands, i32 units, f64 cell
//       increments x, y and origin x, y, datum, projection); after a good
//       window its width × height × bands bytes, band after band.
// The program checks everything it is sent: a handle it did not give, a
// length beyond kMaxLecturaECW or an unknown message ends the decoder as if
// it had died.
#pragma once

#include <cstdint>
#include <string>

#include "platform/LibreriaECW.hpp"

namespace kt_ecw {

// The most one read callback moves [bytes].
constexpr uint32_t kMaxLecturaECW = 1u << 24;
// The longest name either side sends [bytes].
constexpr uint32_t kMaxNombreECW = 1u << 16;

// Blocking transfers of exactly n bytes; false at the end of the stream or
// on an error. Writes never raise SIGPIPE.
bool Envia(int fd, const void* p, size_t n);
bool Recibe(int fd, void* p, size_t n);

// A message under construction, sent whole.
class Mensaje {
public:
  Mensaje() = default;  // an answer to a callback: no type
  explicit Mensaje(char tipo) { b_.push_back(tipo); }
  Mensaje& U32(uint32_t v);
  Mensaje& U64(uint64_t v);
  Mensaje& F64(double v);
  Mensaje& Texto(const std::string& t);
  bool Envia(int fd) const { return kt_ecw::Envia(fd, b_.data(), b_.size()); }

private:
  std::string b_;
};

bool LeeU32(int fd, uint32_t& v);
bool LeeU64(int fd, uint64_t& v);
bool LeeF64(int fd, double& v);
bool LeeTexto(int fd, std::string& t);

// The decoder: serves the requests of socket `fd` until it closes, then
// ends the process. Called in the forked process only; never returns.
[[noreturn]] void Sirve_Decodificador(int fd);

// A view over a socket already joined to a decoder (no process of its own:
// closing the view closes the socket), opened as Proceso_OpenFileView opens
// one after forking the decoder. The decoder's replies are outside input:
// the fuzz target of those replies talks to the program's half this way.
NCSError Abre_Vista_Socket(int fd, const char* nombre, NCSFileView** vista);

// GDAL's registration and the program's file callbacks in the virtual-file
// handler (LibreriaECWGdal.cc): done once in the program, before any fork.
void Inicia_Gdal();
NCSError Instala_Callbacks_Gdal(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
                                NCSBuscaCallback busca, NCSPosicionCallback posicion);
// GDAL's own cache size [bytes], read at the registration.
int64_t Cache_Defecto_Gdal();

}  // namespace kt_ecw
