// A command list that records what an element appends to its popup menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/elements/VectorComandas.hpp"

namespace kt_test {

class ComandasFalsas : public TVectorComandas {
public:
  struct Entrada {
    int id = 0;  // 0 for a sub-list
    bool marcada = false;
    std::string texto;   // "(catalogue)" when the catalogue's text was asked for
    std::string texto2;  // the same
    std::unique_ptr<ComandasFalsas> sublista;
  };

  void Anyade_Comanda(int id, bool marcada, const char* texto, const char* texto2) override {
    Entrada e;
    e.id = id;
    e.marcada = marcada;
    e.texto = texto ? texto : "(catalogue)";
    e.texto2 = texto2 ? texto2 : "(catalogue)";
    entradas.push_back(std::move(e));
  }
  void Anyade_Popup(const char* titulo, TVectorComandas* sublista) override {
    Entrada e;
    e.texto = titulo ? titulo : "";
    e.sublista.reset(static_cast<ComandasFalsas*>(sublista));
    entradas.push_back(std::move(e));
  }
  TVectorComandas* Nueva_Sublista() override { return new ComandasFalsas; }

  // The ids in order, sub-lists as "[title: ids]".
  std::string Resumen() const {
    std::string s;
    for (const Entrada& e : entradas) {
      if (!s.empty()) s += " ";
      if (e.sublista)
        s += "[" + e.texto + ":" + (e.sublista->entradas.empty() ? "" : " ") + e.sublista->Resumen() + "]";
      else
        s += std::to_string(e.id) + (e.marcada ? "*" : "");
    }
    return s;
  }

  std::vector<Entrada> entradas;
};

}  // namespace kt_test
