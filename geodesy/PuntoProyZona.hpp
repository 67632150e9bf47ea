// A projected point (x, y, z) with the text of its grid zone, as a
// projection's Proyeccion_a_ProyZona gives it.
#pragma once

#include "base/DString.hpp"
#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class KT_API TPuntoProyZona : public vector3D {
public:
  DString zona;

  TPuntoProyZona() : vector3D(0, 0, 0) {}
};
