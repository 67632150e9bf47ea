/*
 * Shows data fields of the moving map as a strip or grid of cells with title, value and unit. Init
 * builds the cells from the stored field list, Actualiza refreshes their values and alarm colours,
 * and Repinta lays them out and paints what the cells hold. Painting also stores the rectangle of
 * the cell, which the popup menu needs to find the field under the pointer; the index found there
 * is the one EjecutaComanda acts on. Changes to the field list go through the stored setting and a
 * new Init.
 */
#include "movingmap/panels/FrameCamposMovingMap.hpp"

#include <algorithm>
#include <cmath>

#include "base/StringNomFitx.hpp"
#include "data/elements/Campos.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/DialogosMotor.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/ThreadPitidos.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/IDC.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// Fields the cells paint in their own way.
constexpr TEnumCampo kCampoPosicion = 19;      // the position text
constexpr TEnumCampo kCampoBrujula = 47;       // left empty
constexpr TEnumCampo kCampoBarraNav = 48;      // left empty
constexpr TEnumCampo kCampoTextoLargo = 308;   // word-broken text
constexpr TEnumCampo kCampoFlecha = 313;       // arrow to the target
constexpr TEnumCampo kCampoIconoObjetivo = 314;  // the target's bitmap

// Commands of the panel and the resets its menu offers.
constexpr int kElegirCampos = 230, kAlarmaCampo = 234, kOcultarCampo = 240;
constexpr int kSeparador = 10, kListaMoviles = 247;

// Format flags of the platform's text drawing.
constexpr int kFormatoArriba = 0, kFormatoAbajo = 8, kFormatoPalabras = 16;

// Font sizes of the fitting, largest first; 0 ends the list.
constexpr int kTamanyos[] = {130, 90, 70, 50, 30, 22, 14, 13, 12, 11, 10, 0};
constexpr int kIndiceMuchos = 4;   // size 30: the start with many fields
constexpr int kIndiceMinimo = 10;  // size 10
constexpr int kRefrescoFuente = 50;  // paints between fresh searches

const TColorIG kGrisTitulo(0xE6, 0xE6, 0xE6);

// Line breaks go in as CR LF: the fitting counts the CRs, the platform's
// text drawing breaks at the LF.
constexpr const char* kSaltoLinea = "\r\n";

// An empty text still counts as one line, so the height computed from it is never zero lines.
int Lineas(const DString& t) { return t.Cuenta_Caracter('\r') + 1; }

DString Primera_Linea(const DString& t) {
  const int cr = t.strchr('\r');
  return cr < 0 ? t : t.SubString(0, cr);
}

// Field 19: the last tab (unless it is the first character) breaks the
// line, every other tab becomes a space.
DString Texto_Posicion(const DString& v) {
  DString r;
  // With the tabs at positions 1 and 3, "a\tb\tc" becomes "a b" on the first line and "c" on the
  // second.
  const int ultimo = v.strchr_inv('\t');
  for (int i = 0; v[i]; i++) {
    if (v[i] != '\t')
      r += v[i];
    else if (i == ultimo && i > 0)
      r += kSaltoLinea;
    else
      r += ' ';
  }
  return r;
}

// Half the free width when positive, else 0.
int Medio_Libre(int ancho, int usado) {
  // A text of 30 in a width of 50 starts 10 further right; one of 70 would give -10 and starts at
  // the left edge instead, so its beginning stays readable.
  const int m = (ancho - usado) / 2;
  return m > 0 ? m : 0;
}

}  // namespace

// --- one cell ---------------------------------------------------------------

void TFrame_Visor_Campo::Lee_Valor() {
  // Cleared first so that a panel without a document does not keep showing the last text.
  valor.texto.Vacia();
  // A panel bound to no document shows empty values.
  if (datos) datos->Retorna_Val_Campo_Global(campo, valor, false, false);
  const TEnumTipoMagnitudes tipo = Tipo_Unidad_Campo(campo);
  // A value that came without a unit gets the default one of its kind, for kinds 1 to 24 except
  // 16; the other kinds keep unit 0.
  if (valor.unidad == 0 && tipo > 0 && tipo != 16 && tipo < 25)
    valor.unidad = Unidades().Unidad_Por_Defecto(tipo);
  nombre_unidad = Unidades().Nombre_Unidad(valor.unidad);
}

// An alarm takes precedence over night vision. The colours are just stored here, and the next
// Pinta of the cell uses them.
void TFrame_Visor_Campo::Pon_Colores(bool en_alarma) {
  if (en_alarma) {
    fondo = TColoresIG::F_LtRed();
    texto = TColoresIG::F_White();
  } else if (config_global.Vision_Nocturna) {
    fondo = TColoresIG::F_Black();
    texto = TColoresIG::F_White();
  } else {
    fondo = TColoresIG::F_White();
    texto = TColoresIG::F_Black();
  }
}

void TFrame_Visor_Campo::Pinta(IDC& dc, const TRectIG& r, bool con_titulo, bool muchos) {
  // Kept for Busca_Campo, which looks for the clicked cell among the rectangles of the last paint.
  rect = r;
  const int s = dc.multiplicador;
  // The title's band and the unit's line are as tall as their fonts' lines
  // (never less than 10 and 9 pixels), so that neither is cut.
  int alto_titulo = 10 * s;
  if (con_titulo) {
    dc.SetFont("Arial", 12 * s, 0, 0, 0, 700);
    alto_titulo = std::max(alto_titulo, static_cast<int>(dc.GetTextExtent("Ag").cy));
    const TRectIG franja(r.left, r.top, r.right, r.top + alto_titulo);
    dc.SetPen(kGrisTitulo, 1, 0);
    dc.SetBrush(kGrisTitulo);
    dc.Rectangle(franja);
    dc.SetTextColor(TColoresIG::F_Black());
    dc.SetBkColor(kGrisTitulo);
    TRectIG caja = franja;
    caja.left = r.left + 1 + Medio_Libre(franja.Width(), dc.GetTextExtent(titulo.c_str()).cx);
    dc.DrawTextW(titulo.c_str(), -1, caja, kFormatoArriba);
  }
  dc.SetFont("Arial", 11 * s, 0, 0, 0, 400);
  // Measured with the unit's font selected, as the strip at the bottom of the cell has to hold
  // exactly that font.
  const int alto_unidad = std::max(9 * s, static_cast<int>(dc.GetTextExtent("Ag").cy));
  TRectIG datos_r(r.left, r.top + alto_titulo, r.right, r.bottom);
  dc.SetPen(fondo, 1, 0);
  dc.SetBrush(fondo);
  dc.Rectangle(datos_r);
  dc.SetBkColor(fondo);
  dc.SetTextColor(texto);
  datos_r.left += 1;
  datos_r.right -= 1;
  // Ordinary values leave the bottom strip to the unit. The position, the long text, the arrow and
  // the bitmap have no unit line and take the whole of datos_r.
  const TRectIG area_valor(datos_r.left, datos_r.top, datos_r.right, datos_r.bottom - alto_unidad);
  const TRectIG franja_unidad(datos_r.left, datos_r.bottom - alto_unidad, datos_r.right, datos_r.bottom);
  switch (campo) {
    case kCampoBrujula:
    case kCampoBarraNav:
      break;
    case kCampoPosicion:
      Pinta_Texto_Ajustado(dc, Texto_Posicion(valor.texto).c_str(), datos_r, kFormatoArriba, false);
      break;
    case kCampoTextoLargo:
      Pinta_Texto_Ajustado(dc, valor.texto.c_str(), datos_r, kFormatoPalabras, muchos);
      break;
    case kCampoFlecha:
      Pinta_Flecha(dc, datos_r);
      break;
    case kCampoIconoObjetivo:
      Pinta_Bitmap(dc, datos_r);
      break;
    default: {
      Pinta_Texto_Ajustado(dc, valor.texto.c_str(), area_valor, kFormatoAbajo, muchos);
      // Fitting the value has selected another font, so the unit's font is set again before its
      // width is measured.
      dc.SetFont("Arial", 11 * s, 0, 0, 0, 400);
      TRectIG caja = franja_unidad;
      caja.left += Medio_Libre(franja_unidad.Width(), dc.GetTextExtent(nombre_unidad.c_str()).cx);
      dc.DrawTextW(nombre_unidad.c_str(), -1, caja, kFormatoArriba);
      break;
    }
  }
  dc.SetPen(config_global.Vision_Nocturna ? TColoresIG::F_White() : TColoresIG::F_Black(), 1, 0);
  dc.Line(r.right - 1, r.top, r.right - 1, r.bottom);
}

// Looks for the largest font in which the text fits the box, then draws the text centred in
// height. Between fresh searches it starts at the remembered size and can only go smaller, so the
// size does not jump with every change of value.
void TFrame_Visor_Campo::Pinta_Texto_Ajustado(IDC& dc, const char* text, TRectIG caja, int formato, bool muchos) {
  const int inicio_arriba = muchos ? kIndiceMuchos : 0;
  int i = indice_fuente >= 0 ? indice_fuente : inicio_arriba;
  // Every 50 paints the search starts again at the top, which is how a text that has become
  // shorter gets a larger font back.
  if (pintados % kRefrescoFuente == 0) i = inicio_arriba;
  pintados++;

  DString t(text);
  int lineas = Lineas(t);
  if (formato == kFormatoPalabras && lineas == 1 && t.strlen() >= 16) {
    // A long single line is split at the first space from position 10 on: "Calle Mayor numero 7"
    // breaks at position 11 into "Calle Mayor" and "numero 7". Without such a space it stays on
    // one line.
    const int espacio = t.strchr(10, ' ');
    if (espacio >= 0) {
      t = t.SubString(0, espacio) + kSaltoLinea + t.SubString(espacio + 1, t.strlen());
      lineas = 2;
    }
  }
  const DString primera = Primera_Linea(t);
  const int w = caja.Width(), h = caja.Height();
  TSizeIG medida;
  for (; kTamanyos[i] != 0; i++) {
    // The width is that of the first line, and the height is that line's height times the number
    // of lines.
    const TSizeIG e = dc.GetTextExtentFast(primera.c_str(), kTamanyos[i], 0, 1);
    medida = TSizeIG(e.cx, e.cy * lineas);
    if (medida.cx <= w && medida.cy <= h) break;
  }
  // Draws one step below the size that fitted, which leaves some margin: if 50 fits, the text is
  // drawn at 30. When 10 is the one that fits, or none does, the value passed on is 0.
  const int tamanyo = kTamanyos[i] != 0 ? kTamanyos[i + 1] : 0;
  // When nothing fitted, the index of size 10 is stored and not that of the closing 0; otherwise
  // the next search would end before measuring anything.
  indice_fuente = kTamanyos[i] != 0 ? i : kIndiceMinimo;
  dc.SetFont("Arial", tamanyo, 0, 0, 0, tamanyo >= 12 ? 700 : 400);
  const int dx = (w - medida.cx) / 2;
  // Small margins are ignored and the text stays at the left: a width of 200 with a text of 120
  // moves it by 40, but a width of 150 would give 15 and moves nothing.
  if (dx >= 20) caja.left += dx;
  const int dy = (h - medida.cy) / 2;
  if (dy > 0) {
    caja.top += dy;
    caja.bottom -= dy;
  }
  dc.DrawTextW(t.c_str(), -1, caja, formato);
}

void TFrame_Visor_Campo::Pinta_Flecha(IDC& dc, const TRectIG& area) {
  // The lock is held to the end of the method because the selected mobile and its target belong to
  // the fleet and can change on another thread.
  TBloqueoFlota bloqueo(datos->control_flota);
  TDatosMovilMovingMap* m = datos->control_flota.MovilSeleccionado();
  if (!m || !m->baliza_objetivo) return;
  const TPointIG c = area.Centro();
  // The factor is half the arrow's length relative to the shorter side: a side of 60 gives 25, so
  // the arrow is 50 long.
  const double r = std::min(area.Width(), area.Height()) * 0.4166666666666667;
  // The value in degrees: 0 points up, 90 to the right.
  const double grados = Unidades().Convierte(valor.numero, MAG_ANGULO,
                                             Unidades().Unidad_Internacional(MAG_ANGULO), 40);
  // The 90 degrees are added because d leads to the tail and screen y grows downwards. For 0
  // degrees d is (0, r), so the tail lies below the centre and the head above it.
  const double a = (grados + 90.0) * M_PI / 180.0;
  const TPointIG d(static_cast<int>(std::cos(a) * r), static_cast<int>(std::sin(a) * r));
  dc.SetPen(texto, 2, 0);
  dc.SetBrush(texto);
  dc.Flecha(c + d, c - d, 10, 10, true, false, -1, 0.25);
}

// The field's text is the name of the bitmap file. The picture is stretched over the whole area,
// whatever its own proportions.
void TFrame_Visor_Campo::Pinta_Bitmap(IDC& dc, const TRectIG& area) {
  if (valor.texto.IsEmpty()) return;
  TDibIGyMask* b = Busca_Dib_Cache(Cache_Dib_Global(), TStringNomFitx(valor.texto.c_str()));
  if (!b || b->Es_Vacio()) return;
  dc.StretchDIBits_Mask(area, TRectIG(0, 0, b->Width(), b->AHeight()), *b);
}

// --- the panel ----------------------------------------------------------------

TFrameCamposMovingMap::TFrameCamposMovingMap(bool pantalla_completa_)
    : celdas(10, 10, true), pantalla_completa(pantalla_completa_) {}

TFrameCamposMovingMap::~TFrameCamposMovingMap() = default;

// Returns the setting itself and not a copy, so an assignment to the result changes the stored
// list. The full-screen panel and the strip have separate lists.
TstringConfig& TFrameCamposMovingMap::Ajuste_Campos() const {
  return pantalla_completa ? config_global.Campos_Status_MovingMap2__Zefro : config_global.Campos_Status_MovingMap;
}

void TFrameCamposMovingMap::Init(TDatos_Kartovel* doc) {
  datos = doc;
  celdas.Borra_Todo(true);
  // The old index referred to cells that have just been removed; -1 makes EjecutaComanda refuse
  // commands until the popup menu selects a cell again.
  seleccionado = -1;
  campos_status = &Ajuste_Campos();
  TCampos campos;
  campos << campos_status->Copia().c_str();
  for (int i = 0; i < campos.Numero(); i++) {
    if (!campos.Existe(i)) continue;
    auto* c = new TFrame_Visor_Campo;
    c->datos = doc;
    c->campo = campos[i].codigo;
    Abreviacion_Campo(c->campo, c->titulo);
    c->Lee_Valor();
    // Cells start in normal colours; their alarms are first tested in Actualiza.
    c->Pon_Colores(false);
    c->alarma.Lee(c->campo);
    celdas.Inserta_En_VectorP(c, -1);
  }
}

void TFrameCamposMovingMap::Actualiza() {
  if (!datos) return;
  for (int i = 0; i < celdas.Numero(); i++) {
    TFrame_Visor_Campo& c = celdas[i];
    c.Lee_Valor();
    // The element answers its number in the metric unit already.
    TEnumCampo campo = c.campo;
    // The limits count only while the fleet reports the field as active, so a stale number raises
    // no alarm.
    const bool alarma = datos->control_flota.CampoActivo(campo) && c.alarma.Fuera_Limites(c.valor.numero);
    c.Pon_Colores(alarma);
    // Runs at every update, so the sound is queued again for as long as the value stays outside
    // its limits.
    if (alarma && c.alarma.sonido_activo) Pitidos().Anyade_Sonido(c.alarma.fichero_sonido.c_str(), false);
  }
}

void TFrameCamposMovingMap::Repinta(IDC& dc, const TRectIG& rect, bool flag) {
  const int n = celdas.Numero();
  if (n == 0) return;
  const bool muchos = n > 7;
  const double w = rect.Width(), h = rect.Height();
  if (!pantalla_completa) {
    for (int i = 0; i < n; i++) {
      // Both edges come from the same formula, so neighbours share their border and rounding
      // leaves no gaps: a width of 100 with 3 cells gives the edges 0, 33, 66 and 100.
      const TRectIG r(rect.left + static_cast<int>(i * w / n), rect.top,
                      rect.left + static_cast<int>((i + 1) * w / n), rect.bottom);
      celdas[i].Pinta(dc, r, flag, muchos);
    }
    return;
  }
  const int filas = n <= 3 ? n : (n <= 9 ? 3 : 4);
  // The first rows take one cell more until the remainder is used up: 5 cells in 3 rows give 2, 2
  // and 1, and 10 cells in 4 rows give 3, 3, 2 and 2.
  const int q = n / filas, resto = n - q * filas;
  int i = 0;
  for (int k = 0; k < filas; k++) {
    const int m = k < resto ? q + 1 : q;
    const int arriba = rect.top + static_cast<int>(k * h / filas);
    const int abajo = rect.top + static_cast<int>((k + 1) * h / filas);
    for (int j = 0; j < m && i < n; j++, i++) {
      const TRectIG r(rect.left + static_cast<int>(j * w / m), arriba, rect.left + static_cast<int>((j + 1) * w / m),
                      abajo);
      celdas[i].Pinta(dc, r, flag, muchos);
    }
  }
}

int TFrameCamposMovingMap::AlturaIdeal() const { return pantalla_completa ? 1000 : 34; }

int TFrameCamposMovingMap::Busca_Campo(const TPointIG& punto) const {
  for (int i = 0; i < celdas.Numero(); i++)
    if (celdas[i].rect.Contains(punto)) return i;
  // A point outside all cells selects the first one. On an empty panel index 0 is not occupied,
  // which is why callers test Ocupado.
  return 0;
}

// Selects the cell under the point and fills the menu for it. This has to run before
// EjecutaComanda, which works on the selected cell. The reset commands are offered just for the
// four fields they belong to.
void TFrameCamposMovingMap::Retorna_Comandas_Popup(const TPointIG& punto, TVectorComandas& comandas) {
  seleccionado = Busca_Campo(punto);
  comandas.Anyade_Comanda(kElegirCampos);
  comandas.Anyade_Comanda(kAlarmaCampo);
  if (celdas.Ocupado(seleccionado)) {
    switch (celdas[seleccionado].campo) {
      case 65: comandas.Anyade_Comanda(238); break;  // partial odometer
      case 64: comandas.Anyade_Comanda(239); break;  // total odometer
      case 72: comandas.Anyade_Comanda(246); break;  // maximum speed
      case 71: comandas.Anyade_Comanda(245); break;  // maximum altitude
      default: break;
    }
  }
  comandas.Anyade_Comanda(kSeparador);
  comandas.Anyade_Comanda(kOcultarCampo);
  if (config_global.GPRS_Sending_Config_Ok) {
    comandas.Anyade_Comanda(kSeparador);
    comandas.Anyade_Comanda(kListaMoviles);
  }
}

bool TFrameCamposMovingMap::EjecutaComanda(TComandasKartovel comanda) {
  if (!celdas.Ocupado(seleccionado)) return false;
  switch (static_cast<int>(comanda)) {
    case kElegirCampos:
      SeleccionarCampos();
      return true;
    case kAlarmaCampo: {
      TFrame_Visor_Campo& c = celdas[seleccionado];
      Ejecuta_Dlg_Campos_MovingMap(c.alarma, c.campo);
      return true;
    }
    case kOcultarCampo:
      NoMostrarEsteDato(celdas[seleccionado].campo);
      return true;
    default:
      // The resets and the list of mobiles are not handled here; false tells the caller so.
      return false;
  }
}

void TFrameCamposMovingMap::SeleccionarCampos() {
  Ejecuta_Barra_MovingMap(Ajuste_Campos());
  // The dialog works on the stored list, so the cells are rebuilt from it afterwards.
  Init(datos);
}

void TFrameCamposMovingMap::NoMostrarEsteDato(TEnumCampo campo) {
  TstringConfig& ajuste = Ajuste_Campos();
  TCampos campos;
  campos << ajuste.Copia().c_str();
  // The last remaining field cannot be hidden, so the panel is not left empty by this command.
  if (campos.Numero() <= 1) return;
  campos.Elimina(campo);
  DString texto;
  campos >> texto;
  // Must be stored before Init, which reads the list from the setting again. Init also removes the
  // cell the command came from, so campo is passed by value.
  ajuste = texto;
  Init(datos);
}
