#include "data/elements/PlugInsMapas.hpp"

#include <atomic>

namespace {
std::atomic<TConsultaPlugInsMapas*> lista_registrada{nullptr};
}

TConsultaPlugInsMapas::~TConsultaPlugInsMapas() = default;

void Set_Consulta_PlugIns_Mapas(TConsultaPlugInsMapas* lista) { lista_registrada = lista; }

bool EsFicheroTrack_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroTrack(nombre);
}
