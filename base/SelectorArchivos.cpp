/*
 * Holds the one chooser that the user interface registered and hands each request for a file name
 * to it. The pointer is atomic and is read once per request, so the null test and the call see the
 * same object.
 */
#include "base/SelectorArchivos.hpp"

#include <atomic>

namespace {

std::atomic<TSelectorArchivos*> selector_registrado{nullptr};

}  // namespace

TSelectorArchivos::~TSelectorArchivos() = default;

void Set_Selector_Archivos(TSelectorArchivos* selector) { selector_registrado = selector; }

bool Get_Nombre_Archivo(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
                        const char* titulo, Vector<TStringNomFitx>* lista, const char* carpeta,
                        ESubtipoArchivo* subtipo, TFiltroArchivos filtro,
                        TFileThumbPaint* miniaturas, void* usuario, bool* marca) {
  TSelectorArchivos* selector = selector_registrado;
  if (!selector) return false;
  // A null title reaches the chooser as ""; the other pointers are passed on as they are.
  return selector->Elige(tipo, nombre, modo, titulo ? titulo : "", lista, carpeta, subtipo, filtro,
                         miniaturas, usuario, marca);
}
