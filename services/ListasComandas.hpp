// The engine's global command lists, bound to their layout files beside the
// executable (empty until read), and the records of the pop-up menus built
// from command lists. Built with the other global objects (Globales.cpp).
#pragma once

#include "base/VectorI.hpp"
#include "services/VectorComandas.hpp"
#include "platform/Export.hpp"

struct TComParam;
struct TPopupMen;

// The eighteen lists in construction order.
enum : int {
  LISTA_BUTTONS, LISTA_BUTTONS2D, LISTA_KEYS, LISTA_MOVINGMAP, LISTA_BUTTONS3D, LISTA_KEYS3D, LISTA_MAIN,
  LISTA_LEFT, LISTA_QVMENU, LISTA_QVBUTTONS, LISTA_QVBUTTONS2, LISTA_QVBUTTONS3, LISTA_QVMENU2, LISTA_QVKEYS,
  LISTA_EDITPOL, LISTA_POPUPMAP, LISTA_POPUPTRACK, LISTA_POPUPWPT, NUM_LISTAS_COMANDAS
};

// The layout file name given to each list's constructor and its
// name-unchanged flag.
struct TFicheroListaComandas {
  const char* fichero;
  bool nombre_sin_cambio;
};
extern KT_API const TFicheroListaComandas Ficheros_Listas_Comandas[NUM_LISTAS_COMANDAS];

// The list of that index (LISTA_...).
KT_API TVectorComandas& Lista_Comandas_Global(int indice);

extern KT_API TVectorComandas& CjtoComandas_MenuQuivet;      // "QvMenuPPC.vnx"
extern KT_API TVectorComandas& CjtoComandas_BotonesQuivet;   // "QvButtonsPPC.vnx"
extern KT_API TVectorComandas& CjtoComandas_BotonesQuivet2;  // "QvButtons2PPC.vnx"
extern KT_API TVectorComandas& CjtoComandas_BotonesQuivet3;  // "QvButtons3PPC.vnx"
