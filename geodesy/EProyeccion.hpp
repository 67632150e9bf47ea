// Projection types, also the coordinate kind of positions: 0 to 25 built
// in (13, 16 and 20 unused), 100 upward for the transverse-Mercator
// variants read from projection files, numbered at start-up in reading
// order (they are known across runs by name, never by number).
#pragma once

typedef int EProyeccion;

enum {
  PROY_UTM = 0,
  PROY_LATLON = 1,
  PROY_MERCATOR = 2,
  PROY_TRANSVERSAL_MERCATOR = 3,
  PROY_LAMBERT_2SP = 4,
  PROY_LAMBERT_1SP = 5,
  PROY_TM_BNG = 6,
  PROY_TM_IRISH = 7,
  PROY_LAMBERT_I = 8,
  PROY_LAMBERT_II = 9,
  PROY_LAMBERT_III = 10,
  PROY_LAMBERT_IV = 11,
  PROY_LAMBERT_II_ETENDU = 12,
  PROY_SUIZA = 14,
  PROY_SUECIA = 15,
  PROY_LATLON_GRADOS = 17,
  PROY_POLYCONIC = 18,
  PROY_DEFAULT = 19,
  PROY_LAMBERT_ALPS = 21,
  PROY_HOLANDA = 22,
  PROY_ECEF = 23,
  PROY_ECEF_ESFERA = 24,
  PROY_ALBERS = 25,
  PROY_PRIMERA_FICHERO = 100
};
