// Waypoint drawing: visibility by zoom, the proximity circle, the icon, the
// label and its placement.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "platform/DrawText.hpp"
#include "platform/FileSystem.hpp"

// Decides whether a waypoint shows at the current zoom and draws it. Pinta tests the zoom and the
// screen position, then Pinta2 paints the selection disc, the symbol, the label, the rings and the
// proximity circle, in that order, so later parts lie over earlier ones. The symbol is the
// waypoint's own image, else a Garmin icon file, else a cross. Own images are borrowed from the
// global image cache and remembered in dib, with icono_fallido recording a failed search; Garmin
// icons sit in a process-wide table guarded by locks.
bool TBaliza::VisibleNivZoom(double escala) const {
  // A scale near zero is caught here, before the division below.
  if (visibilidad <= 0 || config_global.Ver_Balizas_Siempre || escala <= 1e-7) return true;
  // At 0.5 pixels per metre, 100 pixels cover 200 m: a limit of 250 shows the waypoint, one of 150
  // hides it.
  return 100.0 / escala <= visibilidad;
}

double TBaliza::CalculaRadioPintar() const {
  if (!(flags_presentacion & WPT_VER_RADIO)) return 0;
  if (radio > 0.1f) return radio;
  // A waypoint with a linked-file container but no radius of its own gets the default radius.
  if (contenedor) return config_global.Radio_Default_Balizas_Ruta;
  return 0;
}

bool TBaliza::Verifica_Carga_DIB() {
  if (dib) return true;
  if (icono_fallido || icono.IsEmpty()) return false;
  // Asking the cache by icon name first spares the search for the file.
  dib = Busca_En_Cache_Dib(Cache_Dib_Global(), icono.c_str());
  if (dib) return true;
  TStringNomFitx fichero;
  const TStringNomFitx junto = padre ? padre->nombre : TStringNomFitx();
  if (Busca_Archivo_Imagen(icono.c_str(), fichero, padre ? &junto : nullptr))
    dib = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
  // Without this mark every repaint would search the disk again for a missing image.
  if (!dib) icono_fallido = true;
  return dib != nullptr;
}

int TBaliza::Segmentos_Circulo(double r) {
  // One segment for every two pixels of radius makes each about 12.6 pixels long. The limits give
  // a radius of 10 pixels 8 segments, not 5, and one of 6000 pixels 2500, not 3000.
  int n = static_cast<int>(r * 0.5);
  if (n < 8) n = 8;
  if (n > 2500) n = 2500;
  return n;
}

void Posiciona_Rect_Texto(int posicion, TRectIG& rect, const TPointIG& p, const TSizeIG& s, int gap) {
  if (posicion == WPT_TEXTO_CONFIG) posicion = config_global.TextPos;
  const int w = s.cx, h = s.cy;
  int dx, dy;
  switch (posicion) {
    case WPT_TEXTO_ARRIBA: dx = -w / 2; dy = -(h + gap); break;
    case WPT_TEXTO_ABAJO: dx = -w / 2; dy = gap; break;
    case WPT_TEXTO_IZQUIERDA: dx = -(w + gap); dy = -h / 2; break;
    case WPT_TEXTO_CENTRO: dx = -w / 2; dy = -h / 2; break;
    default: dx = gap; dy = -h / 2; break;
  }
  // A 40 x 12 label with gap 9 at (100, 100) spans (109, 94) to (149, 106) on the right, and (80,
  // 79) to (120, 91) above.
  rect = TRectIG(p.x + dx, p.y + dy, p.x + dx + w, p.y + dy + h);
}

// ---- painting ----

namespace {

// The label font: the setting "Fuente" of section "Balizas" or the
// waypoint's own, its height times the size factor, underlined for a link.
kt_platform::LOGFONTW Fuente_Etiqueta(const TLogFont& f, int k, bool subrayada) {
  kt_platform::LOGFONTW lf;
  lf.lfHeight = f.alto * k;
  lf.lfWidth = f.ancho;
  lf.lfEscapement = f.escape;
  lf.lfOrientation = f.orientacion;
  lf.lfWeight = f.peso;
  lf.lfItalic = f.cursiva;
  lf.lfUnderline = subrayada ? 1 : f.subrayado;
  lf.lfStrikeOut = f.tachado;
  lf.lfCharSet = f.juego;
  lf.lfPitchAndFamily = f.paso_familia;
  // The whole name array is copied, so lfFaceName must be at least as long as f.nombre.
  std::copy(std::begin(f.nombre), std::end(f.nombre), lf.lfFaceName);
  return lf;
}

// A Garmin icon file read once and kept while the file stays the same (its
// size and write time): a waypoint list repaints often. A missing file is
// looked for again when its folder changes, or after a few seconds: looking
// for a name in any case reads the whole folder.
constexpr std::chrono::seconds kReintentoIcono{5};
// One entry per icon path. The fields besides uso change only while uso is held, and a reader must
// hold it too. A file that exists but cannot be read has existe true and leido false.
struct TIconoGarmin {
  std::mutex uso;  // held while the image is read or drawn
  TDibIGyMask imagen;
  bool buscado = false;      // looked for at least once
  bool leido = false;        // the image is there
  bool existe = false;       // the file was there (read or not)
  bool hay_carpeta = false;  // and its folder
  kt_platform::FileInfo fichero, carpeta;
  std::chrono::steady_clock::time_point cuando;
};

bool Igual(const kt_platform::FileInfo& a, const kt_platform::FileInfo& b) {
  return a.size == b.size && a.mtime == b.mtime;
}

// The Garmin icon file of a symbol: "iconGarmin<symbol>.ico" in the icon
// folder (setting "IconsPlay"), else in the program's folder.
TStringNomFitx Fichero_Icono_Garmin(int simbolo) {
  DString nombre;
  nombre.Dsprintf("iconGarmin%d.ico", simbolo);
  TStringNomFitx f;
  f.Set_nom_fitx_ext(nombre.c_str());
  const DString carpeta = config_global.IconsPlay.Copia();
  if (!carpeta.IsEmpty())
    f.Set_Path(carpeta.c_str());
  else
    f.Set_Path_Exe();
  return f;
}

// Finds or makes the entry for a symbol and refreshes it when its file has changed. It returns
// with the entry unlocked, so the caller must take uso before looking at leido or the image. The
// key is the full path, so a new icon folder leads to new entries.
std::shared_ptr<TIconoGarmin> Icono_Garmin(int simbolo) {
  static std::mutex bloqueo;
  static std::map<std::string, std::shared_ptr<TIconoGarmin>> leidos;
  const TStringNomFitx f = Fichero_Icono_Garmin(simbolo);
  std::shared_ptr<TIconoGarmin> ic;
  {
    // Held only for the table lookup; files are read under the entry's own lock, so a slow read
    // doesn't hold up other symbols.
    std::lock_guard<std::mutex> l(bloqueo);
    std::shared_ptr<TIconoGarmin>& e = leidos[f.c_str()];
    if (!e) e = std::make_shared<TIconoGarmin>();
    ic = e;
  }
  std::lock_guard<std::mutex> uso(ic->uso);
  const auto ahora = std::chrono::steady_clock::now();
  const DString carpeta = f.npath();
  kt_platform::FileInfo info;
  if (ic->buscado) {
    if (ic->existe) {
      // An unchanged file is not read again, even if reading it failed before.
      if (kt_platform::GetFileInfo(f.c_str(), info) && Igual(info, ic->fichero)) return ic;
    } else if (ahora - ic->cuando < kReintentoIcono) {
      const bool hay = kt_platform::GetFileInfo(carpeta.c_str(), info);
      if (hay == ic->hay_carpeta && (!hay || Igual(info, ic->carpeta))) return ic;
    }
  }
  ic->buscado = true;
  ic->cuando = ahora;
  // A folder with the icon's name doesn't count as the file.
  ic->existe = kt_platform::GetFileInfo(f.c_str(), ic->fichero) && !ic->fichero.is_directory;
  ic->hay_carpeta = kt_platform::GetFileInfo(carpeta.c_str(), ic->carpeta);
  TIconIG icono;
  // The order matters: the file is loaded only if it exists, and the image is taken only from an
  // icon that loaded.
  ic->leido = ic->existe && icono.Carga(f, 0) && ic->imagen.Toma_Icono(icono);
  return ic;
}

}  // namespace

void TBaliza::Pinta_Elemento(IDCcoord& dc, int resalte, int, TParamsSubTDib*) {
  Pinta(dc, true, true, resalte, true);
}

void TBaliza::Pinta_Drag(IDCcoord& dc, const TPointIG& at, int) {
  TPointIG p;
  if (!dc.cvar(pos, p)) return;
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  dc.Line(p, at);
}

bool TBaliza::Visible(IDCcoord& dc) {
  const double escala = dc.Escala();
  if (!VisibleNivZoom(escala)) return false;
  TPointIG p;
  if (!dc.cvar(pos, p)) return false;
  // The radius goes from metres to pixels, so a point just off screen still counts while its
  // circle may reach in.
  return dc.Punto_Visible(p, CalculaRadioPintar() * escala);
}

void TBaliza::Pinta(IDCcoord& dc, bool con_nombre, bool con_descripcion, int seleccion, bool completo) {
  const double escala = dc.Escala();
  if (!VisibleNivZoom(escala)) return;
  const double radio_px = CalculaRadioPintar() * escala;
  TPointIG p;
  if (!dc.cvar(pos, p)) return;
  if (!dc.Punto_Visible(p, radio_px) && dc.multiplicador < 2.1) return;
  Pinta2(dc, p, static_cast<int>(radio_px), con_nombre, con_descripcion, seleccion, completo);
}

void TBaliza::Pinta2(IDCcoord& dc, const TPointIG& p, int radio_px, bool con_nombre, bool con_descripcion,
                     int seleccion, bool completo) {
  const int k = dc.multiplicador;
  if (seleccion & 2) {
    dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
    dc.SetBrush(TColoresIG::F_LtRed());
    dc.CircleSolid(p, 5);
  }
  if (!completo) {
    dc.SetPixel(p, TColoresIG::F_Black());
    return;
  }
  // Set after the disc, which leaves a light red pen; the cross below is drawn with this one.
  dc.SetPen(TColorIG(static_cast<int>(color)), 1, 0);
  bool pintado = false;
  if (flags_presentacion & WPT_VER_ICONO) {
    if (!icono.IsEmpty()) pintado = Pinta_Icono(dc, p);
    if (!pintado) {
      // The Garmin icon file of the symbol; one whose image cannot be read
      // leaves the cross below to mark the point, so the waypoint never
      // shows as a bare label.
      const std::shared_ptr<TIconoGarmin> ic = Icono_Garmin(simbolo);
      // Held until the icon is drawn, because another thread could be replacing the image in the
      // same entry.
      std::lock_guard<std::mutex> uso(ic->uso);
      if (ic->leido) {
        // The offset of 16 centres an icon of 32 x 32 pixels on the point.
        dc.DrawIconIG(TPointIG(p.x - 16, p.y - 16), ic->imagen);
        pintado = true;
      }
    }
  }
  int posicion = pos_texto;
  if (!pintado && (flags_presentacion & WPT_VER_ICONO)) {
    dc.Cruz(p, 3 * k);
    pintado = true;
  }
  // With no symbol to stand beside, the label itself is centred on the point.
  if (!pintado) posicion = WPT_TEXTO_CENTRO;

  if (con_nombre || con_descripcion) {
    const TLogFont f = fuente ? *fuente : config_global.Fuente_Balizas.f();
    dc.SetFont(Fuente_Etiqueta(f, k, !link.IsEmpty()));
    DString texto;
    int lineas = 1, ancho = 0;
    if ((flags_presentacion & WPT_VER_NOMBRE) && con_nombre) {
      texto = nom;
      ancho = dc.GetTextExtent(texto.c_str()).cx;
    }
    // The altitude shares the first line with the name. It and the link depend on their flags
    // alone, not on con_nombre or con_descripcion.
    if ((flags_presentacion & WPT_VER_ALTURA) && pos.altura > -9998.0f) {
      if (!texto.IsEmpty()) texto << "  ";
      DString h;
      Obten_String_Altura(h);
      texto << h;
      ancho = std::max(ancho, dc.GetTextExtent(texto.c_str()).cx);
    }
    if (!descripcion.IsEmpty() && con_descripcion && (flags_presentacion & WPT_VER_DESCRIPCION)) {
      if (!texto.IsEmpty()) {
        texto << "\r\n";
        lineas = 2;
      }
      texto << descripcion;
      // Only the new line is measured, since the label is as wide as its widest line.
      ancho = std::max(ancho, dc.GetTextExtent(descripcion.c_str()).cx);
    }
    if (!link.IsEmpty() && (flags_presentacion & WPT_VER_LINK)) {
      if (!texto.IsEmpty()) {
        texto << "\r\n";
        lineas++;
      }
      texto << link;
      ancho = std::max(ancho, dc.GetTextExtent(link.c_str()).cx);
    }
    // Name, description and link make three lines; at 12 pixels each the label is 36 high.
    const TSizeIG size(ancho, dc.GetTextExtent(texto.c_str()).cy * lineas);
    TRectIG r;
    Posiciona_Rect_Texto(posicion, r, p, size, 9 * k);
    dc.SetTextColor(TColorIG(static_cast<int>(color)));
    if (!texto_transp) {
      dc.SetBkColor(TColorIG(static_cast<int>(color_fondo)));
      dc.SetBkMode(2);
    } else {
      dc.SetBkMode(1);
    }
    // No-prefix draws an "&" in a name as it is instead of underlining the next letter; no-clip
    // lets text run past the rectangle.
    dc.DrawTextW(texto.c_str(), -1, r, kt_platform::kDtLeft | kt_platform::kDtNoClip | kt_platform::kDtNoPrefix);
  }

  // Black and white rings alternate so that the mark shows on both dark and light maps.
  if (seleccion & 1) {
    dc.SetPen(TColoresIG::F_Black(), 1, 0);
    dc.Circle(p, 10 * k);
    dc.Circle(p, 14 * k);
    dc.SetPen(TColoresIG::F_White(), 1, 0);
    dc.Circle(p, 12 * k);
    dc.Circle(p, 16 * k);
  }
  // radio_px only decides whether to draw; Pinta_Radio works out the radius again from metres.
  if (radio_px > 1 && config_global.Draw_Circle && (flags_presentacion & WPT_VER_RADIO)) Pinta_Radio(dc);
}

bool TBaliza::Pinta_Icono(IDCcoord& dc, const TPointIG& p) {
  if (icono.IsEmpty() || !Verifica_Carga_DIB()) return false;
  // AHeight: a top-down image has a negative height.
  int w = dib->Width(), h = dib->AHeight();
  // With a Garmin symbol set, a 32 x 32 image shrinks to 16 x 16; with symbol 0 it keeps its size.
  // The multiplier comes afterwards.
  if (simbolo != 0 && (w > 16 || h >= 17)) w = h = 16;
  w *= dc.multiplicador;
  h *= dc.multiplicador;
  // The far edges are counted from the near ones, so an odd size survives the halving: width 15
  // runs from p.x - 7 to p.x + 8.
  const TRectIG destino(p.x - w / 2, p.y - h / 2, p.x - w / 2 + w, p.y - h / 2 + h);
  const TRectIG origen(0, 0, dib->Width(), dib->AHeight());
  dc.StretchDIBits_Transparent(destino, origen, dib->Dib(), &dib->color_transparente());
  return true;
}

bool TBaliza::Carga_Icono(TIconIG& ic) const {
  const TStringNomFitx f = Fichero_Icono_Garmin(simbolo);
  if (f.Verifica_Existencia_Archivo()) return ic.Carga(f, 0);
  // Without a file the caller's icon is emptied, so it can't keep an earlier symbol's image.
  ic.Deletea();
  return false;
}

void TBaliza::Pinta_Radio(IDCcoord& dc) {
  double metros = radio;
  if (metros < 1.0 && contenedor) metros = config_global.Radio_Default_Balizas_Ruta;
  const double r = metros * dc.Escala();
  // Written as a negation so that a radius that is not a number also ends here.
  if (!(r > 4.0)) return;
  dc.SetPen(TColorIG(static_cast<int>(config_global.Circle_Color)), static_cast<int>(config_global.Circle_Thinkness),
            0);
  // UTM coordinates are in metres, so the radius can be added directly to the centre; each point
  // is then projected to the screen by itself.
  TPuntoUTM centro;
  pos.A_UTM(centro, -1);
  const int n = Segmentos_Circulo(r);
  TPointIG* pts = dc.SetBufferPoints(n + 1);
  for (int i = 0; i <= n; i++) {
    const double a = i * 2.0 * M_PI / n;
    TPuntoUTM u = centro;
    u.x += std::cos(a) * metros;
    u.y += std::sin(a) * metros;
    TPuntoCoord c = pos;
    c = u;
    // One point that cannot be projected drops the whole circle.
    if (!dc.cvar(c, pts[i])) return;
  }
  // The last angle repeats the first, but rounding could put it a pixel away; the copy closes the
  // line exactly.
  pts[n] = pts[0];
  dc.Polyline(pts, n + 1, nullptr, static_cast<int>(config_global.Circle_Thinkness));
}
