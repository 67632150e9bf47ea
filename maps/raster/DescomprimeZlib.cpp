/*
 * Turns the bound zlib call's status and exceptions into a plain flag, except that a TErrorQOR
 * still reaches the caller.
 */
#include "maps/raster/DescomprimeZlib.hpp"

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Zlibce.hpp"

bool Verifica_DLL(const char*, const char*, DString&) { return true; }

bool Descomprime_Zlib(const uint8_t* origen, uint32_t longitud_origen, uint8_t* destino,
                      uint32_t& longitud_destino) {
  DString error;
  Verifica_DLL("zlib.dll", "Error: DLL not found %s", error);
  // zlib takes the length as unsigned long, which may be wider than 32 bits, so a local copy is
  // passed; the caller's value changes only after success.
  unsigned long longitud = longitud_destino;
  int resultado;
  try {
    resultado = Zlib_Uncompress(destino, &longitud, origen, longitud_origen);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
  if (resultado != 0) return false;
  longitud_destino = static_cast<uint32_t>(longitud);
  return true;
}

bool Descomprime_Zlib_Callback(uint32_t, const uint8_t* origen, uint32_t longitud_origen, uint8_t* destino,
                               uint32_t& longitud_destino) {
  return Descomprime_Zlib(origen, longitud_origen, destino, longitud_destino);
}
