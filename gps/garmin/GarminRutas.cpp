// Route header records (D201, D202), route link records (D210) and the hint
// text of a route leg.
#include <cmath>
#include <cstdio>

#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Campos.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/EstructuraGarminInternal.hpp"

using namespace kt_garmin;

namespace {

constexpr int kAnchoComentarioD201 = 20;
constexpr int kMaxNombreD202 = 29;
// A name of 29 characters and its NUL just fill these 30 bytes.
constexpr int kEspacioD202 = 30;
constexpr int kLongitudD210 = 50;

// "DodadEDI" lines of the leg hint: the length label and the unit after the
// course.
constexpr int kLineaLongitud = 7;
constexpr int kLineaUnidadRumbo = 97;
constexpr TEnumCampo kCampoRumbo = 20;
constexpr TEnumTipoMagnitudes kMagnitudAngulo = MAG_ANGULO;

// The long form of a "long|short" language line.
DString Forma_Larga(const char* linea) {
  DString t(linea);
  // Of "Length|Len" the part before the bar, "Length", is kept; a line without a bar stays whole.
  const int barra = t.strchr('|');
  if (barra >= 0) t = t.SubString(0, barra);
  return t;
}

}  // namespace

void Garmin_a_Cabecera_Ruta(const TEstructuraGarmin& registro, DString& nombre, int32_t& numero) {
  switch (registro.tipo) {
    case 201:
      // Number and comment are read at fixed offsets, so all 21 bytes must be there.
      Comprueba_Longitud(registro, 1 + kAnchoComentarioD201);
      numero = registro.Datos()[0];
      nombre = Lee_Campo_Fijo(registro.Datos() + 1, kAnchoComentarioD201);
      return;
    case 202: {
      // One byte is enough, since the name has no fixed width and Lee_String bounds the rest.
      Comprueba_Longitud(registro, 1);
      int pos = 0;
      nombre = Lee_String(registro, pos);
      return;
    }
  }
  Lanza_Error_Registro("Error: estructura D20X desconocida");
}

void Ruta_a_Cabecera_Garmin(TEstructuraGarmin& registro, const TStringNomFitx& fichero, int32_t numero) {
  const DString nombre = fichero.nom_fitx_sinext();
  switch (registro.tipo) {
    case 201:
      // Both fields have a fixed width, so `longitud` stays at the full size that Dimensiona sets.
      registro.Dimensiona(201);
      // The field is one byte and carries the low 8 bits of the number: 5 goes as 5, 300 as 44.
      registro.Datos()[0] = uint8_t(numero);
      Copia_Campo_Fijo(registro.Datos() + 1, nombre.c_str(), kAnchoComentarioD201);
      return;
    case 202: Rellena_D202(registro, nombre.c_str()); return;
  }
  Lanza_Error_Registro("Error: estructura D2XX desconocida");
}

void Rellena_D202(TEstructuraGarmin& registro, const char* nombre) {
  DString t(nombre);
  // A longer name is cut, not refused: of 35 characters the first 29 go.
  if (t.strlen() > kMaxNombreD202) t = t.SubString(0, kMaxNombreD202);
  const int n = t.strlen();
  if (n + 1 > kEspacioD202) Lanza_Error_Registro("Error Rellenando D202");
  registro.Dimensiona(202);
  std::memcpy(registro.Datos(), t.c_str(), size_t(n));
  registro.Datos()[n] = 0;
  registro.longitud = n + 1 + 1;
}

void Rellena_D210(TEstructuraGarmin& registro) {
  registro.Dimensiona(210);
  uint8_t* d = registro.Datos();
  Pon_U16(d, 3);  // class: direct line
  // Bytes 2 to 7 keep the zeros of Dimensiona; only 8 to 19 become 0xFF.
  for (int i = 8; i < 20; ++i) d[i] = 0xFF;
  d[20] = 0;  // empty ident
  d[21] = 0xFF;
  d[22] = 0xFF;
  // Replaces the full size set by Dimensiona; the bytes after offset 22 go as zeros.
  registro.longitud = kLongitudD210;
}

void Texto_Tramo_Ruta(const TPuntoCoord& a, const TPuntoCoord& b, DString& texto) {
  try {
    double d = a.Distancia(b, DIST_ESFERA);
    const double rumbo = a.Calcula_Rumbo(b);
    texto << Forma_Larga(Idioma_GPS[kLineaLongitud]) << "= ";
    TEnumUnidades unidad = -1;
    DString distancia;
    Unidades().Convierte_a_Longitud_Oportuna(d, unidad, distancia, true, 0, true);
    texto << distancia << "\r\n";
    DString abreviacion;
    Abreviacion_Campo(kCampoRumbo, abreviacion);
    texto << abreviacion << "=";
    const double grados = Unidades().Convierte_a_Usuario(rumbo, kMagnitudAngulo);
    char numero[32];
    // The cast drops the fraction and the format pads to three digits, so 7.9 gives 007. A course
    // that is not finite or is huge gives 000, because converting it to int would be undefined.
    std::snprintf(numero, sizeof numero, "%03d",
                  std::isfinite(grados) && std::fabs(grados) < 1e9 ? static_cast<int>(grados) : 0);
    texto << numero << Idioma_GPS[kLineaUnidadRumbo];
  } catch (const TErrorQOR&) {
    // TErrorQOR goes on to the caller; the handler below swallows everything else, and `texto`
    // keeps the parts already appended.
    throw;
  } catch (...) {
  }
}
