// Makes the seed corpus of fuzz/garmin_protocolo: the frames GPSBabel (as a host, a
// download then an upload session) sends to the played Garmin receiver of
// tests/support/EmuladorGarmin.hpp, and the frames that receiver sends.
//   g++ -std=c++20 -Itests/support tools/garmin/protocol-seeds.cpp -o /tmp/seeds -lutil -pthread
//   /tmp/seeds fuzz/corpus/garmin_protocolo/gpsbabel-host.bin fuzz/corpus/garmin_protocolo/receptor.bin
#include "PseudoTerminal.hpp"
#include "EmuladorGarmin.hpp"
#include <cstdio>
#include <cstdlib>
#include <fstream>
using namespace kt_test;
void Carga(EmuladorGarmin& e) {
  e.protocolos.push_back({'A', 906});
  e.balizas = {D108({"CASA", 46.5201, 6.6341, "home", 10, 372.0f}), D108({"CIMA", 45.8326, 6.8652, "", 150, 4806.0f})};
  e.rutas = {D202("TOUR"), D108({"CASA", 46.5201, 6.6341, "home", 10, 372.0f}, 30), D210(), D108({"CIMA", 45.8326, 6.8652, "", 150, 4806.0f}, 30), D210()};
  TrkPtG p{46.0, 8.0, 1765000000u, 400.0f, true};
  TrkPtG q{46.001, 8.002, 1765000060u, 401.0f, false};
  e.tracks = {D310("MORNING"), D301(p), D301(q)};
  e.vueltas = {Vuelta(1765000000u, 120)};
}
int main(int argc, char** argv) {
  std::string host;
  for (int k = 0; k < 2; ++k) {
    Pty pty;
    EmuladorGarmin e(pty.master);
    Carga(e);
    e.Arranca();
    close(pty.slave); pty.slave = -1;
    std::string cmd = k == 0 ? "gpsbabel -w -r -t -i garmin -f " + pty.path + " -o gpx -F /tmp/protocol-seeds.gpx"
                             : "gpsbabel -w -r -t -i gpx -f /tmp/protocol-seeds.gpx -o garmin -F " + pty.path;
    if (system(("timeout 60 " + cmd).c_str()) != 0) return 1;
    e.Para();
    for (auto& r : e.Recibidos()) host += Marco_Garmin(r);
  }
  std::ofstream(argv[1], std::ios::binary) << host;
  // What the receiver sends in an identification and the downloads.
  EmuladorGarmin e(-1);
  Carga(e);
  std::vector<uint8_t> b;
  G_U16(b, e.id_producto); G_U16(b, e.version);
  for (auto& s : e.descripcion) G_Str(b, s);
  std::string dev = Marco_Garmin({6, {254, 0}}) + Marco_Garmin({255, b});
  std::vector<uint8_t> a;
  for (auto& [l, n] : e.protocolos) { G_U8(a, l); G_U16(a, n); }
  dev += Marco_Garmin({253, a});
  dev += Marco_Garmin({38, {0xb3, 0x1c, 0x18, 0xb4}});
  for (auto* v : {&e.balizas, &e.rutas, &e.tracks, &e.vueltas}) {
    dev += Marco_Garmin({27, {uint8_t(v->size()), 0}});
    for (auto& p : *v) dev += Marco_Garmin(p);
    dev += Marco_Garmin({12, {6, 0}});
  }
  std::ofstream(argv[2], std::ios::binary) << dev;
}
