// What routes ask of the device communication code above them: the hint
// text of a route leg and the sound queue that plays the spoken prompts of
// on-road guidance. The device code registers its implementations at load
// (gps/ServiciosRutaGPS.cpp); tests register fakes. Without a registered
// service a leg hint adds nothing and a prompt list is not played.
#pragma once

#include "base/DString.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "platform/Export.hpp"

class TBaliza;

// The leg hint.
class KT_API TServiciosRuta {
public:
  virtual ~TServiciosRuta();
  // Appends the hint of the leg from `punto` to `siguiente`: the length
  // field's abbreviation, the distance in the user's length unit and a
  // three-digit bearing.
  virtual void Texto_Tramo_Ruta(const TBaliza& punto, const TBaliza& siguiente, DString& texto) = 0;
};

// The sound queue (the sound thread TThreadPitidos of the device code
// derives from it): plays the files of a list one after
// the other, in order. Called on the user-interface thread; the queue
// copies the list.
class KT_API TColaSonidos {
public:
  virtual ~TColaSonidos();
  virtual void Reproduce(const TListaSonidos& lista) = 0;
};

// Registration (null: none); answers the one registered before. The
// registered object is not owned and must outlive its registration.
KT_API TServiciosRuta* Registra_Servicios_Ruta(TServiciosRuta* servicios);
KT_API TColaSonidos* Registra_Cola_Sonidos(TColaSonidos* cola);

// Through the registered services: false when none is registered.
KT_API bool Texto_Tramo_Ruta(const TBaliza& punto, const TBaliza& siguiente, DString& texto);
KT_API bool Reproduce_Sonidos(const TListaSonidos& lista);
