/*
 * Passes engine dialog requests to the one user interface registered in a global atomic pointer,
 * or answers as a cancelled dialog when there is none. A free function loads the pointer, then
 * calls the matching virtual method; the defaults defined here for TDialogosMotor give the same
 * neutral answers, so an interface overrides only the dialogs it offers, besides the two pure
 * virtual ones. The slow-task dialog has a second registered function to fall back on.
 * TPropietarioDialogos separately switches the owner window and puts the old one back.
 */
#include "services/DialogosMotor.hpp"

#include <atomic>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/context/GeometriaIG.hpp"

namespace {
// Not owned. Each call loads it once into a local, so the null test and the call use the same
// object even if the registration changes between them; the object must stay alive until calls
// already running on it return.
std::atomic<TDialogosMotor*> dialogos_motor{nullptr};
std::atomic<TDlgProcesoLentoPropio> dlg_proceso_lento_propio{nullptr};
}  // namespace

TDialogosMotor::~TDialogosMotor() = default;

void Set_Dialogos_Motor(TDialogosMotor* dialogos) { dialogos_motor.store(dialogos); }
void Set_Dlg_Proceso_Lento_Propio(TDlgProcesoLentoPropio dialogo) { dlg_proceso_lento_propio.store(dialogo); }

// Without an interface the slot is cleared, so the caller finds no window to send sentences to; a
// null slot is allowed.
void Ejecuta_Dlg_Satelites(void* ignorado, void** ventana) {
  if (TDialogosMotor* d = dialogos_motor.load()) {
    d->Ejecuta_Dlg_Satelites(ignorado, ventana);
    return;
  }
  if (ventana) *ventana = nullptr;
}

int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Modo_Log(track, nombre);
  return 0;
}

// An interface that keeps this default has its false passed straight to the runner: the free
// function does not try dlg_proceso_lento_propio once an interface is registered.
bool TDialogosMotor::Ejecuta_Dlg_Proceso_Lento(TMonitorProc&, const char*, const char*, bool&, void*) {
  return false;
}

// The answer is 2 whatever buttons the flags ask for, so a caller using kMB_YESNO must be ready
// for a code that is neither kIDYES nor kIDNO.
int TDialogosMotor::Ejecuta_Dlg_MessageBox(const char*, const char*, unsigned) { return kIDCANCEL; }

bool TDialogosMotor::Execute_Dialog_Input(const char*, const char*, DString&) { return false; }
// -1 stands for no choice because 0 is the first valid position.
int TDialogosMotor::Ejecuta_Dlg_Lista(const char*, const DString*, int) { return -1; }
bool TDialogosMotor::Ejecuta_Barra_MovingMap(TstringConfig&) { return false; }
int TDialogosMotor::Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo&, int) { return kIDCANCEL; }
bool TDialogosMotor::Ejecuta_Dlg_Propiedades(TElementoGPS*) { return false; }
void TDialogosMotor::Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx&) {}
bool TDialogosMotor::Ejecuta_Dlg_Archivos_Baliza(TBaliza&) { return false; }
bool TDialogosMotor::Vista_Total_Visible() { return false; }
// The rectangle is an output, so it is set to zero size rather than left with whatever the caller
// had in it.
void TDialogosMotor::Vista_Total_Rect_Cliente(TRectIG& rect) { rect = TRectIG(0, 0, 0, 0); }
void TDialogosMotor::Vista_Total_Repintate(const TRectIG&, const TRectIG&) {}
void TDialogosMotor::Vista_Total_Activa(TVisor_KartovelQuivet*) {}
void TDialogosMotor::Vista_Total_Desactiva() {}
void TDialogosMotor::Ejecuta_Dlg_Comandas_Obj(TVolGPS*, TVisor_KartovelQuivet*) {}
bool TDialogosMotor::Ejecuta_Dlg_Propiedades_Tramo(TVolGPS&, int) { return false; }
int TDialogosMotor::Ejecuta_Dlg_Broadcast(const DString*, int, const char*, const char*, int) { return -1; }
bool TDialogosMotor::Ejec_Dialog_Baliza(TBaliza&, int) { return false; }
int TDialogosMotor::Pregunta_Baliza_Ruta(TRuta&, const char*) { return -1; }
bool TDialogosMotor::Ejecuta_Dlg_Desplaza_Calibracion(const char*, double&, double&) { return false; }
bool TDialogosMotor::Execute_Mapas_Disponibles(void*, TPuntoCoord&, TStringNomFitx&) { return false; }
bool TDialogosMotor::Ejecuta_Dlg_Colores(TColorIG&, bool*) { return false; }
bool TDialogosMotor::Ejecuta_Dlg_Coordenadas(TPuntoCoord&) { return false; }

bool Ejecuta_Dlg_Proceso_Lento(TMonitorProc& monitor, const char* titulo, const char* texto,
                               bool& cancelado, void* padre) {
  if (TDialogosMotor* d = dialogos_motor.load())
    return d->Ejecuta_Dlg_Proceso_Lento(monitor, titulo, texto, cancelado, padre);
  // Without an interface of its own, the engine's dialog when there is an
  // owner window to show it over.
  TDlgProcesoLentoPropio propio = dlg_proceso_lento_propio.load();
  // The engine's function takes the description before the title, the reverse of the interface
  // method. Both are const char*, so the compiler would accept them swapped.
  if (padre && propio) return propio(monitor, texto, titulo, cancelado);
  // cancelado is not touched here, so this false means that no dialog was shown, not that the user
  // gave up.
  return false;
}

int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_MessageBox(texto, titulo, flags);
  return kIDCANCEL;
}

bool Execute_Dialog_Input(const char* pregunta, const char* titulo, DString& texto) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Execute_Dialog_Input(pregunta, titulo, texto);
  return false;
}

int Ejecuta_Dlg_Lista(const char* titulo, const DString* textos, int n) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Lista(titulo, textos, n);
  return -1;
}

bool Ejecuta_Barra_MovingMap(TstringConfig& campos) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Barra_MovingMap(campos);
  return false;
}

// Answers with button codes, not a bool: kIDCANCEL is 2 and so non-zero, and the result must be
// compared with kIDOK rather than tested as true.
int Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Campos_MovingMap(alarma, campo);
  return kIDCANCEL;
}

bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Propiedades(elemento);
  return false;
}

void Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& fichero) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Ejecuta_Dlg_Visor_Fotos(fichero);
}

bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Archivos_Baliza(baliza);
  return false;
}

// These static methods hold no state of their own: whether the window is open is for the interface
// to say, and with none registered the answer is false.
bool TForm_Vista_Total::Visible() {
  TDialogosMotor* d = dialogos_motor.load();
  return d && d->Vista_Total_Visible();
}

void TForm_Vista_Total::Rect_Cliente(TRectIG& rect) {
  if (TDialogosMotor* d = dialogos_motor.load()) {
    d->Vista_Total_Rect_Cliente(rect);
    // Returning here keeps the empty rectangle below from replacing the interface's answer.
    return;
  }
  rect = TRectIG(0, 0, 0, 0);
}

void TForm_Vista_Total::Repintate(const TRectIG& area, const TRectIG& vista) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Vista_Total_Repintate(area, vista);
}

void TForm_Vista_Total::Activa(TVisor_KartovelQuivet* visor) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Vista_Total_Activa(visor);
}

void TForm_Vista_Total::Desactiva() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Vista_Total_Desactiva();
}

void Ejecuta_Dlg_Comandas_Obj(TVolGPS* track, TVisor_KartovelQuivet* visor) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Ejecuta_Dlg_Comandas_Obj(track, visor);
}

bool Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& track, int punto) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Propiedades_Tramo(track, punto);
  return false;
}

// Without an interface inicial does not become the answer: the result is -1 even when a choice was
// preselected.
int Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta, const char* titulo, int inicial) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Broadcast(nombres, n, pregunta, titulo, inicial);
  return -1;
}

// The previous owner is read in the initialiser, before the body replaces it. Guards must end in
// reverse order of creation: with owner M, guards for A and then B save M and A, and unwinding
// sets A and then M.
TPropietarioDialogos::TPropietarioDialogos(void* ventana) : anterior_(Ventana_Padre_Dialogos()) {
  Set_Ventana_Padre_Dialogos(ventana);
}

TPropietarioDialogos::~TPropietarioDialogos() { Set_Ventana_Padre_Dialogos(anterior_); }

bool Ejec_Dialog_Baliza(TBaliza& baliza, int nuevo) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejec_Dialog_Baliza(baliza, nuevo);
  return false;
}

int Pregunta_Baliza_Ruta(TRuta& ruta, const char* titulo) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Pregunta_Baliza_Ruta(ruta, titulo);
  return -1;
}

// Without an interface x and y keep the offsets they came in with.
bool Ejecuta_Dlg_Desplaza_Calibracion(const char* titulo, double& x, double& y) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Desplaza_Calibracion(titulo, x, y);
  return false;
}

bool Execute_Mapas_Disponibles(void* visor, TPuntoCoord& punto, TStringNomFitx& fichero) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Execute_Mapas_Disponibles(visor, punto, fichero);
  return false;
}

bool Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Colores(color, transparente);
  return false;
}

bool Ejecuta_Dlg_Coordenadas(TPuntoCoord& punto) {
  if (TDialogosMotor* d = dialogos_motor.load()) return d->Ejecuta_Dlg_Coordenadas(punto);
  return false;
}

// --- list forms, route editor, options pages, waypoint choice ---

void TDialogosMotor::Execute_Dialog_Lista_Waypoints() {}
// These defaults return nothing, so a caller cannot tell a form that was closed from one that was
// never shown.
void TDialogosMotor::Execute_Dialog_Lista_Rutas() {}
void TDialogosMotor::Execute_Dialog_Lista_Vuelos() {}
void TDialogosMotor::Execute_Dialog_Lista_Mapas() {}
void TDialogosMotor::Execute_Dialog_Lista_DEMs() {}
void TDialogosMotor::Execute_Dialog_Lista_Moviles() {}
void TDialogosMotor::Execute_Maps_Manager() {}
void TDialogosMotor::Execute_Dialog_Edit_Ruta(TRuta&) {}
void TDialogosMotor::Dialog_Opciones(TDatos_Kartovel&, int) {}
TBaliza* TDialogosMotor::Pregunta_Balizas_Usuario() { return nullptr; }
TRuta* TDialogosMotor::Pregunta_Ruta() { return nullptr; }

// Here d-> selects the virtual method; an unqualified call would be this function calling itself.
// Inside a class derived from TDialogosMotor the plain name finds the method instead, and the free
// function needs a leading ::.
void Execute_Dialog_Lista_Waypoints() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_Waypoints();
}
void Execute_Dialog_Lista_Rutas() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_Rutas();
}
void Execute_Dialog_Lista_Vuelos() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_Vuelos();
}
void Execute_Dialog_Lista_Mapas() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_Mapas();
}
void Execute_Dialog_Lista_DEMs() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_DEMs();
}
void Execute_Dialog_Lista_Moviles() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Lista_Moviles();
}
void Execute_Maps_Manager() {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Maps_Manager();
}
void Execute_Dialog_Edit_Ruta(TRuta& ruta) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Execute_Dialog_Edit_Ruta(ruta);
}
void Dialog_Opciones(TDatos_Kartovel& datos, int pagina) {
  if (TDialogosMotor* d = dialogos_motor.load()) d->Dialog_Opciones(datos, pagina);
}
// No interface and no choice both come back as null, so callers must test the result before using
// it.
TBaliza* Pregunta_Balizas_Usuario() {
  TDialogosMotor* d = dialogos_motor.load();
  return d ? d->Pregunta_Balizas_Usuario() : nullptr;
}
TRuta* Pregunta_Ruta() {
  TDialogosMotor* d = dialogos_motor.load();
  return d ? d->Pregunta_Ruta() : nullptr;
}
