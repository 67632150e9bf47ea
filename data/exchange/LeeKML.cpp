#include "data/exchange/LeeKML.hpp"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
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
const char* const kSinMemoria = "Not enough memory to read ";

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

// Calls punto(lon, lat, alt) for each tuple of a "coordinates" text, split
// at blanks (runs of blanks count as one), in order; false with the error
// "Error in <coordinates> tag" at the first tuple with fewer than two
// numbers or a part that is no number (the tuples before it were given).
template <class F>
bool Recorre_Tuplas(const DString& texto, DString& error, F punto) {
  const char* t = texto.c_str() ? texto.c_str() : "";
  std::vector<double> numeros;
  std::string tupla;
  while (*t) {
    if (std::isspace(static_cast<unsigned char>(*t))) {
      t++;
      continue;
    }
    const char* fin = t;
    while (*fin && !std::isspace(static_cast<unsigned char>(*fin))) fin++;
    tupla.assign(t, fin);
    if (!Numeros_Tupla(tupla, numeros) || numeros.size() < 2) {
      error = kErrorCoordenadas;
      return false;
    }
    punto(numeros[0], numeros[1], numeros.size() > 2 ? numeros[2] : 0.0);
    t = fin;
  }
  return true;
}

// The number of blank-separated tuples of a text.
int64_t Cuenta_Tuplas(const DString& texto) {
  int64_t n = 0;
  bool dentro = false;
  for (const char* t = texto.c_str() ? texto.c_str() : ""; *t; t++) {
    const bool blanco = std::isspace(static_cast<unsigned char>(*t)) != 0;
    if (!blanco && !dentro) n++;
    dentro = !blanco;
  }
  return n;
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

// Reads a GPX document as it streams in: track points go into their tracks
// (TLectorTracksGPX), each top-level "wpt" into the waypoint file and each
// "rtept" of a top-level "rte" into the route of that "rte" as soon as it is
// read whole, and all of them leave the item tree at once. Of the rest only
// the top-level "trk" and "rte" elements stay, with what is left of their
// children (names, descriptions), for the readers below. The tree never
// holds more than one point.
class TLectorGPX : public TOyenteXML {
public:
  explicit TLectorGPX(TLectorTracksGPX& puntos)
      : puntos_(puntos), balizas_(std::make_unique<TBalizas>(nullptr, BALIZAS_NORMAL)) {}

  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    if (puntos_.Item_Completo_XML(camino, nivel)) return true;
    const TItemXML& item = *camino[nivel];
    if (nivel == 1) {
      if (Es(&item, "wpt")) balizas_->Lee_Wpt_GPX(item);
      return !Es(&item, "trk") && !Es(&item, "rte");
    }
    if (nivel == 2 && Es(camino[1], "rte") && Es(&item, "rtept")) {
      // A route is made by its first point that has a position.
      std::unique_ptr<TRuta>& r = rutas_[camino[1]];
      if (!r) r = std::make_unique<TRuta>(nullptr);
      if (!r->Lee_Wpt_GPX(item) && r->Numero() == 0) rutas_.erase(camino[1]);
      return true;
    }
    return false;
  }

  // The waypoint file of the "wpt" elements read (possibly empty).
  std::unique_ptr<TBalizas> Toma_Balizas() { return std::move(balizas_); }
  // The route of the points of the "rte" item `rte` (null when none were
  // read), before its name (TRuta::Lee_GPX of the item gives it).
  std::unique_ptr<TRuta> Toma_Ruta(const TItemXML& rte) {
    auto i = rutas_.find(&rte);
    if (i == rutas_.end()) return nullptr;
    std::unique_ptr<TRuta> r = std::move(i->second);
    rutas_.erase(i);
    return r;
  }

private:
  TLectorTracksGPX& puntos_;
  std::unique_ptr<TBalizas> balizas_;
  std::map<const TItemXML*, std::unique_ptr<TRuta>> rutas_;
};

// GPX 1.1: the "wpt" elements into one waypoint file, then a track of every
// "trk" and a route of every "rte" element that has points or children, in
// document order; a reader that fails ends the reading (what was made stays
// in out).
bool Lee_Elementos_GPX(TItemXML& raiz, TLectorTracksGPX& puntos, TLectorGPX& lector, VectorP<TElementoGPS>& out,
                       DString& error) {
  std::unique_ptr<TBalizas> lista = lector.Toma_Balizas();
  // No "wpt" is left in the tree: this computes the extent of those read.
  if (lista->Lee_GPX(raiz, "wpt", error) && lista->Numero() > 0) out.Inserta_En_VectorP(lista.release(), -1);
  for (int i = 0; i < Numero_Items(raiz); i++) {
    TItemXML* h = Hijo(raiz, i);
    if (!h) continue;
    if (Es(h, "trk")) {
      if (Numero_Items(*h) == 0) continue;
      // The points came as the file was read; the item gives the rest.
      std::unique_ptr<TVolGPS> t(puntos.Toma_Track(*h));
      if (!t) t = std::make_unique<TVolGPS>(nullptr);
      if (!t->Lee_GPX_Trk(*h)) return false;
      out.Inserta_En_VectorP(t.release(), -1);
    } else if (Es(h, "rte")) {
      std::unique_ptr<TRuta> r = lector.Toma_Ruta(*h);
      if (!r && Numero_Items(*h) == 0) continue;
      if (!r) r = std::make_unique<TRuta>(nullptr);
      if (!r->Lee_GPX(*h, error)) return false;
      out.Inserta_En_VectorP(r.release(), -1);
    }
  }
  return true;
}

}  // namespace

bool Lee_Coordenadas_KML(const DString& texto, Vector<TPuntoGrados>& puntos, DString& error) {
  return Recorre_Tuplas(texto, error, [&](double lon, double lat, double alt) {
    const TPuntoGrados g(lon, lat, alt);
    puntos.Inserta(&g, -1);
  });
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
        // The tuples go straight into the track, in one block of records
        // sized by their count (a failed text fails the placemark, and its
        // track with it).
        TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
        VectorQ<TPuntVol>& destino = t->puntos;
        const int64_t total = static_cast<int64_t>(destino.Numero()) + Cuenta_Tuplas(c->valor);
        if (total > destino.Capacidad() && total < INT_MAX) destino.Amplia_Bloque(static_cast<int>(total));
        const bool ok = Recorre_Tuplas(c->valor, error, [&](double lon, double lat, double alt) {
          destino.Nuevo()->coord = Posicion(lon, lat, alt);
        });
        if (!ok) return false;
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

namespace {

// What the placemarks of one container gave, before it goes to `out`: the
// reading of a file streams (the placemarks are read as they come, and
// dropped), while the elements go out in the order of the containers.
struct TPlacemarkLeido {
  std::unique_ptr<TBaliza> baliza;
  std::unique_ptr<TVolGPS> track;
  bool fallo = false;  // error holds the reader's text
  DString error;
};

struct TContenedorLeido {
  std::vector<TPlacemarkLeido> placemarks;  // in document order
  std::vector<std::unique_ptr<TContenedorLeido>> carpetas;
  DString nombre;      // of a folder: its "name"
  bool fallo = false;  // a placemark failed: those after it are not read
};

void Lee_Placemark_Leido(TItemXML& placemark, TContenedorLeido& c) {
  if (c.fallo) return;
  TPlacemarkLeido p;
  TBaliza* baliza = nullptr;
  TVolGPS* track = nullptr;
  if (!Lee_Placemark_KML(placemark, baliza, track, p.error)) p.fallo = c.fallo = true;
  p.baliza.reset(baliza);
  p.track.reset(track);
  if (p.fallo || p.baliza || p.track) c.placemarks.push_back(std::move(p));
}

DString Nombre_Carpeta(TItemXML& carpeta) {
  const TItemXML* n = Primer_Hijo(carpeta, "name");
  return n ? n->valor : DString("");
}

// The containers of an item tree read whole.
void Lee_Arbol(TItemXML& contenedor, TContenedorLeido& c) {
  for (int i = 0; i < Numero_Items(contenedor); i++) {
    TItemXML* h = Hijo(contenedor, i);
    if (Es(h, "Placemark")) Lee_Placemark_Leido(*h, c);
  }
  for (int i = 0; i < Numero_Items(contenedor); i++) {
    TItemXML* h = Hijo(contenedor, i);
    if (!Es(h, "Folder")) continue;
    auto f = std::make_unique<TContenedorLeido>();
    f->nombre = Nombre_Carpeta(*h);
    Lee_Arbol(*h, *f);
    c.carpetas.push_back(std::move(f));
  }
}

// Into `out`: the container's tracks in placemark order, then its waypoint
// file, then its folders, depth first; false at the first placemark that
// failed (what went out before stays).
bool Vuelca_Contenedor(TContenedorLeido& c, VectorP<TElementoGPS>& out, const DString& nombre_lista,
                       DString& error) {
  auto lista = std::make_unique<TBalizas>(nullptr, BALIZAS_NORMAL);
  lista->nombre = TStringNomFitx(nombre_lista.c_str());
  for (TPlacemarkLeido& p : c.placemarks) {
    if (p.fallo) {
      error = p.error;
      return false;
    }
    // Marked modified once below: each mark recomputes the extent of
    // every waypoint held, a cost that grows with the square of their
    // number.
    if (p.baliza) lista->Anyade(*p.baliza.release(), -1, false);
    if (p.track) {
      p.track->Pon_Flag(ELEM_SIN_FICHERO);
      out.Inserta_En_VectorP(p.track.release(), -1);
    }
  }
  if (lista->Numero() > 0) {
    lista->TeModifique();  // its extent, and a name when it has none
    lista->TeGuarde();
    lista->Pon_Flag(ELEM_SIN_FICHERO);
    out.Inserta_En_VectorP(lista.release(), -1);
  }
  for (auto& f : c.carpetas)
    if (!Vuelca_Contenedor(*f, out, f->nombre, error)) return false;
  return true;
}

// Reads a KML document as it streams in: each placemark of the first
// "Document" of the root, or of its folders, is read as soon as it is whole
// and dropped from the item tree, and so is everything else of those
// containers but a folder's "name"; the root's other children go too. The
// item tree holds one placemark at a time.
class TLectorKML : public TOyenteXML {
public:
  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    TItemXML& item = *camino[nivel];
    if (nivel == 1) {
      if (!documento_ && Es(&item, "Document")) documento_ = Extrae(&item);
      return true;
    }
    // Only the children of a container: what lies deeper goes with them.
    if (documento_ || !Es(camino[1], "Document")) return true;
    for (int k = 2; k < nivel; k++)
      if (!Es(camino[k], "Folder")) return false;
    TItemXML* padre = camino[nivel - 1];
    if (Es(&item, "Placemark")) {
      Lee_Placemark_Leido(item, Registro(padre));
      return true;
    }
    if (Es(&item, "Folder")) {
      std::unique_ptr<TContenedorLeido> f = Extrae(&item);
      f->nombre = Nombre_Carpeta(item);
      Registro(padre).carpetas.push_back(std::move(f));
      return true;
    }
    return !(nivel >= 3 && Es(&item, "name"));  // a folder's name stays until the folder is whole
  }

  // The first Document, once read whole; null when the root had none.
  TContenedorLeido* Documento() { return documento_.get(); }

private:
  TContenedorLeido& Registro(const TItemXML* contenedor) {
    std::unique_ptr<TContenedorLeido>& r = abiertos_[contenedor];
    if (!r) r = std::make_unique<TContenedorLeido>();
    return *r;
  }
  // The record of a container read whole (items are reused once dropped:
  // its key goes with it).
  std::unique_ptr<TContenedorLeido> Extrae(const TItemXML* contenedor) {
    Registro(contenedor);
    auto i = abiertos_.find(contenedor);
    std::unique_ptr<TContenedorLeido> r = std::move(i->second);
    abiertos_.erase(i);
    return r;
  }

  std::map<const TItemXML*, std::unique_ptr<TContenedorLeido>> abiertos_;
  std::unique_ptr<TContenedorLeido> documento_;
};

}  // namespace

bool Lee_Contenedor_KML(TItemXML& contenedor, VectorP<TElementoGPS>& out, const DString& nombre_lista,
                        DString& error) {
  TContenedorLeido c;
  Lee_Arbol(contenedor, c);
  return Vuelca_Contenedor(c, out, nombre_lista, error);
}

namespace {

bool Lee_KML_En(const TStringNomFitx& name, VectorP<TElementoGPS>& out, DString& error) {
  const int antes = out.Numero();
  TItemXML raiz("");
  TDocumentoXML doc;
  TLectorTracksGPX puntos(name.Tamanyo_Archivo_b());
  TLectorGPX lector_gpx(puntos);
  TLectorKML lector_kml;
  const bool kml = name.es_extension("KML");
  doc.oyente = kml ? static_cast<TOyenteXML*>(&lector_kml) : &lector_gpx;
  if (!doc.Lee_Documento_XML(name, raiz, error, nullptr)) return false;
  if (kml) {
    // A Document that gives nothing (styles alone, placemarks without a
    // position) is told as a file without one.
    TContenedorLeido* documento = lector_kml.Documento();
    if (documento && !Vuelca_Contenedor(*documento, out, DString(name.c_str()), error)) return false;
  } else if (!Lee_Elementos_GPX(raiz, puntos, lector_gpx, out, error)) {
    return false;
  }
  if (out.Numero() > antes) return true;
  error = kSinDatos;
  error += Nombre_Mostrado(name.c_str());
  return false;
}

}  // namespace

bool Lee_KML(const TStringNomFitx& name, VectorP<TElementoGPS>& out, DString& error) {
  if (name.es_extension("KMZ")) {
    error = kSinKMZ;
    error += Nombre_Mostrado(name.c_str());
    return false;
  }
  const int antes = out.Numero();
  try {
    return Lee_KML_En(name, out, error);
  } catch (const std::bad_alloc&) {
    // A file too big for the memory left: what this read made goes at once
    // (the element being read went as the exception left the reader), and
    // the read ends with its error; the data already open stays.
    while (out.Numero() > antes) delete out.Extrae(out.Numero() - 1);
    error = kSinMemoria;
    error += Nombre_Mostrado(name.c_str());
    return false;
  }
}
