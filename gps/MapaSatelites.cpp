/*
 * Turns receiver sentences into a list of satellites and paints it. Lee_Satelites empties the list
 * and refills it from the own sentence if the text has one, otherwise from the GSV sentences,
 * after which GSA marks the satellites used and sets fix and PDOP. Pinta divides the rectangle
 * among three painters, which read that state, so a new text shows at the next painting. The
 * object is itself the bitmap of the sky background, loaded when the sky is first painted.
 */
#include "gps/MapaSatelites.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/routes/Ruta.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"

namespace kp = kt_platform;

namespace {

constexpr const char* kSentenciaPropia = "$QORSIRFGSV";
constexpr int kLineaSinDatos = 60, kLineaSinFix = 61, kLineaFix = 62;  // "MovingMap"
const TColorIG kColorCelda(199, 158, 243);
const TColorIG kVerdeUsado(0, 200, 0);
const TColorIG kAzul(0, 0, 160);

std::atomic<int> lecturas_fondo{0};

// The sentence that starts at `p`, up to the first CR or LF and, when
// `hasta_dolar`, up to the next '$'.
std::string Sentencia(const char* p, bool hasta_dolar) {
  std::string s;
  for (const char* q = p; *q && *q != '\r' && *q != '\n'; ++q) {
    if (hasta_dolar && q != p && *q == '$') break;
    s += *q;
  }
  return s;
}

// Empty fields are kept, so that positions stay fixed: "a,,b" gives three fields. The result has
// at least one field, even for an empty sentence.
std::vector<std::string> Campos(const std::string& s) {
  std::vector<std::string> c(1);
  for (char ch : s) {
    if (ch == ',')
      c.emplace_back();
    else
      c.back() += ch;
  }
  return c;
}

// atoi and atof stop at the first character that is no part of a number: a last field with its
// checksum, "42*7A", reads as 42, and an empty one as 0.
int Entero(const std::string& s) { return std::atoi(s.c_str()); }
double Real(const std::string& s) { return std::atof(s.c_str()); }

// Receiver values outside what they can be (elevation 0-90, azimuth 0-360
// [degrees], SNR 0-99 [dB]) or not numbers are read as an empty field, 0.
constexpr double kMaxElevacion = 90.0, kMaxAzimut = 360.0, kMaxSnr = 99.0;
double Real_En_Rango(const std::string& s, double max) {
  const double v = Real(s);
  return v >= 0.0 && v <= max ? v : 0.0;
}

std::string Etiqueta(int numero) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d", numero);
  return numero < 10 && numero >= 0 ? t : std::to_string(numero);
}

void Fondo_Blanco(IDC& dc, const TRectIG& r) {
  dc.SetPen(TColoresIG::F_White(), 1, 0);
  dc.SetBrush(TColoresIG::F_White());
  dc.Rectangle(r);
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace

TMapaSatelites::TMapaSatelites() : satelites(12, 12, true) {}

TMapaSatelites::~TMapaSatelites() = default;

int TMapaSatelites::Lecturas_Fondo() { return lecturas_fondo.load(); }

void TMapaSatelites::Lee_Satelites(const char* texto, bool fix_in, bool recibiendo_in) {
  recibiendo = recibiendo_in;
  fix = fix_in;
  satelites.Borra_Todo(true);
  if (!texto) return;
  // The own sentence rules alone: GSV and GSA in the same text are then not read, and the fix
  // given by the caller stands.
  if (const char* propia = std::strstr(texto, kSentenciaPropia)) {
    const std::vector<std::string> c = Campos(Sentencia(propia, false));
    const int n = c.size() > 2 ? Entero(c[2]) : 0;
    // Three leading fields, then five per satellite: n = 2 needs 13 fields. A sentence cut short
    // leaves the list empty.
    if (n > 0 && int(c.size()) >= 3 + 5 * n) {
      for (int k = 0; k < n; ++k) {
        const size_t b = size_t(3 + 5 * k);
        const int numero = Entero(c[b]);
        if (numero <= 0) continue;
        auto* s = new TInfoSatelite;
        s->numero = numero;
        s->elevacion = Real_En_Rango(c[b + 1], kMaxElevacion);
        s->azimut = Real_En_Rango(c[b + 2], kMaxAzimut);
        s->senyal = Real_En_Rango(c[b + 3], kMaxSnr);
        s->usado = Entero(c[b + 4]) != 0;
        satelites.Inserta_En_VectorP(s, -1);
      }
    }
    return;
  }
  for (const char* p = std::strstr(texto, "$GPGSV"); p; p = std::strstr(p + 1, "$GPGSV")) {
    const std::vector<std::string> c = Campos(Sentencia(p, true));
    // Groups of four start at field 4, so a full sentence of 20 fields gives b = 4, 8, 12 and 16.
    // An incomplete group at the end is left out.
    for (size_t b = 4; b + 3 < c.size(); b += 4) {
      auto* s = new TInfoSatelite;
      s->numero = Entero(c[b]);
      s->elevacion = Real_En_Rango(c[b + 1], kMaxElevacion);
      s->azimut = Real_En_Rango(c[b + 2], kMaxAzimut);
      // Doubled onto the 0 to 100 scale: 42 becomes 84, and from 50 up it is 100.
      s->senyal = std::min(100.0, 2.0 * Real_En_Rango(c[b + 3], kMaxSnr));
      satelites.Inserta_En_VectorP(s, -1);
    }
  }
  if (const char* p = std::strstr(texto, "$GPGSA")) {
    const std::vector<std::string> c = Campos(Sentencia(p, true));
    // The header, two mode fields, twelve satellite numbers (3 to 14) and three dilution values
    // make 18 fields. The mode read here overrides the caller's fix.
    if (c.size() >= 18) {
      const int modo = Entero(c[2]);
      fix = modo >= 2;
      fix_3d = modo == 3;
      pdop = Real(c[15]);
      for (size_t i = 3; i <= 14; ++i) {
        // An empty slot would read as 0 and mark a satellite whose own number field was empty.
        if (c[i].empty()) continue;
        const int numero = Entero(c[i]);
        for (int k = 0; k < satelites.Numero(); ++k)
          if (satelites[k].numero == numero) satelites[k].usado = true;
      }
    }
  }
}

void TMapaSatelites::Pinta(IDC& dc, const TRectIG& rect, bool) {
  const int w = rect.Width(), h = rect.Height();
  TRectIG cielo, valores, barras;
  // Upright areas are stacked, wide ones have the sky at the right: 200 x 300 gives the sky rows 0
  // to 150, the values 150 to 180 and the bars the rest.
  if (w <= h) {
    cielo = TRectIG(0, 0, w, h / 2);
    valores = TRectIG(0, h / 2, w, h / 2 + 30);
    barras = TRectIG(0, h / 2 + 30, w, h);
  } else {
    cielo = TRectIG(w / 2 - 1, 0, w, h);
    valores = TRectIG(0, 0, w / 2 - 1, 30);
    barras = TRectIG(0, 30, w / 2 - 1, h);
  }
  // The areas lie inside `rect`, wherever it starts.
  cielo.Offset(rect.left, rect.top);
  valores.Offset(rect.left, rect.top);
  barras.Offset(rect.left, rect.top);
  Pintar_Visor_Valores(dc, valores);
  Pinta_Barras_Intensidad(dc, barras);
  Pinta_Cielo_Satelites(dc, cielo);
}

DString TMapaSatelites::Texto_Valores() const {
  DString texto;
  if (!recibiendo)
    texto = Idioma_MovingMap[kLineaSinDatos];
  else if (!fix)
    texto = Idioma_MovingMap[kLineaSinFix];
  else
    texto << Idioma_MovingMap[kLineaFix] << (fix_3d ? " 3D" : " 2D");
  texto << "\r\nPDOP=" << pdop;
  return texto;
}

void TMapaSatelites::Pintar_Visor_Valores(IDC& dc, const TRectIG& rect) {
  Fondo_Blanco(dc, rect);
  const DString texto = Texto_Valores();
  dc.SetTextColor(TColoresIG::F_Black());
  dc.SetBkColor(TColoresIG::F_White());
  TRectIG r = rect;
  dc.DrawTextW(texto.c_str(), -1, r, kp::kDtWordBreak);
}

void TMapaSatelites::Pinta_Barras_Intensidad(IDC& dc, const TRectIG& rect) {
  Fondo_Blanco(dc, rect);
  dc.SetFont("Arial", 11);
  dc.SetTextColor(TColoresIG::F_Black());
  dc.SetBkColor(TColoresIG::F_White());
  const int ancho = rect.Width() / 6, alto = rect.Height() / 2;
  for (int i = 0; i < 12; ++i) {
    const int x = rect.left + (i % 6) * ancho, y = rect.top + (i / 6) * alto;
    const TRectIG celda(x + 2, y + 2, x + ancho - 2, y + alto - 12 - 2);
    dc.SetPen(TColoresIG::F_White(), 1, 0);
    dc.SetBrush(kColorCelda);
    dc.Rectangle(celda);
    dc.RestoreBrush();
    dc.RestorePen();
    // Empty cells are painted too; satellites past the twelfth get none.
    if (i >= satelites.Numero()) continue;
    const TInfoSatelite& s = satelites[i];
    dc.TextOut(celda.left + 2, celda.bottom, Etiqueta(s.numero).c_str());
    // A cell 50 high with signal 84 gets a bar of 42; a bar that truncates to 0 is not drawn.
    const int barra = int(celda.Height() * s.senyal * 0.01);
    if (barra == 0) continue;
    dc.SetPen(kAzul, 1, 0);
    dc.SetBrush(s.usado ? kVerdeUsado : kAzul);
    dc.Rectangle(TRectIG(celda.left + 1, celda.bottom - barra, celda.right - 1, celda.bottom));
    dc.RestoreBrush();
    dc.RestorePen();
  }
  dc.RestoreFont();
}

void TMapaSatelites::Pinta_Cielo_Satelites(IDC& dc, const TRectIG& rect) {
  Fondo_Blanco(dc, rect);
  TRectIG r = rect;
  r.Inflate(-5, -5);
  const TPointIG c = r.Centro();
  const int radio = std::min(r.Width(), r.Height()) / 2 - 7;
  // Once loaded, the picture is not read again; after a failure the flag keeps later repaints from
  // going to the disk, and the plot is drawn without it.
  if (Width() <= 0 && !fallo_carga) {
    TStringNomFitx nombre;
    nombre.Set_Path_y_Fitx((TStringNomFitx::Ret_Path_Exe() + "\\symbols\\internal").c_str(), "satelites.bmp");
    DString error;
    ++lecturas_fondo;
    if (!ReadFile_BMP(nombre, error, nullptr) || Width() <= 0) fallo_carga = true;
  }
  if (Width() > 0)
    dc.StretchDIBits(TRectIG(c.x - radio, c.y - radio, c.x + radio, c.y + radio),
                     TRectIG(0, 0, Width(), AHeight()), *this, kp::kSrcCopy);
  dc.SetPen(TColoresIG::F_Black(), 1, 1);
  // The rim is the horizon, elevation 0, and the inner circle elevation 45.
  dc.Circle(c, radio / 2);
  dc.Circle(c, radio);
  dc.Line(c.x - radio, c.y, c.x + radio, c.y);
  dc.Line(c.x, c.y - radio, c.x, c.y + radio);
  dc.RestorePen();

  dc.SetFont("Arial", 12);
  dc.SetTextColor(TColoresIG::F_Black());
  dc.SetBkColor(TColoresIG::F_White());
  const TSizeIG n = dc.GetTextExtent("N");
  const int w = n.cx, h = n.cy;
  dc.TextOut(c.x - w / 2, c.y - h - radio, "N");
  dc.TextOut(c.x - w / 2 + 2, c.y + radio, "S");
  dc.TextOut(c.x - w - radio - 3, c.y - h / 2, "W");
  dc.TextOut(c.x + radio + 1, c.y - h / 2, "E");
  dc.RestoreFont();

  dc.SetFont("Arial", 11);
  for (int i = 0; i < satelites.Numero(); ++i) {
    const TInfoSatelite& s = satelites[i];
    // Bearings run clockwise from north, while cosine and sine need an angle anticlockwise from
    // east: azimuth 90 becomes 0 and lies at E. With radio 88, elevation 45 gives a distance of
    // 44. Screen y grows downwards, hence the minus.
    const double angulo = AnguloMat_a_Rumbo(s.azimut * 0.017453292519943295);
    const double distancia = (90.0 - s.elevacion) * radio / 90.0;
    const int x = int(c.x + std::cos(angulo) * distancia), y = int(c.y - std::sin(angulo) * distancia);
    const std::string etiqueta = Etiqueta(s.numero);
    const TSizeIG t = dc.GetTextExtent(etiqueta.c_str());
    if (s.senyal > 0) {
      dc.SetTextColor(TColoresIG::F_White());
      dc.SetBkColor(kAzul);
      dc.SetBkMode(kp::kOpaco);
    } else {
      dc.SetTextColor(TColoresIG::F_Black());
      dc.SetBkMode(kp::kTransparente);
    }
    dc.TextOut(x - t.cx / 2 + 3, y - t.cy / 2 + 3, etiqueta.c_str());
  }
  // The loop may leave the mode transparent, so it is put back to opaque for whatever is drawn
  // next.
  dc.SetBkMode(kp::kOpaco);
  dc.RestoreFont();
}
