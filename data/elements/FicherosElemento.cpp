// Saving, opening and the save question of elements.
#include "data/elements/FicherosElemento.hpp"

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Mensaje.hpp"
#include "base/RelojTierra.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"

namespace {

// "DodadEDI" lines: message title, the two halves of the save question, and
// the loading and saving progress texts ("%s": the file name).
constexpr int kLineaTitulo = 1;
constexpr int kLineaGuardarCambios = 8;
constexpr int kLineaModificado = 52;
constexpr int kLineaCargando = 82;
constexpr int kLineaGuardando = 122;

constexpr const char kPreguntaMemoria[] =
    "The operation of loading %s can be very slou due to memory lack. Continue?";
constexpr const char kErrorExcepcionLectura[] = "Undefined Exception reading ";
constexpr const char kPrefijoHttp[] = "http://";

// Set while one of the messages below is on the screen.
std::atomic<bool> mensaje_en_pantalla{false};

// Shows a message unless another one is on the screen; false when it was
// skipped. `respuesta` receives the button pressed.
bool Muestra_Mensaje_Guardado(const char* texto, unsigned flags, int& respuesta) {
  if (mensaje_en_pantalla.exchange(true)) return false;
  respuesta = Muestra_Mensaje(nullptr, texto, Idioma_GPS[kLineaTitulo], flags);
  mensaje_en_pantalla = false;
  return true;
}

void Muestra_Error(const char* texto) {
  int respuesta;
  Muestra_Mensaje_Guardado(texto, MSG_OK | MSG_ICONO_ERROR, respuesta);
}

// "DodadEDI" line `linea` formatted with one file name.
DString Texto_Con_Nombre(int linea, const char* defecto, const char* nombre) {
  DString texto;
  texto.Dsprintf(Texto_Formato(Idioma_GPS, linea, "s", defecto), nombre);
  return texto;
}


// The task argument of a load or save, held by the task too: a task the
// user gave up waiting for may outlive its caller. It owns the element when
// the caller handed a new one over.
struct TContextoFichero {
  TElementoGPS* elemento = nullptr;
  TStringNomFitx nombre;
  std::unique_ptr<TElementoGPS> propio;
  std::atomic<bool> terminado{false};
};

// Marks the task's end however its body leaves.
struct TFinTarea {
  TContextoFichero& c;
  ~TFinTarea() { c.terminado = true; }
};

bool Tarea_Guarda(void* datos, DString& error, TMonitorProc* monitor) {
  auto* c = static_cast<TContextoFichero*>(datos);
  TFinTarea fin{*c};
  return c->elemento->GravateComo(c->nombre, error, monitor);
}

bool Tarea_Lee(void* datos, DString& error, TMonitorProc* monitor) {
  auto* c = static_cast<TContextoFichero*>(datos);
  TFinTarea fin{*c};
  if (std::strncmp(c->nombre.c_str(), kPrefijoHttp, sizeof kPrefijoHttp - 1) == 0) return false;
  try {
    return c->elemento->Lee(c->nombre, error, monitor);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = kErrorExcepcionLectura;
    error << c->nombre.c_str();
    return false;
  }
}

// Runs a load or save of the context's element. When the user gives up
// waiting, an element the task owns stays with it (freed once it has
// ended); the caller's own element is left only once the task, asked to
// stop, no longer writes to it.
bool Ejecuta_Tarea_Fichero(TFuncProcesoLento tarea, const std::shared_ptr<TContextoFichero>& contexto,
                           DString& error, const char* texto, bool en_thread, bool& abandonado) {
  const bool ok = Ejecuta_Proceso_Lento_Propio(tarea, contexto, error, Idioma_GPS[kLineaTitulo], texto, en_thread,
                                               abandonado);
  if (abandonado && !contexto->propio) {
    TRelojTierra espera;
    while (!contexto->terminado) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ok;
}

// Abre_Elemento_Lento; `rehusado` tells whether the user declined the
// memory question. With `propio` the caller hands the element over and gets
// it back unless the load was abandoned.
bool Abre_Lento(TElementoGPS& elemento, const TStringNomFitx& nombre, DString& error, int tamanyo, bool en_thread,
                bool& rehusado, std::unique_ptr<TElementoGPS>* propio = nullptr) {
  rehusado = false;
  if (!Cabe_En_Memoria(Presupuesto_Memoria, tamanyo)) {
    DString pregunta;
    pregunta.Dsprintf(kPreguntaMemoria, nombre.nom_fitx_ext());
    int respuesta;
    if (Muestra_Mensaje_Guardado(pregunta, MSG_SI_NO | MSG_ICONO_INFORMACION, respuesta) &&
        respuesta == RESP_NO) {
      rehusado = true;
      return false;
    }
  }
  const DString progreso = Texto_Con_Nombre(kLineaCargando, "Loading %s", nombre.nom_fitx_ext());
  auto contexto = std::make_shared<TContextoFichero>();
  contexto->elemento = &elemento;
  contexto->nombre = nombre;
  if (propio) contexto->propio = std::move(*propio);
  bool abandonado = false;
  const bool ok = Ejecuta_Tarea_Fichero(Tarea_Lee, contexto, error, progreso, en_thread, abandonado);
  if (propio && !abandonado) *propio = std::move(contexto->propio);
  return ok;
}

// Puts an element's name back. A track's name is read on a port thread
// under the lock of the track's list: it is written as a rename writes it.
void Devuelve_Nombre(TElementoGPS& elemento, const TStringNomFitx& nombre) {
  if (auto* track = dynamic_cast<TVolGPS*>(&elemento))
    track->Cambia_Nombre(nombre);
  else
    elemento.nombre = nombre;
}

}  // namespace

bool Pide_Nombre_Guardar(TElementoGPS& elemento, TStringNomFitx& nombre_viejo,
                         TStringNomFitx& nombre_nuevo, int tipo, const char* titulo) {
  nombre_nuevo = elemento.Nombre_Fichero();
  if (tipo == -1) tipo = Tipo_Fichero_Elemento(elemento);
  DString texto_titulo(titulo);
  if (texto_titulo.is_null()) Titulo_Guardar_Elemento(elemento, texto_titulo);
  if (!Get_Nombre_Archivo(static_cast<ETipoArchivo>(tipo), nombre_nuevo, MODO_GUARDAR, texto_titulo))
    return false;
  nombre_viejo = elemento.nombre;
  return true;
}

bool Guarda_Elemento_Lento(const TStringNomFitx& nombre, TElementoGPS& elemento) {
  const DString progreso = Texto_Con_Nombre(kLineaGuardando, "Saving %s", Nombre_Mostrado(nombre.c_str()).c_str());
  DString error;
  auto contexto = std::make_shared<TContextoFichero>();
  contexto->elemento = &elemento;
  contexto->nombre = nombre;
  bool abandonado = false;
  const bool ok = Ejecuta_Tarea_Fichero(Tarea_Guarda, contexto, error, progreso, true, abandonado);
  if (ok) {
    // A track's save marks it saved itself, and only when its file holds
    // it as it stands: an edit made while the file was written stays to
    // be saved, in the file it has now.
    if (elemento.tipo == TIPO_VUELO)
      elemento.Quita_Flag(ELEM_SIN_FICHERO);
    else
      elemento.TeGuarde();
  } else if (!error.is_null()) {
    Muestra_Error(error);
  }
  return ok;
}

bool Guarda_Elemento_Como(TElementoGPS& elemento, int tipo) {
  TStringNomFitx viejo, nuevo;
  if (!Pide_Nombre_Guardar(elemento, viejo, nuevo, tipo)) return false;
  const uint32_t estado = elemento.flags.load() & (ELEM_SIN_FICHERO | ELEM_MODIFICADO);
  const bool ok = Guarda_Elemento_Lento(nuevo, elemento);
  if (!ok || !elemento.NombreElemNatural()) {
    // The element's own file is still the old one: it is not saved there.
    Devuelve_Nombre(elemento, viejo);
    elemento.Quita_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO);
    elemento.Pon_Flag(estado);
  }
  return ok;
}

bool Guarda_Elemento(TElementoGPS& elemento) {
  if (elemento.Esta_Vacio()) return true;
  if (elemento.nombre.is_null() || elemento.Tiene_Flag(ELEM_SIN_FICHERO))
    return Guarda_Elemento_Como(elemento, -1);
  const TStringNomFitx nombre(elemento.nombre);
  return Guarda_Elemento_Lento(nombre, elemento);
}

bool Se_Guarda_Sin_Preguntar(const TElementoGPS& elemento) {
  return elemento.Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR) && !elemento.Tiene_Flag(ELEM_SIN_FICHERO);
}

bool Pregunta_Guardar_Elemento(TElementoGPS& elemento, bool con_cancelar) {
  if (!elemento.Modificado()) return true;
  if (Se_Guarda_Sin_Preguntar(elemento)) return Guarda_Elemento(elemento);
  DString pregunta =
      Texto_Con_Nombre(kLineaModificado, "%s has been modified.", Nombre_Mostrado(elemento.nombre.c_str()));
  pregunta << " " << Idioma_GPS[kLineaGuardarCambios];
  const unsigned flags = (con_cancelar ? MSG_SI_NO_CANCELAR : MSG_OK_CANCELAR) | MSG_ICONO_PREGUNTA;
  int respuesta;
  if (Muestra_Mensaje_Guardado(pregunta, flags, respuesta)) {
    if (respuesta == RESP_CANCELAR) return false;
    if (respuesta == RESP_NO) return true;
  }
  return Guarda_Elemento(elemento);
}

bool Abre_Elemento_Lento(TElementoGPS& elemento, const TStringNomFitx& nombre, DString& error,
                         int tamanyo, bool en_thread) {
  bool rehusado;
  return Abre_Lento(elemento, nombre, error, tamanyo, en_thread, rehusado);
}

bool Abre_Elemento_Nuevo_Lento(std::unique_ptr<TElementoGPS>& elemento, const TStringNomFitx& nombre,
                               DString& error, int tamanyo, bool en_thread) {
  if (!elemento) return false;
  bool rehusado;
  TElementoGPS& e = *elemento;
  return Abre_Lento(e, nombre, error, tamanyo, en_thread, rehusado, &elemento);
}

bool Abre_Elemento_Nuevo(std::unique_ptr<TElementoGPS>& elemento, const TStringNomFitx& nombre, int tamanyo,
                         bool en_thread) {
  if (!elemento) return false;
  DString error;
  bool rehusado;
  TElementoGPS& e = *elemento;
  if (Abre_Lento(e, nombre, error, tamanyo, en_thread, rehusado, &elemento)) return true;
  if (!rehusado) Muestra_Error(error);
  return false;
}

bool Abre_Elemento(TElementoGPS& elemento, const TStringNomFitx& nombre, int tamanyo,
                   bool en_thread) {
  DString error;
  bool rehusado;
  if (Abre_Lento(elemento, nombre, error, tamanyo, en_thread, rehusado)) return true;
  if (!rehusado) Muestra_Error(error);
  return false;
}

bool Abre_Elemento_Preguntando(TElementoGPS& elemento, TFileThumbPaint* miniaturas) {
  DString titulo;
  Titulo_Abrir_Elemento(elemento, titulo);
  TStringNomFitx nombre;
  if (!Get_Nombre_Archivo(static_cast<ETipoArchivo>(Tipo_Fichero_Elemento(elemento)), nombre,
                          MODO_ABRIR, titulo, nullptr, nullptr, nullptr, nullptr, miniaturas))
    return false;
  return Abre_Elemento(elemento, nombre, -1, true);
}
