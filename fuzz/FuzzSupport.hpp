// Helpers shared by the fuzz targets: the input as text or as a file, a
// private temporary folder per process, and the state some readers need
// (program folder, datum table) set up inside that folder.
//
// Each target runs its reader on one input and returns 0. TErrorQOR is the
// system's raised error: a reader may raise it on bad input, so it is
// caught and ignored; crashes, sanitizer reports, hangs and runaway memory
// are the findings.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

// The entry points libFuzzer (or fuzz/ReplayMain.cpp) calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace kt_fuzz {

// The input as a NUL-terminated text (inner NULs stay in the string; a C
// reader stops at the first).
inline std::string Texto(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A temporary folder of this process, removed at exit. The path is never
// destroyed, so the exit handler still reads it after static objects go.
inline const std::filesystem::path& Carpeta() {
  static const std::filesystem::path* const carpeta = [] {
    std::string plantilla = (std::filesystem::temp_directory_path() / "kt-fuzz-XXXXXX").string();
    if (!mkdtemp(plantilla.data())) std::abort();
    return new std::filesystem::path(plantilla);
  }();
  static const bool borrado = [] {
    return std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*carpeta, ec);
    }) == 0;
  }();
  (void)borrado;
  return *carpeta;
}

// Writes bytes to `nombre` in the temporary folder; the Linux path.
inline std::string Escribe(const char* nombre, const uint8_t* data, size_t size) {
  const std::filesystem::path ruta = Carpeta() / nombre;
  std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return ruta.string();
}

// A Linux path in the system's internal form ("\" separators).
inline TStringNomFitx Nombre(const std::string& linux_path) {
  return TStringNomFitx(kt_platform::FromSystemPath(linux_path).c_str());
}

// Message boxes answered with their default button, shown nowhere.
class CajaSilenciosa : public TCajaMensajes {
public:
  int Muestra(void*, const char*, const char*, unsigned flags) override {
    return Respuesta_Por_Defecto(flags);
  }
};

// Runs a reader, ignoring the system's raised error.
template <class F>
void SinError(F&& f) {
  try {
    f();
  } catch (const TErrorQOR&) {
  }
}

// The program folder moved to the temporary folder (the system's file
// names "datumsb.dat", "IDIOMA.FST"... then resolve there) with a global log
// of its own, and message boxes answered silently. Call from
// LLVMFuzzerInitialize.
inline void Prepara_Carpeta_Programa() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  // Set_Path_Exe takes the program file; its folder becomes the program folder.
  TStringNomFitx::Set_Path_Exe(kt_platform::FromSystemPath((Carpeta() / "programa").string()).c_str());
  static TRegistra log(TStringNomFitx("fuzz_log.txt"));
  Set_Log_Global(&log);
  static CajaSilenciosa caja;
  Set_Caja_Mensajes(&caja);
}

// The program folder in the temporary folder, holding a copy of the system
// datum file the build wrote, and the global datum table filled from it.
// Call from LLVMFuzzerInitialize.
inline void Prepara_Datums() {
  const std::filesystem::path origen = std::filesystem::path(KARTOVEL_BIN_DIR) / "datumsb.dat";
  std::filesystem::copy_file(origen, Carpeta() / "datumsb.dat",
                             std::filesystem::copy_options::overwrite_existing);
  Prepara_Carpeta_Programa();
  TListaDatums& lista = Lista_Datums();
  lista.nombre_sistema = "datumsb.dat";
  lista.nombre_sistema.Set_Path_Exe();
  lista.nombre_usuario = "datumsbp.dat";
  lista.nombre_usuario.Set_Path_Exe();
  DString error;
  if (lista.Numero() == 0 && !lista.Lee(error)) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
}

// Prepara_Datums with WGS 84 (index 0) configured; answers the index of
// European 1950, the second datum the position readers are fuzzed with (0
// when the table has none).
inline int Prepara_Datums_ED50() {
  Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  const int ed50 = Lista_Datums().Obten_Datum_Str("European 1950");
  return ed50 < 0 ? 0 : ed50;
}

}  // namespace kt_fuzz
