// Drawing contexts that take user coordinates instead of device pixels.
//
// TInterfaceGraficoCVAR holds a 3 x 3 homogeneous matrix (user coordinates
// -> pixels), its inverse and a stack of saved matrices, and does every
// conversion. Without perspective the matrix is an affine transform of the
// plane; with perspective (the tilted map view) the product (x, y, 1) is a
// homogeneous point divided by its third part, and a point with a third
// part <= 0 lies behind the viewer.
//
// IDCvar joins the transform to the drawing context IDC; IDCvector2D draws
// in double coordinates through three conversions its subclasses give:
// IDCdir (pixels with y turned upwards, for panels, dialogs and the
// program) and IDCmatrix (an explicit matrix).
//
// The program builds IDCdir and IDCvar objects itself and calls them
// through their virtual tables: the order of the virtual operations and of
// the fields below is part of the library's interface. Append, never
// reorder.
//
// One thread at a time, like IDC.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/TMatriz3.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Export.hpp"

// Saved matrix and inverse of a view, for a temporary change.
class KT_API TVistaIDC {
 public:
  TVistaIDC() = default;
  TVistaIDC(const TVistaIDC&) = default;
  TVistaIDC& operator=(const TVistaIDC&) = default;
  virtual ~TVistaIDC() = default;

  TMatriz3 matriz;
  TMatriz3 inversa;
};

// The transform stack: owned copies of the saved matrices.
class KT_API TPilaMatrices : public VectorP<TMatriz3> {
 public:
  TPilaMatrices() : VectorP<TMatriz3>(5, 5, true) {}
  TPilaMatrices(const TPilaMatrices& o) : TPilaMatrices() { *this = o; }
  // Element by element.
  TPilaMatrices& operator=(const TPilaMatrices& o);

  // Appends a copy of m.
  void Empila(const TMatriz3& m);
  // A copy of the last matrix, removed from the stack; an empty stack
  // raises the container error (code 7).
  TMatriz3 Desempila();
};

class KT_API TInterfaceGraficoCVAR {
 public:
  // Identity matrices, an empty stack, no perspective.
  TInterfaceGraficoCVAR() = default;
  TInterfaceGraficoCVAR(const TInterfaceGraficoCVAR&) = default;
  // Every field; the stack element by element.
  TInterfaceGraficoCVAR& operator=(const TInterfaceGraficoCVAR&) = default;
  virtual ~TInterfaceGraficoCVAR();

  // Forward conversions. The z of a vector3D is not used. Pixels are the
  // result plus 0.5, truncated toward zero. The vector2D forms answer,
  // with perspective, whether the point lies in front of the viewer; all
  // others answer true.
  virtual bool cvar_matrix(const vector3D& p, vector2D& q) const;
  virtual bool cvar_matrix(const vector3D& p, TPointIG& q) const;
  virtual bool cvar_matrix(const vector2D& p, vector2D& q) const;
  virtual bool cvar_matrix(const vector2D& p, TPointIG& q) const;
  virtual bool cvar_matrix(const vector2Df& p, vector2D& q) const;
  virtual bool cvar_matrix(const vector2Df& p, TPointIG& q) const;
  // Inverse conversions through the inverse matrix; always true. From a
  // pixel to a vector3D, z is 0 without perspective and the homogeneous
  // part with it.
  virtual bool cvar_inv_matrix(const vector2D& p, vector2D& q) const;
  virtual bool cvar_inv_matrix(const TPointIG& p, vector3D& q) const;
  virtual bool cvar_inv_matrix(const TPointIG& p, vector2D& q) const;
  // Reserved place in the table (no operation).
  virtual void Reservado_CVAR_1() {}
  // Pixels per user unit.
  virtual double Escala() const = 0;
  // Pixels per user unit at a pixel row: Escala() unless a subclass knows
  // better (the perspective view).
  virtual double EscalaPuntY(int row) const;
  // Reserved place in the table (no operation).
  virtual void Reservado_CVAR_2() {}
  // The matrix becomes the top of the stack, which is removed; the inverse
  // is recomputed. An empty stack raises the container error.
  virtual void Desempila_Transformacion();
  // Matrix and inverse from / into the record; the stack is not touched.
  virtual void Restaura_Vista(TVistaIDC& v);
  virtual void Guarda_Vista(TVistaIDC& v);

  // Saves the matrix on the stack; it becomes matrix * t (t applied first)
  // or, with antes, t * matrix (t applied last). The inverse is recomputed.
  void Empila_Transformacion(const TMatriz3& t, bool antes);
  // The horizon row with perspective, else 0.
  int GetYHorizonte() const { return perspectiva ? y_horizonte : 0; }
  // The homogeneous point before the divide: with perspective matrix *
  // (x, y, 1); without, (matrix * p, 1). True.
  bool cvarw_matrix(const vector2D& p, vector3D& q) const;
  // Recomputes the inverse from the matrix; false (inverse untouched) when
  // the matrix is singular.
  bool Calcula_Inversa() { return matriz.Inversa(inversa); }

  bool perspectiva = false;
  TMatriz3 matriz;   // user coordinates -> pixels
  TMatriz3 inversa;  // pixels -> user coordinates
  TPilaMatrices matrices_guardadas;
  int32_t y_horizonte = 0;  // [pixel row] of the perspective view's horizon
};

// Truncation toward zero, held inside the 32-bit range (points at infinity,
// behind the viewer or of a singular matrix give huge values that must not
// overflow the conversion; not a number gives 0). Inline: the track painter
// converts up to a million points a frame.
inline int32_t Pixel_Truncado(double v) {
  constexpr double kLimite = 2.0e9;
  if (std::isnan(v)) return 0;
  if (v > kLimite) return static_cast<int32_t>(kLimite);
  if (v < -kLimite) return static_cast<int32_t>(-kLimite);
  return static_cast<int32_t>(v);
}
// A pixel part: v + 0.5 truncated toward zero, held inside the 32-bit range.
inline int32_t Pixel_Redondeado(double v) { return Pixel_Truncado(v + 0.5); }

class KT_API IDCvar : public IDC, public TInterfaceGraficoCVAR {
 public:
  IDCvar() = default;
  IDCvar(const IDCvar&) = default;
  IDCvar& operator=(const IDCvar&) = default;
  ~IDCvar() override;

  // The two ends of a line as pixels. Without perspective a and b are
  // pixels already (truncated); with it they are homogeneous points that
  // are divided. 0 when both lie behind the viewer (z < 0), else 1.
  int ClipLineW(const vector3D& a, const vector3D& b, TPointIG& pa, TPointIG& pb);
  // The caller filled n points with SetBufferPoints(n) and one flag per
  // point (non-zero: valid) with SetBufferAuxW(n). Each invalid point is
  // moved onto `row` along the line towards its valid previous or, failing
  // that, next point (neighbours wrap round when closed), else straight
  // down or up to the row.
  void BuffersClipPerspectiveYDownW(int n, int row, bool closed);
  // A polyline whose width [user units] follows the scale of each point's
  // row (at least minWidth and 1 pixel); segments wholly above the horizon
  // are not drawn.
  void PolylineGvar(TPointIG* pts, int n, double width, int minWidth);
};

class KT_API IDCvector2D : public IDCvar {
 public:
  IDCvector2D() = default;
  IDCvector2D(const IDCvector2D&) = default;
  IDCvector2D& operator=(const IDCvector2D&) = default;
  ~IDCvector2D() override;

  virtual bool cvar(const vector2D& p, vector2D& q) const = 0;
  virtual bool cvar(const vector2D& p, TPointIG& q) const = 0;
  virtual bool cvar_inv(const TPointIG& p, vector2D& q) const = 0;

  // Drawing in user coordinates (converted with the pixel form of cvar).
  void MoveToD(double x, double y);
  void LineToD(double x, double y);
  void PolylineD(const vector2D* pts, int n, const TColorIG* colours, int w);
  void PolygonD(const vector2D* pts, int n);

 private:
  std::vector<TPointIG> Convierte(const vector2D* pts, int n) const;
};

// Pixels of a drawing area of ancho x alto with y turned upwards: the user
// point (x, y) is the pixel (x, alto - y).
class KT_API IDCdir : public IDCvector2D {
 public:
  IDCdir() = default;
  IDCdir(const IDCdir&) = default;
  // The IDC part, the transform part and both sizes.
  IDCdir& operator=(const IDCdir&) = default;
  ~IDCdir() override;

  // (ancho, alto) truncated.
  void Obten_Tamany_View(int& w, int& h) const override;
  bool cvar(const vector2D& p, vector2D& q) const override;
  bool cvar(const vector2D& p, TPointIG& q) const override;
  bool cvar_inv(const TPointIG& p, vector2D& q) const override;
  double Escala() const override { return 1.0; }

  double ancho = 100.0;  // [pixels] of the drawing area, set by the owner
  double alto = 100.0;
};

// User coordinates through the transform part's matrix; a subclass gives
// the view size and the scale.
class KT_API IDCmatrix : public IDCvector2D {
 public:
  IDCmatrix() = default;
  IDCmatrix(const IDCmatrix&) = default;
  IDCmatrix& operator=(const IDCmatrix&) = default;
  ~IDCmatrix() override;

  using IDCvector2D::cvar_inv;
  bool cvar(const vector2D& p, vector2D& q) const override { return cvar_matrix(p, q); }
  bool cvar(const vector2D& p, TPointIG& q) const override { return cvar_matrix(p, q); }
  bool cvar_inv(const TPointIG& p, vector2D& q) const override { return cvar_inv_matrix(p, q); }
  virtual bool cvar_inv(const vector2D& p, vector2D& q) const { return cvar_inv_matrix(p, q); }

  // The matrix becomes m; the inverse is left as it was until the next
  // push or pop.
  void SetMatrizTransf3(const TMatriz3& m) { matriz = m; }
};
