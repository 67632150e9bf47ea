/*
 * Builds the engine's settings object by tying each option to its section, key and default, then
 * settles the program path. The members are built before the constructor's body runs, so the body
 * can already read Path_EXE, fill it in and hand it to TStringNomFitx.
 */
#include "engine/Config.hpp"

#include <string>

#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

// The store name the settings object is given (the store itself is the one
// settings store of the platform).
const char kNombreAlmacen[] = "gps.ini";

}  // namespace

TConfig::TConfig()
    : TConfiguracion(kNombreAlmacen),
      Path_EXE(true, "General", "Path_EXE", *this, ""),
      Datum(true, "Coordenadas", "Datum", *this, 0),
      Sistema(true, "Coordenadas", "Sistema", *this, 1),
      Modo_Grados_Min_Seg(true, "Coordenadas", "Modo_Grados_Min_Seg", *this, 1),
      Precision_Display(true, "Coordenadas", "Precision_Display", *this, 0),
      Unidad_Distancia(true, "Units", "Unidad_Distancia", *this, -1),
      Unidad_Alturas(true, "Units", "Unidad_Alturas", *this, -1),
      Unidad_Velocidad(true, "Units", "Unidad_Velocidad", *this, -1),
      Unidad_Vario(true, "Units", "Unidad_Vario", *this, -1),
      Unidad_Temperatura(true, "Units", "Unidad_Temperatura", *this, -1),
      Unidad_Aceleracion(true, "Units", "Unidad_Aceleracion", *this, -1),
      Unidad_Anillo(true, "Units", "Unidad_Anillo", *this, -1),
      Unidad_Escala_Mapa(true, "Units", "Unidad_Escala_Mapa", *this, -1),
      Unidad_Area(true, "Units", "Unidad_Area", *this, -1),
      Unidad_Energia(true, "Units", "Unidad_Energia", *this, -1),
      Resolucion_Pant_mmPIX(true, "Mapa", "Resolucion_Pant_mmPIX", *this, 0.48) {
  // A stored path is kept as it is. If the platform cannot give the program's path either,
  // Path_EXE stays empty and is passed on empty; the call below has to follow this step to see the
  // final value.
  if (DString(Path_EXE.c_str()).IsEmpty()) {
    const std::string propio = kt_platform::ExecutablePath();
    if (!propio.empty()) Path_EXE = propio.c_str();
  }
  TStringNomFitx::Set_Path_Exe(Path_EXE.c_str());
}

TConfig::~TConfig() = default;
