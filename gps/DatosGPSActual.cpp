/*
 * Copies GPS fixes, turns them into track points and picks the latest fix of each mobile in a
 * batch. A fix goes from a TVecDatosGPSActual into a TPuntVol through Copia_A_Punto, with presence
 * flags deciding which optional values are written. Marca_Ultimos_Moviles works on the whole batch
 * and leaves its result in the Ultimo_Del_Movil flag of the records.
 */
#include "gps/DatosGPSActual.hpp"

#include <cmath>

#include "data/tracks/PuntVol.hpp"

TDatosGPSActual::TDatosGPSActual() = default;
// Members first take their header defaults and are then assigned, which keeps the list of fields
// in one place, operator=.
TDatosGPSActual::TDatosGPSActual(const TDatosGPSActual& other) { *this = other; }
TDatosGPSActual::~TDatosGPSActual() = default;

// Written out field by field, so a member added to the class must be added here too. If it is left
// out, an assigned record keeps its old value and a copy-constructed one the default.
TDatosGPSActual& TDatosGPSActual::operator=(const TDatosGPSActual& o) {
  if (this == &o) return *this;
  Punto = o.Punto;
  Hora = o.Hora;
  Hora_Valida = o.Hora_Valida;
  Posicion_Valida = o.Posicion_Valida;
  Num_Satelites = o.Num_Satelites;
  Diferencial = o.Diferencial;
  Velocidad = o.Velocidad;
  Rumbo = o.Rumbo;
  Nombre = o.Nombre;
  HDOP = o.HDOP;
  Sentencia_Posicion = o.Sentencia_Posicion;
  Texto_GGAM = o.Texto_GGAM;
  Texto2_GGAM = o.Texto2_GGAM;
  Sentencias_GSV = o.Sentencias_GSV;
  Sentencia_GSA = o.Sentencia_GSA;
  Protocolo = o.Protocolo;
  Texto_Evento = o.Texto_Evento;
  Texto_Reserva = o.Texto_Reserva;
  Estado = o.Estado;
  Ultimo_Del_Movil = o.Ultimo_Del_Movil;
  Diagnostico_Lectura = o.Diagnostico_Lectura;
  Vario = o.Vario;
  Valor_Reserva = o.Valor_Reserva;
  Altitud_Baro = o.Altitud_Baro;
  Valor_D3 = o.Valor_D3;
  Velocidad_Vuelo = o.Velocidad_Vuelo;
  Temperatura = o.Temperatura;
  Valor_D6 = o.Valor_D6;
  Velocidad_D7 = o.Velocidad_D7;
  Valor_D8 = o.Valor_D8;
  Viento_Velocidad = o.Viento_Velocidad;
  Viento_Direccion = o.Viento_Direccion;
  Valor_VABD13 = o.Valor_VABD13;
  Velocidad_D12 = o.Velocidad_D12;
  Rumbo_Proa = o.Rumbo_Proa;
  Velocidad_Agua = o.Velocidad_Agua;
  Temperatura_Agua = o.Temperatura_Agua;
  Profundidad = o.Profundidad;
  Viento_Rel_Velocidad = o.Viento_Rel_Velocidad;
  Viento_Rel_Angulo = o.Viento_Rel_Angulo;
  Usar_Ultimo = o.Usar_Ultimo;
  Hay_Vario = o.Hay_Vario;
  Hay_Reserva1 = o.Hay_Reserva1;
  Hay_Altitud_Baro = o.Hay_Altitud_Baro;
  Hay_Velocidad_Vuelo = o.Hay_Velocidad_Vuelo;
  Hay_Temperatura = o.Hay_Temperatura;
  Hay_Reserva2 = o.Hay_Reserva2;
  Hay_Viento = o.Hay_Viento;
  Hay_Reserva3 = o.Hay_Reserva3;
  Hay_Velocidad_D12 = o.Hay_Velocidad_D12;
  Hay_Velocidad_Agua = o.Hay_Velocidad_Agua;
  Hay_Temperatura_Agua = o.Hay_Temperatura_Agua;
  Hay_Profundidad = o.Hay_Profundidad;
  Hay_Viento_Rel = o.Hay_Viento_Rel;
  Hay_Rumbo_Proa = o.Hay_Rumbo_Proa;
  Con_Posicion = o.Con_Posicion;
  Pide_Geocode = o.Pide_Geocode;
  Fineza = o.Fineza;
  Hay_Fineza = o.Hay_Fineza;
  return *this;
}

namespace {

// The satellite count a track point can hold (a signed byte).
int8_t Satelites_Punto(int32_t n) {
  // Clamped because a plain cast would wrap: 200 would become -56. Anything under -1 becomes -1,
  // not reported.
  if (n > 127) return 127;
  if (n < -1) return -1;
  return static_cast<int8_t>(n);
}

}  // namespace

// Course, vario, airspeed and temperature are left as they were in p when the record lacks them,
// so a reused point would keep values of an earlier fix.
void TDatosGPSActual::Copia_A_Punto(TPuntVol& p) const {
  p.coord = Punto;  // the altitude of the point travels with the position
  p.tiempo = Hora;
  p.satelites = Satelites_Punto(Num_Satelites);
  p.velocidad = static_cast<float>(Velocidad);
  // Set before the flag test below, which overwrites it when a barometric altitude was received.
  p.altura_baro = -1000.0f;
  // The record holds radians and the point takes degrees: pi/2 gives 90. The -1 of a missing
  // course fails the test.
  if (Rumbo >= 0) p.rumbo = static_cast<float>(Rumbo * 180.0 / M_PI);
  if (Hay_Vario) p.vario = static_cast<float>(Vario);
  if (Hay_Velocidad_Vuelo) p.velocidad_aire = static_cast<float>(Velocidad_Vuelo);
  if (Hay_Altitud_Baro) p.altura_baro = static_cast<float>(Altitud_Baro);
  if (Hay_Temperatura) p.temperatura = static_cast<float>(Temperatura);
}

TVecDatosGPSActual::TVecDatosGPSActual() : Vector<TDatosGPSActual>(20, 1000) {
  // Gives the batch its first record at once, so that Ultimo() has something to refer to before
  // any read.
  Inserta_Nuevo_En_VectorP(-1);
}

void Marca_Ultimos_Moviles(TVecDatosGPSActual& datos) {
  Vector<TPuntId> ids(20, 20);
  // Walks backwards so that, with the strict comparison below, the later index wins a tie. If
  // records 1 and 2 of one mobile share a time, 2 is entered first and 1 does not replace it.
  for (int i = datos.Numero() - 1; i >= 0; --i) {
    TDatosGPSActual& d = datos[i];
    // Cleared before the Usar_Ultimo test, since the flag starts as true and a skipped record must
    // not keep it.
    d.Ultimo_Del_Movil = false;
    if (!d.Usar_Ultimo) continue;
    int k = 0;
    while (k < ids.Numero() && ids[k].nombre != d.Nombre) ++k;
    if (k == ids.Numero()) {
      TPuntId* id = ids.Inserta_Nuevo_En_VectorP(-1);
      id->nombre = d.Nombre;
      id->indice = i;
      id->hora = d.Hora;
    } else if (ids[k].hora < d.Hora) {
      ids[k].hora = d.Hora;
      ids[k].indice = i;
    }
  }
  // Marks only after the full walk, because an earlier record with a later time can still replace
  // a mobile's entry. An empty batch marks nothing.
  for (int k = 0; k < ids.Numero(); ++k) datos[ids[k].indice].Ultimo_Del_Movil = true;
}
