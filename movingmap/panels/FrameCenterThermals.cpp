/*
 * Measures the climb around a turn and paints it as a ring of 16 coloured sectors, with the mobile
 * on the circle and two data values beside it. Actualiza does the measuring: it turns the selected
 * mobile's heading into an angle on the circle, decides whether a turn goes on, starts or has
 * ended, and has Registra store the climb. Repinta draws that stored state, so it shows nothing
 * newer than the last refresh. Both hold the fleet lock for as long as they use the mobile.
 */
#include "movingmap/panels/FrameCenterThermals.hpp"

#include <cmath>

#include "base/StringNomFitx.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "document/DatosKartovel.hpp"
#include "services/VectorComandas.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/DeviceContext.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSector = kPi / 8;
constexpr int kGrande = 241;
constexpr int kMaxSinGiro = 5;  // refreshes without turning before a reset
constexpr TEnumCampo kCampoAscenso = 62, kCampoDato2 = 41;

const TColorIG kGrisDatos(0xC8, 0xC8, 0xC8);
const TColorIG kGrisCirculo(0xE6, 0xE6, 0xE6);

// Refreshes in a row in which the mobile did not turn (every panel).
int sin_giro = 0;

// The y term is subtracted because screen y grows downwards while the angles grow anticlockwise: r
// = 100 and a = π/2 give a point 100 pixels above c.
TPointIG Polar(const TPointIG& c, double r, double a) {
  return TPointIG(static_cast<int>(c.x + r * std::cos(a)), static_cast<int>(c.y - r * std::sin(a)));
}

void Rellena(IDC& dc, const TRectIG& r, const TColorIG& color) {
  dc.SetPen(color, 1, 0);
  dc.SetBrush(color);
  dc.Rectangle(r);
}

}  // namespace

// All 16 elements are created here, because refreshing and painting index sectores without
// checking that an element exists.
TFrameCenterThermals::TFrameCenterThermals() : sectores(kSectores, kSectores, true) {
  for (int i = 0; i < kSectores; i++) sectores.Inserta_Nuevo_En_VectorP(-1);
  rampa.SetDegreadadoVario();
  rampa.SetExtremos(-3.0, 3.0);
}

TFrameCenterThermals::~TFrameCenterThermals() = default;

int TFrameCenterThermals::Cuenta_Sin_Giro() { return sin_giro; }
void TFrameCenterThermals::Pon_Cuenta_Sin_Giro(int n) { sin_giro = n; }

void TFrameCenterThermals::Init(TDatos_Kartovel* doc) { datos = doc; }

int TFrameCenterThermals::AlturaIdeal() const { return grande ? 1000 : 100; }

void TFrameCenterThermals::Retorna_Comandas_Popup(const TPointIG&, TVectorComandas& comandas) {
  comandas.Anyade_Comanda(kGrande);
}

bool TFrameCenterThermals::EjecutaComanda(TComandasKartovel comanda) {
  if (static_cast<int>(comanda) != kGrande) return false;
  grande = !grande;
  return true;
}

// Clears the sectors only: giro_acumulado runs on, and the best and worst values stay until the
// next Registra works them out again.
void TFrameCenterThermals::Reset_Sectores() {
  for (int i = 0; i < kSectores; i++) sectores[i] = TDatoSectorCirculo();
}

// Without a document or a selected mobile the panel keeps what it last held. The turn sense is
// settled before the direction that depends on it, and a reset comes before Registra so that the
// new climb lands in cleared sectors.
void TFrameCenterThermals::Actualiza() {
  if (!datos) return;
  TBloqueoFlota bloqueo(datos->control_flota);
  TDatosMovilMovingMap* m = datos->control_flota.MovilSeleccionado();
  if (!m) return;
  const double previa = direccion_centro;
  rumbo_aparente = m->Rumbo_Aparente();
  double d = AnguloMat_a_Rumbo(rumbo_aparente);
  bool reset = false;
  // A short break in the turn is bridged: up to five straight refreshes in a row keep the last
  // sense and go on recording, and the sixth clears the sectors and sets the sense to 0. A new
  // sense, also one that starts from 0, clears them at once.
  const int t = m->estado_giro;
  if (t != 0) {
    sin_giro = 0;
    if (t != sentido_giro) reset = true;
    sentido_giro = t;
  } else if (++sin_giro > kMaxSinGiro) {
    reset = true;
    sentido_giro = 0;
  }
  // The quarter turn takes the heading to the angle at which Pinta_Pos_Actual puts the mobile on
  // the circle, so the sector and the icon agree.
  if (sentido_giro < 0) d += kPi / 2;
  if (sentido_giro > 0) d -= kPi / 2;
  d = Normaliza_AnguloRad(d);
  direccion_centro = d;

  TValCampo v1, v2;
  datos->Retorna_Val_Campo_Global(kCampoAscenso, v1, false, true);
  datos->Retorna_Val_Campo_Global(kCampoDato2, v2, false, true);
  texto_dato1 = v1.texto;
  texto_dato2 = v2.texto;

  giro_acumulado += Diferencia_Rumbos(d, previa);
  if (reset) Reset_Sectores();
  if (sentido_giro != 0) Registra(v1.numero);
}

void TFrameCenterThermals::Registra(double ascenso) {
  // The factor is 8/π, the sectors per radian: direction 1.0 gives 2.546 and so sector 2.
  const int s = static_cast<int>(direccion_centro * 2.5464790894703255);
  if (s < 0 || s >= kSectores) return;  // exactly 2π
  TDatoSectorCirculo& actual = sectores[s];
  actual.ascenso = ascenso;
  actual.direccion = direccion_centro;
  actual.acumulado = giro_acumulado;
  // Sectors recorded more than a turn ago, walking back from s.
  for (int k = 1; k < kSectores; k++) {
    TDatoSectorCirculo& o = sectores[(s - k + kSectores) % kSectores];
    // A sector is old when its stored angle is more than 2π below the present sum; it then takes
    // the present climb. With a sum of 7.0 the limit is 0.717, so a sector at 0.5 with k = 3 is
    // overwritten and its angle becomes 7.0 + 2 · π/8 = 7.785.
    if (o.acumulado < giro_acumulado - 2 * kPi) {
      o.ascenso = ascenso;
      o.acumulado = giro_acumulado + (k - 1) * kSector;
    }
  }
  for (int i = 0; i < kSectores; i++) {
    const TDatoSectorCirculo& o = sectores[i];
    // Sector 0 seeds both searches, so extremes from an earlier call do not linger, and the strict
    // comparisons let the lowest index win a tie.
    if (i == 0 || o.ascenso > mejor_ascenso) {
      mejor_ascenso = o.ascenso;
      direccion_mejor = o.direccion;
    }
    if (i == 0 || o.ascenso < peor_ascenso) {
      peor_ascenso = o.ascenso;
      direccion_peor = o.direccion;
    }
  }
}

// --- painting -------------------------------------------------------------------

void TFrameCenterThermals::Repinta(IDC& dc, const TRectIG& rect, bool flag) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0 || !datos) return;
  // The selected mobile is kept while its icon is drawn.
  TBloqueoFlota bloqueo(datos->control_flota);
  TImagenIG buffer;
  buffer.CreaCompatibleSiCambia(w, h);
  if (!buffer.Existe()) return;
  IDC b;
  b.multiplicador = dc.multiplicador;
  b.BeginPaint(buffer);
  b.SetBrush(TColoresIG::F_White());
  b.SetPen(TColoresIG::F_White(), 1, 0);
  Repinta2(b, TRectIG(0, 0, w, h), flag);
  b.EndPaint();
  dc.Repon_Imagen(buffer, rect);
}

void TFrameCenterThermals::Repinta2(IDC& dc, const TRectIG& q, bool) {
  // A tall or square panel gets a 30-pixel data strip on top; a wide one gives its left 40% to the
  // data, so a width of 500 puts the border at x = 200.
  if (q.Width() <= q.Height()) {
    Pinta_Zona_Circular(dc, TRectIG(q.left, 30, q.right, q.bottom));
    Pinta_Zona_Datos(dc, TRectIG(q.left, q.top, q.right, 30), true);
  } else {
    const int x = static_cast<int>(0.4 * q.Width());
    Pinta_Zona_Circular(dc, TRectIG(x, q.top, q.right, q.bottom));
    Pinta_Zona_Datos(dc, TRectIG(q.left, q.top, x, q.bottom), false);
  }
}

void TFrameCenterThermals::Pinta_Zona_Datos(IDC& dc, const TRectIG& zona, bool lado_a_lado) {
  Rellena(dc, zona, kGrisDatos);
  dc.SetFont("Arial", 20, 0, 0, 0, 700);
  dc.SetTextColor(TColoresIG::F_Black());
  dc.SetBkMode(kt_platform::kTransparente);
  const TPointIG p1(zona.left + 5, zona.top + 10);
  dc.TextOut(p1, texto_dato1.c_str());
  dc.TextOut(lado_a_lado ? TPointIG(p1.x + 200, p1.y) : TPointIG(p1.x, p1.y + 30), texto_dato2.c_str());
}

void TFrameCenterThermals::Pinta_Zona_Circular(IDC& dc, const TRectIG& zona) {
  Rellena(dc, zona, kGrisCirculo);
  const TRectIG cuadrado = zona.RectCuadradoInscrito();
  const TPointIG c = cuadrado.Centro();
  const int rho = cuadrado.Width() / 2 - 2;
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  dc.SetFont("Arial", 13, 0, 0, 0, 400);
  dc.SetTextColor(TColoresIG::F_Black());
  dc.SetBkMode(kt_platform::kTransparente);
  const int r = static_cast<int>(0.45 * rho);
  const TSizeIG ew = dc.GetTextExtent("W");
  const int w = static_cast<int>(0.4 * ew.cx), h = ew.cy / 2;
  dc.TextOut(c + TPointIG(-w, -(h + r)), "N");
  dc.TextOut(c + TPointIG(-w, r - h), "S");
  dc.TextOut(c + TPointIG(r - w, -h), "E");
  dc.TextOut(c + TPointIG(-(w + r), -h), "W");
  Pinta_Sentido(dc, c);
  Pinta_Registro_Termicas(dc, c, rho, static_cast<int>(0.8 * rho));
  Pinta_Pos_Actual(dc, c, static_cast<int>(0.7 * rho));
}

void TFrameCenterThermals::Pinta_Registro_Termicas(IDC& dc, const TPointIG& c, int ro, int ri) {
  for (int i = 0; i < kSectores; i++) {
    const double a1 = i * kSector, a2 = (i + 1) * kSector;
    const TPointIG q[4] = {Polar(c, ro, a1), Polar(c, ro, a2), Polar(c, ri, a2), Polar(c, ri, a1)};
    const TColorIG color = rampa.ColorParam(sectores[i].ascenso, TColoresIG::F_White());
    dc.SetPen(color, 1, 0);
    dc.SetBrush(color);
    dc.Polygon(q, 4);
  }
  const int rl = static_cast<int>(0.95 * ri);
  dc.SetBkMode(kt_platform::kTransparente);
  dc.SetFont("Arial", 12, 0, 0, 0, 400);
  dc.SetTextColor(TColoresIG::F_Black());
  if (direccion_mejor >= 0) dc.TextOut(Polar(c, rl, direccion_mejor) + TPointIG(-6, -6), Texto_Mejor().c_str());
  if (direccion_peor >= 0) dc.TextOut(Polar(c, rl, direccion_peor) + TPointIG(-6, -6), Texto_Peor().c_str());
}

DString TFrameCenterThermals::Texto_Mejor() const {
  DString t;
  t.Dsprintf(mejor_ascenso > 0 ? "+%.1f" : "%.1f", mejor_ascenso);
  return t;
}

DString TFrameCenterThermals::Texto_Peor() const {
  DString t;
  t.Dsprintf("%.1f", peor_ascenso);
  return t;
}

void TFrameCenterThermals::Pinta_Pos_Actual(IDC& dc, const TPointIG& c, int r) {
  const TPointIG g = sentido_giro == 0 ? c : Polar(c, r, direccion_centro);
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  dc.Line(c, g);
  TDatosMovilMovingMap* m = datos->control_flota.MovilSeleccionado();
  if (m && m->Dibuja_Icono_Movil(g, dc, false, false, rumbo_aparente, 0.0, false)) return;
  dc.SetBrush(TColoresIG::F_Black());
  dc.CircleSolid(g, 4.0);
}

void TFrameCenterThermals::Pinta_Sentido(IDC& dc, const TPointIG& c) {
  if (sentido_giro == 0 || !datos->control_flota.MovilSeleccionado()) return;
  // The images are read when a turn is first painted. If either fails the flag stays false,
  // nothing is drawn and the next paint tries again.
  if (!imagenes_leidas) {
    TStringNomFitx fi("left.bmp"), fd("right.bmp");
    fi.Set_Path_Exe();
    fd.Set_Path_Exe();
    DString error;
    if (!izquierda.Lee(fi, error, nullptr) || !derecha.Lee(fd, error, nullptr)) return;
    imagenes_leidas = true;
    // The top left pixel of the left image sets the transparent colour for both, and the size of
    // the left image serves both, so right.bmp has to match it in size and background.
    color_transparente = izquierda.GetPixel(0, 0);
  }
  const int w = izquierda.Width(), h = izquierda.Height();
  const TDibIGformat& imagen = sentido_giro < 0 ? derecha : izquierda;
  const TRectIG destino(c.x - w / 2, c.y - w / 2, c.x - w / 2 + w, c.y - w / 2 + h);
  dc.StretchDIBits_Transparent(destino, TRectIG(0, 0, w, h), imagen, &color_transparente);
}
