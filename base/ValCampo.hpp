// The value of a data field as an element answers it: a number in the
// internal (metric) unit of the field's magnitude kind, its text (with the
// unit name when asked), the unit the text was written in, and an optional
// picture. Filled by the element that answers the field, read by the caller.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TDibIGyMask;

class KT_API TValCampo {
public:
  // Kinds of the last value set.
  enum : int { VALOR_NUMERO = 1, VALOR_TEXTO = 2 };

  TValCampo() = default;
  TValCampo(double numero_, const char* texto_, TDibIGyMask* dib_)
      : dib(dib_), numero(numero_), texto(texto_) {}
  TValCampo(const TValCampo& other) = default;
  TValCampo& operator=(const TValCampo& other) = default;
  ~TValCampo() = default;

  void SetDouble(double v) {
    numero = v;
    tipo = VALOR_NUMERO;
  }
  void SetString(const char* s) {
    texto = s;
    tipo = VALOR_TEXTO;
  }
  // The number truncated toward zero (NaN gives 0; beyond the int range the
  // nearest end of it).
  int AsInteger() const {
    if (!(numero == numero)) return 0;
    if (numero >= 2147483647.0) return 2147483647;
    if (numero <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(numero);
  }

  TDibIGyMask* dib = nullptr;  // icon of the value, not owned
  int dato2 = 0;               // second word, copied by assignment
  int tipo = 0;                // VALOR_NUMERO / VALOR_TEXTO after SetDouble / SetString
  double numero = 0.0;         // internal unit of the field's kind
  DString texto;
  int unidad = 0;              // TEnumUnidades of the text
  void* registro = nullptr;    // a record the value points to (a position, linked files, a font); not owned
};
