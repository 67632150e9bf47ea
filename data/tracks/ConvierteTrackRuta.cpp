// A track becomes a route: route points at its start and end, at its
// points with linked files and where a reduced copy keeps points; each leg
// carries the track's own positions as its polyline.
#include <cmath>
#include <memory>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

bool Con_Ficheros(const TPuntVol& p) { return p.ficheros && p.ficheros->Numero() > 0; }

// The times of the points a reduction of a copy of the track to n points
// keeps.
std::vector<TTempsUTC> Tiempos_Reducidos(TVolGPS& origen, int n) {
  TVolGPS copia(nullptr);
  copia.Copia_Puntos(origen, 0, origen.Numero_Puntos() - 1);
  TOrigenReduce o;
  Inicia_Reduccion(o, &copia);
  TListaReduce lista;
  Inicia_Lista_Reduccion(lista, o);
  Reduce_Puntos(lista, n);
  Libera_Lista_Reduccion(lista);
  std::vector<TTempsUTC> tiempos;
  for (int i = 0; i < copia.puntos.Numero(); ++i) {
    if (copia.puntos.Existe(i)) tiempos.push_back(copia.puntos[i].tiempo);
  }
  return tiempos;
}

// The new route point takes a copy of the point's files; the first text
// entry (kind 3) of that copy becomes its description and leaves the copy.
void Pasa_Ficheros(const TContenedor& ficheros, TBaliza& punto) {
  delete punto.contenedor;
  punto.contenedor = new TContenedor(&punto);
  *punto.contenedor = ficheros;
  TContenedor& c = *punto.contenedor;
  for (int k = 0; k < c.Numero(); ++k) {
    if (!c.Ocupado(k) || c[k].tipo_fichero != FITX_TIPO_3) continue;
    punto.descripcion = c[k].descripcion.IsEmpty() ? DString(c[k].nombre.c_str()) : c[k].descripcion;
    c.Quita(k);
    break;
  }
}

}  // namespace

void Convierte_Track_a_Ruta_Reduce(TVolGPS& track, TRuta& ruta, int modo, double deseados) {
  // A track without times is timed on a copy.
  std::unique_ptr<TVolGPS> cronometrada;
  TVolGPS* origen = &track;
  if (track.sin_tiempos) {
    cronometrada = std::make_unique<TVolGPS>(nullptr);
    cronometrada->Copia_Puntos(track, 0, track.Numero_Puntos() - 1);
    TTempsUTC ahora;
    ahora.Set_Ahora();
    cronometrada->Asigna_Tiempos(ahora, 100.0);
    origen = cronometrada.get();
  }
  TCriticalSectionQOREntra bloqueo(origen->Bloqueo_Puntos());
  VectorQ<TPuntVol>& puntos = origen->puntos;

  std::vector<TTempsUTC> reducidos;
  const double n = std::trunc(deseados);
  if (n > 0) reducidos = Tiempos_Reducidos(*origen, n > 2147483647.0 ? 2147483647 : static_cast<int>(n));
  int con_ficheros = 0;
  for (int j = 0; j < puntos.Numero(); ++j) con_ficheros += puntos.Existe(j) && Con_Ficheros(puntos[j]);
  // Many linked points: they alone make the route.
  if (con_ficheros > 2) reducidos.clear();
  if (modo != 0) return;

  ruta.Vacia();
  const int k = static_cast<int>(reducidos.size());
  int r = 1;  // the reduced copy's next point (0 is the start)
  int ultimo = -1;
  for (int j = 0; j < puntos.Numero(); ++j) {
    if (puntos.Existe(j)) ultimo = j;
  }
  std::unique_ptr<TPolilineaCoords> tramo;
  for (int j = 0; j <= ultimo; ++j) {
    if (!puntos.Existe(j)) continue;
    const TPuntVol& p = puntos[j];
    const TPuntoCoord& c = p.coord;
    if (!tramo) {
      ruta.Anyade_Punto_Nombre(c, DString("Start"));
      tramo = std::make_unique<TPolilineaCoords>(&ruta);
    }
    tramo->puntos.Inserta(new TPuntoCoord(c), -1);
    DString nombre;
    if (Con_Ficheros(p)) {
      p.ficheros->Descripcion(nombre);
    } else if (r < k && reducidos[r] <= p.tiempo) {
      nombre << r;
      ++r;
    }
    if (j == ultimo) nombre = "End";
    if (nombre.IsEmpty()) continue;
    ruta.Pon_Polilinea_Tramo(tramo.release(), ruta.Numero_Balizas() - 1);
    ruta.Anyade_Punto_Nombre(c, nombre);
    if (Con_Ficheros(p)) Pasa_Ficheros(*p.ficheros, ruta.Punto(ruta.Numero_Balizas() - 1));
    tramo = std::make_unique<TPolilineaCoords>(&ruta);
    tramo->puntos.Inserta(new TPuntoCoord(c), -1);
  }
  // The last leg (after "End") is not used; the timed copy goes with it.
}
