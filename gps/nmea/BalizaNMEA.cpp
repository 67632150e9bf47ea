#include "gps/nmea/BalizaNMEA.hpp"

#include <cstdlib>
#include <cstring>

#include "base/DString.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/PosicionNMEA.hpp"
#include "platform/Text.hpp"

namespace {

[[noreturn]] void Error(TMensajeNMEA& m, const char* texto) {
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto, m.Texto.c_str());
}

// Latitude, NS, longitude, EW in `datum` (-1: no datum change).
void Anyade_Posicion(TMensajeNMEA& m, const TPuntoCoord& p, int datum) {
  DString lat, ns, lon, ew;
  Posicion_a_Textos_NMEA(p, lat, ns, lon, ew, datum);
  m.Anyade_Campo(lat);
  m.Anyade_Campo(ns);
  m.Anyade_Campo(lon);
  m.Anyade_Campo(ew);
}

// Position from fields 1-4 in `datum` (-1: none), the altitude kept, or the
// error.
void Lee_Posicion(TMensajeNMEA& m, TBaliza& b, int datum, const char* error) {
  if (!Textos_a_Posicion_NMEA(m.Campo(1), m.Campo(2), m.Campo(3), m.Campo(4), b.pos, datum)) Error(m, error);
}

// Whole metres of an altitude held to what an int holds (NaN: 0).
int Entero_Acotado(double v) {
  if (!(v > -1e9)) return v < 0 ? -1000000000 : 0;
  return v < 1e9 ? static_cast<int>(v) : 1000000000;
}

// t padded with blanks to n characters and cut there.
DString Ajustado(DString t, int n) {
  while (t.strlen() < n) t += ' ';
  return t.Mid(0, n);
}

// The text without its characters above 127 (the instrument shows 7-bit
// text only); a kept character (platform/Text.hpp) is '?' first, one for
// one.
DString Sin_Caracteres_128(const DString& texto) {
  const DString t(kt_platform::DeviceText(texto.c_str()).c_str());
  DString r;
  for (int i = 0; i < t.strlen(); ++i)
    if (static_cast<unsigned char>(t[i]) < 128) r += t[i];
  return r;
}

DString Sin_Guiones_Finales(const char* texto) {
  DString t(texto);
  int n = t.strlen();
  while (n > 0 && t[n - 1] == '-') --n;
  return t.Mid(0, n);
}

// Appends the field made safe for a sentence (Texto_Campo_NMEA), cut so
// that the sentence fits with `despues` more characters after it.
void Anyade_Campo_Acotado(TMensajeNMEA& m, const char* texto, int despues) {
  DString campo = Texto_Campo_NMEA(texto);
  const int sitio = LARGO_MAXIMO_NMEA - Largo_Sentencia_NMEA(m) - 1 - despues;
  if (campo.strlen() > sitio) campo = campo.Mid(0, sitio > 0 ? sitio : 0);
  m.Anyade_Campo(campo);
}

}  // namespace

void Nombre_Segun_Modo(const TBaliza& baliza, DString& texto) {
  switch (static_cast<int>(config_global.Mode_Sending_Names)) {
    case 1: texto = baliza.nom; break;
    case 2: texto = baliza.descripcion; break;
    default:
      texto = baliza.nom;
      texto << " " << baliza.descripcion;
      break;
  }
}

void Compone_WPL(TMensajeNMEA& m, const TBaliza& baliza) {
  Anyade_Posicion(m, baliza.pos, -1);
  Anyade_Campo_Acotado(m, baliza.nom_curt_GPS(0).c_str(), 0);
}

void Compone_WPL_Magellan(TMensajeNMEA& m, const TBaliza& baliza) {
  Anyade_Posicion(m, baliza.pos, 0);
  DString t;
  t.Dsprintf("%d", baliza.pos.altura < -200 ? 0 : Entero_Acotado(baliza.pos.altura));
  m.Anyade_Campo(t);
  m.Anyade_Campo("M");
  // The name first, the comment in the room it leaves.
  const DString codigo = Texto_Campo_NMEA(Codigo_Corto_Icono_Garmin(baliza.icono.c_str()));
  Anyade_Campo_Acotado(m, baliza.nom_curt_GPS(0).c_str(), 2 + codigo.strlen());
  Anyade_Campo_Acotado(m, baliza.descripcion.c_str(), 1 + codigo.strlen());
  m.Anyade_Campo(codigo);
}

DString Nombre_WPL_Magellan(const TBaliza& baliza) {
  TMensajeNMEA m("WPL", "PMGN");
  Compone_WPL_Magellan(m, baliza);
  return m.Campos[7];
}

void Compone_WPR(TMensajeNMEA& m, const TBaliza& baliza) {
  Anyade_Posicion(m, baliza.pos, 0);
  DString nombre;
  Nombre_Segun_Modo(baliza, nombre);
  m.Anyade_Campo(Texto_Campo_NMEA(Ajustado(Sin_Caracteres_128(nombre), 17).c_str()));
  DString t;
  t.Dsprintf("%04d", baliza.pos.altura < 0 ? 0 : Entero_Acotado(baliza.pos.altura));
  m.Anyade_Campo(t);
}

void Compone_WPL_MLR(TMensajeNMEA& m, const TBaliza& baliza) {
  Anyade_Posicion(m, baliza.pos, -1);
  DString campo = Ajustado(baliza.nom_curt_GPS(0), 6);
  const int codigo = Numero_Alt_Icono_Garmin(baliza.icono.c_str());
  campo += static_cast<char>(codigo);
  campo << baliza.descripcion;
  // The comment ends the field: it is cut to the room the sentence leaves.
  Anyade_Campo_Acotado(m, campo.c_str(), 0);
}

void Lee_WPL_MLR(TMensajeNMEA& m, TBaliza& baliza) {
  if (m.Numero_Campos() < 6) Error(m, "NMEA-MLR: Error en el mensaje WPL");
  Lee_Posicion(m, baliza, -1, "NMEA-MLR: Position syntax Error");
  const char* r = m.Campo(5);
  if (std::strlen(r) < 10) Error(m, "NMEA-MLR: Error en el mensaje WPL: ultima palabra corta");
  DString nombre;
  nombre.strncpy(r, 6);
  nombre.Saca_EspaciosTabs_AntesDespues();
  baliza.nom = nombre;
  baliza.icono = Nombre_Icono_Por_Numero_Alt(static_cast<unsigned char>(r[6]));
  baliza.descripcion = Sin_Guiones_Finales(r + 7);
}

void Lee_WPR(TMensajeNMEA& m, TBaliza& baliza) {
  const int n = m.Numero_Campos();
  if (n < 6) Error(m, "NMEA-Compeo: Error in message WPR");
  Lee_Posicion(m, baliza, 0, "NMEA-Compeo: Position syntax Error");
  baliza.nom = m.Campo(5);
  if (n > 6) baliza.descripcion = m.Campo(6);
  baliza.pos.altura = n < 8 ? WPT_SIN_ALTURA : static_cast<float>(std::atoi(m.Campo(7)));
}

void Lee_WPL_Magellan(TMensajeNMEA& m, TBaliza& baliza) {
  const int n = m.Numero_Campos();
  if (n < 8) Error(m, "NMEA-Mag: Error en el mensaje WPL");
  Lee_Posicion(m, baliza, 0, "NMEA-Mag: Position syntax Error");
  double a = Datof(m.Campo(5));
  const char* unidad = m.Campo(6);
  if (unidad[0] == 'F' || unidad[0] == 'f') a = TUnidades().Convierte(a, MAG_DISTANCIA, 14, 10);
  baliza.pos.altura = static_cast<float>(a);
  baliza.nom = m.Campo(7);
  baliza.descripcion = m.Campo(8);
  if (n > 9) baliza.icono = Nombre_Icono_Por_Codigo_Corto(m.Campo(9));
}
