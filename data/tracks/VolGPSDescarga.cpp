// What a device download does to a track: header copies for the tracks a
// download splits into, filling positions the receiver left out, and the
// segments of laps.
#include <new>

#include "base/VectorI.hpp"
#include "data/tracks/VolGPS.hpp"

void TVolGPS::Copia_Puntos(TVolGPS& origen, int primero, int ultimo) {
  if (&origen == this) return;
  TCriticalSectionQOREntra bloqueo_origen(origen.Bloqueo_Puntos());
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  nombre = origen.nombre;
  color = origen.color;
  nombre_corto = origen.nombre_corto;
  piloto = origen.piloto;
  nombre_cabecera2 = origen.nombre_cabecera2;
  nombre_mostrado = origen.nombre_mostrado;
  dif_horaria = origen.dif_horaria;
  tiene_dif_horaria = origen.tiene_dif_horaria;
  despegue = origen.despegue;
  aterrizaje = origen.aterrizaje;
  segundo_piloto = origen.segundo_piloto;
  descripcion = origen.descripcion;
  descripcion_registrador = origen.descripcion_registrador;
  id_registrador = origen.id_registrador;
  serie_registrador = origen.serie_registrador;
  tipo_planeador = origen.tipo_planeador;
  id_planeador = origen.id_planeador;
  id_concurso = origen.id_concurso;
  clase_concurso = origen.clase_concurso;
  ancho_linea = origen.ancho_linea;
  ancho_linea_m = origen.ancho_linea_m;
  log_dispositivo = origen.log_dispositivo;
  indice_dispositivo = origen.indice_dispositivo;
  tiempos_invalidos = origen.tiempos_invalidos;
  const int n = origen.puntos.Numero();
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  if (primero < 0) primero = 0;
  for (int i = primero; i <= ultimo; ++i) {
    if (!origen.puntos.Existe(i)) continue;
    auto* p = new (std::nothrow) TPuntVol(origen.puntos[i]);
    Verifica_Ptr(p);
    puntos.Inserta(p, -1);
  }
  necesita_recalculo = 1;
}

void TVolGPS::Completa_Posiciones() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  auto valido = [&](int i) { return puntos.Existe(i) && (puntos[i].flags_fix & FIX_POSICION); };
  int a = 0;
  while (a < n && !valido(a)) ++a;
  if (a >= n) return;
  for (int i = 0; i < a; ++i) {
    if (!puntos.Existe(i)) continue;
    puntos[i].coord.x = puntos[a].coord.x;
    puntos[i].coord.y = puntos[a].coord.y;
  }
  for (;;) {
    int b = a + 1;
    while (b < n && !valido(b)) ++b;
    if (b >= n) break;
    for (int k = a + 1; k < b; ++k) {
      if (!puntos.Existe(k)) continue;
      const double t = double(k - a) / double(b - a);
      puntos[k].coord.x = puntos[a].coord.x + (puntos[b].coord.x - puntos[a].coord.x) * t;
      puntos[k].coord.y = puntos[a].coord.y + (puntos[b].coord.y - puntos[a].coord.y) * t;
    }
    a = b;
  }
  necesita_recalculo = 1;
}

int TVolGPS::Indice_En_Tiempo(const TTempsUTC& t, bool libre) { return Punto_En_Tiempo(t, libre); }

void TVolGPS::Reparte_Tramos(int indice) {
  {
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    if (indice <= 0 || !puntos.Existe(indice)) return;
    TPuntVol& p = puntos[indice];
    if (!p.tramo) {
      p.tramo = new (std::nothrow) TDatosTramoTrack();
      Verifica_Ptr(p.tramo);
    }
    necesita_recalculo = 1;
  }
  Recalculate(true);
}
