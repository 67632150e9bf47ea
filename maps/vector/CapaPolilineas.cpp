// A polyline layer: fields, element operations, scale test, symbol and the
// binary layer record.
#include "maps/vector/CapaPolilineas.hpp"

#include <cstdlib>
#include <cstring>

#include "base/FicheroQOR.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "base/ErrorQOR.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/context/IDC.hpp"

namespace {

// Category codes with a text, by line of the "Layers" section.
const int kCodigosCategoria[] = {1000,  101,   3000,  3001,  3002,  3010,  3020,  3030,  3090,  3040,  3050,  3060,
                                 3070,  4000,  5000,  6000,  7000,  8001,  9000,  10000, 10010, 10020, 10031, 10032,
                                 10033, 10034, 10040, 10050, 10060, 11000, 12000, 13000, 15000, 16000};

// The address points into the layer itself, so it holds only while that layer lives. No layer
// gives null.
const TAtributosLinea* Atributos_De_Capa(const TCapaPolilineas* capa) { return capa ? &capa->atributos : nullptr; }

// Copies sizeof(T) raw bytes, so the variable's type fixes how much of the file is consumed. T
// must have the width Graba wrote, or every later field shifts.
template <typename T>
bool Lee(TFicheroQOR& f, T& v) {
  return f.LeeTokenBin(&v, sizeof(T));
}

// A text is a 16-bit length n, then n + 1 bytes. A text of 4 characters takes 2 + 5 bytes. The
// buffer is cleared first and buf[n] set to zero afterwards, so the text ends at n even if the
// file's last byte is not zero.
bool Lee_Texto(TFicheroQOR& f, DString& s) {
  uint16_t n = 0;
  if (!Lee(f, n)) return false;
  char* buf = s.pchar(n + 2);
  std::memset(buf, 0, n + 2);
  const bool ok = f.LeeTokenBin(buf, n + 1);
  buf[n] = 0;
  return ok;
}

// The symbol's short name in the bitmap cache, empty when not cached.
DString Nombre_En_Cache(const TDibIGyMask* dib) {
  // The match is by address: the layer's bitmap pointer must be that of the dib held inside a
  // cache slot. An equal bitmap elsewhere is not found.
  VectorP<TElemDibCache>& cache = Cache_Dib_Global();
  for (int i = 0; i < cache.Numero(); ++i)
    if (cache.Ocupado(i) && &cache[i].dib == dib) return cache[i].nombre_corto;
  return DString();
}

// Guards indices that come from a file or an edit and may be negative or past the end of a list.
bool Indice_Valido(int i, int n) { return i >= 0 && i < n; }

}  // namespace

// Keeps what follows the last slash of either kind, then takes out "..": "iconos/fuente.bmp" gives
// "fuente.bmp". Null, or a path ending in a slash, gives an empty text, which Carga_Simbolo takes
// as no symbol.
DString Nombre_Simbolo_Seguro(const char* nombre) {
  if (!nombre) return DString();
  const char* p = nombre;
  for (const char* q = nombre; *q; ++q)
    if (*q == '\\' || *q == '/') p = q + 1;
  DString s(p);
  s.Sustituye("..", "");
  return s;
}

// --- layer ---

TCapaPolilineas::TCapaPolilineas(TCapasPolilineas* set) : TElementoGPS(TIPO_CAPA_POLILINEAS, set) {
  // The drawing of polylines takes the category layer's style through this.
  TPolilineaCoords::atributos_capa = Atributos_De_Capa;
  // A new layer starts visible; Lee and the visible field may change it later.
  Pon_Flag(ELEM_VISIBLE);
  atributos.estilo_linea = 0;
  atributos.ancho_minimo = 1;
  atributos.ancho_m = 0.0f;
}

// The sublayers belong to this layer. The symbol comes from the bitmap cache and is not released
// here.
TCapaPolilineas::~TCapaPolilineas() { delete subcapas; }

// A name of the layer's own wins. Otherwise the position of the category in kCodigosCategoria
// picks the text: 3000 is at index 2, so it takes Idioma_Capas[2]. The table must therefore keep
// the order of the texts. An unlisted category gives an empty name.
DString TCapaPolilineas::Nombre_Categoria() const {
  if (!nombre.IsEmpty()) return DString(nombre.c_str());
  const int n = static_cast<int>(sizeof(kCodigosCategoria) / sizeof(kCodigosCategoria[0]));
  for (int i = 0; i < n; ++i)
    if (kCodigosCategoria[i] == categoria) return DString(Idioma_Capas[i]);
  return DString();
}

void TCapaPolilineas::Nom__Elemento(DString& text) { text = Nombre_Categoria(); }

// Only switches the file from text to binary mode, leaving its other mode bits alone; no field is
// read here.
bool TCapaPolilineas::LeeStream(TFicheroQOR& file, const char*, DString&, TMonitorProc*) {
  file.modo = (file.modo & ~FQ_TEXT) | FQ_BINARY;
  return false;
}

// Answers true when v.texto is already final, and false once Texto_Valor_Campo has been given the
// number to format. An unknown field also answers false, with an error text.
bool TCapaPolilineas::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto = "";
  v.numero = 0.0;
  bool completo = false;
  Vector<DString> nombres(12, 4);
  try {
    switch (campo) {
      case CAMPO_CAPA_CATEGORIA:
        v.numero = categoria;
        v.texto = "";
        v.texto << static_cast<int>(categoria);
        break;
      case CAMPO_CAPA_NOMBRE: v.texto = Nombre_Categoria(); break;
      case CAMPO_CAPA_COLOR_BORDE: v.numero = atributos.color_borde; break;
      case CAMPO_CAPA_COLOR_RELLENO: v.numero = atributos.color_relleno; break;
      case CAMPO_CAPA_VISIBLE:
        v.numero = Visible() ? 1.0 : 0.0;
        v.texto = Visible() ? "1" : "0";
        break;
      case CAMPO_CAPA_MAX_M_PIXEL:
      case CAMPO_CAPA_MIN_M_PIXEL:
        v.numero = campo == CAMPO_CAPA_MAX_M_PIXEL ? max_m_pixel : min_m_pixel;
        // Zero means no limit in Visible_en_Escala, so a fixed text stands in for the number.
        if (v.numero < 0.0001) {
          v.texto = Idioma_GPS[143];
          completo = true;
        }
        break;
      case CAMPO_CAPA_ANCHO_MIN: v.numero = atributos.ancho_minimo; break;
      case CAMPO_CAPA_ANCHO_M: v.numero = atributos.ancho_m; break;
      case CAMPO_CAPA_OPACIDAD: v.numero = atributos.opacidad; break;
      case CAMPO_CAPA_TIPO_RELLENO:
        v.numero = atributos.tipo_relleno;
        IDC::RetornaStringTexturas(nombres);
        // The stored value may lie outside the current list of textures; then completo stays false
        // and the plain number is formatted instead.
        if (Indice_Valido(atributos.tipo_relleno, nombres.Numero())) {
          v.texto = nombres[atributos.tipo_relleno];
          completo = true;
        }
        break;
      case CAMPO_CAPA_ESTILO:
        v.numero = atributos.estilo_linea;
        IDC::RetornaStringTipoLineas(nombres);
        if (Indice_Valido(atributos.estilo_linea, nombres.Numero())) {
          v.texto = nombres[atributos.estilo_linea];
          completo = true;
        }
        break;
      case CAMPO_CAPA_1114: v.numero = valor_1114; break;
      case CAMPO_CAPA_1115: v.numero = valor_1115; break;
      case CAMPO_CAPA_1116: v.numero = valor_1116; break;
      case CAMPO_CAPA_MUESTRA_TEXTO: v.numero = muestra_texto; break;
      case CAMPO_CAPA_1117:
        v.numero = valor_1117;
        v.texto << static_cast<int>(valor_1117);
        completo = true;
        break;
      case CAMPO_CAPA_SIMBOLO:
        if (atributos.simbolo) {
          TStringNomFitx corto(Nombre_En_Cache(atributos.simbolo).c_str());
          v.texto = corto.nom_fitx_sinext();
          // A bitmap no longer listed in the cache has no short name there, so the layer's stored
          // name is shown.
          if (v.texto.IsEmpty()) v.texto = nombre_simbolo;
          v.dib = atributos.simbolo;
        } else {
          // The same text is compared in Modifica_Campo_Global2 to clear the symbol, so both
          // places must use the same entry.
          v.texto = Idioma_Balizas[26];
          v.dib = nullptr;
        }
        completo = true;
        break;
      default: v.texto = "Internal Error"; return false;
    }
    if (completo) return true;
    Texto_Valor_Campo(campo, v, metrico, con_unidad);
    return false;
  } catch (const TErrorQOR&) {
    // Errors of this type go on to the caller; the handler below turns anything else into a text.
    throw;
  } catch (...) {
    v.texto = "Undef. error in TCapaPolilineas::Retorna_Val_Campo_Global";
    return true;
  }
}

void TCapaPolilineas::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  if (subcapas) subcapas->ObtenHijos(hijos);
}

// Tells whether a set of sublayers exists, even one with no layers in it.
int TCapaPolilineas::TieneHijos() const { return subcapas ? 1 : 0; }

// The default layer gets icon 12 and the others 6. A symbol overrides both: the icon becomes -1
// and the file name is the one in the bitmap cache.
void TCapaPolilineas::GetIcon(int& icono, TStringNomFitx& fichero) {
  fichero = "";
  icono = predeterminada ? 12 : 6;
  if (atributos.simbolo) {
    icono = -1;
    fichero = Nombre_En_Cache(atributos.simbolo).c_str();
  }
}

void TCapaPolilineas::Obten_Campos_Props(TCampos& c) {
  for (int campo : {1102, 1101, 1117, 1105, 1103, 1104, 1106, 1112, 1107, 1108, 1110, 2319, 1115, 1118})
    c.Anyade(campo);
}

// The one field refused here also has no case in Modifica_Campo_Global2.
bool TCapaPolilineas::Campo_Global_Editable(TEnumCampo campo) const { return campo != CAMPO_CAPA_1115; }

// Category, name, colours and symbol are taken from the text, the other fields from the number. An
// unknown field returns false before TeModifique, with nothing changed.
bool TCapaPolilineas::Modifica_Campo_Global2(TEnumCampo campo, TValCampo& v, DString&) {
  const char* texto = v.texto.c_str();
  const double x = v.numero;
  switch (campo) {
    // Reading stops at the first character that is not a digit, and a text with no number gives
    // category 0.
    case CAMPO_CAPA_CATEGORIA: categoria = static_cast<int32_t>(std::strtoll(texto, nullptr, 10)); break;
    case CAMPO_CAPA_NOMBRE: nombre = texto; break;
    case CAMPO_CAPA_COLOR_BORDE:
      // Going through long long keeps the full 32-bit range: 4294967295 fits, and -1 wraps to the
      // same value, where a direct cast of a negative double would be undefined.
      atributos.color_borde = static_cast<uint32_t>(static_cast<long long>(Datof(texto)));
      break;
    case CAMPO_CAPA_COLOR_RELLENO:
      atributos.color_relleno = static_cast<uint32_t>(static_cast<long long>(Datof(texto)));
      break;
    case CAMPO_CAPA_VISIBLE:
      // Only the lowest bit of the whole part counts: 1 shows the layer, 0 and 2 hide it.
      if (static_cast<long long>(x) & 1) Pon_Flag(ELEM_VISIBLE);
      else Quita_Flag(ELEM_VISIBLE);
      break;
    case CAMPO_CAPA_MAX_M_PIXEL: max_m_pixel = x; break;
    case CAMPO_CAPA_MIN_M_PIXEL: min_m_pixel = x; break;
    case CAMPO_CAPA_ANCHO_MIN: atributos.ancho_minimo = v.AsInteger(); break;
    case CAMPO_CAPA_ANCHO_M: atributos.ancho_m = static_cast<float>(x); break;
    case CAMPO_CAPA_OPACIDAD: atributos.opacidad = static_cast<float>(x); break;
    // Narrowed to the single byte that Graba stores, so 300 would become 44.
    case CAMPO_CAPA_TIPO_RELLENO: atributos.tipo_relleno = static_cast<signed char>(v.AsInteger()); break;
    case CAMPO_CAPA_ESTILO: atributos.estilo_linea = static_cast<int16_t>(v.AsInteger()); break;
    case CAMPO_CAPA_1114: valor_1114 = static_cast<signed char>(v.AsInteger()); break;
    case CAMPO_CAPA_1116: valor_1116 = static_cast<float>(x); break;
    case CAMPO_CAPA_MUESTRA_TEXTO: muestra_texto = static_cast<signed char>(v.AsInteger()); break;
    case CAMPO_CAPA_SIMBOLO:
      if (DString(Idioma_Balizas[26]) == texto) {
        // Only the pointer is dropped; the bitmap stays in the cache.
        atributos.simbolo = nullptr;
        nombre_simbolo = "";
      } else {
        nombre_simbolo = TStringNomFitx(Nombre_Simbolo_Seguro(texto).c_str()).nom_fitx_sinext();
        // With no folder given, Carga_Simbolo looks the image up through Busca_Archivo_Imagen.
        Carga_Simbolo(*this, nullptr);
      }
      break;
    default: return false;
  }
  TeModifique();
  return true;
}

// Each choice carries its index as its number, the same index Modifica_Campo_Global2 stores and
// Retorna_Val_Campo_Global looks up. Fields without a list return false and leave lista alone.
bool TCapaPolilineas::Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& lista) {
  Vector<DString> nombres(12, 4);
  if (campo == CAMPO_CAPA_TIPO_RELLENO) IDC::RetornaStringTexturas(nombres);
  else if (campo == CAMPO_CAPA_ESTILO) IDC::RetornaStringTipoLineas(nombres);
  else return false;
  for (int i = 0; i < nombres.Numero(); ++i) lista.Inserta_En_VectorP(new TValCampo(i, nombres[i].c_str(), nullptr), -1);
  return true;
}

void TCapaPolilineas::TeModifique() {
  // The parent hears of the change first; the base class handles it only when there is no parent
  // or the parent answers false.
  if (padre && padre->Notifica_Padre(this, 1, nullptr)) return;
  TElementoGPS::TeModifique();
}

int TCapaPolilineas::Dragable(int modo) const { return modo == 2 ? 1 : 0; }

// While soltar is false, only another layer is accepted. On the drop, a layer must come from a
// different parent, and the other listed types are taken too.
bool TCapaPolilineas::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  if (e.tipo == TIPO_CAPA_POLILINEAS) return !soltar || e.padre != padre;
  if (!soltar) return false;
  return e.tipo == TIPO_VUELO || e.tipo == TIPO_BALIZA || e.tipo == TIPO_BALIZAS || e.tipo == 17;
}

bool TCapaPolilineas::Saca_Hijo(TElementoGPS& hijo) { return subcapas ? subcapas->Saca_Hijo(hijo) : false; }

int TCapaPolilineas::Tipo_Hijos() { return TIPO_POLILINEA; }

int TCapaPolilineas::PuedeCopiarCortarPegarBorrar() { return 5; }

// Lee must read these fields in the same order and widths. Each version only adds at the end: a
// version 5 record stops after ancho_m. A new field needs a higher version and a place after the
// last one, in both methods.
void TCapaPolilineas::Graba(TFicheroQOR& f, int version) const {
  f << static_cast<int>(categoria) << static_cast<unsigned int>(atributos.color_borde)
    << static_cast<unsigned int>(atributos.color_relleno) << Visible() << max_m_pixel;
  if (version >= 2) f << nombre.c_str();
  if (version >= 3) f << static_cast<double>(atributos.opacidad);
  if (version >= 4) f << static_cast<char>(atributos.tipo_relleno);
  if (version >= 5) f << static_cast<char>(atributos.ancho_minimo) << static_cast<double>(atributos.ancho_m);
  if (version >= 6) f << static_cast<short>(atributos.estilo_linea);
  if (version >= 7) f << min_m_pixel << nombre_simbolo.c_str();
  if (version >= 8) f << static_cast<char>(valor_1114);
  if (version >= 9) f << valor_1116;
  if (version >= 11) f << static_cast<int>(valor_1117);
  if (version >= 12) {
    // This byte tells Lee whether a nested set follows, so it is written even when there are no
    // sublayers.
    f << static_cast<char>(subcapas ? 1 : 0);
    if (subcapas) subcapas->Graba(f);
  }
  if (version >= 13) f << static_cast<char>(muestra_texto);
}

// Returns false at the first failed read. Fields of earlier steps keep their new values by then,
// so a layer that failed is partly filled. The calls say ::Lee because this method hides the free
// template of that name.
bool TCapaPolilineas::Lee(TFicheroQOR& f, int version, const char* carpeta, int profundidad) {
  int32_t cat = 0;
  uint32_t c1 = 0, c2 = 0;
  uint8_t vis = 0;
  double max = 0;
  // These five go to locals first, so the layer is untouched unless all of them are read.
  if (!::Lee(f, cat) || !::Lee(f, c1) || !::Lee(f, c2) || !::Lee(f, vis) || !::Lee(f, max)) return false;
  categoria = cat;
  atributos.color_borde = c1;
  atributos.color_relleno = c2;
  if (vis) Pon_Flag(ELEM_VISIBLE);
  else Quita_Flag(ELEM_VISIBLE);
  max_m_pixel = max;
  if (version >= 2) {
    DString s;
    if (!Lee_Texto(f, s)) return false;
    nombre = s.c_str();
  }
  if (version >= 3) {
    double o = 0;
    if (!::Lee(f, o)) return false;
    atributos.opacidad = static_cast<float>(o);
  }
  if (version >= 4) {
    signed char t = 0;
    if (!::Lee(f, t)) return false;
    atributos.tipo_relleno = t;
  }
  if (version >= 5) {
    signed char a = 0;
    // Widths and opacity are floats in memory but doubles in the record; reading a float here
    // would take 4 bytes of the 8.
    double m = 0;
    if (!::Lee(f, a) || !::Lee(f, m)) return false;
    atributos.ancho_minimo = a;
    atributos.ancho_m = static_cast<float>(m);
  }
  if (version >= 6) {
    int16_t e = 0;
    if (!::Lee(f, e)) return false;
    atributos.estilo_linea = e;
  }
  if (version >= 7) {
    double m = 0;
    DString s;
    if (!::Lee(f, m) || !Lee_Texto(f, s)) return false;
    min_m_pixel = m;
    // The name is cut to its last path part before Carga_Simbolo joins it to a folder.
    nombre_simbolo = Nombre_Simbolo_Seguro(s.c_str());
    Carga_Simbolo(*this, carpeta);
  }
  // From here values are read straight into the members, so changing a member's type changes the
  // record's layout. No field is tied to version 10.
  if (version >= 8 && !::Lee(f, valor_1114)) return false;
  if (version >= 9 && !::Lee(f, valor_1116)) return false;
  if (version >= 11 && !::Lee(f, valor_1117)) return false;
  if (version >= 12) {
    uint8_t tiene = 0;
    if (!::Lee(f, tiene)) return false;
    if (tiene) {
      // A set from an earlier read is released before it is replaced. The new one gets this layer
      // as parent, the link Visible_en_Escala climbs.
      delete subcapas;
      subcapas = new TCapasPolilineas(this);
      DString error;
      // The depth grows by one for each nested set. The error text stays local; the caller learns
      // only that the read failed.
      if (!subcapas->Lee(f, error, carpeta, profundidad + 1)) return false;
    }
  }
  if (version >= 13 && !::Lee(f, muestra_texto)) return false;
  return true;
}

// --- free functions ---

bool Visible_en_Escala(const TCapaPolilineas& capa, double m) {
  // A layer shows only if it and every layer around it are visible and admit the scale. Limits are
  // inclusive, and zero or less means none: with 5 and 50, both 5 and 50 show but 51 does not. An
  // outer maximum of 20 hides the inner layer at 30.
  const TCapaPolilineas* c = &capa;
  // Each step climbs one layer; a cycle cannot arise from the owning links,
  // the bound only guards against a corrupted tree.
  for (int paso = 0; c && paso < 1000; ++paso) {
    if (!c->Visible()) return false;
    if (c->max_m_pixel > 0 && m > c->max_m_pixel) return false;
    if (c->min_m_pixel > 0 && m < c->min_m_pixel) return false;
    // A layer's parent is its set, and the set's parent may be a layer or something else. The type
    // is checked before the cast, and any other type ends the climb.
    const TElementoGPS* set = c->padre;
    const TElementoGPS* arriba = set ? set->padre : nullptr;
    c = arriba && arriba->tipo == TIPO_CAPA_POLILINEAS ? static_cast<const TCapaPolilineas*>(arriba) : nullptr;
  }
  return true;
}

// Searches depth first: a layer, then its sublayers, then the next layer. With a repeated category
// the first in that order wins. The layer still belongs to its set; null means not found.
TCapaPolilineas* Busca_Capa(TCapasPolilineas& set, int categoria) {
  for (int i = 0; i < set.capas.Numero(); ++i) {
    if (!set.capas.Ocupado(i)) continue;
    TCapaPolilineas& c = set.capas[i];
    if (c.categoria == categoria) return &c;
    if (c.subcapas) {
      if (TCapaPolilineas* s = Busca_Capa(*c.subcapas, categoria)) return s;
    }
  }
  return nullptr;
}

// Leaves at most one default in this set, without touching sublayers. Null, or a layer from
// elsewhere, clears them all. The chosen layer is also made visible.
void Marca_Predeterminada(TCapasPolilineas& set, TCapaPolilineas* capa) {
  for (int i = 0; i < set.capas.Numero(); ++i) {
    if (!set.capas.Ocupado(i)) continue;
    TCapaPolilineas& c = set.capas[i];
    c.predeterminada = &c == capa ? 1 : 0;
    if (&c == capa) c.Pon_Flag(ELEM_VISIBLE);
  }
}

// Takes the first marked layer, else the first one present, else 0 for an empty set. Sublayers are
// not looked at.
int Categoria_Predeterminada(const TCapasPolilineas& set) {
  for (int i = 0; i < set.capas.Numero(); ++i)
    if (set.capas.Ocupado(i) && set.capas[i].predeterminada) return set.capas[i].categoria;
  for (int i = 0; i < set.capas.Numero(); ++i)
    if (set.capas.Ocupado(i)) return set.capas[i].categoria;
  return 0;
}

void Obten_Capas_POIs(TCapasPolilineas& set, VectorP<TCapaPolilineas>& lista) {
  // Only a set lying directly under an element named exactly "POIs" adds its layers; the name is
  // compared case by case. The descent below goes on through other sets too, since such an element
  // may be deeper.
  const bool pois = set.padre && std::strcmp(set.padre->nombre.c_str(), "POIs") == 0;
  for (int i = 0; i < set.capas.Numero(); ++i) {
    if (!set.capas.Ocupado(i)) continue;
    TCapaPolilineas& c = set.capas[i];
    if (pois && !c.nombre_simbolo.IsEmpty()) lista.Inserta_En_VectorP(&c, -1);
    if (c.subcapas) Obten_Capas_POIs(*c.subcapas, lista);
  }
}

// Each early return leaves the current symbol as it was, so callers that want none must clear it
// themselves.
void Carga_Simbolo(TCapaPolilineas& capa, const char* carpeta) {
  if (capa.nombre_simbolo.IsEmpty()) return;
  const DString nombre = Nombre_Simbolo_Seguro(capa.nombre_simbolo.c_str());
  if (nombre.IsEmpty()) return;
  TStringNomFitx fichero;
  // A given folder is used directly: name "fuente" becomes "fuente.bmp" inside it, with no search
  // elsewhere.
  if (carpeta) {
    DString ruta(carpeta);
    ruta << "\\" << nombre << ".bmp";
    fichero = ruta.c_str();
  } else if (!Busca_Archivo_Imagen(nombre.c_str(), fichero, nullptr)) {
    return;
  }
  capa.atributos.simbolo = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
}
