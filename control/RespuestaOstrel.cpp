/*
 * Cuts reply texts at their separators and reports trouble through the return code alone. A
 * position is read from left to right into the caller's variables, so a failing read may leave the
 * first numbers already changed.
 */
#include "control/RespuestaOstrel.hpp"

#include "platform/NumerosC.hpp"

namespace kt_ostrel {

int Lee_Respuesta_Consulta(const std::string& respuesta, std::string& texto) {
  if (respuesta.empty()) return 8;
  if (respuesta[0] != 'G') return 9;
  const size_t barra = respuesta.find('|');
  if (barra == std::string::npos) return 10;
  // Only the first bar separates: "G|a|b" gives "a|b", and "G|" gives an empty answer with code 0.
  texto = respuesta.substr(barra + 1);
  return 0;
}

int Lee_Posicion_Movil(const std::string& respuesta, double& longitud, double& latitud, double& altitud,
                       std::string& nombre, std::string& texto) {
  double* numeros[3] = {&longitud, &latitud, &altitud};
  size_t inicio = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t coma = respuesta.find(',', inicio);
    if (coma == std::string::npos) return 5 + i;
    // Each field is read alone: no digit of the next one joins the number.
    *numeros[i] = kt_platform::Strtod_C(respuesta.substr(inicio, coma - inicio).c_str(), nullptr);
    inicio = coma + 1;
  }
  const size_t coma = respuesta.find(',', inicio);
  if (coma == std::string::npos) return 8;
  nombre = respuesta.substr(inicio, coma - inicio);
  const std::string resto = respuesta.substr(coma + 1);
  // Without a fifth comma find gives npos and the whole rest is kept.
  texto = resto.substr(0, resto.find(','));
  return 0;
}

}  // namespace kt_ostrel
