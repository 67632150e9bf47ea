/*
 * Builds the descriptors of a projection's parameters and compares two of them by the values they
 * point to; the pointers are stored as given, so a later change of a parameter shows through its
 * descriptor.
 */
#include "geodesy/ParamsProy.hpp"

#include <cmath>

bool TParamProy::Igual(const TParamProy& a, const TParamProy& b) {
  if (a.tipo != b.tipo) return false;
  switch (a.tipo) {
    case REAL_FLAG:
      if (a.flag != b.flag) return false;
      [[fallthrough]];
    // The tolerance is absolute, whatever the unit: 500000 and 500000.0000005 are equal, 500000
    // and 500000.00001 are not.
    case REAL: return a.real && b.real && std::fabs(*a.real - *b.real) <= 1e-6;
    case ENTERO: return a.entero && b.entero && *a.entero == *b.entero;
    case BOOL: return a.booleano && b.booleano && *a.booleano == *b.booleano;
    case BYTE: return a.byte && b.byte && *a.byte == *b.byte;
    default: return false;
  }
}

void TParamsProy::Anyade_Real(double* value, const char* name, unsigned char flag) {
  TParamProy* p = new TParamProy;
  p->tipo = TParamProy::REAL_FLAG;
  p->real = value;
  p->flag = flag;
  p->nombre = name;
  Inserta_En_VectorP(p, -1);
}

// Makes a BYTE descriptor, not an ENTERO one; the bounds are only recorded here.
void TParamsProy::Anyade_Entero(signed char* value, const char* name, int min, int max) {
  TParamProy* p = new TParamProy;
  p->tipo = TParamProy::BYTE;
  p->byte = value;
  p->minimo = min;
  p->maximo = max;
  p->nombre = name;
  Inserta_En_VectorP(p, -1);
}

void TParamsProy::Anyade_Bool(bool* value, const char* name) {
  TParamProy* p = new TParamProy;
  p->tipo = TParamProy::BOOL;
  p->booleano = value;
  p->nombre = name;
  Inserta_En_VectorP(p, -1);
}
