// The readers of the program's replies (8-bit text read from the reply
// file): a query's reply and the position of a mobile.
#pragma once

#include <string>

namespace kt_ostrel {

// A query's reply "G|<answer>": 0 with the answer; 8 empty, 9 not "G",
// 10 without "|".
int Lee_Respuesta_Consulta(const std::string& respuesta, std::string& texto);

// A mobile's answer "<lon>,<lat>,<alt>,<name>,<text>[,...]". 0 when whole;
// 5, 6 or 7 when the first, second or third comma is missing (the numbers
// before it are read), 8 without a fourth comma.
int Lee_Posicion_Movil(const std::string& respuesta, double& longitud, double& latitud, double& altitud,
                       std::string& nombre, std::string& texto);

}  // namespace kt_ostrel
