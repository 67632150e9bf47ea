// Test helpers: a message box and a file chooser that follow a script. Each
// registers itself for its lifetime, records what it was asked and answers
// from its script; asked once more than scripted, it fails the test and
// answers as a cancelled dialog would.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/Mensaje.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"

namespace kt_test {

class CajaMensajesGuion : public TCajaMensajes {
public:
  struct Pregunta {
    std::string texto;
    std::string titulo;
    unsigned flags;
  };

  explicit CajaMensajesGuion(std::deque<int> respuestas = {}) : respuestas_(std::move(respuestas)) {
    Set_Caja_Mensajes(this);
  }
  ~CajaMensajesGuion() override { Set_Caja_Mensajes(nullptr); }
  CajaMensajesGuion(const CajaMensajesGuion&) = delete;
  CajaMensajesGuion& operator=(const CajaMensajesGuion&) = delete;

  int Muestra(void*, const char* text, const char* caption, unsigned flags) override {
    preguntas.push_back({text, caption, flags});
    if (al_mostrar) {
      const std::function<void()> f = std::move(al_mostrar);
      al_mostrar = nullptr;
      f();
    }
    if (respuestas_.empty()) {
      ADD_FAILURE() << "unscripted message box: " << text;
      return RESP_CANCELAR;
    }
    const int r = respuestas_.front();
    respuestas_.pop_front();
    return r;
  }

  std::vector<Pregunta> preguntas;
  // Runs once, while the next box is "on the screen", before it answers.
  std::function<void()> al_mostrar;

private:
  std::deque<int> respuestas_;
};

class SelectorArchivosGuion : public TSelectorArchivos {
public:
  struct Peticion {
    int tipo;
    std::string nombre;  // the name proposed on entry
    int modo;
    std::string titulo;
    TFileThumbPaint* miniaturas;
  };

  // Each answer is a chosen name, or "" for a cancelled chooser.
  explicit SelectorArchivosGuion(std::deque<std::string> respuestas = {})
      : respuestas_(std::move(respuestas)) {
    Set_Selector_Archivos(this);
  }
  ~SelectorArchivosGuion() override { Set_Selector_Archivos(nullptr); }
  SelectorArchivosGuion(const SelectorArchivosGuion&) = delete;
  SelectorArchivosGuion& operator=(const SelectorArchivosGuion&) = delete;

  bool Elige(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
             const char* titulo, Vector<TStringNomFitx>*, const char*, ESubtipoArchivo*,
             TFiltroArchivos, TFileThumbPaint* miniaturas, void*, bool*) override {
    peticiones.push_back({tipo, nombre.c_str(), modo, titulo, miniaturas});
    if (respuestas_.empty()) {
      ADD_FAILURE() << "unscripted file chooser";
      return false;
    }
    const std::string r = respuestas_.front();
    respuestas_.pop_front();
    if (r.empty()) return false;
    nombre = r.c_str();
    return true;
  }

  std::vector<Peticion> peticiones;

private:
  std::deque<std::string> respuestas_;
};

}  // namespace kt_test
