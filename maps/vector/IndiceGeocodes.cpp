/*
 * Finds places, and streets within a place, in the address section of a map file. Lee_Geocodes
 * checks the header and loads the prefixes and the block directory, noting where places and street
 * blocks lie; Geocode_a_Coords loads the places on first use and inflates just the street blocks
 * whose keys can hold the place. Lee_Geocodes must therefore succeed first, and its file must stay
 * alive for the later reads. A search also gives the letters that may follow the typed text, and
 * when matches exceed the maximum it gives those letters but no results.
 */
#include "maps/vector/IndiceGeocodes.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Zlibce.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"

namespace {

constexpr int kTamLugar = 100;
constexpr int kTamDirectorio = 36;
constexpr int kTamCabecera = 16;
// Typed text is matched against places of this level; those of other levels can still appear in a
// key as parents.
constexpr int kNivelBuscable = 8;
constexpr int64_t kRazonZlib = 1032;

int16_t Lee16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t Lee32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// -1, 0, 1 comparing two keys position by position.
int Compara_Claves(const int16_t a[4], const int16_t b[4]) {
  for (int i = 0; i < 4; i++)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void Texto_Busqueda(DString& t) {
  t.A_Mayusculas();
  t.SimplificaAcentosEnyesEtc();
}

// Letters recorded as possible next characters, in ascending code order.
void Pon_Letras(const std::vector<bool>& letras, DString& out) {
  for (int c = 1; c < 256; c++)
    if (letras[c]) out << static_cast<char>(c);
}

void Vacia_Resultados(VectorP<TGeoCode>& resultados) { resultados.Vacia(true); }

}  // namespace

TIndiceGeocodes::TIndiceGeocodes(TRedMapa* red_) : red(red_) {}

TIndiceGeocodes::~TIndiceGeocodes() = default;

bool TIndiceGeocodes::Lee_Geocodes(TFicheroThreaded& f, bool, int, int64_t fin) {
  // The reads below follow one another from the current position, so the lock is held to the end
  // of the function.
  TCriticalSectionQOREntra entra(f.Bloqueo());
  if (fin > f.FileSize64()) fin = f.FileSize64();
  auto queda = [&] { return fin - f.PosActual64(); };
  auto lee = [&](void* p, int64_t n) {
    return n >= 0 && n <= queda() && (n == 0 || f.LeeTokenBin(p, static_cast<int>(n)));
  };
  int32_t version = 0;
  if (!lee(&version, 4) || version < 0 || version > 2) return false;
  // Versions 0 and 1 have no compression field, so they keep this value.
  compresion = 1;
  if (version >= 2 && !lee(&compresion, 4)) return false;
  uint8_t profundidad = 0, reservados[4];
  if (!lee(&tam_cabecera_entrada, 4) || !lee(&tam_registro_directorio, 4) || !lee(&tam_lugar, 4) ||
      !lee(&profundidad, 1) || !lee(reservados, 4) || !lee(&num_prefijos, 4) ||
      !lee(&num_lugares, 4) || !lee(&reservado, 4) || !lee(&num_bloques, 4) || !lee(&tam_datos, 4))
    return false;
  // Entries are read with their 16-byte header whatever the size field says.
  if (tam_registro_directorio != kTamDirectorio || profundidad != 4 || tam_lugar != kTamLugar) return false;
  if (num_prefijos < 0 || num_lugares < 0 || num_bloques < 0 || tam_datos < 0) return false;
  // A prefix takes at least 3 bytes, its 16-bit length and a NUL, so a count the section cannot
  // hold is refused before the loop.
  if (num_prefijos > queda() / 3) return false;
  prefijos.Vacia(true);
  for (int i = 0; i < num_prefijos; i++) {
    uint16_t n = 0;
    if (!lee(&n, 2) || n + 1 > queda()) return false;
    std::vector<char> t(n + 1);
    if (!lee(t.data(), n + 1)) return false;
    t[n] = '\0';
    // Street entries name their prefix by its position in this list, so the file's order must be
    // kept.
    prefijos.Inserta_En_VectorP(new DString(t.data()), -1);
  }
  pos_lugares_ = f.PosActual64();
  // The places are measured and skipped here, and read by Carga_Lugares at the first search. The
  // product is done in 64 bits, since the count alone may be near the 32-bit limit.
  if (static_cast<int64_t>(num_lugares) * kTamLugar > queda()) return false;
  f.Posicionate64(pos_lugares_ + static_cast<int64_t>(num_lugares) * kTamLugar);
  if (static_cast<int64_t>(num_bloques) * kTamDirectorio > queda()) return false;
  directorio_.assign(static_cast<size_t>(num_bloques) * kTamDirectorio, 0);
  if (!lee(directorio_.data(), static_cast<int64_t>(directorio_.size()))) return false;
  pos_bloques_ = f.PosActual64();
  if (tam_datos > queda()) return false;
  // Leaves the file just past the street data, where whatever follows the section can be read on.
  f.Posicionate64(pos_bloques_ + tam_datos);
  fichero_ = &f;
  // Drops places loaded from an earlier read, which would not match the new counts and positions.
  lugares_.reset();
  return true;
}

bool TIndiceGeocodes::Carga_Lugares() {
  if (lugares_) return true;
  if (!fichero_) return false;
  std::vector<uint8_t> b(static_cast<size_t>(num_lugares) * kTamLugar);
  if (!b.empty() && !fichero_->Lee_En(pos_lugares_, b.data(), static_cast<int>(b.size())))
    return false;
  std::unique_ptr<Lugar[]> l(new (std::nothrow) Lugar[num_lugares > 0 ? num_lugares : 1]);
  if (!l) return false;
  for (int i = 0; i < num_lugares; i++) {
    const uint8_t* r = &b[static_cast<size_t>(i) * kTamLugar];
    std::memcpy(l[i].nombre, r, 80);
    // A stored name may fill its 80 bytes with no NUL, so one is added after them.
    l[i].nombre[80] = '\0';
    l[i].nivel = Lee16(r + 80);
    l[i].padre = Lee16(r + 82);
    std::memcpy(&l[i].min_x, r + 84, 4);
    std::memcpy(&l[i].min_y, r + 88, 4);
    std::memcpy(&l[i].max_x, r + 92, 4);
    std::memcpy(&l[i].max_y, r + 96, 4);
    // Clave_Lugar follows parents as indexes without checking them, so the upper bound is enforced
    // here. Zero and negative parents are accepted and end the chain.
    if (l[i].padre >= num_lugares) return false;  // a parent outside the places
  }
  // Handed over once the whole table has passed, so a failed load leaves no half-filled places and
  // the next search tries again.
  lugares_ = std::move(l);
  return true;
}

bool TIndiceGeocodes::Carga_Bloque(int i) {
  bloque_.clear();
  const uint8_t* r = &directorio_[static_cast<size_t>(i) * kTamDirectorio];
  // A directory record holds the block's first key in bytes 0-7, then at 20 the offset, at 24 the
  // inflated size, at 28 the compressed size and at 32 the entry count, which Busca_Calles reads.
  const int32_t desplazamiento = Lee32(r + 20), tam = Lee32(r + 24), comprimido = Lee32(r + 28);
  if (desplazamiento < 0 || comprimido < 1 || desplazamiento > tam_datos - comprimido || tam < 0 ||
      tam > kRazonZlib * comprimido)
    return false;
  std::vector<uint8_t> z(comprimido);
  if (!fichero_->Lee_En(pos_bloques_ + desplazamiento, z.data(), comprimido)) return false;
  bloque_.resize(tam);
  unsigned long largo = static_cast<unsigned long>(tam);
  if (tam == 0 || Zlib_Uncompress(bloque_.data(), &largo, z.data(),
                                  static_cast<unsigned long>(comprimido)) != 0) {
    bloque_.clear();
    return false;
  }
  // Cut to the length really inflated, since Busca_En_Bloque uses the vector's size as the limit
  // for its entries.
  bloque_.resize(largo);
  return true;
}

void TIndiceGeocodes::Clave_Lugar(int lugar, int16_t clave[4]) const {
  int16_t cadena[4];
  int n = 0;
  // At most four steps, so parents that form a loop still end. Place 12 inside 5 inside 2, whose
  // parent is 0, collects 12, 5, 2 and gives the key 0, 2, 5, 12.
  for (int l = lugar; n < 4; l = lugares_[l].padre) {
    cadena[n++] = static_cast<int16_t>(l);
    if (lugares_[l].padre <= 0) break;
  }
  // The outermost first, the place last; leading positions 0.
  for (int i = 0; i < 4; i++) clave[i] = 0;
  for (int i = 0; i < n; i++) clave[4 - 1 - i] = cadena[i];
}

bool TIndiceGeocodes::Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados,
                                       int maximo, DString& letras) {
  // The places and the inflated block are members shared by searches, so one search runs at a
  // time.
  TCriticalSectionQOREntra entra(bloqueo_);
  if (!Carga_Lugares()) return false;
  if (consulta.carretera.IsEmpty()) return Busca_Lugares(consulta, resultados, maximo, letras);
  int lugar = -1;
  // The place must be spelled exactly as stored, as in a result of Busca_Lugares. There is no
  // break, so among equal names the last one is taken.
  for (int i = 0; i < num_lugares; i++)
    if (lugares_[i].nivel == kNivelBuscable &&
        std::strcmp(lugares_[i].nombre, consulta.nombre.c_str()) == 0)
      lugar = i;
  if (lugar < 0) return false;
  if (Busca_Calles(lugar, consulta, resultados, maximo, letras, -1)) return true;
  // A street typed with a street-type word in front: the longest prefix
  // (with one following blank) shorter than the whole text.
  const char* texto = consulta.carretera.c_str();
  const int largo = static_cast<int>(std::strlen(texto));
  int mejor = -1, quitar = 0;
  for (int p = 0; p < prefijos.Numero(); p++) {
    const int n = static_cast<int>(std::strlen(prefijos[p].c_str()));
    if (n == 0 || n >= largo || Dstrncmpi(texto, prefijos[p].c_str(), n) != 0) continue;
    // With prefix "CALLE", the text "CALLE MAYOR" has n = 5 and a blank after it, so 6 characters
    // go and "MAYOR" is left. The test against largo makes sure some text remains.
    const int con_blanco = texto[n] == ' ' ? n + 1 : n;
    if (con_blanco < largo && con_blanco > quitar) {
      mejor = p;
      quitar = con_blanco;
    }
  }
  if (mejor < 0) return false;
  TGeoCode corta(consulta);
  corta.carretera = texto + quitar;
  // Passing the prefix's index limits the matches to streets recorded with that same prefix.
  return Busca_Calles(lugar, corta, resultados, maximo, letras, mejor);
}

bool TIndiceGeocodes::Busca_Lugares(const TGeoCode& consulta, VectorP<TGeoCode>& resultados,
                                    int maximo, DString& letras) {
  DString texto(consulta.nombre);
  Texto_Busqueda(texto);
  std::vector<bool> siguientes(256, false);
  int coincidencias = 0;
  for (int i = 0; i < num_lugares; i++) {
    const Lugar& l = lugares_[i];
    if (l.nivel != kNivelBuscable || !l.nombre[0]) continue;
    const DString nombre(l.nombre);
    const int pos = nombre.strstrpos(texto.c_str(), 0, false, true, true);
    if (pos < 0) continue;
    // Matches beyond the maximum are not stored, but the loop goes on because they still count and
    // add their letters.
    if (resultados.Numero() < maximo) {
      auto* g = new TGeoCode(consulta);
      g->nombre = l.nombre;
      g->carretera = "";
      // A place has a box rather than a point, so the result is its centre.
      g->punto = TPuntoCoord((static_cast<double>(l.min_x) + l.max_x) / 2,
                             (static_cast<double>(l.min_y) + l.max_y) / 2);
      resultados.Inserta_En_VectorP(g, -1);
    }
    // The character after the match is a possible next letter: "MAD" found at 0 in "MADRID" gives
    // 'R'. A match that reaches the end of the name adds none.
    const size_t tras = static_cast<size_t>(pos) + std::strlen(texto.c_str());
    if (tras < std::strlen(l.nombre)) siguientes[static_cast<uint8_t>(l.nombre[tras])] = true;
    coincidencias++;
  }
  Pon_Letras(siguientes, letras);
  // With a maximum of 10, an 11th match empties the list, including results it held before the
  // call, yet the search still returns true.
  if (coincidencias > maximo) Vacia_Resultados(resultados);
  return coincidencias > 0;
}

bool TIndiceGeocodes::Busca_Calles(int lugar, const TGeoCode& consulta,
                                   VectorP<TGeoCode>& resultados, int maximo, DString& letras,
                                   int prefijo) {
  int16_t clave[4];
  Clave_Lugar(lugar, clave);
  DString texto(consulta.carretera);
  Texto_Busqueda(texto);
  std::vector<bool> siguientes(256, false);
  int coincidencias = 0;
  // A block runs from its own key to the next record's key, so the last record serves just as an
  // end mark: three records describe two blocks.
  for (int i = 0; i + 1 < num_bloques; i++) {
    int16_t desde[4], hasta[4];
    for (int k = 0; k < 4; k++) {
      desde[k] = Lee16(&directorio_[static_cast<size_t>(i) * kTamDirectorio + 2 * k]);
      hasta[k] = Lee16(&directorio_[static_cast<size_t>(i + 1) * kTamDirectorio + 2 * k]);
    }
    // Both ends are included, because a place's streets can go on across a block border; a key
    // equal to the border is looked for in both blocks.
    if (Compara_Claves(clave, desde) < 0 || Compara_Claves(clave, hasta) > 0) continue;
    // A block that cannot be read or inflated is skipped, and the search goes on with the others.
    if (!Carga_Bloque(i)) continue;
    const int entradas = Lee32(&directorio_[static_cast<size_t>(i) * kTamDirectorio + 32]);
    Busca_En_Bloque(clave, texto, consulta, prefijo, entradas, resultados, maximo, siguientes,
                    coincidencias);
  }
  bloque_.clear();
  bloque_.shrink_to_fit();
  Pon_Letras(siguientes, letras);
  if (coincidencias > maximo) Vacia_Resultados(resultados);
  return coincidencias > 0;
}

void TIndiceGeocodes::Busca_En_Bloque(const int16_t clave[4], const DString& texto,
                                      const TGeoCode& consulta, int prefijo, int entradas,
                                      VectorP<TGeoCode>& resultados, int maximo,
                                      std::vector<bool>& letras, int& coincidencias) {
  const int64_t tam = static_cast<int64_t>(bloque_.size());
  int64_t pos = 0;
  for (int e = 0; e < entradas && pos + kTamCabecera <= tam; e++) {
    const uint8_t* r = &bloque_[pos];
    const int total = Lee16(r), rangos = Lee16(r + 2);
    // An entry shorter than its own parts or past its block ends the block.
    if (rangos < 0 || total < kTamCabecera + 12 * rangos + 1 || pos + total > tam) return;
    const char* nombre = reinterpret_cast<const char*>(r + kTamCabecera + 12 * rangos);
    const int largo_nombre = total - kTamCabecera - 12 * rangos;
    if (!std::memchr(nombre, 0, largo_nombre)) return;  // a name not ended in its entry
    // Advanced before the tests below, so that their continue goes on to the next entry.
    pos += total;
    int16_t suya[4];
    for (int k = 0; k < 4; k++) suya[k] = Lee16(r + 4 + 2 * k);
    uint16_t indice_prefijo;
    std::memcpy(&indice_prefijo, r + 12, 2);
    if (Compara_Claves(suya, clave) != 0 || rangos < 1) continue;
    if (prefijo >= 0 && indice_prefijo != prefijo) continue;
    const DString calle(nombre);
    const int encontrado = calle.strstrpos(texto.c_str(), 0, false, true, true);
    if (encontrado < 0) continue;
    // The range of the house number.
    const int h = consulta.numero;
    // The first range serves when there is just one or when no house number is given, that is, a
    // number below 1.
    int elegido = 0;
    if (rangos > 1 && h >= 1) {
      elegido = -1;
      int mejor = 0;
      for (int k = 0; k < rangos && elegido < 0; k++) {
        const int primero = Lee16(r + kTamCabecera + 12 * k + 8),
                  fin = Lee16(r + kTamCabecera + 12 * k + 10);
        // The end is exclusive: a range from 1 to 21 holds 20 but not 21.
        if (primero <= h && h < fin) elegido = k;
      }
      if (elegido < 0) {
        for (int k = 0; k < rangos; k++) {
          const int primero = Lee16(r + kTamCabecera + 12 * k + 8),
                    fin = Lee16(r + kTamCabecera + 12 * k + 10);
          // With no range holding the number, the distance is taken to a range's farther end.
          // Number 30 is 29 from 1-11 and 21 from 41-51, so the second is chosen; a tie keeps the
          // earlier.
          const int d = std::max(std::abs(h - primero), std::abs(h - fin));
          if (k == 0 || d < mejor) {
            mejor = d;
            elegido = k;
          }
        }
      }
    }
    const uint8_t* rango = r + kTamCabecera + 12 * elegido;
    if (resultados.Numero() < maximo) {
      auto* g = new TGeoCode(consulta);
      g->carretera = "";
      // An index past the list means a street without a prefix word, so its name stands alone.
      if (indice_prefijo < prefijos.Numero()) g->carretera << prefijos[indice_prefijo] << " ";
      g->carretera << nombre;
      g->numero1 = Lee32(rango);
      if (red) {
        // The network has its own lock, taken while the index's is held and kept just for the node
        // lookup. Without a network the point stays as copied from the query.
        TCriticalSectionQOREntra entra_red(red->Bloqueo());
        g->punto = red->Punto_Nodo(Lee32(rango + 4));
      }
      resultados.Inserta_En_VectorP(g, -1);
    }
    const size_t tras = static_cast<size_t>(encontrado) + std::strlen(texto.c_str());
    if (tras < std::strlen(nombre)) letras[static_cast<uint8_t>(nombre[tras])] = true;
    coincidencias++;
  }
}
