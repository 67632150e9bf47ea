// A command list that an element fills for its popup menu, with a flat view
// of what it holds for the tests: ids, captions and parameters, sub-lists
// as "[title: ids]".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/VectorComandas.hpp"

namespace kt_test {

class ComandasFalsas : public TVectorComandas {
public:
  struct Entrada {
    int id = 0;  // -1 for a sub-list heading
    bool marcada = false;  // the default flag
    std::string texto;   // the caption; "(catalogue)" when none was given
    std::string texto2;  // the parameter; "(catalogue)" when none was given
    std::shared_ptr<ComandasFalsas> sublista;  // a copy
  };

  // A snapshot of the items (sub-lists copied).
  std::vector<Entrada> Entradas() const {
    std::vector<Entrada> v;
    for (int i = 0; i < Numero(); ++i) {
      const TItemComanda& it = (*this)[i];
      Entrada e;
      e.id = it.id;
      e.marcada = it.defecto;
      e.texto = it.nombre.IsEmpty() ? "(catalogue)" : it.nombre.c_str();
      e.texto2 = it.parametro.IsEmpty() ? "(catalogue)" : it.parametro.c_str();
      if (it.sublista) {
        e.texto = it.nombre.c_str();
        e.sublista = std::make_shared<ComandasFalsas>();
        e.sublista->Anyade_Vector_Copia(*it.sublista);
      }
      v.push_back(std::move(e));
    }
    return v;
  }

  // The ids in order, the default item starred, sub-lists as "[title: ids]".
  std::string Resumen() const {
    std::string s;
    for (const Entrada& e : Entradas()) {
      if (!s.empty()) s += " ";
      if (e.sublista)
        s += "[" + e.texto + ":" + (e.sublista->Numero() == 0 ? "" : " ") + e.sublista->Resumen() + "]";
      else
        s += std::to_string(e.id) + (e.marcada ? "*" : "");
    }
    return s;
  }
};

}  // namespace kt_test
