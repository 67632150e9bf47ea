// The task maker of flight records and the text task used until the route
// layer installs its own.
#include "data/tracks/TareaIGC.hpp"

#include <atomic>

namespace {

// Keeps the C records as read and writes them back unchanged.
class TTareaIGCTexto : public TTareaIGC {
public:
  TTareaIGCTexto() = default;
  explicit TTareaIGCTexto(const DString& lineas) : lineas_(lineas) {}
  bool Lee_Linea_C_IGC(const DString& linea, bool) override {
    lineas_ << linea << "\r\n";
    return true;
  }
  void Guarda_Tarea_IGC(DString& out, const TTempsLocal&) override { out << lineas_; }

private:
  DString lineas_;
};

std::atomic<TFabricaTareaIGC> fabrica_tarea{nullptr};

}  // namespace

void Set_Fabrica_Tarea_IGC(TFabricaTareaIGC fabrica) { fabrica_tarea = fabrica; }

TTareaIGC* Crea_Tarea_IGC(TVolGPS& track) {
  const TFabricaTareaIGC f = fabrica_tarea;
  TTareaIGC* t = f ? f(track) : nullptr;
  return t ? t : new TTareaIGCTexto;
}

TTareaIGC* Crea_Tarea_IGC_Texto(const DString& registros) { return new TTareaIGCTexto(registros); }
