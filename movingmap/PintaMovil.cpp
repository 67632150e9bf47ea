// Drawing of a mobile on the moving map: icon, label, the newest stretch of
// its track, Home waypoint, passed route legs and the overlays.
#include <algorithm>
#include <cmath>

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Sonido.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

int Trunc(double x) { return static_cast<int>(x); }

// The pixel offset of length l in screen direction theta.
TPointIG Desplazamiento(double l, double theta) { return TPointIG(Trunc(l * std::cos(theta)), Trunc(-l * std::sin(theta))); }

TPointIG Suma(const TPointIG& a, const TPointIG& b) { return TPointIG(a.x + b.x, a.y + b.y); }
TPointIG Resta(const TPointIG& a, const TPointIG& b) { return TPointIG(a.x - b.x, a.y - b.y); }

// The rectangle centred on p with half sizes hw and hh.
TRectIG Rectangulo(const TPointIG& p, int hw, int hh) { return TRectIG(p.x - hw, p.y - hh, p.x + hw, p.y + hh); }

TStringNomFitx Fichero_Interno(const char* nombre) {
  TStringNomFitx f;
  f.Set_Path_y_Fitx((TStringNomFitx::Ret_Path_Exe() + "\\symbols\\internal").c_str(), nombre);
  return f;
}

// The black and white crosses drawn where a bitmap is missing.
void Cruces(IDC& dc, const TPointIG& p, const TColorIG& color) {
  // A wide cross in the given colour goes under a shorter and thinner white one, so the mark
  // stands out on both light and dark ground. The last SetPen leaves a pen of width 1 behind
  // instead of the white one.
  dc.SetPen(color, 7, 0);
  dc.Cruz(p, 25);
  dc.SetPen(TColoresIG::F_White(), 3, 0);
  dc.Cruz(p, 20);
  dc.SetPen(color, 1, 0);
}

}  // namespace

// Circles the mobile in red when the bit of value 2 is set in resalte. The centre is pant, the
// screen position that the last Pinta stored, so after a change of view the circle is right only
// once Pinta has run again.
void TDatosMovilMovingMap::Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) {
  (void)otro;
  (void)params;
  if (!(resalte & 2) || !activo || !posicion_valida) return;
  dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
  dc.Circle(pant, 15);
}

// Loads the icon and the collision bitmap. A mobile without its own icon file, or without an
// identifier, takes the configured one, and an empty configured name ends in arrow.bmp. A failed
// load leaves the bitmap empty, which the drawing methods test before falling back to crosses.
void TDatosMovilMovingMap::Init_Bitmaps() {
  rotacion_icono = 0;
  icono.Deletea();
  if (fichero_icono.IsEmpty() || identificador.strlen() == 0)
    fichero_icono = config_global.Nom_Bitmap_MovingMap.c_str();
  // Keeps the name as chosen, before the folder and extension are added, because
  // Dibuja_Icono_Movil compares it with the wanted name to notice a change of icon.
  path_icono = fichero_icono.c_str();
  TStringNomFitx ruta_icono(fichero_icono.IsEmpty() ? "arrow.bmp" : fichero_icono.c_str());
  if (!ruta_icono.Path_Absoluto()) {
    const DString carpeta = config_global.dir_icons__movingmap_2.c_str();
    const DString corto = ruta_icono.c_str();
    ruta_icono.Set_Path_y_Fitx(carpeta.c_str(), corto.c_str());
  }
  ruta_icono.Anyade_Ext_sinohay("bmp");
  DString error;
  if (!icono.Lee(ruta_icono, error)) icono.Deletea();
  bitmap_colision.Deletea();
  if (!bitmap_colision.Lee(Fichero_Interno("colision.bmp"), error)) bitmap_colision.Deletea();
  // Set even when a load failed, so that a missing file is not by itself a reason to read the disk
  // again at the next paint.
  bitmaps_iniciados = true;
}

// Turns the icon by the difference between its course and the reference; the bitmap takes the
// negated angle while rotacion_icono keeps the plain one. A TErrorQOR goes on to the caller, but
// any other exception is just logged and the icon is still drawn.
void TDatosMovilMovingMap::Calcula_Bitmap_Girado(IDC& dc, double rumbo_icono, double referencia) {
  (void)dc;
  try {
    const double angulo = Diferencia_Rumbos(rumbo_icono, referencia);
    icono.Set_Angulo_Giro(-angulo);
    rotacion_icono = angulo;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Registra_Log_Global("Error girando icono, en TDatosMovilMovingMap::Calcula_Bitmap_Girado");
  }
}

bool TDatosMovilMovingMap::Pinta_Bitmap_Girado(const TPointIG& punto, IDC& dc) {
  const int w = icono.Width(), a = icono.AHeight();
  const double s = config_global.Cursor_Size;
  const int f = dc.multiplicador;
  // The size is cut to whole pixels before the device multiplier is applied, so the proportions
  // stay those of the screen: a height of 33 at Cursor_Size 1.5 gives 49, and with a multiplier of
  // 2 gives 98, not 99.
  const int H = Trunc(a * s) * f, W = Trunc(w * s) * f;
  dc.StretchDIBits_Mask(Rectangulo(punto, W / 2, H / 2), TRectIG(0, 0, w, a), icono);
  return true;
}

void TDatosMovilMovingMap::Pinta_BMP_Extra(const TPointIG& punto, IDC& dc, const char* fichero) {
  TDibIGyMask* b = Busca_Dib_Cache(Cache_Dib_Global(), Fichero_Interno(fichero));
  // A bitmap that is missing or empty draws nothing. The size follows the device multiplier but,
  // unlike the icon, not Cursor_Size.
  if (!b || b->Es_Vacio()) return;
  const int f = dc.multiplicador;
  const int w = b->Width(), a = b->AHeight();
  dc.StretchDIBits_Mask(Rectangulo(punto, (f * w) / 2, (f * a) / 2), TRectIG(0, 0, w, a), *b);
}

void TDatosMovilMovingMap::Pinta_BMP_Error(const TPointIG& punto, IDC& dc) { Pinta_BMP_Extra(punto, dc, "error.bmp"); }

bool TDatosMovilMovingMap::Dibuja_Icono_Movil(const TPointIG& punto, IDC& dc, bool seleccionado, bool flag,
                                              double rumbo_icono, double referencia, bool varios) {
  (void)flag;
  // The warning mark appears for an invalid position, for the no-data state, and for a mobile
  // other than the primary one that has sent no packet for more than 600 seconds.
  const bool aviso = !ultimo_dato.Posicion_Valida || ultimo_dato.Estado == ESTADO_GPS_SIN_DATOS ||
                     (!EsPrimario() && TiempoSinPaquete().segundos > 600.0);
  // The primary mobile is compared against the configured icon, the others against their own file
  // when they have one. A name different from path_icono reloads the bitmaps, so a changed setting
  // shows at the next paint.
  DString bitmap = config_global.Nom_Bitmap_MovingMap.c_str();
  if (!fichero_icono.IsEmpty() && !EsPrimario()) bitmap = fichero_icono.c_str();
  if (!bitmaps_iniciados || !(bitmap == path_icono)) Init_Bitmaps();
  if (!icono.Es_Vacio()) {
    Calcula_Bitmap_Girado(dc, rumbo_icono, referencia);
    Pinta_Bitmap_Girado(punto, dc);
    if (aviso) Pinta_BMP_Extra(punto, dc, "error.bmp");
  } else {
    Cruces(dc, punto, aviso ? TColoresIG::F_LtRed() : TColoresIG::F_Black());
  }

  // The label is the identifier, replaced by the shown name for other mobiles, and by the prefixed
  // sending nick for the primary one when the fleet has more than one slot. With an empty label
  // the method ends here, before the message text as well.
  DString etiqueta = identificador;
  if (!EsPrimario() && nombre_mostrado.strlen() > 0) etiqueta = nombre_mostrado;
  if (EsPrimario() && varios) etiqueta = DString("ZeVUR:") + config_global.GPRS_Sending_Nick.c_str();
  if (etiqueta.strlen() == 0) return true;
  const int f = dc.multiplicador;
  const double lado = std::max(icono.Width(), icono.AHeight());
  // Puts the label below the icon by 0.6 of its longer side plus 2: a 32 pixel icon gives 21.2,
  // cut to 21 pixels.
  const TPointIG en(punto.x, punto.y + Trunc(0.6 * lado + 2.0));
  if (seleccionado) {
    dc.SetFont("Arial", 14 * f, 0, 0, 0, 10);
    dc.SetBkColor(TColoresIG::F_Yellow());
  } else {
    dc.SetFont("Arial", 13 * f, 0, 0, 0, 0);
    dc.SetBkColor(TColoresIG::F_White());
  }
  dc.SetBkMode(2);
  dc.SetTextColor(TColoresIG::F_Black());
  dc.TextOut(en, etiqueta.c_str());
  if (seleccionado && mensaje.strlen() > 0) dc.TextOut(en.x, en.y + 12, mensaje.c_str());
  dc.RestoreFont();
  return true;
}

// Draws the evenly spaced rings and tells Pinta whether the fixed ring is still to be drawn. The
// answer is false when a variable ring falls within 1 unit of the fixed radius: with spacing 500,
// four rings and a fixed radius of 1500, the third ring already covers it.
bool TDatosMovilMovingMap::Dibuja_Anillo_Variable(IDCcoord& dc) {
  if (!config_global.Usar_Anillo_Variable) return true;
  bool fijo = true;
  const double fijo_radio = config_global.Radio_Anillo_Fijo;
  for (int i = 1; i <= config_global.Numero_Anillos_Variable.GetValor(); i++) {
    const double d = i * static_cast<double>(config_global.Radio_Anillo_Variable);
    dc.Circle(pant, dc.Escala() * d);
    if (std::fabs(d - fijo_radio) < 1.0) fijo = false;
  }
  return fijo;
}

void TDatosMovilMovingMap::Dibuja_Anillo_Fijo(IDCcoord& dc) {
  const double r = config_global.Radio_Anillo_Fijo;
  if (r >= 1.0 && config_global.Usar_Anillo_Fijo) dc.Circle(pant, dc.Escala() * r);
}

void TDatosMovilMovingMap::Dibuja_Proa(IDCcoord& dc) {
  if (config_global.OffRoadOnRoadMode.GetValor() != 0) return;
  const int P = config_global.Pixels_Linea_Proa.GetValor();
  // A setting of zero or more is a length in pixels; a negative one is a ground distance, so -500
  // draws 500 ground units at the current scale and the line grows with the zoom.
  const double L = P >= 0 ? P : dc.Escala() * std::abs(P);
  // Turns a clockwise course into the anticlockwise angle that Desplazamiento expects, including
  // the rotation of the map. Course 90 degrees on an unrotated map gives theta 0, which points
  // right. The other direction vectors here use the same formula.
  const double theta = kPi / 2 - rumbo - dc.Rumbo();
  const TPointIG v = Desplazamiento(L, theta);
  if (config_global.Usar_Linea_Proa) dc.Line(pant, Suma(pant, v));
  const double fijo = config_global.Radio_Anillo_Fijo;
  if (config_global.Usar_Anillo_Fijo && config_global.Usar_Paralelas_Proa && fijo > 0.5) {
    const double rp = dc.Escala() * fijo;
    const TPointIG o(Trunc(rp * std::sin(theta) + 0.5), Trunc(rp * std::cos(theta) + 0.5));
    dc.Line(Suma(pant, o), Suma(Suma(pant, o), v));
    dc.Line(Resta(pant, o), Suma(Resta(pant, o), v));
  }
}

void TDatosMovilMovingMap::Dibuja_Radio_Giro(IDCcoord& dc) {
  if (!config_global.Mostrar_Radio_Giro || velocidad <= 1.0 || std::fabs(radio_giro) <= 0.0001) return;
  const double radio = dc.Escala() * std::fabs(radio_giro);
  // A turn this wide is nearly straight on the screen, so no circle is drawn.
  if (radio >= 1000.0) return;
  const double phi = kPi / 2 - rumbo - dc.Rumbo() + kPi / 2;
  // The angle phi points to the left of the course, and the minus sign puts the centre of a
  // positive radius on the right. The centre is one radius away from pant, so the circle passes
  // through the mobile along its course.
  const double rho = -(dc.Escala() * radio_giro);
  const TPointIG centro(Trunc(rho * std::cos(phi) + pant.x), Trunc(pant.y - rho * std::sin(phi)));
  dc.Circle(centro, radio);
  // A second circle one pixel smaller thickens the line without touching the pen that Pinta has
  // set.
  dc.Circle(centro, radio - 1.0);
}

// Draws the line between the mobile and its target, then a short arrow towards a later route
// point. It needs punto_mundo, which Pinta sets first. When clipping leaves no visible piece of
// the line, the arrow is skipped too.
void TDatosMovilMovingMap::Dibuja_Navegacion(IDCcoord& dc) {
  if (!baliza_objetivo) return;
  vector3D objetivo;
  dc.cvarw(baliza_objetivo->pos, objetivo);
  TPointIG a, b;
  if (!dc.ClipLineW(objetivo, punto_mundo, a, b)) return;
  // The wider yellow line goes first and stays visible as a border around the black line, or the
  // red one when cuenta_fuera_ruta is not zero.
  dc.SetPen(TColoresIG::F_Yellow(), 4, 0);
  dc.Line(a, b);
  dc.SetPen(cuenta_fuera_ruta != 0 ? TColoresIG::F_LtRed() : TColoresIG::F_Black(), 2, 0);
  dc.Line(a, b);
  if (!ruta_navegada) return;
  // Point k is two past the whole part of the leg index, so 3.4 gives 5. Near the end of the route
  // that point does not exist and no arrow is drawn.
  const int k = Trunc(indice_tramo_ruta) + 2;
  if (k < 0 || !ruta_navegada->Existe(k)) return;
  TPointIG siguiente;
  dc.cvar(ruta_navegada->Punto(k).pos, siguiente);
  const double dx = siguiente.x - b.x, dy = siguiente.y - b.y;
  const double l = std::hypot(dx, dy);
  // Shortens the arrow to 20 pixels in the same direction: an offset of (30, 40) has length 50 and
  // becomes (12, 16).
  if (l > 20.0) siguiente = TPointIG(b.x + Trunc(dx * 20.0 / l), b.y + Trunc(dy * 20.0 / l));
  dc.SetPen(TColoresIG::F_Gray(), 2, 0);
  dc.Flecha(b, siguiente, 10, 10, true, false, -1, 0.25);
}

void TDatosMovilMovingMap::Dibuja_Vectores_VelAcel(IDCcoord& dc) {
  if (!config_global.Mostrar_Vectores_Vel_Accel) return;
  const double theta = kPi / 2 - rumbo - dc.Rumbo();
  if (velocidad > 2.0) {
    dc.SetPen(TColoresIG::F_LtCyan(), 2, 0);
    // The arrow has 4 pixels for each unit of speed, so a speed of 10 gives 40 pixels; at 2 or
    // less it is left out.
    dc.Flecha(pant, Suma(pant, Desplazamiento(4 * velocidad, theta)), 8, 8, false, false, -1, 0.25);
  }
  dc.SetPen(TColoresIG::F_LtRed(), 2, 0);
  const double a = acel_longitudinal, b = acel_lateral;
  if (std::fabs(a) > 0.2 && std::fabs(a) < 100000.0)
    dc.Flecha(pant, Suma(pant, Desplazamiento(50 * a, theta)), 8, 8, false, false, -1, 0.25);
  // Acceleration arrows have 50 pixels per unit, so 0.5 gives 25. Subtracting a quarter turn sends
  // a positive lateral value to the right of the course and a negative one to the left.
  if (std::fabs(b) > 0.2) {
    dc.SetPen(TColoresIG::F_LtRed(), 2, 0);
    dc.Flecha(pant, Suma(pant, Desplazamiento(50 * b, theta - kPi / 2)), 8, 8, false, false, -1, 0.25);
  }
}

// Marks where the glide meets the ground, from the result kept in corte. The bitmap comes from
// Init_Bitmaps, which Dibuja_Icono_Movil runs when needed, so in Pinta this has to follow the
// icon.
void TDatosMovilMovingMap::Dibuja_Punto_Colision(IDCcoord& dc) {
  if (!Hay_Contacto()) return;
  TPointIG p;
  dc.cvar(corte.punto_contacto, p);
  if (!bitmap_colision.Es_Vacio()) {
    const int w = bitmap_colision.Width(), h = bitmap_colision.AHeight();
    dc.StretchDIBits_Mask(Rectangulo(p, w / 2, h / 2), TRectIG(0, 0, w, h), bitmap_colision);
  } else {
    Cruces(dc, p, TColoresIG::F_Black());
  }
}

void TDatosMovilMovingMap::Dibuja_Viento(IDCcoord& dc) {
  if (!config_global.View_Wind_Arrow || viento_velocidad <= 1.0) return;
  const double theta = kPi / 2 - viento_direccion - dc.Rumbo();
  const TPointIG a = Suma(pant, TPointIG(Trunc(20 * std::cos(theta)), Trunc(-20 * std::sin(theta))));
  // The wind arrow lies on the side given by viento_direccion and points at the mobile. It stops
  // 20 pixels short to leave the icon free, and has 8 pixels per unit of speed: at speed 10 it
  // runs from 100 to 20 pixels away.
  const TPointIG b = Suma(a, Desplazamiento(8 * viento_velocidad, theta));
  dc.SetPen(TColoresIG::F_Black(), 6, 0);
  dc.Flecha(b, a, 12, 12, true, false, -1, 0.25);
  dc.SetPen(TColoresIG::F_LtCyan(), 3, 0);
  dc.SetBrush(TColoresIG::F_LtCyan());
  dc.Flecha(b, a, 12, 12, true, false, -1, 0.25);
  dc.RestoreBrush();
}

void TDatosMovilMovingMap::Dibuja_Linea_Elastica(IDCcoord& dc, bool) { dc.Line(pant, pant_anterior); }

void TDatosMovilMovingMap::Pinta_Ruta_Activa(IDCcoord& dc) {
  if (ruta_navegada) ruta_navegada->Pinta_Tramos(dc, indice_tramo_ruta);
}

// Paints the whole mobile from the bottom up: Home and route, track, icon, then the auxiliary
// lines. It returns false when there is nothing to show, and true otherwise, even after a logged
// failure. The variable paso records the stage reached, for the log text in the handler.
bool TDatosMovilMovingMap::Pinta(IDCcoord& dc, bool seleccionado, bool varios) {
  int paso = -1;
  try {
    // Stored before the visibility test, so a hidden or inactive mobile also counts as painted up
    // to its newest point.
    ultimo_pintado = UltimoV().tiempo;
    if (!activo || !posicion_valida || !Visible()) return false;
    // A negative rumbo_proa means that no heading is known, and the icon then takes the course.
    const double h = rumbo_proa >= 0 ? rumbo_proa : rumbo;
    const TPuntoCoord ultimo = Ultimo();
    // These two conversions must come first: pant and punto_mundo are the shared input of the
    // Dibuja methods below.
    dc.cvar(ultimo, pant);
    dc.cvarw(ultimo, punto_mundo);
    // In this mode, with the target being the next route point and the mobile between 1 and 20 off
    // the route, everything anchored at pant moves to that route point. The coordinates in
    // punto_mundo stay at the real position.
    if (config_global.OffRoadOnRoadMode.GetValor() != 0 && ruta_navegada && baliza_objetivo == &siguiente_baliza_ruta &&
        distancia_fuera_ruta > 1.0 && distancia_fuera_ruta < 20.0)
      dc.cvar(siguiente_baliza_ruta.pos, pant);
    paso = 0;
    if (baliza_home) baliza_home->Pinta(dc, true, false, 0, true);
    Pinta_Ruta_Activa(dc);
    paso = 1;
    Pinta_Ultimo_Tramo(dc);
    if (vuelo_pintar) vuelo_pintar->Pinta_Vuelo(-1, dc, -1, -1, nullptr, true);
    paso = 2;
    Dibuja_Icono_Movil(pant, dc, seleccionado, true, h, -dc.Rumbo(), varios);
    paso = 3;
    dc.SetPen(TColoresIG::F_Black(), 1, 0);
    const bool sobre_base = config_global.Pintar_en_BitmapBase;
    // Unless the lines go straight onto the base bitmap, they are drawn between Init_Over1 and
    // Fin_Over1, which must stay paired around every auxiliary drawing.
    if (!sobre_base) dc.Init_Over1(metafile);
    paso = 4;
    const TColorIG color = config_global.Vision_Nocturna
                               ? TColoresIG::F_White()
                               : TColorIG(static_cast<uint32_t>(config_global.Color_Lineas_Aux_MovingMap.GetValor()));
    const int grosor = config_global.Grosor_Lineas_Aux_MovingMap.GetValor();
    dc.SetPen(color, grosor, 0);
    if (Dibuja_Anillo_Variable(dc)) Dibuja_Anillo_Fijo(dc);
    paso = 5;
    dc.SetPen(color, grosor, 0);
    Dibuja_Proa(dc);
    Dibuja_Radio_Giro(dc);
    Dibuja_Navegacion(dc);
    Dibuja_Vectores_VelAcel(dc);
    paso = 6;
    if (config_global.Elastic_Line) {
      // The navigation line and the vectors have changed the pen, so the auxiliary colour and
      // width are selected again.
      dc.SetPen(color, grosor, 0);
      Dibuja_Linea_Elastica(dc, false);
    }
    paso = 7;
    Dibuja_Punto_Colision(dc);
    Dibuja_Viento(dc);
    paso = 8;
    if (!sobre_base) dc.Fin_Over1(metafile);
    dc.SetPen(TColoresIG::F_Black(), 1, 0);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString linea;
    linea.Dsprintf("catch(...) en  TDatosMovilMovingMap::Pinta  %d", paso);
    Registra_Log_Global(linea.c_str());
    kt_platform::Pitido_Aviso();
    return true;
  }
}

// The track is painted here first because Pinta returns before its own track step when the mobile
// is inactive, hidden or without a valid position.
void TDatosMovilMovingMap::Pinta_Nuevo(IDCcoord& dc, bool seleccionado, bool varios) {
  Pinta_Ultimo_Tramo(dc);
  Pinta(dc, seleccionado, varios);
}

// Holds the fleet lock through the whole loop, so no mobile can be removed while it is being
// painted. Unoccupied slots are skipped, though they count in n and so in the choice of the
// primary mobile's label.
void TControlFlota::Pinta(IDCcoord& dc) {
  TBloqueoFlota guarda(*this);
  const int n = moviles_.Numero();
  for (int i = 0; i < n; i++)
    if (moviles_.Ocupado(i)) moviles_[i].Pinta(dc, i == seleccionado_, n > 1);
}
