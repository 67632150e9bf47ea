// NMEA 0183 sentences: every line is read as a sentence and handed to every
// fix parser and the position reader, and to the track-point, waypoint and
// route readers of the devices whose protocol hands them that sentence
// (their TErrorPr is an answer, not a finding), with a port in datum 0 and
// in European 1950, with and without the geoid correction; GGA fixes, track
// points, waypoints and routes read are composed again. Input: a receiver
// log.
//
// A device reader is not handed sentences of other kinds, which its
// protocol never gives it: each would only throw, and the throws were most
// of the time an input took. The waypoints the route readers name are made
// once (the readers append copies and change nothing in the list).
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/RutaNMEA.hpp"
#include "data/routes/Ruta.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

int datum_ed50 = 0;

// The waypoints route sentences name, as devices name them.
TBalizas& Balizas_Ruta() {
  static TBalizas* balizas = [] {
    auto* b = new TBalizas;
    for (const char* nombre : {"001", "002", "003", "A", "B", "C"}) {
      auto* w = new TBaliza;
      w->nom = nombre;
      b->Anyade(*w, -1, false);
    }
    return b;
  }();
  return *balizas;
}

bool Completo(const TMensajeNMEA& m, const char* identificador) { return m.Identificador_Completo == identificador; }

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
  if (Completo(m, "PMGNTRK")) {
    try {
      Lee_TRK_Magellan(m, p);
      TMensajeNMEA trk("TRK", "PMGN");
      Compone_TRK_Magellan(trk, p);
      DString texto;
      trk.Compone_Mensaje_NMEA(texto);
    } catch (const TErrorPr&) {
    }
  }
  if (m.Identificador == "GGA" && d.Posicion_Valida) {
    TMensajeNMEA gga("GGAM");
    Compone_GGA(gga, d);
    DString texto;
    gga.Compone_Mensaje_NMEA(texto);
  }
  if (m.Identificador == "WPL") {
    try {
      Lee_WPL_Track_MLR(m, p, numero);
    } catch (const TErrorPr&) {
    }
  }
  // Waypoint sentences, each read waypoint composed again by every composer.
  struct Lector {
    bool entra;
    void (*lee)(TMensajeNMEA&, TBaliza&);
  };
  const Lector lectores[] = {{m.Identificador == "WPL", Lee_WPL_MLR},
                             {Completo(m, "PBRWPS"), Lee_WPR},
                             {Completo(m, "PMGNWPL"), Lee_WPL_Magellan}};
  for (const Lector& l : lectores) {
    if (!l.entra) continue;
    auto lee = l.lee;
    TBaliza b;
    try {
      lee(m, b);
    } catch (const TErrorPr&) {
      continue;
    }
    void (*const composers[])(TMensajeNMEA&, const TBaliza&) = {Compone_WPL, Compone_WPL_Magellan, Compone_WPR,
                                                                Compone_WPL_MLR};
    for (auto compone : composers) {
      TMensajeNMEA salida("WPL");
      compone(salida, b);
      DString texto;
      salida.Compone_Mensaje_NMEA(texto);
    }
  }
  // Route sentences against a few waypoints named as devices name them.
  TBalizas& balizas = Balizas_Ruta();
  for (int lector = 0; lector < 2; ++lector) {
    if (lector == 0 ? !Completo(m, "PMGNRTE") : !(m.Identificador == "RTE")) continue;
    TRuta ruta;
    int total = 0, numero_rte = 0;
    try {
      if (lector == 0)
        Lee_RTE_Magellan(m, ruta, balizas, n % 2 == 0, total, numero_rte);
      else
        Lee_RTE_MLR(m, ruta, balizas, total, numero_rte);
    } catch (const TErrorPr&) {
      continue;
    }
    TMensajeNMEA mag("PMGNRTE", ""), mlr("RTE");
    Compone_RTE_Magellan(mag, ruta, total, numero_rte);
    Compone_RTE_MLR(mlr, ruta, total, numero_rte);
    DString texto;
    mag.Compone_Mensaje_NMEA(texto);
    mlr.Compone_Mensaje_NMEA(texto);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  datum_ed50 = kt_fuzz::Prepara_Datums_ED50();
  Balizas_Ruta();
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
