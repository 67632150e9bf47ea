// An HTTP reply as a plug-in's download receives it through the engine's
// download record: served raw by a loopback peer, read in text mode into a
// small buffer and in file mode with the file name, content type and error
// fields.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "FuzzSupport.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

// The reply of the current input; the one loopback peer of the process
// serves it to every request.
std::mutex bloqueo_respuesta;
std::string respuesta_actual;

// Made once: a peer per input cost a thread, a listening socket and the
// wait for its thread to end, more than the download itself.
kt_test::LoopbackServer& Servidor() {
  static kt_test::LoopbackServer servidor([](int fd) {
    kt_test::LoopbackServer::ReadRequest(fd, 1000);
    std::string respuesta;
    {
      std::lock_guard<std::mutex> g(bloqueo_respuesta);
      respuesta = respuesta_actual;
    }
    kt_test::LoopbackServer::Send(fd, respuesta);
  });
  return servidor;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> g(bloqueo_respuesta);
    respuesta_actual.assign(reinterpret_cast<const char*>(data), size);
  }
  kt_test::LoopbackServer& servidor = Servidor();
  if (!servidor.ok()) return 0;
  const std::string url = "http://127.0.0.1:" + std::to_string(servidor.port()) + "/t.png";
  const std::string fichero = (kt_fuzz::Carpeta() / "descarga.png").string();
  kt_fuzz::SinError([&] {
    THttpPlugIn http;
    for (int modo = 0; modo < 2; ++modo) {
      TPeticionHttpPlugIn p{};
      char buffer[24] = {};
      p.tamanyo = sizeof p;
      p.modo = modo;
      p.url = url.c_str();
      p.fichero = fichero.c_str();
      p.buffer = buffer;
      p.tam_buffer = sizeof buffer;
      http.descarga(http.contexto, &p);
    }
  });
  return 0;
}
