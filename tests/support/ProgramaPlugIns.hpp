// A temporary program folder holding map plug-ins for the plug-in tests:
// the test modules (tests/plugins_prueba) and the PNG image plug-in copied
// in as "VantoPlugIn_<name>.so", the settings store and the temporary
// folder ("Temporal") in the same temporary tree, and the global plug-in
// list loaded from it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

class ProgramaPlugIns {
public:
  ProgramaPlugIns() : exe_(TStringNomFitx::Ret_Path_Exe()), temporal_(config_global.Temporal.Copia()) {
    std::filesystem::create_directories(prog());
    std::filesystem::create_directories(temporal());
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog()) + "\\pathmira").c_str());
    config_global.Temporal = kt_platform::FromSystemPath(temporal()).c_str();
    Set_Consulta_PlugIns_Mapas(&Lista_Mapas_PlugIn);
  }
  ~ProgramaPlugIns() {
    DString errores;
    std::filesystem::remove_all(prog());
    std::filesystem::create_directories(prog());
    Lista_Mapas_PlugIn.Init("", "", "", errores);  // unloads every module
    config_global.Temporal = temporal_;
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
  }
  ProgramaPlugIns(const ProgramaPlugIns&) = delete;
  ProgramaPlugIns& operator=(const ProgramaPlugIns&) = delete;

  std::string prog() const { return dir.file("prog"); }
  std::string temporal() const { return dir.file("temp"); }

  // Copies the test module `modulo` in as VantoPlugIn_<nombre>.so.
  void Anyade(const std::string& modulo, const std::string& nombre) {
    Copia(std::string(KT_PLUGINS_PRUEBA) + "/" + modulo + ".so", nombre);
  }
  void Anyade_PNG() { Copia(KT_PLUGIN_PNG, "PNG"); }
  // Copies the built module file `fichero` in as VantoPlugIn_<nombre>.so.
  void Anyade_Fichero(const std::string& fichero, const std::string& nombre) { Copia(fichero, nombre); }

  // Loads the folder; the error lines.
  std::string Init(const char* login1 = "") {
    DString errores("");
    Lista_Mapas_PlugIn.Init(login1, "", "", errores);
    return errores.c_str();
  }

  // An exported function of loaded plug-in n (test modules' script and
  // counters).
  template <class F>
  F Funcion(int n, const char* nombre) {
    TFormatMapaPlugIn* p = Lista_Mapas_PlugIn.PlugIn(n);
    return p ? reinterpret_cast<F>(dlsym(p->modulo, nombre)) : nullptr;
  }

  TempDir dir;
  ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};

private:
  void Copia(const std::string& desde, const std::string& nombre) {
    const std::string a = prog() + "/VantoPlugIn_" + nombre + ".so";
    std::filesystem::copy_file(desde, a, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(a, std::filesystem::perms::others_write, std::filesystem::perm_options::remove);
  }

  DString exe_;
  DString temporal_;
};

}  // namespace kt_test
