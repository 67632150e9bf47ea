// An unnamed auto-reset event, initially not signalled.
#pragma once

#include "platform/Export.hpp"

namespace kt_platform {
class EventoAuto;
}

class KT_API TEventQOR {
public:
  // Wait results of WaitForSingleObject and its "no limit" time.
  static constexpr unsigned Infinito = 0xFFFFFFFFu;
  static constexpr int Senyalado = 0;
  static constexpr int Tiempo_Agotado = 258;

  TEventQOR();
  ~TEventQOR();
  TEventQOR(const TEventQOR&) = delete;
  TEventQOR& operator=(const TEventQOR&) = delete;

  // Releases one waiting thread, or, with none waiting, lets the next wait
  // return at once; the event then resets itself.
  void SetEvent();
  // Waits up to ms milliseconds (Infinito: no limit): Senyalado or
  // Tiempo_Agotado.
  int WaitForSingleObject(unsigned ms);

private:
  kt_platform::EventoAuto* evento_;
};
