#include "platform/TextoFreeType.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sys/stat.h>

#include "platform/CacheFreeType.hpp"
#include "platform/DeviceContext.hpp"

namespace kt_platform {

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

bool Existe(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class Familia { kSans, kSerif, kMono, kNarrow };

Familia FamiliaDe(const std::wstring& cara) {
  std::string c;
  for (wchar_t w : cara) c += static_cast<char>(w < 128 ? std::tolower(static_cast<int>(w)) : '?');
  auto tiene = [&c](const char* s) { return c.find(s) != std::string::npos; };
  if (tiene("courier") || tiene("mono") || tiene("console")) return Familia::kMono;
  if (tiene("narrow")) return Familia::kNarrow;
  if (tiene("times") || tiene("georgia") || (tiene("serif") && !tiene("sans"))) return Familia::kSerif;
  return Familia::kSans;
}

std::string Liberation(Familia f, bool negrita, bool cursiva) {
  static const char* const familias[] = {"LiberationSans", "LiberationSerif", "LiberationMono", "LiberationSansNarrow"};
  const char* estilo = negrita ? (cursiva ? "-BoldItalic" : "-Bold") : (cursiva ? "-Italic" : "-Regular");
  return std::string(kLiberation) + familias[static_cast<int>(f)] + estilo + ".ttf";
}

std::string DejaVu(Familia f, bool negrita, bool cursiva) {
  const bool serif = f == Familia::kSerif;
  const char* familia = serif ? "DejaVuSerif" : (f == Familia::kMono ? "DejaVuSansMono" : "DejaVuSans");
  const char* inclinada = serif ? "Italic" : "Oblique";
  std::string estilo;
  if (negrita || cursiva) estilo = std::string("-") + (negrita ? "Bold" : "") + (cursiva ? inclinada : "");
  return std::string(kDejaVu) + familia + estilo + ".ttf";
}

bool Negrita(const DescripcionFuente& d) { return d.peso >= 600; }

// An angle in tenths of a degree brought into 0 to 3599.
int Angulo(int32_t a) { return static_cast<int>((a % 3600 + 3600) % 3600); }

// The text's geometry in the screen's axes (y down): u along the line, n
// across it toward the bottom of the characters.
struct Ejes {
  double ux = 1, uy = 0, nx = 0, ny = 1;
  bool Recto() const { return ux == std::round(ux) && uy == std::round(uy); }
};

Ejes EjesDe(int escapement) {
  const double a = escapement / 10.0 * M_PI / 180.0;
  Ejes e;
  e.ux = std::cos(a);
  e.uy = -std::sin(a);
  e.nx = std::sin(a);
  e.ny = std::cos(a);
  if (escapement % 900 == 0) {  // exact quarter turns
    e.ux = std::round(e.ux);
    e.uy = std::round(e.uy);
    e.nx = std::round(e.nx);
    e.ny = std::round(e.ny);
  }
  return e;
}

// Writes colour c on every pixel whose centre lies in the band [s0, s1)
// along u and [t0, t1) along n from (ox, oy).
void RellenaBanda(ContextoDispositivo& dc, double ox, double oy, const Ejes& e, double s0, double s1, double t0,
                  double t1, ColorRef c) {
  if (s1 <= s0 || t1 <= t0) return;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (double s : {s0, s1}) {
    for (double t : {t0, t1}) {
      const double x = ox + s * e.ux + t * e.nx, y = oy + s * e.uy + t * e.ny;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  const Rect caja = dc.GetClipBox();
  const int px0 = std::max(static_cast<int>(std::floor(x0)), caja.left);
  const int px1 = std::min(static_cast<int>(std::ceil(x1)), caja.right);
  const int py0 = std::max(static_cast<int>(std::floor(y0)), caja.top);
  const int py1 = std::min(static_cast<int>(std::ceil(y1)), caja.bottom);
  if (e.Recto() && x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) && y1 == std::floor(y1)) {
    for (int py = py0; py < py1; py++) dc.MezclaTramo(py, px0, px1, c);  // whole pixels: the band is a rectangle
    return;
  }
  for (int py = py0; py < py1; py++) {
    for (int px = px0; px < px1; px++) {
      const double dx = px + 0.5 - ox, dy = py + 0.5 - oy;
      const double s = dx * e.ux + dy * e.uy, t = dx * e.nx + dy * e.ny;
      if (s >= s0 && s < s1 && t >= t0 && t < t1) dc.MezclaPixel(px, py, c);
    }
  }
}

// A coordinate in quarter pixels: the pixel and the quarter inside it.
void Cuartos(double v, int& pixel, int& fase) {
  const long q = std::lround(v * 4);
  pixel = static_cast<int>(std::floor(q / 4.0));
  fase = static_cast<int>(q - 4L * pixel);
}

}  // namespace

struct DibujanteFreeType::Impl {
  std::mutex mutex;
  CacheFreeType cache;

  int Ancho(FuenteFT& f, const std::wstring& texto) {
    int ancho = 0;
    for (wchar_t c : texto) ancho += cache.Avance(f, c);
    return ancho;
  }

  // The glyph of c with its pen position at (ox, oy), placed to a quarter
  // pixel.
  void Glifo(ContextoDispositivo& dc, FuenteFT& f, wchar_t c, double ox, double oy, int orientacion, bool gris,
             ColorRef color) {
    int bx = 0, by = 0, fx = 0, fy = 0;
    Cuartos(ox, bx, fx);
    Cuartos(oy, by, fy);
    const GlifoFT* g = cache.Glifo(f, c, orientacion, fx, fy, gris);
    if (!g || g->cobertura.empty()) return;
    dc.MezclaCobertura(bx + g->izquierda, by - g->arriba, g->ancho, g->alto, g->cobertura.data(), g->ancho, color,
                       gris);
  }
};

DibujanteFreeType::DibujanteFreeType() : impl_(std::make_unique<Impl>()) {}
DibujanteFreeType::~DibujanteFreeType() = default;

std::string DibujanteFreeType::ArchivoFuente(const DescripcionFuente& d) {
  const Familia f = FamiliaDe(d.cara);
  const std::string liberation = Liberation(f, Negrita(d), d.cursiva);
  if (Existe(liberation)) return liberation;
  const std::string dejavu = DejaVu(f, Negrita(d), d.cursiva);
  return Existe(dejavu) ? dejavu : std::string();
}

std::string DibujanteFreeType::ArchivoRespaldo(const DescripcionFuente& d) {
  const std::string dejavu = DejaVu(FamiliaDe(d.cara), Negrita(d), d.cursiva);
  return Existe(dejavu) && dejavu != ArchivoFuente(d) ? dejavu : std::string();
}

bool DibujanteFreeType::Extension(const ContextoDispositivo& dc, const std::wstring& texto, int& ancho, int& alto) {
  std::lock_guard<std::mutex> cierre(impl_->mutex);
  if (!dc.FuenteActual()) return false;
  FuenteFT* f = impl_->cache.Fuente(dc.FuenteActual()->descripcion);
  if (!f) return false;
  ancho = impl_->Ancho(*f, texto);
  alto = f->ascenso + f->descenso;
  return true;
}

// The line turns by the escapement about the reference point; each
// character turns by the orientation about its own pen position. Glyphs
// are grey-rendered and blended where the context can blend (a true-colour
// target, the copy mix mode) unless the font asks for no smoothing; else
// they are rendered for one-bit output and written with the mix mode.
bool DibujanteFreeType::Dibuja(ContextoDispositivo& dc, int x, int y, const std::wstring& texto) {
  std::lock_guard<std::mutex> cierre(impl_->mutex);
  if (!dc.FuenteActual()) return false;
  const DescripcionFuente& d = dc.FuenteActual()->descripcion;
  FuenteFT* f = impl_->cache.Fuente(d);
  if (!f) return false;
  const Ejes e = EjesDe(Angulo(d.escapement));
  const int orientacion = Angulo(d.orientacion);
  const bool gris = d.calidad != kCalidadSinSuavizado && dc.PuedeMezclar();
  const int alto = f->ascenso + f->descenso;
  const int ancho = impl_->Ancho(*f, texto);
  if (dc.GetBkMode() == kOpaco) RellenaBanda(dc, x, y, e, 0, ancho, 0, alto, dc.GetBkColor());
  // Baseline origin of the first glyph.
  double ox = x + f->ascenso * e.nx, oy = y + f->ascenso * e.ny;
  const ColorRef color = dc.GetTextColor();
  for (wchar_t c : texto) {
    impl_->Glifo(dc, *f, c, ox, oy, orientacion, gris, color);
    const int avance = impl_->cache.Avance(*f, c);
    ox += avance * e.ux;
    oy += avance * e.uy;
  }
  const double base = f->ascenso;
  if (d.subrayado) {
    const double t0 = base + std::max(1.0, std::round(f->subrayado - f->grueso / 2));
    RellenaBanda(dc, x, y, e, 0, ancho, t0, t0 + f->grueso, color);
  }
  if (d.tachado) {
    const double t0 = base - std::round(f->ppem * 0.27);
    RellenaBanda(dc, x, y, e, 0, ancho, t0, t0 + f->grueso, color);
  }
  return true;
}

void Asegura_DibujanteTexto() {
  static DibujanteFreeType* dibujante = new DibujanteFreeType();
  if (!DibujanteTextoRegistrado()) Registra_DibujanteTexto(dibujante);
}

}  // namespace kt_platform
