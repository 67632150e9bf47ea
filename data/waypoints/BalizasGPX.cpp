// Waypoint files in GPX 1.1: "wpt" elements read into the list and written
// from it, inside the document frame of data/elements/DocumentoGPX.hpp.
//
// A waypoint is written as
//   <wpt lat=".." lon=".."> ele time name cmt link sym </wpt>
// (GPX 1.1 order; ele only for a known altitude, time only when the
// waypoint has one, link only when set): the description goes to "cmt" and
// the icon to "sym" as its GPX display name, which is what the reader maps
// back.
#include <cstdio>
#include <memory>
#include <strings.h>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/MonitorProc.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/DocumentoGPX.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/waypoints/Balizas.hpp"

namespace {

TItemXML* Elemento(TItemXML& padre, const char* nombre, const char* valor) {
  return Anyade_Atributo_XML(padre, nombre, valor, false);
}

void Anyade_Numero(TItemXML& padre, const char* nombre, const char* formato, double v, bool atributo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, formato, v);
  Anyade_Atributo_XML(padre, nombre, buf, atributo);
}

// The GPX display name of an icon name (compared ignoring case); the name
// itself when no row of the symbol table has it.
const char* Nombre_Sym_GPX(const TTextoCompartido& icono) {
  const VectorP<TGarminIcon>& tabla = Tabla_Iconos_Garmin();
  for (int i = 0; i < tabla.Numero(); ++i) {
    if (!tabla.Ocupado(i)) continue;
    const TGarminIcon& fila = tabla[i];
    if (fila.nombre && strcasecmp(fila.nombre, icono.c_str()) == 0)
      return fila.segundo_nombre ? fila.segundo_nombre : fila.nombre;
  }
  return icono.c_str();
}

// "coordinates" of a "Point": longitude, latitude and optionally altitude
// separated by ","; empty parts dropped. True with two numbers or more.
bool Lee_Coordenadas(const DString& texto, double& lon, double& lat, float& altura) {
  Vector<DString> palabras(4, 4);
  texto.Separa_En_Palabras(",", palabras, -1, true);
  double v[3] = {0, 0, 0};
  int n = 0;
  for (int i = 0; i < palabras.Numero() && n < 3; ++i)
    if (!palabras[i].IsEmpty()) v[n++] = palabras[i].atof();
  if (n < 2) return false;
  lon = v[0];
  lat = v[1];
  if (n > 2) altura = static_cast<float>(v[2]);
  return true;
}

// One "wpt" element into w; true when it had both a latitude and a longitude.
bool Lee_Wpt(const TItemXML& wpt, TBaliza& w, TPuntoCoord& p) {
  bool con_lat = false, con_lon = false;
  for (int i = 0; i < Numero_Items(wpt); ++i) {
    if (!Existe_Hijo_XML(wpt, i)) continue;
    const TItemXML& h = *Hijo_XML(wpt, i);
    if (h.nombre == "name") {
      w.nom.Asigna_Justo(h.valor.c_str());
    } else if (h.nombre == "cmt") {
      w.descripcion.Asigna_Justo(h.valor.c_str());
    } else if (h.nombre == "lat") {
      p.y = h.valor.atof();
      con_lat = true;
    } else if (h.nombre == "lon") {
      p.x = h.valor.atof();
      con_lon = true;
    } else if (h.nombre == "ele") {
      if (!Texto_Vacio_GPX(h.valor)) p.altura = static_cast<float>(h.valor.atof());
    } else if (h.nombre == "sym") {
      w.icono = Nombre_Icono_Por_Segundo_Nombre(h.valor.c_str());
    } else if (h.nombre == "link") {
      for (int j = 0; j < Numero_Items(h); ++j)
        if (Existe_Hijo_XML(h, j) && Hijo_XML(h, j)->nombre == "href") w.link.Asigna_Justo(Hijo_XML(h, j)->valor.c_str());
    } else if (h.nombre == "Point" && Existe_Hijo_XML(h, 0) && Hijo_XML(h, 0)->nombre == "coordinates") {
      if (Lee_Coordenadas(Hijo_XML(h, 0)->valor, p.x, p.y, p.altura)) con_lat = con_lon = true;
    }
  }
  return con_lat && con_lon;
}

}  // namespace

bool TBaliza::Guarda_GPX(TItemXML& xml, const char* elemento, DString&) const {
  TItemXML* wpt = Elemento(xml, elemento, "");
  TPuntoCoord p = pos;
  p.Convierte_Datum(-1, 0);
  Anyade_Numero(*wpt, "lat", "%.6f", p.y, true);
  Anyade_Numero(*wpt, "lon", "%.6f", p.x, true);
  if (pos.altura > WPT_SIN_ALTURA + 0.5f) Anyade_Numero(*wpt, "ele", "%.2f", pos.altura, false);
  DString texto;
  if (!Fecha().Es_NULL()) Elemento(*wpt, "time", Texto_Fecha_GPX(texto, Fecha()).c_str());
  Elemento(*wpt, "name", nom.c_str());
  if (!descripcion.IsEmpty()) Elemento(*wpt, "cmt", descripcion.c_str());
  if (!link.IsEmpty()) Anyade_Atributo_XML(*Elemento(*wpt, "link", ""), "href", link.c_str(), true);
  if (!icono.IsEmpty()) Elemento(*wpt, "sym", Nombre_Sym_GPX(icono));
  return true;
}

bool TBalizas::Guarda_GPX(TItemXML& xml, const char* elemento, DString& error) const {
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i) && !balizas[i].Guarda_GPX(xml, elemento, error)) return false;
  return true;
}

bool TBalizas::Guarda_GPX(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  TItemXML raiz("gpx");
  raiz.atributo = false;
  TTempsUTC ahora;
  ahora.Set_Ahora();
  TRectCoord r;
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].Incre_Extremos(r);
  double limites[4] = {0, 0, 0, 0};
  if (r.rellenado) r.Obten_Limites(limites);
  Grava_Cabecera_GPX(raiz, ahora, limites);
  if (!Guarda_GPX(raiz, "wpt", error)) return false;
  TDocumentoXML doc;
  if (!doc.Guarda_Cabecera_XML(name, raiz, error)) return false;
  TeGuarde();
  return true;
}

namespace {

// The streaming reader of a GPX waypoint file: each top-level "wpt" is
// taken into the list as soon as it is read whole, and every element is
// dropped from the item tree once read (children of a "wpt" live until
// their waypoint is taken), so that a file of tracks or routes costs no
// memory for elements the list never reads.
class TLectorWptGPX : public TOyenteXML {
public:
  explicit TLectorWptGPX(TBalizas& b) : b_(b) {}

  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    if (nivel > 1) return !(camino[1]->nombre == "wpt");
    if (camino[1]->nombre == "wpt") b_.Lee_Wpt_GPX(*camino[1]);
    return true;
  }

private:
  TBalizas& b_;
};

// Drops the list's waypoints from index `desde` on.
void Quita_Desde(TBalizas& b, int desde) {
  for (int i = b.Numero() - 1; i >= desde; --i) b.Elimina(i);
}

}  // namespace

bool TBalizas::Lee_Wpt_GPX(const TItemXML& wpt) {
  // Held until the list takes it: a list that cannot grow throws.
  std::unique_ptr<TBaliza> w(new TBaliza(this));
  // No "ele" (or an empty one): no altitude, as the other readers give it.
  TPuntoCoord p(0, 0, WPT_SIN_ALTURA);
  if (!Lee_Wpt(wpt, *w, p)) return false;
  p.Convierte_Datum(0, -1);
  w->pos = p;
  Anyade(*w, -1, false);
  w.release();
  return true;
}

bool TBalizas::Lee_GPX(TItemXML& xml, const char* elemento, DString&) {
  for (int i = 0; i < Numero_Items(xml); ++i) {
    if (!Existe_Hijo_XML(xml, i) || !(Hijo_XML(xml, i)->nombre == elemento)) continue;
    Lee_Wpt_GPX(*Hijo_XML(xml, i));
  }
  extremos.Vacia();
  Incre_Extremos(extremos);
  return true;
}

bool TBalizas::Lee_GPX(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  TItemXML raiz("gpx");
  TDocumentoXML doc;
  TLectorWptGPX lector(*this);
  doc.oyente = &lector;
  // A file that fails adds nothing, whether the reader answers the fault
  // or throws it (no memory left for the list): the waypoints taken before
  // it go.
  const int antes = Numero();
  bool ok = false;
  try {
    ok = doc.Lee_Documento_XML(name, raiz, error, monitor);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Quita_Desde(*this, antes);
    throw;
  }
  if (!ok) {
    Quita_Desde(*this, antes);
    return false;
  }
  extremos.Vacia();
  Incre_Extremos(extremos);
  nombre = name;
  return true;
}
