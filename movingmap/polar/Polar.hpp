// Glider polars: the measured points (speed, sink) of how fast a glider
// sinks at each horizontal speed, read from and written to a small text
// file, with a least-squares parabola through them and what follows from
// it: the speed of minimum sink, the minimum sink, the speed of best glide
// and the best glide ratio. Units are those of the file; the fit is
// unit-free.
//
// File (8-bit text, CR LF): a first line "version= 1" (skipped on reading,
// whatever it holds), then one line per point "Point=" speed "," sink ","
// flag, with six decimals and the flag 0 or 1. Each written item is
// followed by one space.
#pragma once

#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class KT_API TPuntPolar {
public:
  double sink = 0.0;
  double velocidad = 0.0;
  bool flag = false;  // kept with the point; the fit does not use it
};

// A function of one variable.
class KT_API TFuncionMat {
public:
  virtual ~TFuncionMat();
  virtual double Evalua(double x) const = 0;
};

// A function fitted to points.
class KT_API TFuncionMatP : public TFuncionMat {};

// y = a x² + b x + c.
class KT_API TFormulaParabolica : public TFuncionMatP {
public:
  TFormulaParabolica(double a_, double b_, double c_) : a(a_), b(b_), c(c_) {}
  double Evalua(double x) const override { return (a * x + b) * x + c; }
  double a, b, c;
};

class KT_API TPolar : public TElementoGPS {
public:
  TPolar();
  ~TPolar() override;
  TPolar(const TPolar&) = delete;
  TPolar& operator=(const TPolar&) = delete;

  // Reads the file (tried as given, then in the "polars" folder of the
  // program), sorts the points by speed (equal speeds keep their file
  // order) and fits. False with "DodadEDI" line 50 and the name when the
  // file cannot be opened.
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  // Writes the file named by the element; false with "DodadEDI" line 51
  // and the name when it cannot be created.
  bool Gravate(DString& error, TMonitorProc* monitor) override;
  // A name not used yet: "polars\polar%d.pol" in the program folder.
  void Set_Default_New_Name() override;

  // The fit over the present points (at least 3). A singular fit, or one
  // whose a is 0 within rounding (points on a line), keeps no formula and
  // leaves the four results as they were.
  void Ajusta();

  Vector<TPuntPolar> puntos;
  TFuncionMatP* formula = nullptr;  // owned; null until a fit succeeds
  int version = 1;
  double velocidad_sink_minimo = -1.0;
  double velocidad_mejor_planeo = -1.0;
  double sink_minimo = -1.0;
  double mejor_planeo = -1.0;  // best glide ratio

private:
  void Ordena();
};

// The default polar named by the setting "Default_Polar" (section
// "Tracks"), read on the first call with `crear` and shared afterwards;
// null when it cannot be read (a later call tries again) or, without
// `crear`, when it was not made yet.
KT_API TPolar* GetDefaultPolar(bool crear);
