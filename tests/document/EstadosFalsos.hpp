// Test doubles of what the command states read: the main view with its
// map set, the fleet control and the device layer's protocol answers.
#pragma once

#include <map>

#include "gps/DispositivoDocumento.hpp"
#include "document/EstadoBoton.hpp"
#include "movingmap/ControlFlota.hpp"

namespace kt_test {

// Each override hands back a public field, so a test sets up a state by assigning fields before
// the command states are asked. Nothing is recomputed between fields except map emptiness.
class VisorFalso : public TVisorEstados {
public:
  bool EstaVacio() override { return vacio; }
  bool Datos_Vacio() override { return datos_vacio; }
  TElementoGPS* Elemento_Seleccionado() override { return seleccionado; }
  int Modo_Raton() override { return modo_raton; }
  int Estado_Edicion() override { return estado_edicion; }
  bool Peticion_Popup() override { return peticion_popup; }
  bool Esta_Editando_Ruta() override { return editando_ruta; }
  double Paso_Inclinacion() override { return paso_inclinacion; }
  bool Perspectiva() override { return perspectiva; }
  int Estado_Play() override { return estado_play; }
  int Mapas_Abiertos() override { return abiertos; }
  int Mapas_Mostrados() override { return mostrados; }
  // Derived from the open count so the two can't disagree: 0 open maps gives true, 1 gives false.
  bool Mapas_Vacio() override { return abiertos == 0; }
  bool Hay_Mapa_Vectorial() override { return vectorial; }
  // Shares `mostrados` with Mapas_Mostrados, so a test can't make the two counts differ.
  int Numero_Mapas_Visibles() override { return mostrados; }
  bool Ninguno_Marcado() override { return ninguno_marcado; }

  bool vacio = false, datos_vacio = false;
  // Not owned: the test keeps the element alive while it is set here.
  TElementoGPS* seleccionado = nullptr;
  int modo_raton = 0, estado_edicion = 0;
  bool peticion_popup = false, editando_ruta = false;
  double paso_inclinacion = 0;
  bool perspectiva = false;
  int estado_play = 3;  // stopped
  int abiertos = 0, mostrados = 0;
  bool vectorial = false, ninguno_marcado = true;
};

class FlotaFalsa : public TControlFlota {
public:
  FlotaFalsa() : TControlFlota(nullptr) {}
  ~FlotaFalsa() override = default;
  bool EsActivo() const override { return activo; }
  // The range check comes first, so port 3 or -1 answers false without reading the array. The
  // ports are independent of `activo`; set both when a test needs them to agree.
  bool EsActivo(int puerto) const override { return puerto >= 0 && puerto < 3 && puertos[puerto]; }
  bool EsActivoPos() const override { return activo_pos; }
  // With `activo` and `simulando` both true this is false while EsActivo() stays true.
  bool EsActivoNoSim() const override { return activo && !simulando; }
  bool EsActivoAmigos() const override { return amigos; }
  TDatosMovilMovingMap* MovilSeleccionado() override { return movil; }

  bool activo = false, activo_pos = false, simulando = false, amigos = false;
  bool puertos[3] = {false, false, false};
  TDatosMovilMovingMap* movil = nullptr;
};

// Registered as the device layer while it lives; capabilities not set
// answer false, and `sin_protocolo` answers -1 for every question.
class DispositivoCapacidades : public TDispositivoDocumento {
public:
  DispositivoCapacidades() { Set_Dispositivo_Documento(this); }
  // Clears the registration instead of restoring an earlier one, so keep only one of these alive
  // at a time.
  ~DispositivoCapacidades() override { Set_Dispositivo_Documento(nullptr); }
  void Enviar_Ruta(TRuta&, void**) override {}
  void Envia_Vuelos(TVecVuelos&, void**) override {}
  void Enviar_Balizas(TBalizas&, void**) override {}
  bool Activa_TiempoReal(void**) override { return false; }
  int Capacidad_Protocolo(TCapacidadProtocolo c, int registro) override {
    if (sin_protocolo) return -1;
    // The key puts `registro` before the capability, the reverse of the parameters. Using find
    // leaves the map unchanged by questions.
    auto it = capacidades.find({registro, c});
    return it != capacidades.end() && it->second ? 1 : 0;
  }
  std::map<std::pair<int, TCapacidadProtocolo>, bool> capacidades;
  bool sin_protocolo = false;
};

}  // namespace kt_test
