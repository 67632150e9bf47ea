// The text form of a layer set: a "<Layers>" block of layer lines
// "Layer<i>=<17 fields separated by ','>", each optionally followed by the
// nested block of its sub-layers, closed by "</Layers>". Lines end in CR LF;
// the reader accepts any line end, and a last line without one.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "services/IdiomaGPS.hpp"
#include "base/IdiomaDef.hpp"
#include "maps/vector/CapaPolilineas.hpp"

namespace {

// Must equal the number of fields Guarda_Bloque writes: the reader uses it to tell how many commas
// belong to the name.
constexpr int kCamposLinea = 17;

void Escribe(TFicheroQOR& f, const char* s) { f.PonTokenBin(s, static_cast<int>(std::strlen(s))); }

DString Fijo4(double v) {
  DString s;
  s.Dsprintf("%.4f", v);
  return s;
}

// A layer's sub-layer block must directly follow its line, since the reader hangs a nested block
// on the last layer it read. The index counts occupied slots only and starts again at 0 in each
// nested block.
void Guarda_Bloque(const TCapasPolilineas& set, TFicheroQOR& f) {
  Escribe(f, "<Layers>\r\n");
  int indice = 0;
  for (int i = 0; i < set.capas.Numero(); ++i) {
    if (!set.capas.Ocupado(i)) continue;
    const TCapaPolilineas& c = set.capas[i];
    DString l;
    // The order of the fields is the index order k[0] to k[16] in Lee_Linea_XML, so a change here
    // needs the same change there.
    l << "Layer" << indice++ << "=" << static_cast<int>(c.categoria) << "," << c.nombre.c_str() << ","
      << static_cast<unsigned int>(c.atributos.color_borde) << ","
      << static_cast<unsigned int>(c.atributos.color_relleno) << "," << (c.Visible() ? 1 : 0) << ","
      << Fijo4(c.max_m_pixel) << "," << Fijo4(c.atributos.opacidad) << ","
      << static_cast<int>(c.atributos.tipo_relleno) << "," << static_cast<int>(c.atributos.ancho_minimo) << ","
      << Fijo4(c.atributos.ancho_m) << "," << Fijo4(c.min_m_pixel) << "," << c.nombre_simbolo << ","
      << static_cast<int>(c.atributos.estilo_linea) << "," << static_cast<int>(c.valor_1114) << ","
      << Fijo4(c.valor_1116) << "," << static_cast<int>(c.valor_1117) << ","
      << static_cast<int>(c.muestra_texto) << "\r\n";
    Escribe(f, l.c_str());
    if (c.subcapas) Guarda_Bloque(*c.subcapas, f);
  }
  Escribe(f, "</Layers>\r\n");
}

// One line of any line end (CR, LF, CR LF); false at the end of the file
// when nothing was read. A last line without a line end is a line.
bool Lee_Linea(TFicheroQOR& f, DString& linea) {
  std::string buf;
  char c;
  bool algo = false;
  while (f.Lee_Car_Texto(c)) {
    algo = true;
    if (c == '\r' || c == '\n') {
      // A CR may stand alone or begin a CR LF pair, so one more character is read and put back
      // unless it is LF. "a", CR, "b" therefore gives the two lines "a" and "b".
      if (c == '\r') {
        char d;
        if (f.Lee_Car_Texto(d) && d != '\n') f.Unget(d);
      }
      break;
    }
    // NULs are dropped because the c_str() copy below would end the line at the first one.
    if (c != 0) buf += c;
  }
  linea = buf.c_str();
  // Trimming lets indented "<Layers>" and "</Layers>" lines match the exact comparisons of the
  // callers.
  linea.Saca_EspaciosTabs_AntesDespues();
  return algo;
}

// Parsed in 64 bits so that an unsigned colour such as 4294967295 survives until its cast. Text
// without leading digits gives 0.
long long Entero(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }
double Decimal(const std::string& s) { return Datof(s.c_str()); }

std::string Recorta(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Skips a nested block that lies beyond the depth limit, up to its own
// "</Layers>", counting the blocks inside it without recursion.
void Salta_Bloque(TFicheroQOR& f) {
  // Starts at 1 for the opening line the caller has already consumed. One inner block raises it to
  // 2, and two closing lines bring it to 0.
  long abiertos = 1;
  DString l;
  while (abiertos > 0 && Lee_Linea(f, l)) {
    if (l == "<Layers>") ++abiertos;
    else if (l == "</Layers>") --abiertos;
  }
}

void Lee_Bloque(TCapasPolilineas& set, TFicheroQOR& f, const char* carpeta, int profundidad) {
  DString l;
  const bool hay = Lee_Linea(f, l);
  // Emptied even when the file has no further line, so the old layers never outlive a read.
  set.Vacia();
  if (!hay) return;
  TCapaPolilineas* ultima = nullptr;
  for (;;) {
    if (l == "</Layers>") return;
    if (l == "<Layers>") {
      // With no layer read yet the tag is just passed over. This is what lets a file be read from
      // its start, where the block's own opening line comes first.
      if (ultima) {
        // Sets at depths 0 to 16 are built and a block at depth 17 is skipped. It must be consumed
        // whole, or its layers would join this set and its closing line would end this block
        // early.
        if (profundidad + 1 > kMaxProfundidadCapas) {
          Salta_Bloque(f);
        } else {
          // A second block after the same layer replaces the first, and the layer owns its set, so
          // the earlier one is deleted.
          delete ultima->subcapas;
          ultima->subcapas = new TCapasPolilineas(ultima);
          Lee_Bloque(*ultima->subcapas, f, carpeta, profundidad + 1);
        }
      }
    } else {
      const char* texto = l.c_str();
      const char* igual = std::strchr(texto, '=');
      // A layer line needs an initial "L" and an "=" after it. The number in between is not read:
      // the order in the file decides the order in the set.
      if (igual && igual != texto && texto[0] == 'L') {
        auto* c = new TCapaPolilineas(&set);
        if (Lee_Linea_XML(*c, texto, carpeta)) {
          set.capas.Inserta_En_VectorP(c, -1);
          ultima = c;
        } else {
          delete c;
        }
      }
    }
    if (!Lee_Linea(f, l)) return;
  }
}

}  // namespace

void Guarda_Capas_XML(const TCapasPolilineas& set, TFicheroQOR& f) { Guarda_Bloque(set, f); }

// Shorter lines are accepted in steps of 2, 10, 12, 15, 16 and 17 fields, and fields beyond the
// last step reached keep the layer's current values. A line of 11 fields thus sets the style but
// leaves min_m_pixel alone.
bool Lee_Linea_XML(TCapaPolilineas& c, const char* linea, const char* carpeta) {
  const char* igual = std::strchr(linea, '=');
  const std::string valor = igual ? igual + 1 : linea;
  std::vector<std::string> k;
  size_t inicio = 0;
  for (;;) {
    const size_t coma = valor.find(',', inicio);
    k.push_back(valor.substr(inicio, coma == std::string::npos ? std::string::npos : coma - inicio));
    if (coma == std::string::npos) break;
    inicio = coma + 1;
  }
  if (k.size() < 2) return false;
  // A name holding "," was written whole: the surplus fields are its own.
  if (k.size() > static_cast<size_t>(kCamposLinea)) {
    // With 19 fields, sobra is 2: k[2] and k[3] are joined to the name with their commas and then
    // erased, which puts the edge colour back at k[2].
    const size_t sobra = k.size() - kCamposLinea;
    for (size_t i = 0; i < sobra; ++i) k[1] += "," + k[2 + i];
    k.erase(k.begin() + 2, k.begin() + 2 + static_cast<long>(sobra));
  }
  const size_t n = k.size();
  // A blank code keeps the category the layer already has, 9000 for a new one.
  if (!Recorta(k[0]).empty()) c.categoria = static_cast<int32_t>(Entero(k[0]));
  c.nombre = Recorta(k[1]).c_str();
  if (n >= 10) {
    c.atributos.color_borde = static_cast<uint32_t>(Entero(k[2]));
    c.atributos.color_relleno = static_cast<uint32_t>(Entero(k[3]));
    if (Entero(k[4]) & 1) c.Pon_Flag(ELEM_VISIBLE);
    else c.Quita_Flag(ELEM_VISIBLE);
    c.max_m_pixel = Decimal(k[5]);
    c.atributos.opacidad = static_cast<float>(Decimal(k[6]));
    c.atributos.tipo_relleno = static_cast<signed char>(Entero(k[7]));
    // Read as a decimal and truncated, so "2.7" gives 2. The range test comes before the cast
    // because converting a double that does not fit an int32_t is undefined; such values, and NaN,
    // give 0.
    const double ancho = Decimal(k[8]);
    c.atributos.ancho_minimo = ancho > -2147483648.0 && ancho < 2147483648.0 ? static_cast<int32_t>(ancho) : 0;
    c.atributos.ancho_m = static_cast<float>(Decimal(k[9]));
  }
  if (n >= 12) {
    c.min_m_pixel = Decimal(k[10]);
    // The name is reduced to a bare file name before Carga_Simbolo uses it to look for the bitmap,
    // so the order of these two calls matters.
    c.nombre_simbolo = Nombre_Simbolo_Seguro(k[11].c_str());
    Carga_Simbolo(c, carpeta);
  }
  if (n >= 15) {
    c.atributos.estilo_linea = static_cast<int16_t>(Entero(k[12]));
    c.valor_1114 = static_cast<signed char>(Entero(k[13]));
    c.valor_1116 = static_cast<float>(Decimal(k[14]));
  }
  if (n >= 16) c.valor_1117 = static_cast<int32_t>(Entero(k[15]));
  if (n >= 17) c.muestra_texto = static_cast<signed char>(Entero(k[16]));
  return true;
}

void TCapasPolilineas::Lee_Capas_XML(TCapasPolilineas& set, TFicheroQOR& f, const char* carpeta) {
  Lee_Bloque(set, f, carpeta, 0);
}

bool TCapasPolilineas::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  // Checked before the file is opened, so a name with another extension creates or overwrites
  // nothing.
  if (!name.es_extension("vlay")) {
    error = Idioma_Mapas[24];
    error << " " << name.c_str();
    return false;
  }
  TFicheroQOR f;
  if (!f.Abre(name, FQ_WRITE | FQ_TEXT)) {
    error.Dsprintf(Texto_Formato(Idioma_GPS, 51, "s", "The file %s cannot be created."), name.c_str());
    return false;
  }
  Guarda_Capas_XML(*this, f);
  f.Cierra();
  return true;
}
