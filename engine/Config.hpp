// The engine's settings object: every persistent option of the engine as a
// typed settings variable (base/Configuracion.hpp), read from the settings
// store when the object is built and written through on change.
//
// One instance, config_global, is built first of all the engine's global
// objects (engine/Globales.cpp) when the library loads, and lives until it
// unloads. Building it fixes the executable folder against which every data
// file is placed (TStringNomFitx::Set_Path_Exe) from "Path_EXE".
//
// This header depends on foundation folders only, so any layer may read the
// settings. Settings are added here, with their section, key and default, by
// the code that reads them.
#pragma once

#include "base/Configuracion.hpp"
#include "platform/Export.hpp"

class KT_API TConfig : public TConfiguracion {
public:
  TConfig();
  ~TConfig() override;

  // --- section "General" ---
  // Full path of the program. When empty, the running program's own path is
  // stored, so that the control library can start it.
  TstringConfig Path_EXE;

  // --- section "Coordenadas" ---
  TintConfig Datum;                // index of the configured datum in the datum table
  TintConfig Sistema;              // EProyeccion in which positions are shown
  TintConfig Modo_Grados_Min_Seg;  // angle text format 0..4
  TintConfig Precision_Display;    // 2: UTM eastings/northings with two decimals

  // --- section "Units": offset of the user's unit within each kind's family
  // of units; -1 = the kind's default unit ---
  TintConfig Unidad_Distancia;
  TintConfig Unidad_Alturas;
  TintConfig Unidad_Velocidad;
  TintConfig Unidad_Vario;
  TintConfig Unidad_Temperatura;
  TintConfig Unidad_Aceleracion;
  TintConfig Unidad_Anillo;
  TintConfig Unidad_Escala_Mapa;
  TintConfig Unidad_Area;
  TintConfig Unidad_Energia;

  // --- section "Mapa" ---
  TfloatConfig Resolucion_Pant_mmPIX;  // [mm/pixel] of the screen
};

// The engine's settings object (engine/Globales.cpp).
extern KT_API TConfig config_global;
