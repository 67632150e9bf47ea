// The binary record of a polyline, written and read through the binary
// tokens of TFicheroQOR (little-endian; a text is a 16-bit length, the
// characters and a NUL). Versions:
//   < 11  edge and fill colours, fill type (int32)
//   11    + minimum width, category, maximum metres per pixel, name
//   15    + opacity, line flag;  16 + altitude, second altitude;  18 + line style
//   20    an 8-byte placeholder after the style fields
//   21    + point value mode (kilometre posts after each point)
//   22    + symbol name
//   23    presence flags, compact style record, label record
// then the kind, the point count and the points.
#include <cstring>

#include "base/FicheroQOR.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// The short name of a cached symbol, empty when the bitmap is not cached.
DString Nombre_Simbolo(const TDibIGyMask* dib) {
  // A symbol is known by the address of the bitmap inside its cache entry, so two entries with the
  // same picture remain different symbols. The occupied test comes first so that a free slot is
  // not compared.
  VectorP<TElemDibCache>& cache = Cache_Dib_Global();
  for (int i = 0; i < cache.Numero(); ++i)
    if (cache.Ocupado(i) && &cache[i].dib == dib) return cache[i].nombre_corto;
  return DString();
}

template <typename T>
bool Lee(TFicheroQOR& f, T& v) {
  // The type of the variable sets how many bytes are taken from the file. Each caller must pass a
  // variable of the width that was written, or the tokens after it are read out of step.
  return f.LeeTokenBin(&v, sizeof(T));
}

bool Lee_Texto(TFicheroQOR& f, DString& s) {
  // For a length of 5 the buffer has 7 bytes and 6 are read, the characters and their NUL. The
  // last character is then set to NUL whatever the file held, so the text ends inside the buffer
  // even after a failed read.
  uint16_t n = 0;
  if (!Lee(f, n)) return false;
  char* buf = s.pchar(n + 2);
  std::memset(buf, 0, n + 2);
  const bool ok = f.LeeTokenBin(buf, n + 1);
  buf[n] = 0;
  return ok;
}

// The casts fix the width of each token and are part of the format: the scale limit, opacity and
// first altitude are floats in memory but doubles in the file, while the second altitude is
// written as a float. Lee_Estilo_Antiguo must follow the same order, widths and version steps.
void Graba_Estilo_Antiguo(TFicheroQOR& f, const TAtributosLinea& a, const TPolilineaCoords& p, int version) {
  f << static_cast<unsigned int>(a.color_borde) << static_cast<unsigned int>(a.color_relleno)
    << static_cast<int>(a.tipo_relleno);
  if (version >= 11) {
    f << static_cast<int>(a.ancho_minimo) << static_cast<int>(p.categoria) << static_cast<double>(a.max_m_pixel);
    f << p.nombre.c_str();
  }
  if (version >= 15) f << static_cast<double>(a.opacidad) << p.flag_linea;
  if (version >= 16) f << static_cast<double>(a.altitud) << a.altitud2;
  if (version >= 18) f << static_cast<short>(a.estilo_linea);
}

bool Lee_Estilo_Antiguo(TFicheroQOR& f, TAtributosLinea& a, TPolilineaCoords& p, int version) {
  // Fields whose width in the file differs from that in memory pass through locals. A group is
  // stored only when all its tokens were read, but groups stored before a failure stay in the
  // record.
  uint32_t c1 = 0, c2 = 0;
  int32_t relleno = 0;
  if (!Lee(f, c1) || !Lee(f, c2) || !Lee(f, relleno)) return false;
  a.color_borde = c1;
  a.color_relleno = c2;
  a.tipo_relleno = static_cast<signed char>(relleno);
  if (version >= 11) {
    int32_t ancho = 0, cat = 0;
    double max = 0;
    DString nombre;
    if (!Lee(f, ancho) || !Lee(f, cat) || !Lee(f, max) || !Lee_Texto(f, nombre)) return false;
    a.ancho_minimo = ancho;
    p.categoria = cat;
    a.max_m_pixel = static_cast<float>(max);
    p.nombre = nombre.c_str();
  }
  if (version >= 15) {
    double opacidad = 0;
    uint8_t flag = 0;
    if (!Lee(f, opacidad) || !Lee(f, flag)) return false;
    a.opacidad = static_cast<float>(opacidad);
    p.flag_linea = flag != 0;
  }
  if (version >= 16) {
    double alt = 0;
    if (!Lee(f, alt) || !Lee(f, a.altitud2)) return false;
    a.altitud = static_cast<float>(alt);
  }
  if (version >= 18 && !Lee(f, a.estilo_linea)) return false;
  return true;
}

}  // namespace

void TPolilineaCoords::Graba(TFicheroQOR& f, EProyeccion kind, int version) const {
  if (version < 23) {
    // These versions have no way to say that there is no style record, so the creation values are
    // written instead. Read back, such a polyline has a record whose fields are unset.
    const TAtributosLinea defecto;
    Graba_Estilo_Antiguo(f, atributos ? *atributos : defecto, *this, version);
  } else {
    // Bit 1 announces the style record and bit 2 the label record, so a polyline with both writes
    // 3.
    const char presencia = static_cast<char>((atributos ? 1 : 0) | (etiqueta ? 2 : 0));
    f << presencia << static_cast<int>(categoria) << nombre.c_str() << flag_linea << static_cast<char>(subtipo);
    if (atributos) {
      const TAtributosLinea& a = *atributos;
      f << static_cast<unsigned int>(a.color_borde) << static_cast<unsigned int>(a.color_relleno)
        << static_cast<char>(a.tipo_relleno) << static_cast<char>(a.ancho_minimo) << a.max_m_pixel << a.opacidad
        << a.altitud << a.altitud2 << static_cast<char>(a.estilo_linea);
    }
    if (etiqueta) f << static_cast<short>(etiqueta->tamanyo) << static_cast<short>(etiqueta->segundo);
  }
  if (version == 20) f << 0.0;
  if (version >= 21) f << static_cast<char>(modo_valor_puntos);
  if (version >= 22) {
    // A pointer means nothing in a file, so the symbol is saved by name. When the cache no longer
    // knows the bitmap, the flag is 0 and no text follows.
    const DString simbolo = atributos && atributos->simbolo ? Nombre_Simbolo(atributos->simbolo) : DString();
    f << static_cast<char>(simbolo.IsEmpty() ? 0 : 1);
    if (!simbolo.IsEmpty()) f << simbolo.c_str();
  }
  f << static_cast<int>(tipo_poli) << static_cast<int>(puntos.Numero());
  for (int i = 0; i < puntos.Numero(); ++i) {
    puntos[i].Graba(f, kind);
    // This asks the version of the file object, not the argument. Lee makes the same test, and
    // both must agree, or the reader would be four bytes off after the first point.
    if (modo_valor_puntos == 2 && f.version > 20) {
      int32_t bits;
      // The bytes of the value are copied as a bit pattern, with no numeric conversion.
      std::memcpy(&bits, &puntos[i].aux, sizeof bits);
      f << static_cast<int>(bits);
    }
  }
}

bool TPolilineaCoords::Lee(TFicheroQOR& f, EProyeccion kind, int version) {
  // A false return can come at any token and leaves the fields read so far in place, so the
  // polyline is not usable as a complete record then.
  if (version < 23) {
    Crea_Atributos();
    if (!Lee_Estilo_Antiguo(f, *atributos, *this, version)) return false;
  } else {
    uint8_t presencia = 0, sub = 0, flag = 0;
    int32_t cat = 0;
    DString texto;
    // The qualified name is needed because the member Lee hides the helper of the same name.
    if (!::Lee(f, presencia) || !::Lee(f, cat) || !Lee_Texto(f, texto) || !::Lee(f, flag) || !::Lee(f, sub))
      return false;
    categoria = cat;
    nombre = texto.c_str();
    flag_linea = flag != 0;
    subtipo = sub;
    // Both old records go before the presence bits are applied, so a bit that is not set leaves a
    // null pointer and not the style of an earlier read.
    delete atributos;
    atributos = nullptr;
    delete etiqueta;
    etiqueta = nullptr;
    if (presencia & 1) {
      Crea_Atributos();
      TAtributosLinea& a = *atributos;
      // The three one-byte fields are read as signed so that an unset -1 comes back as -1 and not
      // as 255.
      signed char relleno = 0, ancho = 0, estilo = 0;
      if (!::Lee(f, a.color_borde) || !::Lee(f, a.color_relleno) || !::Lee(f, relleno) || !::Lee(f, ancho) ||
          !::Lee(f, a.max_m_pixel) || !::Lee(f, a.opacidad) || !::Lee(f, a.altitud) || !::Lee(f, a.altitud2) ||
          !::Lee(f, estilo))
        return false;
      a.tipo_relleno = relleno;
      a.ancho_minimo = ancho;
      a.estilo_linea = estilo;
    }
    if (presencia & 2) {
      etiqueta = new TEtiquetaPolilinea();
      if (!::Lee(f, etiqueta->tamanyo) || !::Lee(f, etiqueta->segundo)) return false;
    }
  }
  if (version == 20) {
    double nada;
    if (!::Lee(f, nada)) return false;
  }
  if (version >= 21 && !::Lee(f, modo_valor_puntos)) return false;
  if (version >= 22) {
    uint8_t hay = 0;
    if (!::Lee(f, hay)) return false;
    if (hay) {
      DString simbolo;
      if (!Lee_Texto(f, simbolo)) return false;
      TStringNomFitx fichero;
      // A symbol whose image is not found is no error: the name has been consumed and reading goes
      // on without it. Crea_Atributos keeps a style record that was just read.
      if (Busca_Archivo_Imagen(simbolo.c_str(), fichero, nullptr)) {
        Crea_Atributos();
        atributos->simbolo = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
      }
    }
  }
  int32_t clase = 0, n = 0;
  if (!::Lee(f, clase) || !::Lee(f, n)) return false;
  tipo_poli = static_cast<signed char>(clase);
  // A count the rest of the file cannot hold is refused before any room is
  // taken (a point takes at least 24 bytes).
  const int64_t resto = static_cast<int64_t>(f.FileSize()) - f.PosActual();
  // The product is taken in 64 bits: a count of 200000000 gives 4800000000 bytes, which would
  // overflow 32 bits and could slip under the limit.
  if (n < 0 || static_cast<int64_t>(n) * 24 > resto) return false;
  // The cached projection belongs to the points held before, so it is dropped together with its
  // stamp.
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  const bool valores = modo_valor_puntos == 2 && f.version > 20;
  // The points read are appended to those already present; room is reserved only for an empty
  // list.
  if (puntos.Numero() == 0) puntos.Reserva(n, true);
  for (int i = 0; i < n; ++i) {
    // The point is completed in a local first, so a failed read adds no half-filled point to the
    // list.
    TPuntoCoord p;
    if (!p.Lee(f, kind)) return false;
    if (valores) {
      int32_t bits = 0;
      if (!::Lee(f, bits)) return false;
      std::memcpy(&p.aux, &bits, sizeof bits);
    }
    *puntos.Nuevo() = p;
  }
  // The record holds no ring sizes, so they are worked out from the points once all are in.
  Detecta_Partes();
  return true;
}
