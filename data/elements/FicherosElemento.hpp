// Opening, saving and closing elements: the free procedures through which the
// engine opens and saves every kind of element (waypoint file, route, track,
// map, elevation model, layer set).
//
// They pick the file kind and the dialog titles from the element's type code,
// ask the user for a name through the file chooser (base/SelectorArchivos.hpp),
// run the element's own Lee or GravateComo as a slow task (Ejecuta_Proceso_Lento)
// and show failures and questions in the message box (base/Mensaje.hpp). While
// one of their messages is on the screen, a further one is not shown: a
// nested save question is taken as "save", a nested memory question as "go on",
// a nested error is dropped.
//
// Threads: called on the user-interface thread; only the element's Lee and
// GravateComo run on the slow-task worker.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Export.hpp"

class DString;
class TElementoGPS;
class TFileThumbPaint;
class TStringNomFitx;

// The file kind (an ETipoArchivo value) of the element's type code, -1 when it
// has none. Elevation models and maps look at the extension of their name.
KT_API int Tipo_Fichero_Elemento(const TElementoGPS& elemento);
// The title of the open or save dialog of the element's type; `titulo` is
// left as it is for a type without one.
KT_API void Titulo_Abrir_Elemento(const TElementoGPS& elemento, DString& titulo);
KT_API void Titulo_Guardar_Elemento(const TElementoGPS& elemento, DString& titulo);

// Asks a name for saving the element: the chooser in save mode, proposing the
// element's Nombre_Fichero, with file kind `tipo` (-1: the element's) and
// `titulo` (null or empty: the element's). On confirmation `nombre_viejo`
// receives the element's current name and `nombre_nuevo` the chosen one; the
// element itself is not changed. False when the user cancels.
KT_API bool Pide_Nombre_Guardar(TElementoGPS& elemento, TStringNomFitx& nombre_viejo,
                                TStringNomFitx& nombre_nuevo, int tipo = -1,
                                const char* titulo = nullptr);
// Saves the element under `nombre` as a slow task (its GravateComo); marks it
// saved on success, shows a non-empty error text on failure.
KT_API bool Guarda_Elemento_Lento(const TStringNomFitx& nombre, TElementoGPS& elemento);
// Asks a new name and saves there. When the save fails, or the element cannot
// keep the new name as its own (NombreElemNatural false: an export to a
// foreign format), the element gets its old name and its saved state back.
KT_API bool Guarda_Elemento_Como(TElementoGPS& elemento, int tipo = -1);
// Saves the element to its own file, or asks a name when it has none yet.
// An empty element writes nothing and answers true.
KT_API bool Guarda_Elemento(TElementoGPS& elemento);
// Before an element with unsaved changes is closed or replaced: asks whether
// to save it (Yes/No/Cancel when `con_cancelar`, else OK/Cancel) and saves on
// Yes or OK. False when the user cancels or the save fails.
KT_API bool Pregunta_Guardar_Elemento(TElementoGPS& elemento, bool con_cancelar);
// Whether the element is saved with no question when it is closed or the
// session ends: modified with a file of its own (ELEM_GUARDA_SIN_PREGUNTAR
// and not ELEM_SIN_FICHERO), as the own receiver's recording track.
KT_API bool Se_Guarda_Sin_Preguntar(const TElementoGPS& elemento);

// Loads the element from `nombre` as a slow task (its Lee). `tamanyo` [bytes]
// is checked against the memory limit first (-1: not given); when it does not
// fit the user is asked whether to go on. `en_thread` is handed to the
// slow-task runner. The error text is what Lee wrote; a name beginning with
// "http://" fails with the error untouched.
KT_API bool Abre_Elemento_Lento(TElementoGPS& elemento, const TStringNomFitx& nombre,
                                DString& error, int tamanyo, bool en_thread);

// Abre_Elemento_Lento and Abre_Elemento for a new element the caller hands
// over: it comes back in `elemento` unless the user gave up waiting; the
// abandoned load then keeps it, and frees it once it has ended, while
// `elemento` comes back empty.
KT_API bool Abre_Elemento_Nuevo_Lento(std::unique_ptr<TElementoGPS>& elemento, const TStringNomFitx& nombre,
                                      DString& error, int tamanyo = -1, bool en_thread = true);
KT_API bool Abre_Elemento_Nuevo(std::unique_ptr<TElementoGPS>& elemento, const TStringNomFitx& nombre,
                                int tamanyo = -1, bool en_thread = true);

// Abre_Elemento_Lento, showing the error text when the load fails (not when
// the user declined the memory question).
KT_API bool Abre_Elemento(TElementoGPS& elemento, const TStringNomFitx& nombre, int tamanyo,
                          bool en_thread);
// Asks a file name in open mode (the chooser paints previews with
// `miniaturas`, which may be null) and opens it.
KT_API bool Abre_Elemento_Preguntando(TElementoGPS& elemento, TFileThumbPaint* miniaturas);

// Gives the element a file name that does not exist yet: `patron` with its one
// "%d" replaced by a counter shared by every call (1 at load, only grows).
// False, and the name untouched, when the pattern holds no "%d" or holds any
// conversion besides it.
KT_API bool Busca_Nombre_Libre(TElementoGPS& elemento, const char* patron);
// The next value of the shared name counter.
KT_API int Contador_Nombre_Libre();

// Memory budget of loads: a usage callback (memory in use [bytes]) and a
// default limit [bytes] used when the setting "Maximum_MegaRAM_for_Maps" is
// below 1. A limit of 0 means no limit.
struct KT_API TPresupuestoMemoria {
  typedef int64_t (*TFuncUso)(void* contexto);
  void* contexto = nullptr;
  TFuncUso uso = nullptr;
  int64_t limite_defecto = 0;

  // The limit in force [bytes]: the setting in megabytes when it is 1 or
  // more, else limite_defecto.
  int64_t Limite() const;
};
// The budget of the engine's loads (nothing installs a callback or a limit).
KT_API extern TPresupuestoMemoria Presupuesto_Memoria;

// Whether a load of `bytes` fits under the limit (-1, size unknown, fits).
KT_API bool Cabe_En_Memoria(const TPresupuestoMemoria& presupuesto, int bytes);
// Whether the memory in use plus `bytes` fits under the limit.
KT_API bool Cabe_En_Memoria_Total(const TPresupuestoMemoria& presupuesto, int bytes);
