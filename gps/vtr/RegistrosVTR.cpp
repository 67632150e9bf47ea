/*
 * Turns the words of a server answer into fixes of a list and into poll state. Lee_Registros_VTR
 * walks the words once, in order: position words go through Lee_Posicion_VTR, text words become
 * fixes without a position, and an event word is written into the last fix. Order matters, since a
 * name applies to the words after it and an event to the fix before it. The remaining functions
 * split a stored attribute and give error texts.
 */
#include "gps/vtr/RegistrosVTR.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "gps/DatosGPSActual.hpp"

namespace {

// Longest position record read [characters] and the shortest accepted.
constexpr int kMaxPosicion = 43;
constexpr int kMinPosicion = 41;

// n characters from i as a number in base `base` (characters that are not
// digits end it).
long long Numero(const char* t, int i, int n, int base = 10) {
  // The fields follow one another without separators, so the n characters are cut out first;
  // otherwise strtoll would run on into the next field. The text must hold at least i + n
  // characters.
  const std::string s(t + i, size_t(n));
  return std::strtoll(s.c_str(), nullptr, base);
}

// A new fix of the list, the placeholder emptied on the first one.
TDatosGPSActual& Nuevo_Fix(TVecDatosGPSActual& lista, const TEstadoVTR& estado, bool& primero) {
  // `primero` is passed by reference, so the list is emptied at most once per answer and later
  // fixes are appended.
  if (primero && lista.Numero() == 1) lista.Borra_Todo(true);
  primero = false;
  TDatosGPSActual d;
  d.Protocolo = estado.protocolo;
  lista.Inserta(&d);
  return lista.Ultimo();
}

// A fix that carries a text and no position.
void Fix_Informacion(TVecDatosGPSActual& lista, const TEstadoVTR& estado, const DString& nombre, bool& primero,
                     const DString& evento, const DString& mensaje) {
  TDatosGPSActual& d = Nuevo_Fix(lista, estado, primero);
  d.Nombre = nombre;
  d.Posicion_Valida = true;
  d.Con_Posicion = false;  // only the texts count: the mobile places nothing
  d.Estado = ESTADO_GPS_DATOS;
  d.Usar_Ultimo = false;
  d.Texto_Evento = evento;
  d.Texto_GGAM = mensaje;
}

void Lee_Evento(const char* r, TVecDatosGPSActual& lista) {
  const int n = int(std::strlen(r));
  if (n < 7) return;
  // "D0100FF" gives code 1 and value 255, stored as "DrovikVTR::Puerta=255"; codes other than 0
  // and 1 leave the fix as it is.
  const long long codigo = Numero(r, 1, 2, 16);
  const unsigned long long valor = std::strtoull(r + 3, nullptr, 16);
  const char* nombre = codigo == 0 ? "DrovikVTR::Panic" : codigo == 1 ? "DrovikVTR::Puerta" : nullptr;
  if (!nombre) return;
  DString texto(nombre);
  texto << "=";
  DString v;
  v.Dsprintf("%llu", valor);
  texto << v;
  lista.Ultimo().Texto_Reserva = texto;
}

}  // namespace

bool Lee_Posicion_VTR(const char* r, TDatosGPSActual& d) {
  const int n = std::min(int(std::strlen(r)), kMaxPosicion);
  if (n < kMinPosicion) return false;
  // "4123456" is 41.23456 degrees; the letter before the digits gives the sign, so S and W make
  // the value negative.
  double lat = double(Numero(r, 22, 7)) / 100000.0;
  double lon = double(Numero(r, 30, 8)) / 100000.0;
  if (r[21] == 'S')
    lat = -lat;
  else if (r[21] != 'N')
    return false;
  if (r[29] == 'W')
    lon = -lon;
  else if (r[29] != 'E')
    return false;
  TTempsUTC hora;
  // The record counts from 2000, SetSegs1970 from 1970: 86400 becomes 946771200, which is
  // 2000-01-02.
  hora.SetSegs1970(double(Numero(r, 11, 10)) + kSegundos1970a2000);
  if (!hora.Es_Valido()) return false;
  TPuntoGrados p(lon, lat);
  DString error;
  if (!Transforma_Grados_Datum(p, 0, -1, error)) return false;
  // `d` is first written here, after the last check that can fail. The altitude takes the three to
  // five characters left from index 38.
  d.Punto = TPuntoCoord(p.x, p.y, float(Numero(r, 38, n - 38)));
  d.Hora = hora;
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  return true;
}

bool Lee_Registros_VTR(const Vector<DString>& palabras, int desde, TVecDatosGPSActual& lista, TEstadoVTR& estado) {
  bool primero = true;
  bool hay_f = false;
  DString nombre;
  for (int i = desde; i < palabras.Numero(); ++i) {
    const DString& w = palabras[i];
    const char letra = w[0];
    if (letra < 'A' || letra > 'Z') continue;
    const char* resto = w.c_str() + 1;
    switch (letra) {
      case 'A':
        nombre = resto;
        break;
      case 'B': {
        // Read first, so that a rejected record does not empty the
        // placeholder.
        TDatosGPSActual d;
        if (!Lee_Posicion_VTR(w.c_str(), d)) break;
        d.Protocolo = estado.protocolo;
        d.Nombre = nombre;
        // The assignment replaces the whole new element, including the protocol Nuevo_Fix gave it,
        // which is why `d` carries its own.
        Nuevo_Fix(lista, estado, primero) = d;
        break;
      }
      case 'C': {
        DString evento("PRMLP:X907=");
        evento << resto;
        Fix_Informacion(lista, estado, nombre, primero, evento, DString());
        break;
      }
      case 'D':
        Lee_Evento(w.c_str(), lista);
        break;
      case 'F':
        estado.hora_servidor = uint32_t(std::strtoull(resto, nullptr, 10));
        hay_f = true;
        break;
      case 'G':
        // The server may lengthen the interval but not go below the configured one: with 30
        // configured, G60 gives 60 and G10 gives 30.
        estado.intervalo = std::max(int(std::strtol(resto, nullptr, 10)), estado.intervalo_configurado);
        break;
      case 'M':
        Fix_Informacion(lista, estado, nombre, primero, DString(), DString(resto));
        break;
      case 'X':
      case 'Y': {
        DString evento("PRMLP:");
        evento << w;
        Fix_Informacion(lista, estado, nombre, primero, evento, DString());
        break;
      }
      default:  // E, S, U and unknown letters
        break;
    }
  }
  return hay_f;
}

void Lee_Atributo_PRMLP(const char* texto, int& numero, DString& valor) {
  numero = 0;
  valor = "";
  if (!texto || std::strlen(texto) <= 7) return;
  // Skips "PRMLP:" and the letter, 7 characters that are not compared: "PRMLP:X907=Hola" gives 907
  // and "Hola". The first "=" splits, so later ones stay in the value; without one the value is
  // empty.
  const char* resto = texto + 7;
  const char* igual = std::strchr(resto, '=');
  const std::string antes = igual ? std::string(resto, size_t(igual - resto)) : std::string(resto);
  numero = int(std::strtol(antes.c_str(), nullptr, 10));
  valor = igual ? igual + 1 : "";
}

DString Texto_Error_VTR(int numero) {
  switch (numero) {
    case 404: return "404 NO SE HA PODIDO INTRODUCIR LA SESSION O ESTA REPETIDO";
    case 405: return "405 EL CLIENTE NO ESTA EN LA BASE DE DATOS";
    case 406: return "406 LA AUTENTICACI\xD3N NO ES CORRECTA";
    case 407: return "407 ERROR NO SE PUDO ACTUALIZAR EL DESLOGUEO";
    case 408: return "408 ERROR no se entraron todos los datos de entrada para desloguear";
    case 409: return "409 NO SE PUSO SESSION_ID que este abierta";
    case 411: return "411 NO SE HA PODIDO ELIMINAR SESIONES ANTERIORES";
    case 420: return "420 SESION FINALIZADA POR FALTA DE PETICIONES";
    case 500: return "500 Internal server error";
    default: {
      DString t("Unknown error: ");
      t << numero;
      return t;
    }
  }
}
