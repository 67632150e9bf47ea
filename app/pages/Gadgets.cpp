/*
 * Puts the live parts of the main and satellite pages on the screen: the map, the data and graph
 * panels, and the sky chart. The map gadget paints the view through a bitmap of its own and passes
 * pen and wheel events to it. The panel gadgets share one base that binds a frame to the view's
 * document on loading and refreshes it at each paint. Map and panels give way to a pending
 * context-menu request before treating a pen-down as their own. The sky chart needs no view: it
 * draws from the satellite map it is given.
 */
#include "app/pages/Gadgets.hpp"

#include <algorithm>
#include <cmath>

#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "data/routes/Ruta.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "gps/MapaSatelites.hpp"
#include "movingmap/panels/FrameCamposMovingMap.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"

using uiengine_draw::ElementRect;
using uiengine_draw::InnerRect;

namespace {

// The context-menu mode of the view, taken by a pen-down at (x, y): true
// when the gadget raised its context command instead of acting.
bool TomaModoContextual(TWayrixApp* app, TPDAUIEngineElement& gadget, const DString& comando, int x, int y) {
  // The request is cleared before the command is raised, so it serves one pen-down only. The point
  // is stored first as well, so that whatever handles the command can already read where the menu
  // was asked for.
  TVistaApp* vista = app ? app->View() : nullptr;
  if (!vista || !vista->Modo_Menu_Contextual()) return false;
  vista->Fin_Modo_Menu_Contextual();
  vista->Pon_Ultimo_Punto(TPointIG(x, y));
  gadget.RaiseCommand(comando);
  return true;
}

constexpr int kOpaco = 2;
constexpr int kTransparente = 1;

}  // namespace

// --- map ---

TGadgetVisor2D::TGadgetVisor2D(TWayrixApp* app_) : app(app_) {}

TGadgetVisor2D::~TGadgetVisor2D() = default;

void TGadgetVisor2D::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                                 const TPDAUIEngineXml* xml) {
  TPDAUIEngineElementCanvas::LoadFromXml(engine_, page_, parent_, xml);
}

// The map is drawn into a bitmap the size of the inner rectangle and then put on the page in one
// step. The view is told that size before it draws. With no view, an empty rectangle or no bitmap,
// the canvas drawn by the base class is what remains.
void TGadgetVisor2D::Paint(IDC& dc, int x, int y) {
  TPDAUIEngineElementCanvas::Paint(dc, x, y);
  TVistaApp* vista = app ? app->View() : nullptr;
  if (!vista) return;
  const TRectIG r = InnerRect(*this, ElementRect(*this, x, y));
  if (r.Width() <= 0 || r.Height() <= 0) return;
  vista->Pon_Area_Dibujo(r.Width(), r.Height());
  if (!imagen.CreaCompatibleSiCambia_SurfGDW(r.Width(), r.Height(), nullptr)) return;
  const TRectIG propia(0, 0, r.Width(), r.Height());
  // Under the map, what the page drew there (the gadget's background).
  kt_platform::ContextoDispositivo* fondo = dc.Obten_hdc();
  // The page's pixels at r move to the bitmap's origin. If either context is missing, this copy is
  // skipped and the map is still drawn.
  if (kt_platform::ContextoDispositivo* propio = imagen.RetornaHDC(); propio && fondo)
    propio->BitBlt(0, 0, r.Width(), r.Height(), fondo, r.left, r.top, kt_platform::kSrcCopy);
  IDC destino;
  destino.BeginPaint(imagen);
  // The rectangle starts at 0,0 because the view draws in the bitmap's coordinates; Repon_Imagen
  // later supplies the position on the page.
  vista->RepintateI(destino, &propia, false);
  destino.EndPaint();
  dc.Repon_Imagen(imagen, r);
}

void TGadgetVisor2D::OnPenDown(int x, int y, int) {
  // A pen-down taken by the context menu stops here: the view gets no MouseDown and the gadget's
  // normal command is not raised.
  if (TomaModoContextual(app, *this, contextCommand, x, y)) return;
  if (TVistaApp* vista = app ? app->View() : nullptr) {
    vista->Pon_Ultimo_Punto(TPointIG(x, y));
    vista->MouseDown(x, y, 1);
  }
  RaiseCommand(command);
  Invalidate();
}

// The last point is not updated while moving; only pen-down and pen-up store it.
void TGadgetVisor2D::OnPenMove(int x, int y, int) {
  if (TVistaApp* vista = app ? app->View() : nullptr) vista->MouseMove(x, y, 1);
  Invalidate();
}

void TGadgetVisor2D::OnPenUp(int x, int y, int) {
  if (TVistaApp* vista = app ? app->View() : nullptr) {
    vista->Pon_Ultimo_Punto(TPointIG(x, y));
    vista->MouseUp(x, y, 0);
  }
  Invalidate();
}

void TGadgetVisor2D::OnWheel(int x, int y, int steps) {
  TVistaApp* vista = app ? app->View() : nullptr;
  if (!vista) return;
  vista->Zoom_Rueda(x, y, steps);
  Invalidate();
}

// --- frames ---

TGadgetFrame::TGadgetFrame(TWayrixApp* app_, TFramePoliv* frame_) : app(app_), frame(frame_) {}

TGadgetFrame::~TGadgetFrame() = default;

void TGadgetFrame::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                               const TPDAUIEngineXml* xml) {
  TPDAUIEngineElementCanvas::LoadFromXml(engine_, page_, parent_, xml);
  TVistaApp* vista = app ? app->View() : nullptr;
  // The document is looked up once, on loading, and is null without a view. Paint does not look it
  // up again.
  frame->Init(vista ? vista->Documento() : nullptr);
}

void TGadgetFrame::Paint(IDC& dc, int x, int y) {
  // Refreshed before drawing, so the panel shows current values.
  frame->Actualiza();
  frame->Repinta(dc, ElementRect(*this, x, y), true);
}

void TGadgetFrame::OnPenDown(int x, int y, int) {
  if (TomaModoContextual(app, *this, contextCommand, x, y)) return;
  Invalidate();
}

TGadgetPolivalentData::TGadgetPolivalentData(TWayrixApp* app_)
    : TGadgetFrame(app_, new TFrameCamposMovingMap(false)) {}
TGadgetPolivalentData::~TGadgetPolivalentData() = default;
TFrameCamposMovingMap* TGadgetPolivalentData::Campos() const {
  // The cast holds because the constructor creates the frame as exactly this type; change both
  // together.
  return static_cast<TFrameCamposMovingMap*>(frame.get());
}

TGadgetPolivalentDataFullScreen::TGadgetPolivalentDataFullScreen(TWayrixApp* app_)
    : TGadgetFrame(app_, new TFrameCamposMovingMap(true)) {}
TGadgetPolivalentDataFullScreen::~TGadgetPolivalentDataFullScreen() = default;
TFrameCamposMovingMap* TGadgetPolivalentDataFullScreen::Campos() const {
  return static_cast<TFrameCamposMovingMap*>(frame.get());
}

TGadgetGraficaRuta::TGadgetGraficaRuta(TWayrixApp* app_) : TGadgetFrame(app_, new TFrameGraficasInferior_Ruta) {}
TGadgetGraficaRuta::~TGadgetGraficaRuta() = default;

TGadgetGraficaTrack::TGadgetGraficaTrack(TWayrixApp* app_) : TGadgetFrame(app_, new TFrameGraficasInferior_Track) {}
TGadgetGraficaTrack::~TGadgetGraficaTrack() = default;

// --- sky ---

TGadgetMapaSatelites::TGadgetMapaSatelites() = default;

TGadgetMapaSatelites::~TGadgetMapaSatelites() = default;

void TGadgetMapaSatelites::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_,
                                       TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  TPDAUIEngineElementCanvas::LoadFromXml(engine_, page_, parent_, xml);
  satelliteIcon = LoadImageResource(ResourceCache(), "pageSatellitesSkySatellite.png");
}

// The zenith falls at the centre and the horizon 7 pixels inside the radius. With radio = 97,
// elevation 90 gives r = 0, 45 gives about 45 and 0 gives about 90. The sine is subtracted because
// screen y grows downwards.
TPointIG TGadgetMapaSatelites::PuntoSatelite(double azimut, double elevacion, int centro_x, int centro_y, int radio) {
  const double a = Rumbo_a_AnguloMat(azimut * 0.017453292519943295);
  const double r = (90.0 - elevacion) * (radio - 7) * 0.011111111111111112;
  return TPointIG(static_cast<int>(std::cos(a) * r + centro_x), static_cast<int>(centro_y - std::sin(a) * r));
}

// Pads single digits to two places: 7 gives "07", 12 stays "12", and a negative number is not
// padded.
DString TGadgetMapaSatelites::EtiquetaSatelite(int numero) {
  DString t;
  if (numero < 10 && numero >= 0) t << "0";
  t << numero;
  return t;
}

void TGadgetMapaSatelites::Paint(IDC& dc, int x, int y) {
  const TRectIG b = ElementRect(*this, x, y);
  const TRectIG c = InnerRect(*this, b);
  PaintFill(background, dc, b);
  PaintBorder(border, dc, b);
  const TColorIG magenta = TColoresIG::F_Magenta();
  if (image) uiengine_draw::ImageCentred(dc, *image, c);

  const int peso = font.bold ? 700 : 0;
  dc.SetBkMode(kTransparente);
  dc.SetTextColor(foreground);
  dc.SetFont(font.name.c_str(), font.size, 0, 0, 0, peso, font.italic, font.underline);
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  dc.TextOut(cx - 5, b.top, "N");
  dc.TextOut(b.left, cy - 5, "W");
  dc.TextOut(cx - 5, b.bottom - font.size, "S");
  dc.TextOut(b.right - font.size, cy - 5, "E");
  // Without satellite data the chart still shows its background and compass letters.
  if (!mapaSatelites) return;

  dc.SetFont(font.name.c_str(), font.size - 1, 0, 0, 0, peso, font.italic, font.underline);
  // The smaller inner side sets the radius, so the circle fits a gadget that is not square.
  const int radio = std::min(c.Width(), c.Height()) / 2;
  TColorIG fondo_etiqueta = foreground;
  const TColorIG negativo = fondo_etiqueta.Negative();
  for (int i = 0; i < mapaSatelites->satelites.Numero(); i++) {
    const TInfoSatelite& s = mapaSatelites->satelites[i];
    const TPointIG p = PuntoSatelite(s.azimut, s.elevacion, cx, cy, radio);
    const DString etiqueta = EtiquetaSatelite(s.numero);
    const TSizeIG t = dc.GetTextExtent(etiqueta.c_str());
    // The label is centred on the satellite's point. The icon takes the same top-left corner, so
    // its position follows from the label's size, not its own.
    const int ex = p.x - t.cx / 2, ey = p.y - t.cy / 2;
    if (satelliteIcon) {
      const int w = satelliteIcon->Width(), h = satelliteIcon->AHeight();
      dc.StretchDIBits_Transparent(TRectIG(ex, ey, ex + w, ey + h), TRectIG(0, 0, w, h), *satelliteIcon, &magenta);
    }
    // A satellite with signal gets a plain label over the icon; one without gets the colours
    // reversed, on a filled box.
    if (s.senyal > 0) {
      dc.SetBkMode(kTransparente);
      dc.SetTextColor(foreground);
    } else {
      dc.SetBkMode(kOpaco);
      dc.SetBkColor(foreground);
      dc.SetTextColor(negativo);
    }
    dc.TextOut(ex, ey, etiqueta.c_str());
  }
  // The last satellite may have left the opaque mode on, which would put boxes behind text drawn
  // later in this context.
  dc.SetBkMode(kTransparente);
}
