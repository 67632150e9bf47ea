// Fitting a plane transform to corresponding point pairs (map calibration:
// pixel to grid; corner pairs between two projections).
//
// Two pairs give a similarity (or, with sinGiro, independent scales on both
// axes and no rotation), three pairs an affine transform, more pairs an
// affine transform by least squares. Degenerate shapes are refused.
#pragma once

#include "platform/Export.hpp"

class vector2D;
class TMatriz3;

// Fits m so that m * origen[i] ~ destino[i] for the n pairs: rows
// (m00, m01, m02) and (m10, m11, m12), third row (0, 0, 1). True when a matrix
// was fitted; m is unchanged otherwise. Never throws.
KT_API bool Calcula_Matriz_Transformacion(int n, const vector2D* origen, const vector2D* destino,
                                          bool sinGiro, TMatriz3& m);
