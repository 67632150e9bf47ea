// A remote-raster plug-in module loaded for one test, with its own globals
// (a private copy of the module file), its eleven entry points, scripted HTTP
// records and the text callbacks the engine would give.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "maps/plugins/VantoPlugIn.h"

namespace kt_test {

// A text callback with its own text; `llamadas` counts the calls.
struct Texto {
  Texto() {
    registro.pon_texto = [](TTextoCallbackPlugIn* r, const char* t) {
      Texto* self = static_cast<Texto*>(r->destino);
      self->texto = t ? t : "";
      ++self->llamadas;
    };
    registro.destino = this;
  }
  Texto(const Texto&) = delete;
  Texto& operator=(const Texto&) = delete;
  TTextoCallbackPlugIn registro;
  std::string texto;
  int llamadas = 0;
};

// An HTTP record whose answers a test scripts; every request is kept.
struct HttpGuion {
  struct Llamada {
    int modo;
    std::string url;
    std::string fichero;
    const TMonitorProcessPlugIn* monitor;
  };
  using Respuesta = std::function<int(TPeticionHttpPlugIn&)>;

  explicit HttpGuion(Respuesta r) : respuesta(std::move(r)) {
    registro.tamanyo = sizeof registro;
    registro.descarga = [](void* c, TPeticionHttpPlugIn* p) {
      HttpGuion* self = static_cast<HttpGuion*>(c);
      self->llamadas.push_back({p->modo, p->url ? p->url : "", p->fichero ? p->fichero : "", p->monitor});
      return self->respuesta(*p);
    };
    registro.contexto = this;
  }
  std::vector<std::string> Urls() const {
    std::vector<std::string> u;
    for (const Llamada& l : llamadas) u.push_back(l.url);
    return u;
  }

  TInterfazHttpPlugIn registro;
  Respuesta respuesta;
  std::vector<Llamada> llamadas;
};

class ModuloPlugIn {
 public:
  // `fichero`: the built module; a private copy is loaded, so every test
  // starts from the module's initial globals.
  explicit ModuloPlugIn(const std::string& fichero) {
    copia_ = dir_.file("VantoPlugIn_prueba.so");
    std::filesystem::copy_file(fichero, copia_);
    modulo_ = dlopen(copia_.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(modulo_, nullptr) << dlerror();
  }
  ~ModuloPlugIn() {
    if (modulo_) dlclose(modulo_);
  }
  ModuloPlugIn(const ModuloPlugIn&) = delete;
  ModuloPlugIn& operator=(const ModuloPlugIn&) = delete;

  template <class F>
  F Funcion(const char* nombre) const {
    return modulo_ ? reinterpret_cast<F>(dlsym(modulo_, nombre)) : nullptr;
  }

  int Version() const { return Funcion<PtrVantoPlugIn_Version>("VantoPlugIn_Version")(); }
  int VersionPriv() const { return Funcion<PtrVantoPlugIn_VersionPriv>("VantoPlugIn_VersionPriv")(); }
  std::string VersionStr() const { return Funcion<PtrVantoPlugIn_VersionStr>("VantoPlugIn_VersionStr")(); }
  std::string Tipos() const { return Funcion<PtrVantoPlugIn_GetTipoArchivos>("VantoPlugIn_GetTipoArchivos")(); }
  void SetTempFolder(const std::string& c) const {
    Funcion<PtrVantoPlugIn_SetTempFolder>("VantoPlugIn_SetTempFolder")(c.c_str());
  }
  int AbreRaster(const std::string& path, TDatosDibPlugIn& raster, Texto& error) const {
    return Funcion<PtrVantoPlugIn_Abre_Raster>("VantoPlugIn_Abre_Raster")(path.c_str(), &raster, &error.registro);
  }
  int AbreZona(TDatosDibPlugIn& raster, int x1, int x2, int y1, int y2, int ancho, int alto,
               TPeticionZonaPlugIn& p, Texto& error, TMonitorProcessPlugIn* monitor = nullptr) const {
    return Funcion<PtrVantoPlugIn_Abre_Zona>("VantoPlugIn_Abre_Zona")(&raster, x1, x2, y1, y2, &ancho, &alto, &p,
                                                                     &error.registro, monitor);
  }
  void CierraRaster(TDatosDibPlugIn& raster) const {
    Funcion<PtrVantoPlugIn_Cierra_Raster>("VantoPlugIn_Cierra_Raster")(&raster);
  }
  int LeeCalibracion(const std::string& path, Texto& mapa, Texto& error) const {
    return Funcion<PtrVantoPlugIn_Lee_Calibracion>("VantoPlugIn_Lee_Calibracion")(path.c_str(), &mapa.registro,
                                                                                 &error.registro);
  }

 private:
  TempDir dir_;
  std::string copia_;
  void* modulo_ = nullptr;
};

// A raster record as the engine makes it: size word, no handle, plug-in
// index -1, the options callback and the HTTP record.
struct Raster {
  explicit Raster(TInterfazHttpPlugIn* http = nullptr, int32_t tamanyo = sizeof(TDatosDibPlugIn)) {
    std::memset(&datos, 0, sizeof datos);
    datos.tamanyo = tamanyo;
    datos.numero_plugin = -1;
    datos.opciones = &opciones.registro;
    datos.http = http;
  }
  TDatosDibPlugIn datos;
  Texto opciones;
};

// A zone request as the engine makes it.
inline TPeticionZonaPlugIn Peticion_Zona(int32_t tamanyo = sizeof(TPeticionZonaPlugIn)) {
  TPeticionZonaPlugIn p{};
  p.tamanyo = tamanyo;
  p.escala = -1.0f;
  return p;
}

}  // namespace kt_test
