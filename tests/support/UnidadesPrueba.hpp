// Unit settings held in plain (unstored) variables for a test: -1 is each
// kind's default unit. Instala links them into the units; Quita restores the
// defaults. Header only: it needs the library the test programs link.
#pragma once

#include "base/Configuracion.hpp"
#include "geodesy/Unidades.hpp"

namespace kt_test {

struct UnidadesPrueba {
  void Instala() {
    TVariablesUnidades v;
    v.distancia = &dist;
    v.alturas = &alt;
    v.velocidad = &vel;
    v.vario = &vario;
    v.temperatura = &temp;
    v.aceleracion = &acel;
    v.anillo = &anillo;
    v.escala_mapa = &escala;
    v.area = &area;
    v.energia = &energia;
    v.resolucion_pant_mmpix = &resolucion;
    TUnidades::Set_Variables(&v);
  }
  void Quita() { TUnidades::Set_Variables(nullptr); }

  TintConfig dist{-1}, alt{-1}, vel{-1}, vario{-1}, temp{-1}, acel{-1}, anillo{-1}, escala{-1}, area{-1},
      energia{-1};
  TfloatConfig resolucion{0.48};
};

}  // namespace kt_test
