// Conversions between a polyline and a route, for the road-network search:
// a path found on the network becomes a two-point route whose one leg
// carries the path; a route's whole path becomes one line.
#include "data/routes/Ruta.hpp"
#include "data/routes/PolilineaCoords.hpp"

void Ruta_De_Polilinea(const TPolilineaCoords& polilinea, TRuta& ruta) {
  const int n = polilinea.Numero_Puntos();
  if (n < 2) return;
  TBaliza* inicio = new TBaliza(&ruta);
  inicio->nom = "Start";
  inicio->pos = polilinea.puntos[0];
  TBaliza* fin = new TBaliza(&ruta);
  fin->nom = "End";
  fin->pos = polilinea.puntos[n - 1];
  ruta.Vacia();
  ruta.puntos->Anyade(*inicio, -1, true);
  ruta.puntos->Anyade(*fin, -1, true);
  ruta.ancho_linea = 5;
  TPolilineaCoords* tramo = new TPolilineaCoords();
  tramo->Copia(polilinea, -1, -1);
  ruta.Pon_Polilinea_Tramo(tramo, 0);
}

void Polilinea_De_Ruta(TRuta& ruta, TPolilineaCoords& polilinea) {
  const int n = ruta.Numero_Balizas();
  if (n < 2) return;
  polilinea.Crea_Atributos();
  polilinea.tipo_poli = POLI_LINEA;
  polilinea.atributos->color_borde = ruta.color;
  polilinea.atributos->ancho_minimo = ruta.ancho_linea;
  for (int i = 0; i < n; i++) {
    if (!ruta.puntos->Existe(i)) continue;
    *polilinea.puntos.Nuevo() = ruta.Punto(i).pos;
    if (const TPolilineaCoords* tramo = ruta.Polilinea_Tramo(i)) polilinea.Anyade_Puntos(*tramo);
  }
  polilinea.Calcula_Extremos();
}
