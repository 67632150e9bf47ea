// The three waypoint files of the program folder: "Home.wpt" (the Home
// position), "historics.wpt" (the places navigated to, newest first) and
// "MyDestinations.wpt" (the user's destinations). Each is read on first
// use; read and save errors are not shown. User-interface thread; no fleet
// lock (the saves write files).
#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "movingmap/ControlFlota.hpp"

namespace {

constexpr int kMaxHistoricos = 10;
constexpr double kRadioMismoSitio = 50.0;  // [m]

void Guarda(TBalizas& b) {
  DString error;
  b.Gravate(error, nullptr);
}

}  // namespace

TBalizas* TControlFlota::LeeWpts(const char* fichero) {
  auto* b = new TBalizas(nullptr, BALIZAS_NORMAL);
  b->nombre = fichero;
  b->nombre.Set_Path_Exe();
  if (b->nombre.Verifica_Existencia_Archivo()) {
    DString error;
    TMonitorProc monitor;
    b->Lee(b->nombre, error, &monitor);
  }
  return b;
}

TBalizas* TControlFlota::GetListaBalizasHistorics() {
  if (!historicos_) historicos_ = LeeWpts("historics.wpt");
  return historicos_;
}

TBalizas* TControlFlota::GetListaBalizasMyDestinations() {
  if (!destinos_) destinos_ = LeeWpts("MyDestinations.wpt");
  return destinos_;
}

TBaliza* TControlFlota::GetHome() {
  if (!home_) home_ = LeeWpts("Home.wpt");
  return home_->Existe(0) ? &(*home_)[0] : nullptr;
}

void TControlFlota::SetHomePosition(const TPuntoCoord& pos, DString& nombre_wpt) {
  if (!home_) home_ = LeeWpts("Home.wpt");
  if (home_->Numero() == 0 || !home_->Existe(0)) {
    auto* b = new TBaliza(home_);
    home_->Anyade(*b, -1, false);
  }
  TBaliza& h = (*home_)[0];
  h.pos = pos;
  h.nom = nombre_wpt;
  Guarda(*home_);
}

void TControlFlota::CreaNuevoWptHistorico(const TPuntoCoord& pos, DString& nombre_wpt) {
  TBalizas& h = *GetListaBalizasHistorics();
  int mismo = -1;
  for (int i = 0; i < h.Numero(); ++i)
    if (h.Existe(i) && h[i].pos.Distancia(pos, 1) < kRadioMismoSitio) mismo = i;
  if (mismo >= 0) {
    TBaliza& b = h[mismo];
    b.nom = nombre_wpt;
    h.Elimina_sindelete(mismo);
    h.Anyade(b, 0, false);
  } else {
    auto* b = new TBaliza(&h);
    b->nom = nombre_wpt;
    b->pos = pos;
    h.Anyade(*b, 0, false);
    if (h.Numero() > kMaxHistoricos) h.Elimina(h.Numero() - 1);
  }
  Guarda(h);
}

TBaliza* TControlFlota::GetUltimaBalizaHistorics() {
  TBalizas& h = *GetListaBalizasHistorics();
  return h.Existe(0) ? &h[0] : nullptr;
}
