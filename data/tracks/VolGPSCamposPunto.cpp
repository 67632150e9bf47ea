// A track's fields at one of its points: times, speeds, vertical speed,
// wind, course, accelerations, power, glide ratio and slope at the point,
// the point record's own values, the segment name, and the distance from
// the last point with linked files. Every other field is the whole track's.
#include <cmath>
#include <numbers>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/vector2D.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// Fields the point record answers itself.
bool Campo_Del_Punto(TEnumCampo campo) {
  // These ids are tested before the switch of Retorna_Val_Campo_Punto, so a case added there for
  // one of them would never be reached.
  switch (campo) {
    case 4: case 5: case 6: case 11: case 12: case 13: case 14: case 24: case 29: case 30: case 36:
    case 38: case 43: case 44: case 50: case 51: case 52: case 56: case 94: case 97: case 331: case 332:
      return true;
    default:
      return false;
  }
}

// dd/mm/yyyy
void Fecha(const TTemps& t, TValCampo& v) {
  DString s;
  s.Dsprintf("%02d/%02d/%04d", t.dia, t.mes, t.anyo);
  v.SetString(s.c_str());
}

void Hora(const TTemps& t, TValCampo& v) {
  DString s;
  t.A_str_Hora(s);
  v.SetString(s.c_str());
}

}  // namespace

bool TVolGPS::Retorna_Val_Campo_Punto(TEnumCampo campo, int i, TValCampo& v, bool metrico, bool con_unidad) {
  v.SetDouble(0);
  v.texto.Vacia();
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  // Must come before the clamp: with no points, index 0 would be turned into -1.
  if (n < 1) return false;
  // An index out of range means the nearest end: with 10 points, -3 reads point 0 and 25 reads
  // point 9.
  i = i < 0 ? 0 : (i >= n ? n - 1 : i);
  if (Campo_Del_Punto(campo)) return puntos[i].Retorna_Val_Campo(campo, v, metrico);
  switch (campo) {
    case 1:
    case 34: {
      if (sin_tiempos) {
        v.SetString(Idioma_Vuelos[102]);
        break;
      }
      // Field 1 shows the stored UTC time, field 34 the local one, so near midnight their dates
      // can differ. Fields 2 and 35 pair up the same way.
      const TTemps t = campo == 1 ? TTemps(puntos[i].tiempo) : TTemps(Tiempo_Local_Punto(i));
      Fecha(t, v);
      v.numero = t.Segs1970();
      break;
    }
    case 2:
    case 35: {
      const TTemps t = campo == 2 ? TTemps(puntos[i].tiempo) : TTemps(Tiempo_Local_Punto(i));
      Hora(t, v);
      v.numero = t.Segs1970();
      break;
    }
    case 3: v.SetDouble(Velocidad(i)); break;
    case 8: v.SetDouble(Viento_Velocidad(i)); break;
    // Viento_Direccion works in degrees while the field's number is in radians: 90 becomes about
    // 1.571.
    case 9: v.SetDouble(Viento_Direccion(i) * std::numbers::pi / 180.0); break;
    case 10: v.SetDouble(Vario(i)); break;
    case 15: {
      v.SetDouble(i);
      DString s;
      s << i;
      v.SetString(s.c_str());
      return true;
    }
    case 16: v.SetDouble(Rumbo(i)); break;
    case 26:
    case 28:
    case 40: {
      double radio = 0, lateral = 0, longitudinal = 0;
      vector3D media;
      // One call computes all three accelerations; the field only picks which one is kept.
      Aceleraciones(i, radio, lateral, longitudinal, false, media);
      v.SetDouble(campo == 26 ? radio : campo == 28 ? longitudinal : lateral);
      break;
    }
    case 27: v.SetDouble(Potencia_Punto(i)); break;
    case 31: v.SetDouble(Fineza_Instantanea(i)); break;
    case 60: v.SetDouble(Pendiente(i)); break;
    case 217: {
      // The name is held by the segment's first point. A segment without one leaves the text empty
      // and still returns true.
      const char* tramo = Nombre_Punto(Inicio_Tramo(i));
      if (tramo && *tramo) v.SetString(tramo);
      return true;
    }
    case 1301: {
      if (i == 0) return true;
      // The search starts before the point, so its own files do not count. For i = 9 with files at
      // 4, the result is the distance between 4 and 9; with none found, k ends at 0 and the
      // distance is from the start.
      int k = i - 1;
      while (k >= 1 && !puntos[k].ficheros) --k;
      v.SetDouble(Distancia_En_Indice(i) - Distancia_En_Indice(k));
      break;
    }
    default:
      // The points lock is still held here and is taken again inside, which works because it is
      // recursive.
      Retorna_Val_Campo_Global(campo, v, metrico, con_unidad);
      return true;
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}
