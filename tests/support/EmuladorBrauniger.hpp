// Test helper: a Brauniger/Flytech flight instrument on a pseudo-terminal,
// answering the "$PBR..." sentences of its protocol as a script says:
// identity lines after "PBRSNP", the IGC bytes after "PBRIGC" (in pieces,
// optionally after some unanswered requests, optionally stopping part-way),
// waypoint and route lines after "PBRWPS" and "PBRRTS", and after every
// waypoint, route and delete sentence the flow byte XON, or XOFF, a pause
// and XON. Every sentence received is kept.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "EmuladorInstrumento.hpp"

namespace kt_test {

// "$" body "*" checksum CR LF.
inline std::string FrasePBR(const std::string& cuerpo) {
  unsigned x = 0;
  for (unsigned char c : cuerpo) x ^= c;
  const char* hex = "0123456789ABCDEF";
  return "$" + cuerpo + "*" + hex[(x >> 4) & 15] + hex[x & 15] + "\r\n";
}

struct GuionBrauniger {
  std::vector<std::string> snp;      // lines sent after "PBRSNP"
  std::string igc;                   // bytes sent after "PBRIGC"
  int igc_sin_respuesta = 0;         // "PBRIGC" requests left unanswered first
  size_t igc_trozo = 200;            // pieces of the IGC bytes
  int igc_pausa_ms = 5;              // between pieces
  size_t igc_hasta = std::string::npos;  // bytes sent, the rest held back
  std::vector<std::string> wps;      // lines after "PBRWPS"
  std::vector<std::string> rts;      // lines after "PBRRTS"
  std::string respuesta_borrado = FrasePBR("PBRACK,");  // after the flow byte of "PBRWPX"/"PBRRTX"
  int xoff_ms = -1;                  // -1: XON alone; else XOFF, this pause [ms], XON
};

class EmuladorBrauniger : public EmuladorInstrumento {
 public:
  EmuladorBrauniger(int master, GuionBrauniger guion) : EmuladorInstrumento(master), g_(std::move(guion)) {
    Arranca();
  }
  ~EmuladorBrauniger() override { Para(); }

  // The sentences received (without CR LF), in order.
  std::vector<std::string> Frases() {
    std::vector<std::string> r;
    const std::string todo = Recibido();
    size_t i = 0;
    while (i < todo.size()) {
      const size_t fin = todo.find('\n', i);
      if (fin == std::string::npos) break;
      std::string l = todo.substr(i, fin - i);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      r.push_back(l);
      i = fin + 1;
    }
    return r;
  }
  int Pedidos_IGC() const { return igc_; }
  // The IGC bytes up to igc_hasta have all been written.
  bool IGC_Enviado() const { return igc_enviado_; }

 protected:
  void Atiende(std::string& pendiente) override {
    size_t fin;
    while ((fin = pendiente.find('\n')) != std::string::npos) {
      const std::string linea = pendiente.substr(0, fin + 1);
      pendiente.erase(0, fin + 1);
      Responde(linea);
    }
  }

 private:
  static std::string Identificador(const std::string& linea) {
    const size_t d = linea.find('$');
    if (d == std::string::npos) return "";
    const size_t c = linea.find_first_of(",*", d);
    return linea.substr(d + 1, c == std::string::npos ? std::string::npos : c - d - 1);
  }
  void Flujo() {
    if (g_.xoff_ms >= 0) {
      Escribe("\x13");
      Duerme(g_.xoff_ms);
    }
    Escribe("\x11");
  }
  void Lineas(const std::vector<std::string>& lineas) {
    for (const auto& l : lineas) Escribe(l);
  }
  void Responde(const std::string& linea) {
    const std::string id = Identificador(linea);
    if (id == "PBRSNP") {
      Lineas(g_.snp);
    } else if (id == "PBRIGC") {
      if (igc_++ < g_.igc_sin_respuesta || g_.igc.empty() || igc_enviado_) return;
      Escribe_Trozos(g_.igc.substr(0, g_.igc_hasta), g_.igc_trozo, g_.igc_pausa_ms);
      igc_enviado_ = true;
    } else if (id == "PBRWPS") {
      Lineas(g_.wps);
    } else if (id == "PBRRTS") {
      Lineas(g_.rts);
    } else if (id == "PBRWPR" || id == "PBRRTR") {
      Flujo();
    } else if (id == "PBRWPX" || id == "PBRRTX") {
      Flujo();
      Escribe(g_.respuesta_borrado);
    }
  }

  GuionBrauniger g_;
  std::atomic<int> igc_{0};
  std::atomic<bool> igc_enviado_{false};
};

}  // namespace kt_test
