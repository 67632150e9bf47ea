#include "platform/TextoFreeType.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sys/stat.h>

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

// The text's geometry in the screen's axes (y down): u along the line, n
// across it toward the bottom of the characters.
struct Ejes {
  double ux = 1, uy = 0, nx = 0, ny = 1;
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
  for (int py = py0; py < py1; py++) {
    for (int px = px0; px < px1; px++) {
      const double dx = px + 0.5 - ox, dy = py + 0.5 - oy;
      const double s = dx * e.ux + dy * e.uy, t = dx * e.nx + dy * e.ny;
      if (s >= s0 && s < s1 && t >= t0 && t < t1) dc.MezclaPixel(px, py, c);
    }
  }
}

}  // namespace

struct DibujanteFreeType::Impl {
  std::mutex mutex;
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> caras;  // null entries: files that failed

  // A font made ready for one call: faces sized, cell metrics in pixels.
  struct Fuente {
    FT_Face cara = nullptr, respaldo = nullptr;
    int ascenso = 0, descenso = 0;
    double ppem = 0;
    double subrayado = 0, grueso = 1;  // below the baseline [pixels]
  };

  Impl() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~Impl() {
    for (auto& [archivo, cara] : caras)
      if (cara) FT_Done_Face(cara);
    if (lib) FT_Done_FreeType(lib);
  }

  FT_Face Cara(const std::string& archivo) {
    if (!lib || archivo.empty()) return nullptr;
    auto it = caras.find(archivo);
    if (it != caras.end()) return it->second;
    FT_Face cara = nullptr;
    if (FT_New_Face(lib, archivo.c_str(), 0, &cara) != 0 || !FT_IS_SCALABLE(cara)) {
      if (cara) FT_Done_Face(cara);
      cara = nullptr;
    }
    caras[archivo] = cara;
    return cara;
  }

  bool Prepara(const DescripcionFuente& d, Fuente& f) {
    f.cara = Cara(ArchivoFuente(d));
    if (!f.cara) return false;
    f.respaldo = Cara(ArchivoRespaldo(d));
    const double em = f.cara->units_per_EM;
    const double celda = f.cara->ascender - f.cara->descender;
    if (d.alto > 0) {
      f.ppem = d.alto * em / celda;
    } else if (d.alto < 0) {
      f.ppem = -static_cast<double>(d.alto);
    } else {
      f.ppem = 16 * em / celda;
    }
    f.ppem = std::min(f.ppem, 2000.0);
    const FT_F26Dot6 tam = static_cast<FT_F26Dot6>(std::lround(f.ppem * 64));
    if (FT_Set_Char_Size(f.cara, 0, tam, 72, 72) != 0) return false;
    if (f.respaldo && FT_Set_Char_Size(f.respaldo, 0, tam, 72, 72) != 0) f.respaldo = nullptr;
    const double escala = f.ppem / em;
    f.ascenso = static_cast<int>(std::lround(f.cara->ascender * escala));
    f.descenso = static_cast<int>(std::lround(-f.cara->descender * escala));
    if (d.alto > 0) f.descenso = d.alto - f.ascenso;  // the cell is exactly the height asked
    f.subrayado = -f.cara->underline_position * escala;
    f.grueso = std::max(1.0, std::round(f.cara->underline_thickness * escala));
    return true;
  }

  // Loads the glyph of c from the face that has it; null when neither can.
  FT_GlyphSlot Carga(const Fuente& f, wchar_t c, FT_Int32 opciones) {
    FT_Face cara = f.cara;
    FT_UInt indice = FT_Get_Char_Index(cara, static_cast<FT_ULong>(c));
    if (indice == 0 && f.respaldo) {
      const FT_UInt otro = FT_Get_Char_Index(f.respaldo, static_cast<FT_ULong>(c));
      if (otro != 0) cara = f.respaldo, indice = otro;
    }
    if (FT_Load_Glyph(cara, indice, opciones | FT_LOAD_TARGET_MONO) != 0) return nullptr;
    return cara->glyph;
  }

  // Advance of c along the line [pixels] (hinted, untransformed).
  int Avance(const Fuente& f, wchar_t c) {
    FT_Set_Transform(f.cara, nullptr, nullptr);
    if (f.respaldo) FT_Set_Transform(f.respaldo, nullptr, nullptr);
    FT_GlyphSlot g = Carga(f, c, FT_LOAD_DEFAULT);
    return g ? static_cast<int>((g->advance.x + 32) >> 6) : 0;
  }

  int Ancho(const Fuente& f, const std::wstring& texto) {
    int ancho = 0;
    for (wchar_t c : texto) ancho += Avance(f, c);
    return ancho;
  }

  void Glifo(ContextoDispositivo& dc, const Fuente& f, wchar_t c, double ox, double oy, const Ejes& e, ColorRef color) {
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(e.ux * 65536));
    m.xy = static_cast<FT_Fixed>(std::lround(-e.nx * 65536));
    m.yx = static_cast<FT_Fixed>(std::lround(-e.uy * 65536));
    m.yy = static_cast<FT_Fixed>(std::lround(e.ny * 65536));
    const double bx = std::floor(ox), by = std::floor(oy);
    FT_Vector delta;
    delta.x = static_cast<FT_Pos>(std::lround((ox - bx) * 64));
    delta.y = static_cast<FT_Pos>(-std::lround((oy - by) * 64));
    FT_Set_Transform(f.cara, &m, &delta);
    if (f.respaldo) FT_Set_Transform(f.respaldo, &m, &delta);
    FT_GlyphSlot g = Carga(f, c, FT_LOAD_RENDER);
    if (!g || g->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const FT_Bitmap& b = g->bitmap;
    const int x0 = static_cast<int>(bx) + g->bitmap_left, y0 = static_cast<int>(by) - g->bitmap_top;
    for (unsigned fila = 0; fila < b.rows; fila++) {
      const unsigned char* p = b.buffer + static_cast<ptrdiff_t>(fila) * b.pitch;
      for (unsigned col = 0; col < b.width; col++)
        if (p[col >> 3] & (0x80 >> (col & 7))) dc.MezclaPixel(x0 + static_cast<int>(col), y0 + static_cast<int>(fila), color);
    }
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
  Impl::Fuente f;
  if (!dc.FuenteActual() || !impl_->Prepara(dc.FuenteActual()->descripcion, f)) return false;
  ancho = impl_->Ancho(f, texto);
  alto = f.ascenso + f.descenso;
  return true;
}

bool DibujanteFreeType::Dibuja(ContextoDispositivo& dc, int x, int y, const std::wstring& texto) {
  std::lock_guard<std::mutex> cierre(impl_->mutex);
  Impl::Fuente f;
  if (!dc.FuenteActual()) return false;
  const DescripcionFuente& d = dc.FuenteActual()->descripcion;
  if (!impl_->Prepara(d, f)) return false;
  const Ejes e = EjesDe(d.escapement % 3600);
  const int alto = f.ascenso + f.descenso;
  const int ancho = impl_->Ancho(f, texto);
  if (dc.GetBkMode() == kOpaco) RellenaBanda(dc, x, y, e, 0, ancho, 0, alto, dc.GetBkColor());
  // Baseline origin of the first glyph.
  double ox = x + f.ascenso * e.nx, oy = y + f.ascenso * e.ny;
  const ColorRef color = dc.GetTextColor();
  for (wchar_t c : texto) {
    const int avance = impl_->Avance(f, c);
    impl_->Glifo(dc, f, c, ox, oy, e, color);
    ox += avance * e.ux;
    oy += avance * e.uy;
  }
  const double base = f.ascenso;
  if (d.subrayado) {
    const double t0 = base + std::max(1.0, std::round(f.subrayado - f.grueso / 2));
    RellenaBanda(dc, x, y, e, 0, ancho, t0, t0 + f.grueso, color);
  }
  if (d.tachado) {
    const double t0 = base - std::round(f.ppem * 0.27);
    RellenaBanda(dc, x, y, e, 0, ancho, t0, t0 + f.grueso, color);
  }
  return true;
}

void Asegura_DibujanteTexto() {
  static DibujanteFreeType* dibujante = new DibujanteFreeType();
  if (!DibujanteTextoRegistrado()) Registra_DibujanteTexto(dibujante);
}

}  // namespace kt_platform
