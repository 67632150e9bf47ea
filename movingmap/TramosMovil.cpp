// Track segment styling, live plotting and the incremental paint of the
// recording track.
#include <memory>

#include "base/CriticalSectionQOR.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// The fleet lock of the mobile's fleet (nothing for a mobile outside one)
// and then the track's points lock, in that order.
class TBloqueoTramos {
public:
  TBloqueoTramos(TElementoGPS* padre, TVolGPS* track) {
    if (auto* flota = dynamic_cast<TControlFlota*>(padre)) flota_ = std::make_unique<TBloqueoFlota>(*flota);
    if (track) puntos_ = std::make_unique<TCriticalSectionQOREntra>(track->Bloqueo_Puntos());
  }

private:
  std::unique_ptr<TBloqueoFlota> flota_;
  std::unique_ptr<TCriticalSectionQOREntra> puntos_;
};

// The segment data of point i, created when it has none.
TDatosTramoTrack& Datos_Tramo(TVolGPS& v, int i) {
  TPuntVol& p = v.puntos[i];
  if (!p.tramo) {
    p.tramo = new TDatosTramoTrack;
    v.bloques.Invalida();
  }
  return *p.tramo;
}

}  // namespace

void TDatosMovilMovingMap::Incre_Color_Tramo() {
  TBloqueoTramos bloqueo(padre, vuelo);
  if (!vuelo || vuelo->puntos.Numero() < 1) return;
  const int s = vuelo->Inicio_Tramo(vuelo->puntos.Numero() - 1);
  if (!vuelo->puntos.Existe(s)) return;
  const TColorIG c = TColoresIG::Siguiente_Color_Predeterminado();
  if (s == 0) vuelo->color = c.Word();
  Datos_Tramo(*vuelo, s).color = c.Word();
  vuelo->ultimo_punto_pintado = s;
  vuelo->TeModifique();
}

void TDatosMovilMovingMap::Incre_Grosor_Tramo() {
  TBloqueoTramos bloqueo(padre, vuelo);
  if (!vuelo || vuelo->puntos.Numero() < 1) return;
  const int s = vuelo->Inicio_Tramo(vuelo->puntos.Numero() - 1);
  if (!vuelo->puntos.Existe(s)) return;
  TDatosTramoTrack& t = Datos_Tramo(*vuelo, s);
  int w = t.ancho < 0 ? 1 : t.ancho + 1;
  if (w > 10) w = 1;
  t.ancho = static_cast<int16_t>(w);
  vuelo->ultimo_punto_pintado = s;
  vuelo->TeModifique();
}

void TDatosMovilMovingMap::Cambia_Ploteo() {
  TBloqueoTramos bloqueo(padre, vuelo);
  if (!vuelo || vuelo->puntos.Numero() < 1) return;
  vuelo->Reparte_Tramos(vuelo->puntos.Numero() - 1);
}

void TDatosMovilMovingMap::Elimina_Ultimo_Tramo() {
  TBloqueoTramos bloqueo(padre, vuelo);
  // An empty track has no last segment to remove.
  if (!vuelo || vuelo->puntos.Numero() < 1) return;
  const int ultimo = vuelo->puntos.Numero() - 1;
  vuelo->Reparte_Tramos(ultimo);
  vuelo->Elimina_Tramo(ultimo);
}

void TDatosMovilMovingMap::Eliminando_Tramo(int i) {
  TBloqueoTramos bloqueo(padre, vuelo);
  if (!vuelo) return;
  const int n = vuelo->puntos.Numero();
  // An index outside the track names no segment.
  if (i < 0 || i >= n) return;
  const int ultimo = n - 1;
  if (vuelo->Inicio_Tramo(i) == vuelo->Inicio_Tramo(ultimo)) vuelo->Reparte_Tramos(ultimo);
  vuelo->Elimina_Tramo(i);
}

void TDatosMovilMovingMap::Activa_Desactiva_Ploteo(TVolGPS* track) {
  TBloqueoTramos bloqueo(padre, nullptr);
  const bool ploteo = config_global.GravarTrack_MovingMap;
  if (track && !vuelo && activo && !ploteo) {
    Configura_Vuelo_Moving_Map(track);
  } else if (!track && !vuelo) {
    config_global.GravarTrack_MovingMap = false;
    return;
  }
  // Only a fix is recorded: before the first one the newest buffered point
  // is the stored position the mobile started at (or a blank point), no
  // place the receiver has been. The next fix then starts the new piece.
  if (vuelo && !posicion_valida) nuevo_tramo = true;
  if (vuelo && posicion_valida && buffer.puntos.Numero() > 0) {
    auto p = std::make_unique<TPuntVol>(UltimoV());
    if (!ploteo) {
      p->continua = 0;
      delete p->tramo;
      p->tramo = new TDatosTramoTrack;
      p->tramo->color = TColoresIG::Siguiente_Color_Predeterminado_NoW().Word();
    }
    if (vuelo->Anyade_Punto_Bloqueando(p.get(), true)) p.release();
  }
  config_global.GravarTrack_MovingMap = !ploteo;
}

void TDatosMovilMovingMap::Pinta_Ultimo_Tramo(IDCcoord& dc) {
  if (!EsPrimario() || !vuelo) return;
  TCriticalSectionQOREntra bloqueo(vuelo->Bloqueo_Puntos());
  const int n = vuelo->puntos.Numero();
  if (n < 1) return;
  int p = vuelo->ultimo_punto_pintado;
  int s = vuelo->Inicio_Tramo(p);
  if (p <= -1) s = p = 0;
  if (p >= n) p = n - 1;
  if (s < 0 || s > p) s = vuelo->Inicio_Tramo(p);
  int ancho = vuelo->ancho_linea;
  if (vuelo->puntos.Existe(s) && vuelo->puntos[s].tramo && vuelo->puntos[s].tramo->ancho >= 0)
    ancho = vuelo->puntos[s].tramo->ancho;
  vuelo->Pinta_Track(s, p == 0 ? 0 : p - 1, ancho, dc, -1, -1, nullptr, true);
  vuelo->ultimo_punto_pintado = n - 2;
}
