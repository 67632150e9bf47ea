// On-road guidance of a route computed on a road network: the guidance
// table (one TPuntRutaOnRoad per route point: network node, the arc that
// leaves it, the leg's length, speed and travel time), the manoeuvre codes
// that the route points hold in their symbol numbers, and the two ways a
// manoeuvre reaches the driver: its icon (a bitmap of the "navigation"
// folder) and its spoken prompt (a list of sound files of the "sounds\es"
// folder, both under the setting "IconosBalizas_Tot_2" of "Directorios")
// that the sound queue plays (ServiciosRuta.hpp).
//
// Which point is announced and when is the moving map's decision.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// A guidance record (plain data).
struct KT_API TPuntRutaOnRoad {
  int32_t nodo = -1;           // network node of the point; -1 not on the network
  int32_t arco = -1;           // arc of the leg leaving the point; -1 none (the last point)
  float longitud = 0.0f;       // [m] of that leg; 0 for the last point
  int32_t nodo_anterior = -1;  // node of the previous point; -1 unset
  float velocidad = 1.0f;      // [m/s] on the leg, never below 1
  float tiempo = 0.0f;         // [s] longitud / velocidad
};

// What a guidance table keeps of the network its route was built on: the
// network clears it when it goes (its map closed), so that a route that
// outlives its map finds no network instead of a freed one.
struct KT_API TAsaRed {
  std::atomic<void*> red{nullptr};
};

// The guidance table: capacity 200, growth 200. Beside its records it keeps
// what the road router needs to go on giving instructions while the route
// is driven.
class KT_API TVectorOnRoad : public Vector<TPuntRutaOnRoad> {
public:
  TVectorOnRoad() : Vector<TPuntRutaOnRoad>(200, 200) {}

  int32_t puntos_procesados = 0;  // route points that already have their manoeuvre
  const void* red = nullptr;      // the road network the route was built on; the router's, not owned
  std::shared_ptr<TAsaRed> asa_red;  // the same through its handle; empty: none
};

// A sound list: files played in order.
using TListaSonidos = Vector<TStringNomFitx>;

// Manoeuvre codes (symbol numbers of the points of a routed route).
enum : int {
  MANIOBRA_NINGUNA = 0,
  MANIOBRA_POR_CALCULAR = 1,
  MANIOBRA_RECTO = 100,
  MANIOBRA_DERECHA_SUAVE = 200,
  MANIOBRA_DERECHA = 201,
  MANIOBRA_DERECHA_FUERTE = 202,
  MANIOBRA_CARRIL_DERECHO = 203,
  MANIOBRA_IZQUIERDA_SUAVE = 301,
  MANIOBRA_IZQUIERDA = 302,
  MANIOBRA_IZQUIERDA_FUERTE = 303,
  MANIOBRA_CARRIL_IZQUIERDO = 304,
  MANIOBRA_SALIDA = 401,
  MANIOBRA_LLEGADA = 402,
  MANIOBRA_ROTONDA_PASA = 403,
  MANIOBRA_ROTONDA_ENTRA = 501,
  MANIOBRA_ROTONDA_PASA2 = 502,
  MANIOBRA_ROTONDA_SALE = 504,
  MANIOBRA_ROTONDA_SALIDA1 = 505,  // to 512: exit 1 to 8
  MANIOBRA_ROTONDA_SALIDA8 = 512,
  MANIOBRA_LUEGO = 600,
  MANIOBRA_ENTRA_AUTOPISTA = 700,
  MANIOBRA_SALE_AUTOPISTA_DERECHA = 701,
  MANIOBRA_SALE_AUTOPISTA_IZQUIERDA = 702,
  MANIOBRA_SIGUE_AUTOPISTA_DERECHA = 704,
  MANIOBRA_SIGUE_AUTOPISTA_IZQUIERDA = 705,
  MANIOBRA_ENTRA_RED = 801,
  MANIOBRA_SALE_RED = 802,
};

// One manoeuvre code with its icon and prompt names (file names without
// folder or extension; null: none).
struct KT_API TManiobra {
  int codigo;
  const char* icono;
  const char* aviso;
};

// The manoeuvre table in code order; n takes its length.
KT_API const TManiobra* Tabla_Maniobras(int& n);

// --- the guidance table ---
// Appends a record: previous node -1, speed raised to 1 [m/s], time =
// length / speed.
KT_API void Anyade_Punto_OnRoad(TVectorOnRoad& tabla, int nodo, int arco, float longitud, float velocidad);
KT_API void Vacia_Puntos_OnRoad(TVectorOnRoad& tabla);
// Records collected from the destination back (each with the arc into its
// node) become records of the arc out of their node: reverses them, then
// record k-1 takes arc and length of record k; the last gets -1 and 0.
KT_API void Desplaza_Instrucciones_OnRoad(TVectorOnRoad& tabla);
// Only for j = i + 1: record j's leg joins record i's, and j is removed.
KT_API void Fusiona_Puntos_OnRoad(TVectorOnRoad& tabla, int i, int j);

// --- icons and prompts ---
// The folder under the setting "IconosBalizas_Tot_2" ("navigation" or
// "sounds\es"), ending in a backslash.
KT_API TStringNomFitx Carpeta_Navegacion();
KT_API TStringNomFitx Carpeta_Sonidos();
// The icon file of a code; false (file unchanged) for a code without icon.
KT_API bool Nombre_Icono_Maniobra(int codigo, TStringNomFitx& fichero);
// The prompt file of a code; false (file unchanged) for one without prompt.
KT_API bool Genera_Aviso_Voz(int codigo, TStringNomFitx& fichero);
// Appends a manoeuvre's prompt: a roundabout exit (505 to 512) gives
// "RbCross" and "RbExit<n>"; others their prompt. False when there is none.
KT_API bool Genera_Aviso_Voz_Rotonda(int codigo, TListaSonidos& lista);
// Appends "after", the number file of the distance [m] and, below 1000 m,
// "meters". Always true.
KT_API bool Genera_Aviso_Distancia(double metros, TListaSonidos& lista);
