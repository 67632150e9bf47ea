// Transfers between the document and the GPS device as the views run
// them: each stops the moving map on the ports while the device layer
// talks to the device, and restarts it afterwards when it had been running.
//
// User-interface thread only; the transfers themselves run behind the
// device layer's modal transfer dialog.
#include "base/DString.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovel.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "movingmap/ControlFlota.hpp"

int TVisor_KartovelQuivet::contador_balizas_descargadas = 1;

namespace {

// The registered device layer; a missing one fails every transfer.
// No device layer: every transfer fails, nothing is sent.
class TSinDispositivo : public TDispositivoDocumento {
 public:
  void Enviar_Ruta(TRuta&, void**) override {}
  void Envia_Vuelos(TVecVuelos&, void**) override {}
  void Enviar_Balizas(TBalizas&, void**) override {}
  bool Activa_TiempoReal(void**) override { return false; }
};

TDispositivoDocumento& Dispositivo() {
  static TSinDispositivo ninguno;
  TDispositivoDocumento* d = Dispositivo_Documento();
  return d ? *d : ninguno;
}

// The open route that holds the waypoint, or null.
TRuta* Ruta_De(TDatos_Kartovel& datos, const TBaliza* baliza) {
  for (int i = 0; i < datos.rutas.rutas.Numero(); ++i) {
    TRuta& r = datos.rutas.rutas[i];
    for (int k = 0; k < r.Numero_Balizas(); ++k)
      if (&r.Punto(k) == baliza) return &r;
  }
  return nullptr;
}

// Stops the moving map for one transfer and restarts it at the end.
class TSuspension {
 public:
  explicit TSuspension(TVisor_Kartovel_Comun& v) : visor_(v), activo_(v.Suspende_Movingmap()) {}
  ~TSuspension() { visor_.Reanuda_Movingmap(activo_); }
  TSuspension(const TSuspension&) = delete;
  TSuspension& operator=(const TSuspension&) = delete;

 private:
  TVisor_Kartovel_Comun& visor_;
  bool activo_;
};

}  // namespace

bool TVisor_Kartovel_Comun::Suspende_Movingmap() {
  if (!datos || !datos->control_flota.EsActivo()) return false;
  datos->control_flota.Desactivate(0, dc);
  Actu_Checks_Global();
  return true;
}

void TVisor_Kartovel_Comun::Reanuda_Movingmap(bool estaba_activo) {
  if (estaba_activo) Reactiva_Movingmap_Comm();
}

// --- downloads (handheld view) ------------------------------------------------------------

void TVisor_KartovelQuivet::BajarWaypoints() {
  if (!datos) return;
  TBalizas* usuario = datos->BalizasUserN();
  if (!usuario) return;
  usuario->Vacia();
  bool ok;
  {
    TSuspension suspension(*this);
    ok = Dispositivo().Bajar_Balizas(*usuario);
    if (ok) {
      DString titulo = Idioma_Balizas.Numero_Lineas() > 11 ? Idioma_Balizas[11] : "Waypoints";
      titulo.Dsprintf("%s %d", titulo.c_str(), contador_balizas_descargadas);
      usuario->nombre = TStringNomFitx(titulo.c_str());
      usuario->Pon_Flag(ELEM_SIN_FICHERO);
      ++contador_balizas_descargadas;
      Modificado_Objetos(true, nullptr);
    }
  }
}

void TVisor_KartovelQuivet::BajarTrack() {
  if (!datos) return;
  TSuspension suspension(*this);
  auto* track = new TVolGPS(&datos->vuelos);
  tracks.Inserta_En_VectorP(track, -1);
  track->nombre = TStringNomFitx();
  track->Pon_Cabecera_Config();
  track->descargado = 1;
  track->color = TColoresIG::F_LtRed().Word();
  {
    TBloqueoFlota flota(datos->control_flota);
    datos->vuelos.Anyade(track, -1);  // shown while the download runs
  }
  const bool ok = Dispositivo().Bajar_Track(tracks);
  // Out of the document again: the integration decides what stays.
  {
    TBloqueoFlota flota(datos->control_flota);
    for (int i = datos->vuelos.vuelos.Numero() - 1; i >= 0; --i) {
      if (datos->vuelos.vuelos.Ocupado(i) && &datos->vuelos.vuelos[i] == track) {
        datos->vuelos.vuelos.Extrae(i);
        break;
      }
    }
  }
  Integra_Tracks_Descargados(ok, tracks);
}

void TVisor_KartovelQuivet::Bajar_Rutas() {
  if (!datos || estado != ESTADO_NORMAL) return;
  VectorP<TRuta> lista(5, 5, false);
  {
    TSuspension suspension(*this);
    const bool ok = Dispositivo().Bajar_Ruta(lista);
    for (int i = 0; i < lista.Numero(); ++i) {
      if (!lista.Ocupado(i)) continue;
      TRuta* ruta = &lista[i];
      if (!ok) {
        // Nobody else holds a route of a failed download.
        delete ruta;
        continue;
      }
      ruta->TeModifique();
      datos->rutas.Inserta(ruta, -1);
    }
    lista.Vacia(false);
    Modificado_Objetos(true, nullptr);
  }
}

// --- sends (common view) ------------------------------------------------------------------

void TVisor_Kartovel_Comun::Click_Command_Popup_Waypoints_SendGPS(TElementoGPS* elemento) {
  if (!datos || !elemento) return;
  if (TBaliza* baliza = datos->Busca_Waypoint(elemento)) {
    if (TRuta* ruta = Ruta_De(*datos, baliza)) {
      TSuspension suspension(*this);
      datos->Envia_Ruta_GPS(*ruta);
      return;
    }
    TBalizas temporal(nullptr);
    auto* copia = new TBaliza(*baliza);
    temporal.Anyade(*copia, -1, false);
    TSuspension suspension(*this);
    Dispositivo().Envia_Balizas(temporal, 0);
    return;
  }
  if (TBalizas* fichero = datos->Busca_Balizas(elemento)) {
    TSuspension suspension(*this);
    Dispositivo().Envia_Balizas(*fichero, 0);
  }
}

void TVisor_Kartovel_Comun::Click_Command_Pupup_Rutas_EnviarGPS(TElementoGPS* elemento) {
  TRuta* ruta = datos && elemento ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  TSuspension suspension(*this);
  datos->Envia_Ruta_GPS(*ruta);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Enviar_GPS(TElementoGPS* elemento) {
  TVolGPS* track = datos && elemento ? datos->Busca_Vuelo(elemento) : nullptr;
  if (!track) return;
  TSuspension suspension(*this);
  VectorP<TVolGPS> temporal(1, 1, false);
  temporal.Inserta_En_VectorP(track, -1);
  Dispositivo().Envia_Tracks(temporal);
  temporal.Vacia(false);
}

void TVisor_Kartovel_Comun::Poner_en_Hora() {
  TSuspension suspension(*this);
  Dispositivo().Poner_en_Hora();
}
