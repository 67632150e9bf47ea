// The binary calibration record of a map (the map index keeps one per map),
// written through the binary tokens of TFicheroQOR: int 4 bytes, double 8,
// bool 1, text a 16-bit length, the characters and a NUL.
//
//   version, width, height, datum name, projection line, coordinate kind
//   (1 geographic, 0 UTM), vector-map flag byte;
//   v2: polygon present (0/1) and the polygon record (layout 1);
//   v3: bits per pixel; v4: image name; v5: vector map name; v6: remote;
//   v8: kind flags; v7: number of map layers and their nested records;
//   always: number of points, then per point pixel x, y and the coordinate
//   (UTM: easting, northing, zone number; geographic: longitude, latitude).
//
// A southern UTM northing is written as northing - 10 000 000 m and read
// back into the south when it is 0 or below, so the hemisphere survives.
#include <cstring>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

constexpr int kVersionRecord = 8;
constexpr int kMaxPuntos = 1000;
constexpr int kMaxProfundidad = 8;
constexpr double kFalsoNorte = 10000000.0;

template <typename T>
bool Lee(TFicheroQOR& f, T& v) {
  return f.LeeTokenBin(&v, sizeof(T));
}

bool Lee_Texto(TFicheroQOR& f, DString& s) {
  uint16_t n = 0;
  if (!Lee(f, n)) return false;
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  if (!f.LeeTokenBin(buf.data(), n + 1)) return false;
  buf[n] = 0;
  s = buf.c_str();
  return true;
}

bool Graba(TMapa& m, TFicheroQOR& f, int profundidad);

bool Graba_Cuerpo(TMapa& m, TFicheroQOR& f, int profundidad) {
  DString nombre_datum, linea;
  Lista_Datums().Obten_Str(nombre_datum, m.datum);
  m.proyeccion.Guarda_IMP(linea);
  const int geografico = m.puntos.Numero() > 0 && m.puntos[0].coord.GetTipo() == PROY_LATLON ? 1 : 0;
  const EProyeccion kind = geografico ? PROY_LATLON : PROY_UTM;
  f << kVersionRecord << static_cast<int>(m.ancho) << static_cast<int>(m.alto) << nombre_datum.c_str()
    << linea.c_str() << geografico << (m.flag_vectorial != 0);
  const bool poligono = m.poligono_coords.Numero_Puntos() > 0;
  f << static_cast<int>(poligono ? 1 : 0);
  if (poligono) m.poligono_coords.Graba(f, kind, 1);
  f << static_cast<int>(m.bits_pixel) << m.nombre_imagen.c_str() << m.nombre_vectorial.c_str() << (m.remoto != 0);
  m.Calcula_Flags_Tipo();
  f << static_cast<int>(m.flags_tipo);
  const int capas = m.capas ? m.capas->mapas.Numero() : 0;
  f << capas;
  for (int i = 0; i < capas; ++i)
    if (!m.capas->mapas.Ocupado(i) || !Graba(m.capas->mapas[i], f, profundidad + 1)) return false;
  f << static_cast<int>(m.puntos.Numero());
  for (int i = 0; i < m.puntos.Numero(); ++i) {
    const TPuntoUnion& p = m.puntos[i];
    f << p.pixel.x << p.pixel.y;
    if (geografico) {
      TPuntoGrados g;
      p.coord.A_Grados(g, m.datum);
      f << g.x << g.y;
    } else {
      TPuntoUTM u;
      p.coord.A_UTM(u, m.datum);
      const double norte = u.zona.Es_Sur() ? u.y - kFalsoNorte : u.y;
      f << u.x << norte << static_cast<int>(u.zona.numero);
    }
  }
  return !f.Error_Escritura();
}

bool Graba(TMapa& m, TFicheroQOR& f, int profundidad) {
  if (profundidad > kMaxProfundidad) return false;
  try {
    return Graba_Cuerpo(m, f, profundidad);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool Lee_Punto(TPuntoUnion& p, TFicheroQOR& f, bool geografico) {
  double px = 0, py = 0;
  if (!Lee(f, px) || !Lee(f, py)) return false;
  p.pixel = vector2D(px, py);
  if (geografico) {
    double lon = 0, lat = 0;
    if (!Lee(f, lon) || !Lee(f, lat)) return false;
    p.coord = TPuntoGrados(lon, lat);
    return true;
  }
  double este = 0, norte = 0;
  int32_t zona = 0;
  if (!Lee(f, este) || !Lee(f, norte) || !Lee(f, zona)) return false;
  TPuntoUTM u;
  u.x = este;
  const bool norte_h = norte > 0.0;
  u.y = norte_h ? norte : norte + kFalsoNorte;
  u.zona = TZona(zona, norte_h ? 'T' : 'C');
  u.altura = 0.0f;
  p.coord = u;
  return true;
}

bool Lee_Record(TMapa& m, TFicheroQOR& f, DString& error, int profundidad) {
  if (profundidad > kMaxProfundidad) {
    error = "Error in Lee_IMP_Binario: layers nested too deep";
    return false;
  }
  int32_t version = 0, ancho = 0, alto = 0, tipo = 0;
  if (!Lee(f, version)) return false;
  f.version = version;
  if (!Lee(f, ancho) || !Lee(f, alto)) return false;
  m.ancho = ancho;
  m.alto = alto;
  DString nombre_datum, linea;
  if (!Lee_Texto(f, nombre_datum)) return false;
  const int d = Lista_Datums().Obten_Datum_Str(nombre_datum.c_str());
  if (d < 0) {
    error = Idioma_GPS.Numero_Lineas() > 56 ? Idioma_GPS[56] : "";
    error += nombre_datum;
    return false;
  }
  m.datum = d;
  if (!Lee_Texto(f, linea) || !m.proyeccion.Lee_IMP(linea, error)) return false;
  uint8_t flag = 0;
  if (!Lee(f, tipo) || !Lee(f, flag)) return false;
  m.flag_vectorial = flag != 0 ? 1 : 0;
  const bool geografico = tipo != 0;
  m.poligono_coords.Vacia_Puntos();
  if (version >= 2) {
    int32_t hay = 0;
    if (!Lee(f, hay)) return false;
    if (hay == 1) {
      if (!m.poligono_coords.Lee(f, geografico ? PROY_LATLON : PROY_UTM, 1)) return false;
      m.poligono_coords.Calcula_Extremos();
    } else if (hay != 0) {
      error = "Error in Lee_IMP_Binario zona_util";
      return false;
    }
  }
  if (version >= 3 && !Lee(f, m.bits_pixel)) return false;
  DString texto;
  if (version >= 4) {
    if (!Lee_Texto(f, texto)) return false;
    m.nombre_imagen = texto.c_str();
  }
  if (version >= 5) {
    if (!Lee_Texto(f, texto)) return false;
    m.nombre_vectorial = texto.c_str();
  }
  if (version >= 6) {
    uint8_t remoto = 0;
    if (!Lee(f, remoto)) return false;
    m.remoto = remoto != 0 ? 1 : 0;
  }
  if (version >= 8 && !Lee(f, m.flags_tipo)) return false;
  if (version >= 7) {
    int32_t capas = 0;
    if (!Lee(f, capas)) return false;
    if (capas > 0) {
      if (!m.capas) m.capas = new TCapasHipermapa;
      m.capas->mapas.Borra_Todo(true);
      for (int i = 0; i < capas; ++i) {
        TMapa* capa = new TMapa(&m);
        if (!Lee_Record(*capa, f, error, profundidad + 1)) {
          delete capa;
          return false;
        }
        m.capas->mapas.Inserta_En_VectorP(capa, -1);
      }
      f.version = version;  // a nested record set its own
    }
  }
  int32_t n = 0;
  if (!Lee(f, n) || n < 0 || n > kMaxPuntos) return false;
  for (int i = 0; i < n; ++i) {
    if (i >= m.puntos.Numero()) m.puntos.Anyade();
    if (!Lee_Punto(m.puntos[i], f, geografico)) return false;
  }
  return true;
}

}  // namespace

bool TMapa::Graba_IMP_Binario(TFicheroQOR& f) { return Graba(*this, f, 0); }

bool Lee_IMP_Binario(TMapa& mapa, TFicheroQOR& f, DString& error) { return Lee_Record(mapa, f, error, 0); }
