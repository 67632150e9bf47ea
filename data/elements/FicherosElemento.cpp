// Saving, opening and the save question of elements.
#include "data/elements/FicherosElemento.hpp"

#include <atomic>
#include <cstring>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Mensaje.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "engine/IdiomaGPS.hpp"
#include "engine/ProcesosLentos.hpp"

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

// The task argument of a load or save.
struct TContextoFichero {
  TElementoGPS* elemento;
  const TStringNomFitx* nombre;
};

bool Tarea_Guarda(void* datos, DString& error, TMonitorProc* monitor) {
  auto* c = static_cast<TContextoFichero*>(datos);
  return c->elemento->GravateComo(*c->nombre, error, monitor);
}

bool Tarea_Lee(void* datos, DString& error, TMonitorProc* monitor) {
  auto* c = static_cast<TContextoFichero*>(datos);
  if (std::strncmp(c->nombre->c_str(), kPrefijoHttp, sizeof kPrefijoHttp - 1) == 0) return false;
  try {
    return c->elemento->Lee(*c->nombre, error, monitor);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = kErrorExcepcionLectura;
    error << c->nombre->c_str();
    return false;
  }
}

// Abre_Elemento_Lento; `rehusado` tells whether the user declined the
// memory question.
bool Abre_Lento(TElementoGPS& elemento, const TStringNomFitx& nombre, DString& error,
                int tamanyo, bool en_thread, bool& rehusado) {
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
  TContextoFichero contexto{&elemento, &nombre};
  return Ejecuta_Proceso_Lento(Tarea_Lee, &contexto, error, Idioma_GPS[kLineaTitulo], progreso,
                               en_thread);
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
  const DString progreso = Texto_Con_Nombre(kLineaGuardando, "Saving %s", nombre.c_str());
  DString error;
  TContextoFichero contexto{&elemento, &nombre};
  const bool ok =
      Ejecuta_Proceso_Lento(Tarea_Guarda, &contexto, error, Idioma_GPS[kLineaTitulo], progreso);
  if (ok)
    elemento.TeGuarde();
  else if (!error.is_null())
    Muestra_Error(error);
  return ok;
}

bool Guarda_Elemento_Como(TElementoGPS& elemento, int tipo) {
  TStringNomFitx viejo, nuevo;
  if (!Pide_Nombre_Guardar(elemento, viejo, nuevo, tipo)) return false;
  const uint32_t estado = elemento.flags.load() & (ELEM_SIN_FICHERO | ELEM_MODIFICADO);
  const bool ok = Guarda_Elemento_Lento(nuevo, elemento);
  if (!ok || !elemento.NombreElemNatural()) {
    // The element's own file is still the old one: it is not saved there.
    elemento.nombre = viejo;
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

bool Pregunta_Guardar_Elemento(TElementoGPS& elemento, bool con_cancelar) {
  if (!elemento.Modificado()) return true;
  if (elemento.Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR) && !elemento.Tiene_Flag(ELEM_SIN_FICHERO))
    return Guarda_Elemento(elemento);
  DString pregunta = Texto_Con_Nombre(kLineaModificado, "%s has been modified.", elemento.nombre);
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
