// What a real-time thread feeds with the fixes it reads: the fleet of the
// moving map implements it (TControlFlota), so the device layer hands its
// fixes on without knowing the fleet. Both calls come on the port thread.
#pragma once

#include "platform/Export.hpp"

class TDatosGPSActual;

class KT_API TFlotaTiempoReal {
 public:
  virtual ~TFlotaTiempoReal();
  // A valid fix read on a port; true when the mobile it went to changed.
  virtual bool AnyadePuntos(int puerto, const TDatosGPSActual& dato) = 0;
  // The state of a port after every read.
  virtual void NuevoEstadoGPS(const TDatosGPSActual& dato) = 0;
};
