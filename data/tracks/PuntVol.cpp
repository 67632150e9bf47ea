// Track point record: construction, copies, altitudes, linked files.
#include "data/tracks/PuntVol.hpp"

#include <cmath>

#include "data/elements/Contenedor.hpp"
#include "services/Config.hpp"

TDatosTramoTrack::~TDatosTramoTrack() { delete ficheros; }

// The negated test on the value also counts a NaN as none.
bool TDatosTramoTrack::Vacio() const {
  return color == 0xFFFFFFFFu && nombre.is_null() && ancho < 1 && !(valor > 0) && estilo < 0 &&
         !ficheros;
}

void TDatosTramoTrack::Copia_Atributos(const TDatosTramoTrack& source) {
  color = source.color;
  nombre = source.nombre;
  ancho = source.ancho;
  estilo = source.estilo;
  valor = source.valor;
}

// This -1 passes the -999 test in Altitud_Preferida, so a point with no other altitude answers -1.
TPuntVol::TPuntVol() { coord.altura = -1.0f; }

// The default constructor runs first because the assignment tests and may delete the two owned
// pointers, which must be null by then.
TPuntVol::TPuntVol(const TPuntVol& other) : TPuntVol() { *this = other; }

TPuntVol::~TPuntVol() {
  delete ficheros;
  delete tramo;
}

TPuntVol& TPuntVol::operator=(const TPuntVol& o) {
  if (this == &o) return *this;
  coord = o.coord;
  tiempo = o.tiempo;
  continua = o.continua;
  altura_gps = o.altura_gps;
  altura_baro = o.altura_baro;
  flags_fix = o.flags_fix;
  validez = o.validez;
  velocidad = o.velocidad;
  velocidad_aire = o.velocidad_aire;
  velocidad_viento = o.velocidad_viento;
  direccion_viento = o.direccion_viento;
  vario = o.vario;
  temperatura = o.temperatura;
  satelites = o.satelites;
  rumbo = o.rumbo;
  proyectado = o.proyectado;
  distancia = o.distancia;
  acumulado = o.acumulado;
  if (!o.tramo) {
    delete tramo;
    tramo = nullptr;
  } else {
    // An existing segment record is reused. The segment's linked files are not copied, so a record
    // created here has none.
    Asegura_Tramo();
    tramo->Copia_Atributos(*o.tramo);
  }
  if (!o.ficheros) {
    delete ficheros;
    ficheros = nullptr;
  } else {
    // A container created here takes its owner from the source's container.
    if (!ficheros) ficheros = new TContenedor(o.ficheros->Propietario());
    *ficheros = *o.ficheros;
  }
  return *this;
}

void TPuntVol::Asegura_Tramo() {
  if (!tramo) tramo = new TDatosTramoTrack();
}

void TPuntVol::Set_Altitudes(float a) {
  coord.altura = a;
  altura_gps = a;
  altura_baro = a;
}

// The point altitude counts only when both others are none: with 900 in the point, 850 from GPS
// and no barometric value, the answer is 850. The setting decides when both are present, and also
// when all three are none, where the result is itself a none value.
float TPuntVol::Altitud_Preferida() const {
  const bool p = coord.altura >= -999.0f;
  const bool g = altura_gps >= -999.0f;
  const bool b = altura_baro >= -999.0f;
  if (p && !g && !b) return coord.altura;
  if (!b && g) return altura_gps;
  if (b && !g) return altura_baro;
  return config_global.Altitude_Mode_Baro_GPS != 0 ? altura_gps : altura_baro;
}

// Both limits are inclusive, so longitude 180 passes, while the 200 that marks a point without
// position fails.
bool TPuntVol::Posicion_Leible(double lon, double lat) {
  return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

void TPuntVol::Convierte_Datum(int from, int to) { coord.Convierte_Datum(from, to); }

bool TPuntVol::Anyade_Fichero(const TFitxCont& fichero, TElementoGPS* propietario, bool segmento) {
  TContenedor** destino = &ficheros;
  if (segmento) {
    if (!tramo) return false;
    destino = &tramo->ficheros;
  }
  const bool nuevo = *destino == nullptr;
  if (nuevo) *destino = new TContenedor(propietario);
  TFitxCont* f = (*destino)->Anyade(fichero.nombre.c_str(), fichero.descripcion.c_str(), fichero.tipo_fichero);
  const bool ok = f != nullptr;
  if (ok) f->numero = fichero.numero;
  // A container made for this call is removed again when the add fails, so Tiene_Extras does not
  // report files on a point that has none. One that already existed stays.
  if (!ok && nuevo) {
    delete *destino;
    *destino = nullptr;
  }
  return ok;
}
