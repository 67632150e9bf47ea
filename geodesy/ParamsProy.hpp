// Typed descriptors of a projection's editable parameters: two projections
// of one type are compared through them, and the options pages edit them.
// A descriptor points into the projection that filled it and is valid only
// while that projection lives.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class KT_API TParamProy {
public:
  enum {
    REAL_FLAG = 1,   // double with a flag byte
    REAL = 2,        // double
    ENTERO = 3,      // int
    BOOL = 4,        // bool
    BYTE = 5         // small integer with bounds
  };

  int tipo = 0;
  double* real = nullptr;          // kinds 1 and 2
  int* entero = nullptr;           // kind 3
  int minimo = -9999;              // kind 5; -9999 = unset
  int maximo = -9999;
  unsigned char flag = 0;          // kind 1
  DString nombre;                  // label shown to the user
  bool* booleano = nullptr;        // kind 4
  signed char* byte = nullptr;     // kind 5

  // Same kind and value: doubles within 1e-6, kind 1 flags equal; a null
  // pointer or an unknown kind never compares equal.
  static bool Igual(const TParamProy& a, const TParamProy& b);
};

class KT_API TParamsProy : public VectorP<TParamProy> {
public:
  TParamsProy() : VectorP<TParamProy>(5, 5, true) {}

  void Anyade_Real(double* value, const char* name, unsigned char flag);
  void Anyade_Entero(signed char* value, const char* name, int min, int max);
  void Anyade_Bool(bool* value, const char* name);
};
