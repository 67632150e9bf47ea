// A map plug-in list for tests: claims the files whose extension is one of
// the given ones, counts the questions, and registers itself for its
// lifetime.
#pragma once

#include <string>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "data/elements/PlugInsMapas.hpp"

namespace kt_test {

class PlugInsMapasFalso : public TConsultaPlugInsMapas {
public:
  explicit PlugInsMapasFalso(std::vector<std::string> extensiones_track)
      : extensiones_(std::move(extensiones_track)) {
    Set_Consulta_PlugIns_Mapas(this);
  }
  ~PlugInsMapasFalso() override { Set_Consulta_PlugIns_Mapas(nullptr); }
  PlugInsMapasFalso(const PlugInsMapasFalso&) = delete;
  PlugInsMapasFalso& operator=(const PlugInsMapasFalso&) = delete;

  bool EsFicheroTrack(const TStringNomFitx& nombre) override {
    ++preguntas;
    for (const std::string& e : extensiones_) {
      if (nombre.es_extension(e.c_str())) return true;
    }
    return false;
  }

  int preguntas = 0;

private:
  std::vector<std::string> extensiones_;
};

}  // namespace kt_test
