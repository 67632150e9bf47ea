#include "data/exchange/LeeKML.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/StringNomFitx.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/LectorTracksGPX.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

const char* const kErrorCoordenadas = "Error in <coordinates> tag";
const char* const kSinDatos = "Kartovel could not read any usefull data from ";
const char* const kSinKMZ = "Compressed KML (KMZ) is not read: unpack it and open the KML file it holds: ";

// The child of `item` at i, or null for an empty slot.
TItemXML* Hijo(TItemXML& item, int i) { return Existe_Hijo_XML(item, i) ? Hijo_XML(item, i) : nullptr; }

bool Es(const TItemXML* item, const char* nombre) { return item && std::strcmp(item->nombre.c_str(), nombre) == 0; }

// The numbers of a tuple "a,b,c" (empty parts dropped); false when a part
// is not a finite number.
bool Numeros_Tupla(const std::string& tupla, std::vector<double>& numeros) {
  numeros.clear();
  size_t i = 0;
  while (i <= tupla.size()) {
    size_t fin = tupla.find(',', i);
    if (fin == std::string::npos) fin = tupla.size();
    const char* a = tupla.data() + i;
    const char* b = tupla.data() + fin;
    while (a < b && std::isspace(static_cast<unsigned char>(*a))) a++;
    while (b > a && std::isspace(static_cast<unsigned char>(b[-1]))) b--;
    if (a < b) {
      if (*a == '+') a++;
      double v = 0;
      const auto r = std::from_chars(a, b, v);
      if (r.ec != std::errc() || r.ptr != b || !std::isfinite(v)) return false;
      numeros.push_back(v);
    }
    i = fin + 1;
  }
  return true;
}

// Degrees of datum 0 as a position of the working datum.
TPuntoCoord Posicion(double lon, double lat, double alt) {
  TPuntoCoord c(lon, lat);
  c.altura = alt;
  c.Convierte_Datum(0, -1);
  return c;
}

// The first child element named `nombre`, or null.
TItemXML* Primer_Hijo(TItemXML& item, const char* nombre) {
  for (int i = 0; i < Numero_Items(item); i++) {
    TItemXML* h = Hijo(item, i);
    if (Es(h, nombre)) return h;
  }
  return nullptr;
}

// Whether a point element has both "lat" and "lon".
bool Con_Posicion(const TItemXML& punto) {
  bool lat = false, lon = false;
  for (int i = 0; i < Numero_Items(punto); i++) {
    if (!Existe_Hijo_XML(punto, i)) continue;
    const DString& n = Hijo_XML(punto, i)->nombre;
    lat = lat || n == "lat";
    lon = lon || n == "lon";
  }
  return lat && lon;
}

// Prunes a GPX document as it is read, keeping only what the readers below
// take: track points go into their tracks as they are read (TLectorTracksGPX)
// and, of the rest, only the top-level "wpt", "trk" and "rte" elements stay,
// with the "rtept" that have a position. A file of points without one
// costs no memory.
class TPodaGPX : public TOyenteXML {
public:
  explicit TPodaGPX(TLectorTracksGPX& puntos) : puntos_(puntos) {}

  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    if (puntos_.Item_Completo_XML(camino, nivel)) return true;
    const TItemXML& item = *camino[nivel];
    if (nivel == 1) return !Es(&item, "wpt") && !Es(&item, "trk") && !Es(&item, "rte");
    if (nivel == 2 && Es(camino[1], "rte") && Es(&item, "rtept")) return !Con_Posicion(item);
    return false;
  }

private:
  TLectorTracksGPX& puntos_;
};

// GPX 1.1: the "wpt" elements into one waypoint file, then a track of every
// "trk" and a route of every "rte" element that has children, in document
// order; a reader that fails ends the reading (what was made stays in out).
bool Lee_Elementos_GPX(TItemXML& raiz, TLectorTracksGPX& puntos, VectorP<TElementoGPS>& out, DString& error) {
  auto lista = std::make_unique<TBalizas>(nullptr, BALIZAS_NORMAL);
  if (lista->Lee_GPX(raiz, "wpt", error) && lista->Numero() > 0) out.Inserta_En_VectorP(lista.release(), -1);
  for (int i = 0; i < Numero_Items(raiz); i++) {
    TItemXML* h = Hijo(raiz, i);
    if (!h || Numero_Items(*h) == 0) continue;
    if (Es(h, "trk")) {
      // The points came as the file was read; the item gives the rest.
      std::unique_ptr<TVolGPS> t(puntos.Toma_Track(*h));
      if (!t) t = std::make_unique<TVolGPS>(nullptr);
      if (!t->Lee_GPX_Trk(*h)) return false;
      out.Inserta_En_VectorP(t.release(), -1);
    } else if (Es(h, "rte")) {
      auto r = std::make_unique<TRuta>(nullptr);
      if (!r->Lee_GPX(*h, error)) return false;
      out.Inserta_En_VectorP(r.release(), -1);
    }
  }
  return true;
}

}  // namespace

bool Lee_Coordenadas_KML(const DString& texto, Vector<TPuntoGrados>& puntos, DString& error) {
  const std::string t = texto.c_str() ? texto.c_str() : "";
  std::vector<double> numeros;
  size_t i = 0;
  while (i < t.size()) {
    if (std::isspace(static_cast<unsigned char>(t[i]))) {
      i++;
      continue;
    }
    size_t fin = i;
    while (fin < t.size() && !std::isspace(static_cast<unsigned char>(t[fin]))) fin++;
    if (!Numeros_Tupla(t.substr(i, fin - i), numeros) || numeros.size() < 2) {
      error = kErrorCoordenadas;
      return false;
    }
    const TPuntoGrados g(numeros[0], numeros[1], numeros.size() > 2 ? numeros[2] : 0.0);
    puntos.Inserta(&g, -1);
    i = fin;
  }
  return true;
}

bool Lee_Placemark_KML(TItemXML& placemark, TBaliza*& baliza, TVolGPS*& track, DString& error) {
  baliza = nullptr;
  track = nullptr;
  DString nombre;
  bool con_punto = false;
  TPuntoCoord punto;
  bool con_color = false;
  uint32_t color = 0;
  std::unique_ptr<TVolGPS> t;
  for (int i = 0; i < Numero_Items(placemark); i++) {
    TItemXML* h = Hijo(placemark, i);
    if (!h) continue;
    if (Es(h, "name")) {
      nombre = h->valor;
    } else if (Es(h, "Point")) {
      // Google Earth writes <extrude>, <altitudeMode> or <gx:drawOrder>
      // before the coordinates.
      TItemXML* c = Primer_Hijo(*h, "coordinates");
      std::vector<double> n;
      if (Es(c, "coordinates") && Numeros_Tupla(c->valor.c_str() ? c->valor.c_str() : "", n) && n.size() >= 2) {
        punto = Posicion(n[0], n[1], n.size() > 2 ? n[2] : 0.0);
        con_punto = true;
      }
    } else if (Es(h, "Style")) {
      for (int k = 0; k < Numero_Items(*h); k++) {
        TItemXML* estilo = Hijo(*h, k);
        if (!Es(estilo, "LineStyle")) continue;
        // "width" is read by KML viewers; the track keeps its own.
        if (TItemXML* c = Primer_Hijo(*estilo, "color"); c && !c->valor.IsEmpty()) {
          // aabbggrr: the colour word is 0x00bbggrr once the alpha byte goes.
          color = static_cast<uint32_t>(c->valor.ahextoi()) & 0x00FFFFFFu;
          con_color = true;
        }
      }
    } else if (Es(h, "LineString")) {
      for (int k = 0; k < Numero_Items(*h); k++) {
        TItemXML* c = Hijo(*h, k);
        if (!Es(c, "coordinates")) continue;
        if (!t) t = std::make_unique<TVolGPS>(nullptr);
        Vector<TPuntoGrados> puntos(1000, 1000);
        if (!Lee_Coordenadas_KML(c->valor, puntos, error)) return false;
        TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
        for (int p = 0; p < puntos.Numero(); p++) {
          auto* q = new TPuntVol;
          q->coord = Posicion(puntos[p].x, puntos[p].y, puntos[p].altura);
          t->Anyade_Punto(q, -1, false);
        }
      }
    }
  }
  if (t) {
    t->nombre = TStringNomFitx(nombre.c_str());
    if (con_color) t->color = color;
    t->Recalculate();
    track = t.release();
    return true;
  }
  if (con_punto) {
    baliza = new TBaliza(nullptr);
    baliza->pos = punto;
    baliza->nom = nombre;
  }
  return true;
}

bool Lee_Contenedor_KML(TItemXML& contenedor, VectorP<TElementoGPS>& out, const DString& nombre_lista,
                        DString& error) {
  auto lista = std::make_unique<TBalizas>(nullptr, BALIZAS_NORMAL);
  lista->nombre = TStringNomFitx(nombre_lista.c_str());
  for (int i = 0; i < Numero_Items(contenedor); i++) {
    TItemXML* h = Hijo(contenedor, i);
    if (!Es(h, "Placemark")) continue;
    TBaliza* baliza = nullptr;
    TVolGPS* track = nullptr;
    if (!Lee_Placemark_KML(*h, baliza, track, error)) return false;
    if (baliza) lista->Anyade(*baliza, -1, true);
    if (track) {
      track->Pon_Flag(ELEM_SIN_FICHERO);
      out.Inserta_En_VectorP(track, -1);
    }
  }
  if (lista->Numero() > 0) {
    lista->extremos.Vacia();
    lista->Incre_Extremos(lista->extremos);
    lista->TeGuarde();
    lista->Pon_Flag(ELEM_SIN_FICHERO);
    out.Inserta_En_VectorP(lista.release(), -1);
  }
  for (int i = 0; i < Numero_Items(contenedor); i++) {
    TItemXML* h = Hijo(contenedor, i);
    if (!Es(h, "Folder")) continue;
    const TItemXML* n = Primer_Hijo(*h, "name");
    if (!Lee_Contenedor_KML(*h, out, n ? n->valor : DString(""), error)) return false;
  }
  return true;
}

bool Lee_KML(const TStringNomFitx& name, VectorP<TElementoGPS>& out, DString& error) {
  if (name.es_extension("KMZ")) {
    error = kSinKMZ;
    error += name.c_str();
    return false;
  }
  const int antes = out.Numero();
  TItemXML raiz("");
  TDocumentoXML doc;
  TLectorTracksGPX puntos(name.Tamanyo_Archivo_b());
  TPodaGPX poda(puntos);
  const bool kml = name.es_extension("KML");
  if (!kml) doc.oyente = &poda;
  if (!doc.Lee_Documento_XML(name, raiz, error, nullptr)) return false;
  if (kml) {
    // A Document that gives nothing (styles alone, placemarks without a
    // position) is told as a file without one.
    TItemXML* documento = Primer_Hijo(raiz, "Document");
    if (documento && !Lee_Contenedor_KML(*documento, out, DString(name.c_str()), error)) return false;
  } else if (!Lee_Elementos_GPX(raiz, puntos, out, error)) {
    return false;
  }
  if (out.Numero() > antes) return true;
  error = kSinDatos;
  error += name.c_str();
  return false;
}
