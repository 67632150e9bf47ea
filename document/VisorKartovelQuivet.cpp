/*
 * Paints the main view and answers what the application asks of its state. A window paint enters
 * at Repintate, which binds dc_propio to the given device context. A paint into another context
 * enters at RepintateI, which swaps that context in. Both run Pinta, which draws the fixed
 * elements first, then the selected element, then the cursor. Almost everything draws through
 * dc_propio, so the overview picture is made by changing its place and target for a while and
 * putting them back. The map queries at the end read the document when there is one.
 */
#include "document/VisorKartovelQuivet.hpp"

#include <cstdio>

#include "base/DString.hpp"
#include "base/RelojTierra.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/ConfigPuertos.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/context/ColorIG.hpp"
#include "gps/ThreadPitidos.hpp"
#include "gps/ThreadRouting.hpp"
#include "maps/raster/BarraEscala.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/CursorFlechas.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"

namespace {

constexpr int kCampoMemoriaMapas = 831;
constexpr uint32_t kColorHorizonte = 0xFFCC99;  // light sky blue
constexpr uint32_t kColorBanner = 0x006400;      // dark green

// LOGPIXELSX / 96, truncated; 1 without a device context.
int Factor_Pixel(HDC hdc) {
  if (!hdc) return 1;
  const int f = hdc->PixelesPorPulgada() / 96;
  // Integer division gives 0 below 96 dpi, so 72 dpi is raised to 1; 144 dpi also gives 1 and 192
  // dpi gives 2.
  return f < 1 ? 1 : f;
}

}  // namespace

bool TVisor_KartovelQuivet::pintando = false;

TVisor_KartovelQuivet::TVisor_KartovelQuivet()
    : TVisor_Kartovel_Comun(dc_propio), TElementoGPS(TIPO_VISOR, nullptr), reloj_ms(kt_platform::Milisegundos_Tick) {
  fichero_perfil = "default.cjt";
  fichero_perfil.Set_Path_Exe();
  // Index -1 stands for no single point, so a selected element counts as a whole.
  punto_apuntado = punto_seleccionado = -1;
  seleccionado = apuntado = nullptr;
  estado_edicion = 0;
  Quita_Flag(ELEM_SIN_FICHERO | ELEM_GUARDA_SIN_PREGUNTAR | ELEM_BIT_3 | ELEM_BIT_4 | ELEM_MODIFICADO);
  Pon_Flag(ELEM_VISIBLE);
  tiempo_titulos.Set_Ahora();
}

TVisor_KartovelQuivet::~TVisor_KartovelQuivet() = default;

void TVisor_KartovelQuivet::Init(HWND ventana) {
  ventana_principal = ventana;
  dc_propio.Init(ventana, this);
}

void TVisor_KartovelQuivet::Carga_AutoOpen(const char* path) {
  if (path && path[0] && path[0] != '/') {
    TStringNomFitx fichero(path);
    Abre_Archivo(fichero, false, nullptr, nullptr);
    Actu_Checks_Global();
  } else if (config_global.Cargar_Ultimos_Objetos) {
    Abrir_Perfil(fichero_perfil, false);
    kt_platform::DeleteFile(fichero_perfil.c_str());
    Actu_Checks_Global();
  }
  // Reached whichever branch ran, also when nothing was opened, so it depends on neither a path
  // nor a profile.
  if (datos) datos->Abre_BalizasPoi();
  if (config_global.Puertos.ActivateMovingMap_at_Start) StartMovingMap_Silent();
}

// --- painting ---

void TVisor_KartovelQuivet::Repintate(HDC hdc, const TRectIG* rect) {
  // The flag is static, so a paint of one view also turns away a nested paint of another. It is
  // cleared after the catch block, otherwise one exception would stop every later window paint.
  if (pintando) return;
  pintando = true;
  try {
    dc_propio.BeginPaint(hdc);
    dc_propio.pintado_parcial = rect != nullptr;
    if (rect) dc_propio.rect_pintado = dc_propio.rect_actualizar = *rect;
    dc_propio.multiplicador = Factor_Pixel(hdc);
    Pinta();
    dc_propio.EndPaint();
  } catch (...) {
    Envia_Mensaje_Motor(18001, "Exception in TVisor_KartovelQuivet::Repintate", 1);
  }
  pintando = false;
}

void TVisor_KartovelQuivet::RepintateI(IDC& otro, const TRectIG* rect, bool) {
  try {
    // The target is exchanged into dc_propio so that Pinta can draw there without knowing it; the
    // second Swap undoes the first.
    dc_propio.Swap(otro);
    dc_propio.pintado_parcial = rect != nullptr;
    if (rect) dc_propio.rect_pintado = dc_propio.rect_actualizar = *rect;
    Pinta();
    dc_propio.Swap(otro);
  } catch (...) {
  }
}

void TVisor_KartovelQuivet::Pinta() {
  pintado_una_vez = true;
  // Computed here as well as in Repintate, because RepintateI arrives with a swapped context whose
  // pixel density can differ.
  dc_propio.multiplicador = Factor_Pixel(dc_propio.Obten_hdc());
  Pinta_Elementos_Fijos(dc_propio, false);
  if (datos) {
    // A selected mobile (or its Home waypoint) stays while it is checked
    // and painted: a port thread may replace a mobile. So does a selected
    // map-index entry: a build on the slow-task thread refills the index.
    TBloqueoFlota guarda(datos->control_flota);
    // Taken after the fleet lock; the index lists must never be held while the fleet lock is being
    // asked for.
    TUsoIndiceMapas uso(datos->indice_mapas);
    // The selection is a plain pointer and its element may have left the document since it was
    // stored. It is looked up in the document before anything is read through it, and forgotten
    // when it is not found.
    if (seleccionado && datos->Verifica_Objeto(seleccionado)) {
      TRuta* ruta = datos->Busca_Ruta(seleccionado);
      if (ruta && ruta == seleccionado)
        ruta->Pinta_Punto_Seleccionado(dc_propio, punto_seleccionado);
      else if (seleccionado->tipo != TIPO_VUELO)
        seleccionado->Pinta_Elemento(dc_propio, 1, punto_seleccionado, nullptr);
    } else if (seleccionado) {
      seleccionado = nullptr;
      punto_seleccionado = -1;
    }
  }
  if (cursor && cursor->activo) cursor->Pinta(dc_propio);
}

void TVisor_KartovelQuivet::Pinta_Elementos_Fijos(IDC_QuivetGPS& d, bool parcial) {
  const uint32_t inicio = reloj_ms();
  TRelojTierra espera(false);
  // The previous paint's duration decides this, since the present one is not known yet. While the
  // view is being moved the wait cursor stays off.
  if (pintado_lento && !d.moviendo) espera.Activa();
  // The cast gives null both for no document and for a document of another type, and then only the
  // remaining parts are painted.
  if (auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos)) doc->Pinta_Elementos_Fijos(d, parcial);
  Pinta_Horizonte(d);
  if (TThreadRouting* routing = Thread_Routing(); routing && routing->Calculando())
    Pinta_Monitor(d, "Recalc... ", routing->Monitor(), 5, 50, 100);
  if (estado == ESTADO_ELIGE_POSICION && posicion_elegida.punto.Rellenado()) {
    TPointIG p;
    if (d.cvar(posicion_elegida.punto, p)) {
      d.SetPen(TColoresIG::F_LtRed(), 2, 0);
      d.Cruz(p, 10);
    }
  }
  if (!parcial) {
    // The mobiles are left out while a position is being chosen on the map.
    if (datos && estado != ESTADO_ELIGE_POSICION) datos->control_flota.Pinta(d);
    Repinta_Modo(d);
    if (config_global.Map_Scale_Roler) Pinta_Barra_Escala_Visor(d, false);
  }
  const uint32_t fin = reloj_ms();
  // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
  // 0x00000010 is 32 ms, or 0.032 s.
  const double segundos = static_cast<uint32_t>(fin - inicio) * 0.001;
  Fin_Pintado(segundos);
  tick_pintado = fin * 0.001;
  if (!d.moviendo) {
    // The two limits differ: a paint of 0.6 s marks only the context as slow, one of 0.9 s marks
    // the view too. Paints made while moving leave both marks as they were.
    pintado_lento = segundos > 0.8;
    d.pintado_lento = segundos > 0.5;
  }
}

void TVisor_KartovelQuivet::Pinta_Horizonte(IDC_Kartovel& d) {
  const int h = d.GetYHorizonte();
  if (!d.perspectiva || h < 1) return;
  const TColorIG color(static_cast<int>(kColorHorizonte));
  const TRectIG cliente = d.GetClientRect();
  d.SetPen(color, 1, 0);
  d.SetBrush(color);
  d.Rectangle(TRectIG(cliente.left, cliente.top, cliente.right, h));
  // The sky fades into the map below the horizon, one row per step. With 16 steps the opacity goes
  // 239, 223 and so on down to 15 over 15 rows; with 32 it goes from 247 to 7 over 31 rows, so the
  // band keeps its look on dense screens.
  const int n = d.multiplicador > 1.9 ? 32 : 16;
  const int paso = 256 / n;
  int opacidad = 255 - paso;
  for (int i = 0; i < n - 1; ++i, opacidad -= paso) {
    const int fila = h + i;
    if (fila < 0) continue;
    d.LineAlpha(cliente.left, fila, cliente.right, fila, opacidad);
  }
}

void TVisor_KartovelQuivet::Repinta_Modo(IDC& d) {
  DString texto;
  if (estado == ESTADO_CREANDO_WPTS) {
    texto << " Creando WPTS";
  } else if (estado == ESTADO_EDITANDO || estado == ESTADO_EDITANDO_RUTA) {
    if (seleccionado && seleccionado->tipo == TIPO_RUTA)
      texto << " " << Idioma_Rutas[27];
    else
      texto << " Editando...";
  }
  // States without a banner leave before the font is set, so RestoreFont below always matches a
  // SetFont.
  if (texto.is_null()) return;
  texto << " ";
  d.SetFont("Arial", 12);
  d.SetTextColor(TColoresIG::F_White());
  d.SetBkColor(TColorIG(static_cast<int>(kColorBanner)));
  const int previo = d.SetBkMode(kt_platform::kOpaco);
  d.TextOut(0, 0, texto.c_str());
  d.SetBkMode(previo);
  d.RestoreFont();
}

void TVisor_KartovelQuivet::Pinta_TiemposDesplazarMovingMap(IDC& d, int x, int y) {
  if (!dc_propio.movido_usuario) return;
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double falta = (dc_propio.quieta_hasta - ahora).segundos;
  // Truncated to whole seconds: 3.7 s left shows 3, and the last fraction of a second, like a time
  // already past, shows nothing.
  const int segundos = static_cast<int>(falta);
  if (segundos <= 0) return;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", segundos);
  d.SetFont("Arial", 16);
  d.SetTextColor(TColoresIG::F_LtRed());
  d.SetBkColor(TColoresIG::F_White());
  const int previo = d.SetBkMode(kt_platform::kOpaco);
  d.TextOut(x, y, buf);
  d.SetBkMode(previo);
  d.RestoreFont();
}

// --- state ---

void TVisor_KartovelQuivet::SetEstado(EEstadoVisor2D e) {
  estado = e;
  pluma_doble = 100.0;
  pluma_palabra = 0;
  // Other states end here without asking for a repaint. Choosing a position also flattens the view
  // and sets its heading close to zero.
  if (e != ESTADO_ELIGE_POSICION) return;
  dc_propio.rumbo = 0.01;
  dc_propio.perspectiva = false;
  dc_propio.Zoom_Escala(1.0, nullptr);
  Invalidate(nullptr);
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Set_Estado_Normal() {
  // Unlike SetEstado, this leaves the pen values alone; the repaint takes the mode banner away.
  estado = ESTADO_NORMAL;
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Actu_Checks_Global() {
  // Posted, not sent, so the caller goes on before the states are refreshed. Before Init there is
  // no window and nothing happens.
  if (ventana_principal) ventana_principal->PostMessage(WM_ACTU_CHECKS_GLOBAL, 0, 0);
}

bool TVisor_KartovelQuivet::IsVantoVisible() const {
  void* principal = Ventana_Mensajes();
  if (!principal) principal = ventana_principal;
  return Ventana_Padre_Dialogos() == principal;
}

void TVisor_KartovelQuivet::ResetTimerTitulos() {
  titulos = true;
  tiempo_titulos.Set_Ahora();
}

bool TVisor_KartovelQuivet::GetSelectedPos(TGeoCode& out) const {
  // The output is written even when the result is false, so callers must test the result before
  // using it.
  out = posicion_elegida;
  return posicion_elegida.punto.Rellenado();
}

// --- photos ---

void TVisor_KartovelQuivet::SetCallbackFotoViews(TCallbackFotoViews callback, uintptr_t usuario) {
  callback_fotos = callback;
  usuario_fotos = usuario;
}

void TVisor_KartovelQuivet::Ejecuta_Visor_Fotos_Contenedor(const TStringNomFitx& fichero, const char* texto) {
  if (callback_fotos) {
    // A null text is passed on as an empty one, so the callback need not test for null.
    callback_fotos(usuario_fotos, fichero, texto ? texto : "", 1);
    return;
  }
  Ejecuta_Dlg_Visor_Fotos(fichero);
}

void TVisor_KartovelQuivet::Oculta_Visor_Fotos_Contenedor() {
  if (callback_fotos) callback_fotos(usuario_fotos, TStringNomFitx(), "", 0);
}

bool TVisor_KartovelQuivet::Muestra_Propiedades(TElementoGPS* elemento) {
  Ejecuta_Dlg_Propiedades(elemento);
  Invalidate(nullptr);
  return true;
}

void TVisor_KartovelQuivet::PlaySoundW(const TStringNomFitx& fichero) { Pitidos().Anyade_Sonido(fichero.c_str(), false); }

void TVisor_KartovelQuivet::Repinta_Ventana_Miniatura() {
  // Drawing the picture can lead back here, and pintando_miniatura stops that recursion.
  if (pintando_miniatura || !config_global.Ver_Mapa_Miniatura || !TForm_Vista_Total::Visible()) return;
  TRectIG caja, vista;
  TForm_Vista_Total::Rect_Cliente(caja);
  dc_propio.Pinta_Miniatura(caja, rect_miniatura, vista);
  // Drawn again when the data or the area changed.
  const TBitmapIG& b = imagen_miniatura.bitmap;
  if (extremos_cambiados || !imagen_miniatura.Existe() || b.width != rect_miniatura.Width() ||
      b.height != rect_miniatura.Height()) {
    // Cleared before drawing, so that a change flagged meanwhile causes another drawing at the
    // next call.
    extremos_cambiados = false;
    Pinta_Imagen_Miniatura();
  }
  TForm_Vista_Total::Repintate(rect_miniatura, vista);
}

void TVisor_KartovelQuivet::Pinta_Imagen_Miniatura() {
  const int w = rect_miniatura.Width(), h = rect_miniatura.Height();
  const TRectIG zona = dc_propio.zona_total;
  TPuntoCoord centro, centro_zona;
  double escala = 0.0;
  auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos);
  // The present centre and scale are read here, before anything is altered, because they are
  // needed to put the view back at the end.
  if (!doc || w < 1 || h < 1 || zona.Width() < 1 || EstaVacio() || !dc_propio.Obten_Centro(centro, escala) ||
      !dc_propio.cvar_inv(zona.Centro(), centro_zona))
    return;
  imagen_miniatura.CreaCompatibleSiCambia(w, h);
  if (!imagen_miniatura.bitmap.Existe()) return;
  pintando_miniatura = true;
  const bool fijo = dc_propio.usa_rect_fijo, parcial = dc_propio.pintado_parcial;
  const TRectIG rect = dc_propio.rect_fijo;
  dc_propio.usa_rect_fijo = true;
  dc_propio.rect_fijo = TRectIG(0, 0, w, h);
  dc_propio.pintado_parcial = false;
  // The scale shrinks by the ratio of the widths: at scale 2.0, a zone 800 pixels wide put into
  // 100 gives 0.25.
  dc_propio.Centra_En(centro_zona, escala * w / zona.Width());
  IDC destino;
  destino.BeginPaint(imagen_miniatura);
  destino.SetBrush(TColoresIG::F_White());
  destino.SetPen(TColoresIG::F_White(), 1, 0);
  destino.Rectangle(TRectIG(0, 0, w, h));
  dc_propio.Swap(destino);
  // An exception is swallowed here so that the swap back and the restoring of the view below still
  // run.
  try {
    doc->Pinta_Elementos_Fijos(dc_propio, false);
  } catch (...) {
  }
  dc_propio.Swap(destino);
  destino.EndPaint();
  // The view's place back; its next paint puts the tracks' pixels back too.
  dc_propio.usa_rect_fijo = fijo;
  dc_propio.rect_fijo = rect;
  dc_propio.pintado_parcial = parcial;
  dc_propio.Centra_En(centro, escala);
  pintando_miniatura = false;
  Invalidate(nullptr);
}

// --- element part ---

bool TVisor_KartovelQuivet::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool, bool) {
  // Emptied first, so a field that is not answered leaves no old text behind.
  valor.texto.Vacia();
  if (static_cast<int>(campo) != kCampoMemoriaMapas) return false;
  unsigned bytes = 0;
  {
    TUsoIndiceMapas uso(indice_mapas);
    // While a build refills the index there is no figure to give.
    if (indice_mapas && !uso.Libre()) return false;
    // Without an index the figure stays 0 and the field reads "0 kB". The division by 1000
    // truncates, so 1999999 bytes read "1999 kB".
    if (uso.Libre()) bytes = indice_mapas->Memoria_Total_Lista_Mapas();
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u kB", bytes / 1000u);
  valor.SetString(buf);
  return true;
}

// --- what the command states read ---

int TVisor_KartovelQuivet::Mapas_Abiertos() { return datos ? datos->charts.abiertos.Numero() : 0; }

int TVisor_KartovelQuivet::Mapas_Mostrados() { return datos ? datos->charts.mostrados.Numero() : 0; }

// Without a document the map set counts as empty and as having nothing checked, in line with the
// zero counts above.
bool TVisor_KartovelQuivet::Mapas_Vacio() { return !datos || datos->charts.Vacio(); }

bool TVisor_KartovelQuivet::Hay_Mapa_Vectorial() { return datos && datos->charts.Hay_Mapa_Vectorial(); }

int TVisor_KartovelQuivet::Numero_Mapas_Visibles() { return datos ? datos->charts.Numero_Mapas_Visibles() : 0; }

bool TVisor_KartovelQuivet::Ninguno_Marcado() { return !datos || datos->charts.Ninguno_Marcado(); }
