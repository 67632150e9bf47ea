#include "base/ThreadQOR.hpp"

#include "base/ErrorQOR.hpp"
#include "platform/Threads.hpp"

namespace {

// The stack the system asks for [bytes]; the platform raises it to its
// minimum (256 KiB), since Linux refuses anything this small.
constexpr size_t kPilaPedida = 5000;

// The common thread procedure. Raised errors are caught last here.
void Procedimiento_Thread(void* p) {
  try {
    static_cast<TThreadQOR*>(p)->Ejecuta_Thread();
  } catch (const TErrorQOR& e) {
    Termina_Error_Fatal(e);
  }
}

}  // namespace

TThreadQOR::TThreadQOR(const char* name) : nombre(name) {}

TThreadQOR::~TThreadQOR() = default;

void TThreadQOR::Fin_Thread() {}

bool TThreadQOR::Start() {
  if (handle != 0) return false;  // started once only: a second body would share the object
  kt_platform::ThreadCreado creado{};
  if (!kt_platform::Lanza_Thread(Procedimiento_Thread, this, kPilaPedida, &creado)) return false;
  handle = creado.handle;
  id = creado.id;
  return true;
}

void TThreadQOR::Ejecuta_Thread() {
  estado = 1;
  try {
    Run();
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
  try {
    Fin_Thread();
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
  estado = 0;  // the owner may delete the object from here on: touch nothing after
}
