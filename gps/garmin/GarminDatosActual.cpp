// Date and time (D600), position (D700), fix (D800, PVT) and satellite
// records of the Garmin real-time stream.
#include <cmath>

#include "base/Temps.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/SemanaGPS.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/EstructuraGarminInternal.hpp"

using namespace kt_garmin;

namespace {

constexpr double kGradosRadian = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEpocaGarmin = 631065600.0;  // [s] from 1970 to 1989-12-31

constexpr int kFijoD600 = 8;
constexpr int kFijoD700 = 16;
constexpr int kFijoD800 = 64;
constexpr int kEntradasSatelites = 12;
constexpr int kBytesEntradaSatelite = 7;

// Latitude and longitude in radians (two doubles) into the working datum.
void Radianes_a_Coord(const uint8_t* d, TPuntoCoord& punto) {
  TPuntoGrados g(Lee_F64(d + 8) * kGradosRadian, Lee_F64(d) * kGradosRadian);
  DString error;
  if (!Transforma_Grados_Datum(g, 0, -1, error)) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, error.c_str(), "");
  punto.x = g.x;
  punto.y = g.y;
}

void Lee_D800(const TEstructuraGarmin& registro, TDatosGPSActual& datos) {
  Comprueba_Longitud(registro, kFijoD800);
  const uint8_t* d = registro.Datos();
  Radianes_a_Coord(d + 26, datos.Punto);
  datos.Punto.altura = Lee_F32(d) + Lee_F32(d + 54);  // alt + msl_hght
  datos.HDOP = Lee_F32(d + 4);                       // epe [m]
  const uint16_t fix = Lee_U16(d + 16);
  datos.Posicion_Valida = fix != 0 && fix != 1;

  // Time of week plus the days of the week's start, less the leap seconds;
  // a receiver that missed a week roll-over (the GPS 18x) is put in the era
  // of the host clock.
  const double t = double(Lee_U32(d + 60)) * 86400.0 + Lee_F64(d + 18) - Lee_I16(d + 58);
  if (std::isfinite(t) && t >= 0 && t < 4294967296.0) {
    const double entero = std::floor(t);
    TTempsUTC ahora;
    ahora.Set_Ahora();
    datos.Hora.SetSegs1970(Era_GPS_Cercana(double(static_cast<uint32_t>(entero)) + kEpocaGarmin, ahora.Segs1970()));
    datos.Hora.segundos += float(t - entero);
  }

  const double este = Lee_F32(d + 42);
  const double norte = Lee_F32(d + 46);
  datos.Velocidad = std::hypot(este, norte);
  double rumbo = kPi / 2 - std::atan2(norte, este);  // clockwise from north
  if (rumbo < 0) rumbo += 2 * kPi;
  datos.Rumbo = rumbo;
  datos.Usar_Ultimo = true;
}

// The own GSV sentence of the satellite view: "$QORSIRFGSV,0,12," then per
// satellite "number,elevation,azimuth,signal,used,".
void Lee_Satelites(const TEstructuraGarmin& registro, TDatosGPSActual& datos) {
  Comprueba_Longitud(registro, kEntradasSatelites * kBytesEntradaSatelite);
  datos.Sentencia_GSA.Vacia();
  DString gsv("$QORSIRFGSV,");
  gsv << "0,12,";
  int usados = 0;
  for (int i = 0; i < kEntradasSatelites; ++i) {
    const uint8_t* e = registro.Datos() + i * kBytesEntradaSatelite;
    const int svid = e[0] >= 255 ? 0 : e[0];
    const uint16_t snr = Lee_U16(e + 1);
    const double senyal = snr == 0 || snr >= 65280 ? 0.0 : snr * 1000.0 / 65536.0;
    const int usado = (e[6] & 4) ? 1 : 0;
    usados += usado;
    gsv << svid << "," << double(e[3]) << "," << double(Lee_U16(e + 4)) << "," << senyal << "," << usado << ",";
  }
  datos.Sentencias_GSV = gsv;
  datos.Num_Satelites = usados > 0 ? usados : -1;
}

}  // namespace

void D600_a_Fecha(const TEstructuraGarmin& registro, TTemps& fecha) {
  if (registro.tipo != 600 && registro.tipo != 601) Lanza_Error_Registro("Error: estructura D6XX desconocida");
  Comprueba_Longitud(registro, kFijoD600);
  const uint8_t* d = registro.Datos();
  fecha.mes = d[0];
  fecha.dia = d[1];
  fecha.anyo = Lee_U16(d + 2);
  fecha.hora = Lee_U16(d + 4);
  fecha.minuto = d[6];
  fecha.segundos = float(d[7]);
}

void Fecha_a_D600(TEstructuraGarmin& registro, const TTemps& fecha) {
  if (registro.tipo != 600) Lanza_Error_Registro("Error: estructura D6XX desconocida");
  registro.Dimensiona(600);
  uint8_t* d = registro.Datos();
  d[0] = uint8_t(fecha.mes);
  d[1] = uint8_t(fecha.dia);
  Pon_U16(d + 2, uint16_t(fecha.anyo));
  Pon_U16(d + 4, uint16_t(fecha.hora));
  d[6] = uint8_t(fecha.minuto);
  const float s = fecha.segundos;
  d[7] = s > 0 && s < 256 ? uint8_t(s) : 0;
}

void D700_a_Coord(const TEstructuraGarmin& registro, TPuntoCoord& punto) {
  Comprueba_Longitud(registro, kFijoD700);
  Radianes_a_Coord(registro.Datos(), punto);
}

void Garmin_a_Datos_Actual(const TEstructuraGarmin& registro, TDatosGPSActual& datos) {
  if (registro.tipo == 800) return Lee_D800(registro, datos);
  if (registro.tipo == kTipoSatelitesGarmin) return Lee_Satelites(registro, datos);
  Lanza_Error_Registro("Error: Unknown D8XX structure.");
}
