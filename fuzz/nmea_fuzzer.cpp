// NMEA 0183 sentences: every line is read as a sentence and handed to every
// fix parser, the position reader and the track-point device parsers (their
// TErrorPr is an answer, not a finding), with a port in datum 0 and in
// European 1950, with and without the geoid correction. Input: a receiver
// log.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/tracks/PuntVol.hpp"
#include "engine/Config.hpp"
#include "engine/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

int datum_ed50 = 0;

const char* const kIdentificadores[] = {"GGA", "RMC", "GLL", "GGAM", "VTG", "VWR", "VWT", "MTW",
                                        "VHW", "HDT", "DBT", "D",   "d",    "VABD", "WPL"};

void Lee_Linea(const std::string& linea, int n, TDatosGPSActual& d, DString& anterior) {
  TMensajeNMEA m;
  TErrorPr e;
  if (!m.Lee_Mensaje_NMEA(linea.c_str(), e)) return;
  TConfigPuerto puerto(config_global);
  puerto.datum = n % 3 == 2 ? datum_ed50 : 0;
  puerto.marca = n % 2 == 0;
  puerto.param7 = n % 5;
  for (const char* id : kIdentificadores) Lector_NMEA(id)(m, d, puerto);
  Lee_Posicion_NMEA(m, d, puerto, anterior.c_str());
  anterior = m.Identificador;
  TPuntVol p;
  int numero = 0;
  try {
    Lee_TRK_Magellan(m, p);
  } catch (const TErrorPr&) {
  }
  try {
    Lee_WPL_Track_MLR(m, p, numero);
  } catch (const TErrorPr&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  datum_ed50 = Lista_Datums().Obten_Datum_Str("European 1950");
  if (datum_ed50 < 0) datum_ed50 = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TDatosGPSActual d;
    DString anterior;
    int n = 0;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) { Lee_Linea(l, n++, d, anterior); });
  });
  return 0;
}
