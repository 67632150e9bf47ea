/*
 * Turns a text file of speed and sink pairs into a fitted parabola and the figures derived from
 * it. Lee fills the points, Ordena sorts them and Ajusta solves the least-squares equations,
 * replacing the owned formula; code that edits the points must call Ajusta again to bring the fit
 * up to date. GetDefaultPolar keeps one shared polar for the whole process, without a lock.
 */
#include "movingmap/polar/Polar.hpp"

#include <cmath>
#include <memory>

#include "base/FicheroQOR.hpp"
#include "base/IdiomaDef.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// `defecto` must hold exactly one %s, since the name is the only argument.
DString Texto_Error(int linea, const char* defecto, const char* nombre) {
  DString t;
  t.Dsprintf(Texto_Formato(Idioma_GPS, linea, "s", defecto), nombre);
  return t;
}

// One "Point=" line: speed, sink, flag; false unless it holds three words.
bool Lee_Punto(const DString& linea, TPuntPolar& p) {
  DString clave, valor;
  if (!linea.Separa_Por_Asignacion(clave, valor) || !(clave == "Point")) return false;
  Vector<DString> palabras(4, 4);
  valor.Separa_En_Palabras(",", palabras);
  // Words past the third are ignored.
  if (palabras.Numero() < 3) return false;
  p.velocidad = palabras[0].atof();
  p.sink = palabras[1].atof();
  p.flag = palabras[2].atoi() != 0;
  return true;
}

std::unique_ptr<TPolar> polar_defecto;

}  // namespace

TFuncionMat::~TFuncionMat() = default;

TPolar::TPolar() : TElementoGPS(TIPO_POLAR, nullptr), puntos(10, 10) {}

TPolar::~TPolar() { delete formula; }

bool TPolar::Lee(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  nombre = name;
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_TEXT)) {
    TStringNomFitx en_polars(name);
    en_polars.Set_Path_Exe();
    en_polars.cd("polars");
    if (!f.Abre(en_polars, FQ_READ | FQ_TEXT)) {
      error = Texto_Error(50, "The file %s cannot be opened for reading.", Nombre_Mostrado(name.c_str()).c_str());
      return false;
    }
  }
  // Cleared only once a file is open: a failed open keeps the earlier points and fit, though
  // `nombre` has already changed.
  puntos.Borra_Todo(true);
  DString linea;
  f.get_linea(linea);  // the version line, whatever it holds
  for (;;) {
    f.get_linea(linea);
    // An empty line ends the points, even if more follow; other lines that are not points are
    // skipped.
    if (linea.IsEmpty()) break;
    TPuntPolar p;
    if (Lee_Punto(linea, p)) puntos.Inserta(&p);
  }
  f.Cierra();
  Ordena();
  Ajusta();
  TeGuarde();
  return true;
}

bool TPolar::Gravate(DString& error, TMonitorProc*) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_TEXT)) {
    error = Texto_Error(51, "The file %s cannot be created.", nombre.c_str());
    return false;
  }
  f << "version=" << version << "\r\n";
  for (int i = 0; i < puntos.Numero(); i++)
    f.fprintf("Point=%.6f,%.6f,%d\r\n", puntos[i].velocidad, puntos[i].sink, puntos[i].flag ? 1 : 0);
  f.Cierra();
  TeGuarde();
  return true;
}

void TPolar::Set_Default_New_Name() {
  DString patron = TStringNomFitx::Ret_Path_Exe();
  if (!patron.IsEmpty() && patron.Ultimo_Caracter() != '\\') patron << "\\";
  // The %d stays in the pattern for Busca_Nombre_Libre.
  patron << "polars\\polar%d.pol";
  Busca_Nombre_Libre(*this, patron.c_str());
}

// Selection sort by speed; the chosen point moves to its place without
// swapping, so that equal speeds keep their order.
void TPolar::Ordena() {
  const int n = puntos.Numero();
  for (int i = 0; i < n; i++) {
    int menor = i;
    for (int j = i + 1; j < n; j++)
      if (puntos[j].velocidad < puntos[menor].velocidad) menor = j;
    // Speeds 90a, 90b, 70 become 70, 90a, 90b; a swap would give 70, 90b, 90a.
    if (menor != i) puntos.Inserta_En_VectorP(puntos.Extrae(menor), i);
  }
}

// The old formula goes first, so every early return below leaves none. Points (10, 6), (20, 5),
// (30, 6) give a = 0.01, b = -0.4, c = 9: minimum sink 5 at speed 20, best glide 30 / 6 = 5 at
// speed 30.
void TPolar::Ajusta() {
  delete formula;
  formula = nullptr;
  const int n = puntos.Numero();
  if (n < 3) return;
  // Normal equations of y = a v² + b v + c.
  double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
  double escala_y = 0, escala_v = 0;
  for (int i = 0; i < n; i++) {
    const double v = puntos[i].velocidad, y = puntos[i].sink;
    double p = 1;
    // s[k] sums v to the power k, so s[0] is the point count.
    for (int k = 0; k < 5; k++, p *= v) s[k] += p;
    t[0] += y;
    t[1] += y * v;
    t[2] += y * v * v;
    escala_y = std::max(escala_y, std::fabs(y));
    escala_v = std::max(escala_v, std::fabs(v));
  }
  // | s4 s3 s2 | |a|   |t2|
  // | s3 s2 s1 | |b| = |t1|
  // | s2 s1 s0 | |c|   |t0|
  auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                 double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
  };
  const double d = det3(s[4], s[3], s[2], s[3], s[2], s[1], s[2], s[1], s[0]);
  // Measured against the product of the diagonal, so that the limit does not depend on the speed
  // unit. Fewer than three distinct speeds bring the determinant to about 0; the negated test also
  // stops a NaN.
  if (!(std::fabs(d) > 1e-12 * s[4] * s[2] * s[0])) return;
  // Cramer's rule: t replaces the column of the unknown sought.
  const double a = det3(t[2], s[3], s[2], t[1], s[2], s[1], t[0], s[1], s[0]) / d;
  const double b = det3(s[4], t[2], s[2], s[3], t[1], s[1], s[2], t[0], s[0]) / d;
  const double c = det3(s[4], s[3], t[2], s[3], s[2], t[1], s[2], s[1], t[0]) / d;
  // Points on a line: a vanishes against the sinks' size.
  if (!(std::fabs(a) * escala_v * escala_v > 1e-9 * escala_y)) return;
  // The vertex, where the slope 2 a v + b is 0.
  velocidad_sink_minimo = -b / (2 * a);
  sink_minimo = (a * velocidad_sink_minimo + b) * velocidad_sink_minimo + c;
  // With opposite signs no tangent from the origin exists: the minimum sink pair is already
  // updated, the glide pair keeps its old values and there is no formula.
  if (c / a < 0) return;
  // The tangent from the origin touches where sink / speed = a v + b + c / v is stationary, at v²
  // = c / a.
  velocidad_mejor_planeo = std::sqrt(c / a);
  mejor_planeo = velocidad_mejor_planeo / ((a * velocidad_mejor_planeo + b) * velocidad_mejor_planeo + c);
  formula = new TFormulaParabolica(a, b, c);
}

TPolar* GetDefaultPolar(bool crear) {
  if (polar_defecto) return polar_defecto.get();
  if (!crear) return nullptr;
  auto p = std::make_unique<TPolar>();
  DString error;
  if (!p->Lee(TStringNomFitx(config_global.Default_Polar.Copia().c_str()), error, nullptr)) return nullptr;
  // Stored only after a successful read, so a failure leaves nothing half-filled to share.
  polar_defecto = std::move(p);
  return polar_defecto.get();
}
