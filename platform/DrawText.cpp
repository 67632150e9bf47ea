/*
 * Lays out text in a rectangle, then either measures it or draws it through the device context.
 * The text is split at line feeds, and each line is wrapped at spaces if asked. The resulting list
 * serves both paths, so measured and drawn heights agree. Drawing narrows the clip for as long as
 * a guard object lives.
 */
#include "platform/DrawText.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/DeviceContext.hpp"

namespace kt_platform {

namespace {

int Ancho(const ContextoDispositivo& dc, const std::wstring& s) {
  int w = 0, h = 0;
  dc.GetTextExtent(s, w, h);
  return w;
}

// There is at least one line, even for empty text, and a final LF adds an empty one. A CR not
// followed by LF is kept.
std::vector<std::wstring> Lineas(const std::wstring& texto, bool una) {
  if (una) return {texto};
  std::vector<std::wstring> lineas(1);
  for (size_t i = 0; i < texto.size(); i++) {
    const wchar_t c = texto[i];
    if (c == L'\r' && i + 1 < texto.size() && texto[i + 1] == L'\n') continue;
    if (c == L'\n') {
      lineas.emplace_back();
    } else {
      lineas.back() += c;
    }
  }
  return lineas;
}

// Breaks one line at spaces into pieces no wider than `ancho`.
void Parte(const ContextoDispositivo& dc, const std::wstring& linea, int ancho, std::vector<std::wstring>& salida) {
  std::wstring actual;
  size_t i = 0;
  while (i < linea.size()) {
    size_t fin = linea.find(L' ', i);
    if (fin == std::wstring::npos) fin = linea.size();
    const std::wstring palabra = linea.substr(i, fin - i);
    const std::wstring prueba = actual.empty() ? palabra : actual + L' ' + palabra;
    // Only a piece that already holds something is closed, so a word that is too wide goes out
    // whole. The space at the break is dropped.
    if (!actual.empty() && Ancho(dc, prueba) > ancho) {
      salida.push_back(actual);
      actual = palabra;
    } else {
      actual = prueba;
    }
    i = fin + 1;
  }
  // Pushed even when empty, so a blank line keeps its height.
  salida.push_back(actual);
}

// While it lives, the context's clip is narrowed to the rectangle.
class Recorte {
 public:
  Recorte(ContextoDispositivo& dc, const Rect& r) : dc_(dc), tenia_(dc.GetClipRgn(previo_) != 0) {
    Region nueva(r);
    if (tenia_) nueva.Combina(nueva, previo_, Region::kAnd);
    dc_.SelectClipRgn(&nueva);
  }
  ~Recorte() { dc_.SelectClipRgn(tenia_ ? &previo_ : nullptr); }
  Recorte(const Recorte&) = delete;
  Recorte& operator=(const Recorte&) = delete;

 private:
  ContextoDispositivo& dc_;
  // Must be declared before tenia_, whose initializer fills it through GetClipRgn.
  Region previo_;
  bool tenia_;
};

}  // namespace

int DrawText(ContextoDispositivo& dc, const std::wstring& texto, Rect& r, unsigned flags) {
  int w = 0, alto_linea = 0;
  if (!dc.GetTextExtent(L" ", w, alto_linea)) return 0;
  const bool una = flags & kDtSingleLine;
  std::vector<std::wstring> lineas;
  for (const std::wstring& l : Lineas(texto, una)) {
    if (flags & kDtWordBreak && !una) {
      Parte(dc, l, r.right - r.left, lineas);
    } else {
      lineas.push_back(l);
    }
  }
  const int alto = alto_linea * static_cast<int>(lineas.size());
  if (flags & kDtCalcRect) {
    int mayor = 0;
    for (const auto& l : lineas) mayor = std::max(mayor, Ancho(dc, l));
    // A wrapped rectangle keeps its width unless a single word is wider.
    if (!(flags & kDtWordBreak) || mayor > r.right - r.left) r.right = r.left + mayor;
    r.bottom = r.top + alto;
    return alto;
  }
  // Declared at function level so the old clip returns only after the last line is drawn.
  std::optional<Recorte> recorte;
  if (!(flags & kDtNoClip)) recorte.emplace(dc, r);
  int y = r.top;
  // In a rectangle 40 high, a line of 16 starts 12 below the top.
  if (una && (flags & kDtVCenter)) y = r.top + (r.bottom - r.top - alto_linea) / 2;
  if (una && (flags & kDtBottom)) y = r.bottom - alto_linea;
  for (const auto& l : lineas) {
    int x = r.left;
    if (flags & kDtCenter) x = r.left + (r.right - r.left - Ancho(dc, l)) / 2;
    else if (flags & kDtRight) x = r.right - Ancho(dc, l);
    dc.TextOut(x, y, l);
    y += alto_linea;
  }
  return alto;
}

}  // namespace kt_platform
