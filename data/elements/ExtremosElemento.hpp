// The record through which an element grows a view's extent
// (TElementoGPS::Incre_Extremos2).
#pragma once

#include "geodesy/RectCoord.hpp"

struct TExtremosElemento {
  TRectCoord extremos;  // grown to cover the element
};
