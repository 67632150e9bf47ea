// The track's point storage, extent and projection, and the point queries
// of the track and route base. Each takes the track's points lock.
#include "data/tracks/VolGPS.hpp"

#include <climits>

namespace {

// Each existing point of the track, in order.
template <class F>
void Cada_Punto(VectorQ<TPuntVol>& puntos, F f) {
  for (int i = 0; i < puntos.Numero(); ++i) {
    if (puntos.Existe(i)) f(i, puntos[i]);
  }
}

}  // namespace

int TVolGPS::Numero_Puntos() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return puntos.Numero();
}

bool TVolGPS::Existe_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return puntos.Existe(i);
}

bool TVolGPS::Sin_Tiempos() { return sin_tiempos != 0; }

double TVolGPS::Longitud() { return distancia_total; }

int TVolGPS::Cuenta_Auxiliar() { return cuenta_auxiliar; }

// The result points at the stored coordinate itself, so a write through it changes the track; null
// when the index holds no point.
TPuntoCoord* TVolGPS::CoordPtr(int indice) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return puntos.Existe(indice) ? &puntos[indice].coord : nullptr;
}

const char* TVolGPS::Nombre_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!puntos.Existe(i) || !puntos[i].tramo) return "";
  return puntos[i].tramo->nombre.c_str();
}

// An index and a point number are the same here and the offset is always 0; the index is not
// checked against the number of points.
bool TVolGPS::Punto_De_Indice(int indice, int& punto, int& offset) {
  punto = indice;
  offset = 0;
  return true;
}

double TVolGPS::Distancia_En_Punto(int punto, int) { return Distancia_En_Indice(punto); }

TTempsUTC TVolGPS::Tiempo_UTC_Punto2(int punto, int) { return Tiempo_UTC_Punto(punto); }

bool TVolGPS::Valor_Campo_Punto(TEnumCampo campo, int punto, int, TValCampo& v, bool metrico,
                                bool con_unidad) {
  return Retorna_Val_Campo_Punto(campo, punto, v, metrico, con_unidad);
}

// Answers how many of the n extra points there is room for, not the total capacity. A negative
// bytes_restantes means no limit by size; with 1000 bytes left at 30 per point, a request for 5000
// drops to 33.
int TVolGPS::Reserva_Puntos(int n, int64_t bytes_restantes, int bytes_por_punto) {
  if (n < 0) n = 0;
  if (bytes_restantes >= 0 && bytes_por_punto > 0 && n > bytes_restantes / bytes_por_punto) {
    n = static_cast<int>(bytes_restantes / bytes_por_punto);
  }
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  int tiene = puntos.Numero();
  // Keeps tiene + n within int.
  if (n > INT_MAX - tiene) n = INT_MAX - tiene;
  puntos.Reserva(tiene + n, true);
  // Room is read back from the real capacity, so a reservation that fell short lowers the answer.
  int libres = puntos.Capacidad() - tiene;
  return libres < n ? libres : n;
}

// Pinta_Track calls this with the points lock already held, so the lock has to be re-entrant.
void TVolGPS::Reproyecta(const TProyeccion* p) {
  if (!p || p->Misma_Rejilla(proyeccion)) return;
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  Cada_Punto(puntos, [&](int, TPuntVol& q) { p->Coords_a_Proyeccion3D(q.coord, q.proyectado, -1); });
  proyeccion = *p;
  // The painter takes projected x and y from this summary, not from the points, so it would go on
  // drawing in the old grid.
  bloques.Invalida();
}

// Does nothing while con_extension is 0, which is why Extension_Viva sets it before calling.
void TVolGPS::Calcula_Extension() {
  if (!con_extension) return;
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  extension.Vacia();
  Cada_Punto(puntos, [&](int, TPuntVol& q) { extension.Incre_Punto(q.coord, 0.0, false); });
}

// Only grows r, never empties it. A negative ultimo means the last point: -1, -1 on 50 points
// covers 0 to 49.
bool TVolGPS::Extension_Rango(TRectCoord& r, int primero, int ultimo) {
  if (!con_extension) return false;
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  int n = puntos.Numero();
  if (primero < 0) primero = 0;
  if (ultimo < 0 || ultimo > n - 1) ultimo = n - 1;
  bool alguno_valido = false;
  for (int i = primero; i <= ultimo; ++i) {
    if (puntos.Existe(i) && (puntos[i].flags_fix & FIX_POSICION)) {
      r.Incre_Punto(puntos[i].coord, 0.0, false);
      alguno_valido = true;
    }
  }
  // With no position fix in the range, every existing point counts instead.
  if (!alguno_valido) {
    for (int i = primero; i <= ultimo; ++i) {
      if (puntos.Existe(i)) r.Incre_Punto(puntos[i].coord, 0.0, false);
    }
  }
  // True even when the range held no point and r is unchanged.
  return true;
}

bool TVolGPS::Incre_Extremos(TRectCoord& r) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (puntos.Numero() > 0) {
    if (con_extension && extension.rellenado) {
      r.Incre_Rect(extension);
    } else {
      Cada_Punto(puntos, [&](int, TPuntVol& q) { r.Incre_Punto(q.coord, 0.0, false); });
    }
    return true;
  }
  // The file's extent stands in only while the track has no points.
  if (!extension_fichero.rellenado) return false;
  r.Incre_Rect(extension_fichero);
  return true;
}
