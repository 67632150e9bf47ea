/*
 * Keeps the process-wide pointers that start-up sets and the dialogs and slow tasks read. Each is
 * a separate atomic, so two loaded in succession need not belong to the same moment. Nothing here
 * frees what they point to.
 */
#include "services/KartovelEngineInterface.hpp"

#include <atomic>

#include "base/StringNomFitx.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/Paths.hpp"

namespace {

std::atomic<TKartovelEngineInterface*> interfaz_actual{nullptr};
std::atomic<void*> ventana_padre{nullptr};
std::atomic<void*> ventana_mensajes{nullptr};
std::atomic<kt_platform::Modulo> instancia_recursos{nullptr};

const char kPaginaAyuda[] = "VantoHelp.html";

}  // namespace

TKartovelEngineInterface* Interfaz_Actual() { return interfaz_actual.load(); }
void* Ventana_Padre_Dialogos() { return ventana_padre.load(); }

void Set_Ventana_Padre_Dialogos(void* ventana) { ventana_padre.store(ventana); }
void* Ventana_Mensajes() { return ventana_mensajes.load(); }
kt_platform::Modulo Instancia_Recursos() { return instancia_recursos.load(); }

void Set_Interfaz_Actual(TKartovelEngineInterface* interfaz) { interfaz_actual.store(interfaz); }

// Clears the pointer only while it still names this table: with A built and then B, destroying A
// leaves B current. On a mismatch the exchange overwrites only the local parameter.
void Deja_Interfaz_Actual(TKartovelEngineInterface* interfaz) {
  interfaz_actual.compare_exchange_strong(interfaz, nullptr);
}

void Set_Ventana_Mensajes(void* ventana) { ventana_mensajes.store(ventana); }
void Set_Instancia_Recursos(kt_platform::Modulo modulo) { instancia_recursos.store(modulo); }

void Abre_Ayuda(void* /*ajuste*/, const char* /*tema*/) {
  TStringNomFitx pagina(kPaginaAyuda);
  pagina.Set_Path_Exe();
  kt_platform::Abre_Documento(kt_platform::ToSystemPath(pagina.c_str()));
}
