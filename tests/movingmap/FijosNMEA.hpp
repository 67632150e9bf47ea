// The fix records of an NMEA log of tests/data, in order: each RMC or GGA
// sentence completes the record the one before it left, as a receiver's
// thread reads them. With `solo_gga`, one record per GGA (a fix with its
// altitude).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"

namespace kt_test {

inline std::vector<TDatosGPSActual> Fijos_NMEA(const char* fichero, bool solo_gga = false) {
  std::vector<TDatosGPSActual> r;
  TConfigPuerto puerto(config_global);
  puerto.datum = -1;
  std::ifstream in(DataPath(fichero));
  std::string linea;
  TDatosGPSActual d;
  while (std::getline(in, linea)) {
    TMensajeNMEA msg;
    TErrorPr e;
    linea += "\r\n";
    if (!msg.Lee_Mensaje_NMEA(linea.c_str(), e)) continue;
    const std::string id = msg.Identificador.c_str();
    if (id != "RMC" && id != "GGA") continue;
    if (Lector_NMEA(id.c_str())(msg, d, puerto) && (!solo_gga || id == "GGA")) r.push_back(d);
  }
  return r;
}

}  // namespace kt_test
