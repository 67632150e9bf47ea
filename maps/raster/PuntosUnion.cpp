/*
 * Gives a new list its two points and frees them all.
 */
#include "maps/raster/PuntosUnion.hpp"

TPuntosUnion::TPuntosUnion() : VectorP<TPuntoUnion>(2, 8, true) {
  Anyade();
  Anyade();
}

TPuntosUnion::~TPuntosUnion() { Borra_Todo(true); }
