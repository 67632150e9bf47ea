/*
 * Converts and alters colour words, and hands out default colours from a shared table. The table,
 * its count and the next index are guarded by one mutex, taken separately by the reader of the
 * list and by each request for a colour.
 */
#include "graphics/context/ColorIG.hpp"

#include <cstdlib>
#include <mutex>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Rect.hpp"
#include "platform/SystemColors.hpp"

uint16_t TColorIG::Col16bits() const { return kt_platform::Color565(color); }

void TColorIG::Lee16bits(uint16_t v) { color = kt_platform::ColorDe565(v); }

void TColorIG::SetRandom() {
  // The parts run from 0 to 254. Separate statements fix the order of the draws, which constructor
  // arguments would leave unspecified.
  const int r = std::rand() % 255;
  const int g = std::rand() % 255;
  const int b = std::rand() % 255;
  *this = TColorIG(r, g, b);
}

// With f = 1.5 a part of 200 gives 300 and is held at 255, while 101 gives 151.5 and becomes 151.
// Negative or NaN products give 0.
void TColorIG::MultiplicaPor(double f) {
  auto parte = [f](int p) {
    const double v = p * f;
    return v >= 255.0 ? 255 : (v > 0.0 ? static_cast<int>(v) : 0);
  };
  // Saved first because the three-part constructor leaves the top byte 0.
  const uint32_t alto = color & 0xFF000000u;
  color = alto | TColorIG(parte(Red()), parte(Green()), parte(Blue())).color;
}

TColorIG TColorIG::Negative() { return TColorIG(static_cast<int>(color ^ 0xFFFFFFu)); }

TColorIG TColorIG::Negative2() {
  // White gives 0 and black 0xFFFFFF, and both are replaced by the grey.
  const uint32_t n = color ^ 0xFFFFFFu;
  return TColorIG(static_cast<int>(n == 0xFFFFFFu || n == 0 ? 0x777777u : n));
}

TColorIG TColoresIG::predeterminados[TColoresIG::kMaxPredeterminados];
int TColoresIG::num_colores_predeterminados = 0;
int TColoresIG::num_predeterminado_select = 0;

namespace {
std::mutex bloqueo_predeterminados;
}  // namespace

void TColoresIG::Lee_Predeterminados(const char* lista) {
  Vector<DString> palabras(kMaxPredeterminados, 8);
  // The text is split before the lock is taken, so other threads wait only while the table is
  // filled.
  DString(lista ? lista : "").Separa_En_Palabras(",", palabras);
  std::lock_guard<std::mutex> guarda(bloqueo_predeterminados);
  int n = palabras.Numero();
  if (n > kMaxPredeterminados) n = kMaxPredeterminados;
  for (int i = 0; i < n; i++) predeterminados[i] = TColorIG(palabras[i].ahextoi());
  num_colores_predeterminados = n;
}

TColorIG TColoresIG::Siguiente_Color_Predeterminado() {
  std::lock_guard<std::mutex> guarda(bloqueo_predeterminados);
  if (num_colores_predeterminados <= 0) {
    const int b = std::rand() % 255;
    const int g = std::rand() % 255;
    const int r = std::rand() % 255;
    return TColorIG(r, g, b);
  }
  // A shorter list read since the last call leaves the index past its end.
  if (num_predeterminado_select < 0 || num_predeterminado_select >= num_colores_predeterminados)
    num_predeterminado_select = 0;
  const TColorIG c = predeterminados[num_predeterminado_select];
  // Wraps at the count in use, not at the table's capacity.
  if (++num_predeterminado_select >= num_colores_predeterminados) num_predeterminado_select = 0;
  return c;
}

// Each call takes the lock itself, and std::mutex is not recursive, so this must not hold it. The
// second colour is returned whatever it is, so two white entries in a row still give white.
TColorIG TColoresIG::Siguiente_Color_Predeterminado_NoW() {
  TColorIG c = Siguiente_Color_Predeterminado();
  if (c.color == 0xFFFFFFu) c = Siguiente_Color_Predeterminado();
  return c;
}

// This and the next three ask the platform at each call, passing the colour's index combined with
// the kIndiceColorSistema flag.
TColorIG TColoresIG::F_clBtnFace() {
  return TColorIG(static_cast<int>(kt_platform::ColorSistema(15 | kt_platform::kIndiceColorSistema)));
}
TColorIG TColoresIG::F_clHighlight() {
  return TColorIG(static_cast<int>(kt_platform::ColorSistema(13 | kt_platform::kIndiceColorSistema)));
}
TColorIG TColoresIG::F_clHightlightText() {
  return TColorIG(static_cast<int>(kt_platform::ColorSistema(14 | kt_platform::kIndiceColorSistema)));
}
TColorIG TColoresIG::F_clMenuText() {
  return TColorIG(static_cast<int>(kt_platform::ColorSistema(7 | kt_platform::kIndiceColorSistema)));
}
