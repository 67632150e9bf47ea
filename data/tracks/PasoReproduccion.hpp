// The request and answer of one replay step of a track
// (TVolGPS::Paso_Reproduccion): the caller sets the request bits, the track
// fills the answers asked for, interpolated at the replay time.
#pragma once

#include <cstdint>

#include "base/DifTemps.hpp"
#include "data/elements/EnumCampo.hpp"
#include "geodesy/PuntoCoord.hpp"

class TContenedor;

// Request bits.
enum : uint32_t {
  REPRO_POSICION = 0x1,       // position and its altitude
  REPRO_RUMBO = 0x2,          // heading
  REPRO_VEL_AIRE = 0x4,       // airspeed
  REPRO_ALT_GPS = 0x10,
  REPRO_ALT_BARO = 0x20,
  REPRO_ALABEO = 0x40,        // bank angle
  REPRO_VARIO = 0x100,
  REPRO_VELOCIDAD = 0x200,
  REPRO_TRAMO = 0x800,        // segment files and time in segment
  REPRO_CAMPO = 0x1000,       // value of `campo`
};

struct TPasoReproduccion {
  uint32_t pedido = 0;        // REPRO_* bits
  TEnumCampo campo = -1;      // the field of REPRO_CAMPO
  uint8_t acabado = 0;        // the time lies more than 1 s past the point found
  uint8_t dentro = 0;         // 1: interpolated; 0: the first point itself
  TPuntoCoord posicion;       // working datum; altura: preferred altitude [m]
  double rumbo = 0;           // direction of travel [rad, from east counter-clockwise], 0..2 pi
  double velocidad_aire = 0;  // [m/s]
  double altura_gps = 0;      // [m]
  double altura_baro = 0;     // [m]
  double alabeo = 0;          // bank angle [rad]
  double vario = 0;           // [m/s]
  double velocidad = 0;       // [m/s]
  double valor_campo = 0;     // internal unit of the field
  TContenedor* ficheros_tramo = nullptr;  // not owned
  TDifTemps tiempo_tramo;     // since the current segment's first point [s]
};
