// A loopback stand-in for a tiled web-map service: the start page, the two
// template paths, map tiles "/mt?x=X&y=Y&zoom=Z" as 256 x 256 PNG pictures
// whose colour tells their x and y, satellite tiles "/kh?t=KEY", and an
// HTML page instead of any tile while `html` is set. Every requested path is
// logged; other paths get a 404.
#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ImagenPrueba.hpp"
#include "LoopbackServer.hpp"
#include "TestSupport.hpp"

namespace kt_test {

// The colour word (red low) of map tile (x, y): red and green tell x and y.
inline uint32_t Color_Tesela(long x, long y) {
  return uint32_t((x * 40 + 20) & 0xFF) | uint32_t((y * 40 + 20) & 0xFF) << 8 | 0x80u << 16;
}

class ServidorTeselas {
 public:
  ServidorTeselas()
      : server([this](int fd) {
          const std::string peticion = LoopbackServer::ReadRequest(fd);
          const std::string ruta = Ruta(peticion);
          server.Record(ruta);
          LoopbackServer::Send(fd, Responde(ruta));
        }) {}

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
  // The logged paths.
  std::vector<std::string> Rutas() const { return server.requests(); }

  std::atomic<bool> html{false};

 private:
  static std::string Ruta(const std::string& peticion) {
    const size_t a = peticion.find(' ');
    const size_t b = peticion.find(' ', a + 1);
    return a == std::string::npos || b == std::string::npos ? "" : peticion.substr(a + 1, b - a - 1);
  }

  std::string Png(long x, long y) {
    std::lock_guard<std::mutex> g(lock_);
    const std::string clave = std::to_string(x) + "," + std::to_string(y);
    auto it = pngs_.find(clave);
    if (it != pngs_.end()) return it->second;
    const std::string f = dir_.file("t.png");
    const uint32_t c = Color_Tesela(x, y);
    EscribePNG(f, 256, 256, [c](int, int) { return c; });
    return pngs_[clave] = ReadFile(f);
  }

  std::string Responde(const std::string& ruta) {
    auto pagina = [](const std::string& cuerpo) {
      return LoopbackServer::Response("200 OK", "Content-Type: text/html\r\n", cuerpo);
    };
    if (ruta == "/plugins/url_google_map.php")
      return LoopbackServer::Response("200 OK", "Content-Type: text/plain\r\n", "mt?\r\nsecond line");
    if (ruta == "/plugins/url_google_ortho.php")
      return LoopbackServer::Response("200 OK", "Content-Type: text/plain\r\n", "kh?t=\n");
    if (ruta.rfind("/maps?", 0) == 0) return pagina("<html>start</html>");
    long x = 0, y = 0;
    int zoom = 0;
    const bool mapa = std::sscanf(ruta.c_str(), "/mt?x=%ld&y=%ld&zoom=%d", &x, &y, &zoom) == 3;
    const bool satelite = ruta.rfind("/kh?t=", 0) == 0;
    if ((mapa || satelite) && html) return pagina("<html><body>No tile here</body></html>");
    if (mapa) return LoopbackServer::Response("200 OK", "Content-Type: image/png\r\n", Png(x, y));
    if (satelite) return LoopbackServer::Response("200 OK", "Content-Type: image/png\r\n", Png(0, 0));
    return LoopbackServer::Response("404 Not Found", "Content-Type: text/html\r\n", "<html>404</html>");
  }

  TempDir dir_;
  std::mutex lock_;
  std::map<std::string, std::string> pngs_;

 public:
  // Last, so that it stops before what its handler uses goes.
  LoopbackServer server;
};

}  // namespace kt_test
