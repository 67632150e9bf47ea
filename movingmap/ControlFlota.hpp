// The fleet control: the tracked mobiles of the moving map and the
// real-time ports that feed them. The document builds one with itself.
// This form holds no mobile and opens no port: it is never active, has no
// extent and answers no field.
//
// The fleet lock: one recursive lock over the fleet and its mobiles. The
// per-fix update of a mobile runs under it on a port thread; user-interface
// readers of a mobile (painting, fields, panels) hold it too (TBloqueoFlota).
// No file is written under it.
#pragma once

#include "base/CriticalSectionQOR.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class TDatosGPSActual;
class TDatosMovilMovingMap;
class TEventoGPS;

class KT_API TControlFlota : public TElementoGPS {
public:
  explicit TControlFlota(TElementoGPS* padre_);
  ~TControlFlota() override;
  TControlFlota(const TControlFlota&) = delete;
  TControlFlota& operator=(const TControlFlota&) = delete;

  // True while some port or mobile is live.
  bool Activo() const { return false; }
  // Whether the port feeds a mobile now.
  bool Activo_Puerto(int /*puerto*/) const { return false; }
  int Numero_Moviles() const { return 0; }

  // Questions the command states ask (user-interface thread; the flags
  // the port threads change are read without the lock).
  // Any mobile active or any port running.
  virtual bool EsActivo() const { return Activo(); }
  // The source of port 0, 1 or 2 is active.
  virtual bool EsActivo(int puerto) const { return Activo_Puerto(puerto); }
  // An active mobile has a valid position; no mobile in this form.
  virtual bool EsActivoPos() const { return false; }
  // EsActivo while the simulator does not run.
  virtual bool EsActivoNoSim() const { return EsActivo(); }
  // The friends connection runs.
  virtual bool EsActivoAmigos() const { return false; }
  // The moving-map track is being recorded (setting GravarTrack_MovingMap).
  bool EstaGravandoTrack() const;
  // The selected mobile; null when none.
  virtual TDatosMovilMovingMap* MovilSeleccionado() const { return nullptr; }
  // A valid fix read on a real-time port: whether a mobile changed. This
  // form keeps none: false.
  virtual bool AnyadePuntos(int puerto, const TDatosGPSActual& dato);
  // The state of a port after every read; nothing in this form.
  virtual void NuevoEstadoGPS(const TDatosGPSActual& dato);
  // No mobile: the rectangle is not grown.
  bool Incre_Extremos(TRectCoord& rect) override;
  // No mobile: no field (false, value untouched).
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;

  TCriticalSectionQOR& Bloqueo() const { return bloqueo_; }

private:
  mutable TCriticalSectionQOR bloqueo_;
};

// Holds the fleet lock for its scope.
class KT_API TBloqueoFlota {
public:
  explicit TBloqueoFlota(const TControlFlota& flota) : entra_(flota.Bloqueo()) {}
  TBloqueoFlota(const TBloqueoFlota&) = delete;
  TBloqueoFlota& operator=(const TBloqueoFlota&) = delete;
  void Sale() { entra_.Sale(); }

private:
  TCriticalSectionQOREntra entra_;
};
