// GPX 1.1 tracks: one "trk" element written from the track and the first
// "trk" with children of a GPX document read into it.
//
// Written: trk/name (the file name without folder and extension), trk/desc
// (when set), and one "trkseg" per segment of the track (a point with
// segment data or one that does not continue the line of the one before
// starts a new one), each "trkpt" with lat, lon (6 decimals, datum 0), "ele"
// (the preferred altitude, when one is known) and "time" for points that
// carry a time.
//
// Read: the document is read streaming (TOyenteXML): each completed "trkpt"
// of a "trkseg" of a top-level "trk" is taken into the track and dropped
// from the item tree, so a long track never exists twice in memory. Each
// "trkseg" after points were read starts a new segment whose data record
// takes the next default colour.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/MonitorProc.hpp"
#include "data/elements/DocumentoGPX.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/LectorTracksGPX.hpp"
#include "data/tracks/VolGPS.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

const char kSinTrk[] = "No trk sections in this GPS!";
// Altitudes below this stand for "no altitude" [m].
constexpr float kAlturaMinimaGPX = -999.0f;
// The altitude of a point whose "trkpt" has none [m].
constexpr float kSinAlturaGPX = -9999.0f;

void Anyade_Numero(TItemXML& padre, const char* nombre, const char* formato, double v, bool atributo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, formato, v);
  Anyade_Atributo_XML(padre, nombre, buf, atributo);
}

TItemXML* Nuevo_Elemento(TItemXML& padre, const char* nombre) {
  return Anyade_Atributo_XML(padre, nombre, "", false);
}

// A number of a GPX file. The plain form of GPX writers, [-]digits[.digits]
// with at most 15 digits, is read as the integer of its digits divided by a
// power of ten: both are exact in a double and the division is rounded
// once, which gives the same value as the general reader (the fast path of
// correctly rounded decimal conversion). Any other form goes to the
// general reader.
double Numero_GPX(const DString& texto) {
  static const double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = texto.c_str();
  const bool negativo = *p == '-';
  if (negativo) ++p;
  int64_t m = 0;
  int digitos = 0, decimales = 0;
  bool punto = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      // Past 15 digits the integer is no longer exact in a double (and past
      // 18 it would overflow its 64 bits): the general reader.
      if (++digitos > 15) return texto.atof();
      m = m * 10 + (*p - '0');
      if (punto) ++decimales;
    } else if (*p == '.' && !punto) {
      punto = true;
    } else {
      return texto.atof();
    }
  }
  if (digitos == 0 || (punto && decimales == 0)) return texto.atof();
  const double v = static_cast<double>(m) / kPotencias[decimales];
  return negativo ? -v : v;
}

// The values of a "trkpt" element.
struct TValoresTrkpt {
  bool con_lat = false, con_lon = false;
  double lat = 0, lon = 0;  // [degrees], datum 0
  float ele = kSinAlturaGPX;  // [m]; none without an "ele" or with an empty one
  TTempsUTC tiempo;
};

// Reads the children of a "trkpt"; false without "lat" or "lon".
bool Lee_Trkpt(const TItemXML& trkpt, TValoresTrkpt& v) {
  for (int i = 0; i < Numero_Items(trkpt); ++i) {
    if (!Existe_Hijo_XML(trkpt, i)) continue;
    const TItemXML& h = *Hijo_XML(trkpt, i);
    const char* n = h.nombre.c_str();
    if (*n != 'l' && *n != 'e' && *n != 't') continue;  // none of the four
    if (std::strcmp(n, "lat") == 0) {
      v.lat = Numero_GPX(h.valor);
      v.con_lat = true;
    } else if (std::strcmp(n, "lon") == 0) {
      v.lon = Numero_GPX(h.valor);
      v.con_lon = true;
    } else if (std::strcmp(n, "ele") == 0) {
      if (!Texto_Vacio_GPX(h.valor)) v.ele = static_cast<float>(Numero_GPX(h.valor));
    } else if (std::strcmp(n, "time") == 0) {
      Lee_Fecha_GPX(h.valor, v.tiempo);
    }
  }
  return v.con_lat && v.con_lon;
}

// Name and description of the chosen "trk" (its points were taken already).
void Lee_Textos_Trk(TVolGPS& t, const TItemXML& trk) {
  for (int i = 0; i < Numero_Items(trk); ++i) {
    if (!Existe_Hijo_XML(trk, i)) continue;
    const TItemXML& h = *Hijo_XML(trk, i);
    if (h.nombre == "name") {
      if (t.nombre.IsEmpty()) t.nombre = h.valor.c_str();
    } else if (h.nombre == "desc") {
      t.descripcion = h.valor;
    }
  }
}

// The streaming reader of one GPX document into a track: levels are 0 the
// root, 1 "trk", 2 "trkseg", 3 "trkpt". `bytes_fichero`: the size of the
// file read (0: unknown), which bounds how many points it can hold.
class TLectorTrkGPX : public TOyenteXML {
public:
  explicit TLectorTrkGPX(TVolGPS& t, uint64_t bytes_fichero = 0) : t_(t), bytes_fichero_(bytes_fichero) {}

  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    TItemXML& item = *camino[nivel];
    if (nivel == 3) {
      if (!elegido_ && item.nombre == "trkpt" && camino[2]->nombre == "trkseg" && camino[1]->nombre == "trk")
        Toma_Punto(item, camino[2]);
      return true;  // points live in the track, not in the tree
    }
    if (nivel != 1 || !(item.nombre == "trk")) return false;
    if (elegido_ || (Numero_Items(item) == 0 && !puntos_tomados_)) return true;
    elegido_ = true;
    Lee_Textos_Trk(t_, item);
    return true;
  }

  bool Elegido() const { return elegido_; }

private:
  void Toma_Punto(const TItemXML& trkpt, const TItemXML* trkseg) {
    if (trkseg != segmento_) {
      segmento_ = trkseg;
      TCriticalSectionQOREntra bloqueo(t_.Bloqueo_Puntos());
      nuevo_ = t_.puntos.Numero() > 0;
    }
    TValoresTrkpt v;
    // A position off the globe is refused, as the other track readers do.
    if (!Lee_Trkpt(trkpt, v) || !TPuntVol::Posicion_Leible(v.lon, v.lat)) return;
    TCriticalSectionQOREntra bloqueo(t_.Bloqueo_Puntos());
    // The points go into one block of records: one allocated per point
    // costs more than reading it.
    const int n = t_.puntos.Numero();
    if (n >= t_.puntos.Capacidad()) t_.puntos.Amplia_Bloque(Sitio(n));
    TPuntVol* p = t_.puntos.Nuevo();
    p->coord.x = v.lon;
    p->coord.y = v.lat;
    p->coord.Convierte_Datum(0, -1);
    p->altura_gps = v.ele;
    // The point's own altitude stays "none" too when the file gives none
    // (the record's default of -1 m would be taken for an altitude).
    if (v.ele < kAlturaMinimaGPX) p->coord.altura = kSinAlturaGPX;
    p->tiempo = v.tiempo;
    puntos_tomados_ = true;
    if (!nuevo_) return;
    nuevo_ = false;
    p->tramo = new TDatosTramoTrack;
    p->tramo->color = TColoresIG::Siguiente_Color_Predeterminado_NoW().Word();
    p->continua = 0;
  }

  // Room for the points from the n-th on. At first what the file could
  // hold at the length of a short point as writers lay it out (the block's
  // records are built only as points come, so room left unused is never
  // written); then, and without the file's size, room doubles (the
  // vector's own step is fixed, which a million points would pay for with
  // a thousand copies).
  int Sitio(int n) const {
    constexpr uint64_t kBytesPorPunto = 48;  // <trkpt lat="41.123456" lon="2.123456"/>
    constexpr uint64_t kTope = VectorQ<TPuntVol>::kMaxBytesReserva / sizeof(TPuntVol);
    if (n == 0 && bytes_fichero_ > 0) return static_cast<int>(std::clamp<uint64_t>(bytes_fichero_ / kBytesPorPunto, 1024, kTope));
    if (n < 512) return 1024;
    return n > INT_MAX / 2 ? INT_MAX : 2 * n;
  }

  TVolGPS& t_;
  const uint64_t bytes_fichero_;
  bool elegido_ = false;         // the first "trk" with children was read whole
  bool puntos_tomados_ = false;  // the "trk" being read gave points
  const TItemXML* segmento_ = nullptr;  // the "trkseg" of the last point
  bool nuevo_ = false;           // its next point starts a new segment
};

}  // namespace

struct TLectorTracksGPX::TEntrada {
  explicit TEntrada(uint64_t bytes_fichero) : lector(*track, bytes_fichero) {}
  std::unique_ptr<TVolGPS> track = std::make_unique<TVolGPS>(nullptr);
  TLectorTrkGPX lector;
};

TLectorTracksGPX::TLectorTracksGPX(uint64_t bytes_fichero) : bytes_fichero_(bytes_fichero) {}
TLectorTracksGPX::~TLectorTracksGPX() = default;

bool TLectorTracksGPX::Item_Completo_XML(TItemXML* const* camino, int nivel) {
  if (nivel != 3 || !(camino[3]->nombre == "trkpt") || !(camino[2]->nombre == "trkseg") ||
      !(camino[1]->nombre == "trk"))
    return false;
  std::unique_ptr<TEntrada>& e = tracks_[camino[1]];
  if (!e) e = std::make_unique<TEntrada>(bytes_fichero_);
  return e->lector.Item_Completo_XML(camino, nivel);
}

TVolGPS* TLectorTracksGPX::Toma_Track(const TItemXML& trk) {
  const auto i = tracks_.find(&trk);
  if (i == tracks_.end()) return nullptr;
  TVolGPS* t = i->second->track.release();
  tracks_.erase(i);
  return t;
}

void TVolGPS::Guarda_GPX_Trkpt(TItemXML& trkseg, int primero, int ultimo) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  DString texto;
  for (int i = primero; i <= ultimo; ++i) {
    if (!puntos.Existe(i)) continue;
    const TPuntVol& p = puntos[i];
    TItemXML* trkpt = Nuevo_Elemento(trkseg, "trkpt");
    TPuntoCoord c = p.coord;
    c.Convierte_Datum(-1, 0);
    Anyade_Numero(*trkpt, "lat", "%.6f", c.y, true);
    Anyade_Numero(*trkpt, "lon", "%.6f", c.x, true);
    // An unknown altitude (-9999 m) is left out: other programs would show it.
    const float ele = p.Altitud_Preferida();
    if (ele >= kAlturaMinimaGPX) Anyade_Numero(*trkpt, "ele", "%.3f", ele, false);
    if (!p.tiempo.Es_NULL()) Anyade_Atributo_XML(*trkpt, "time", Texto_Fecha_GPX(texto, p.tiempo).c_str(), false);
  }
}

void TVolGPS::Guarda_GPX_Trk(TItemXML& trk) {
  Anyade_Atributo_XML(trk, "name", nombre.nom_fitx_sinext().c_str(), false);
  if (!descripcion.IsEmpty()) Anyade_Atributo_XML(trk, "desc", descripcion.c_str(), false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  int inicio = 0;
  for (int i = 1; i <= n; ++i) {
    const bool corta = i == n || (puntos.Existe(i) && (puntos[i].tramo || !puntos[i].continua));
    if (!corta) continue;
    Guarda_GPX_Trkpt(*Nuevo_Elemento(trk, "trkseg"), inicio, i - 1);
    inicio = i;
  }
  if (n == 0) Nuevo_Elemento(trk, "trkseg");
}

namespace {

struct TEscrituraGPX {
  TItemXML* raiz;
};

bool Escribe_GPX(void* contexto, TFicheroQOR& f, DString&) {
  TDocumentoXML doc;
  doc.Guarda_Documento_XML(f, *static_cast<TEscrituraGPX*>(contexto)->raiz);
  return true;
}

}  // namespace

bool TVolGPS::Guarda_GPX_Trk_Archivo(DString& error) {
  auto* trk = new TItemXML("trk");
  trk->atributo = false;
  ficheros_track::TEstadoCopia estado;
  {
    // The item tree and what it found, in one hold.
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    estado = ficheros_track::Estado_Copia(*this);
    Guarda_GPX_Trk(*trk);
  }
  TItemXML raiz("gpx");
  raiz.atributo = false;
  TTempsUTC ahora;
  ahora.Set_Ahora();
  TRectCoord r;
  double limites[4] = {0, 0, 0, 0};
  if (Incre_Extremos(r) && r.rellenado) r.Obten_Limites(limites);
  Grava_Cabecera_GPX(raiz, ahora, limites);
  Anyade_Hijo_XML(raiz, trk);
  TEscrituraGPX e{&raiz};
  if (!ficheros_track::Guarda_Por_Temporal(nombre, false, error, "Error renaming the tmp file to gpx", Escribe_GPX,
                                           &e))
    return false;
  // Saved when the file holds the track as it stands.
  if (ficheros_track::Sigue_Igual(*this, estado)) TeGuarde();
  return true;
}

bool TVolGPS::Lee_GPX_Trk_Archivo(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor) {
  int antes;
  {
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    antes = puntos.Numero();
  }
  TLectorTrkGPX lector(*this, fichero.Tamanyo_Archivo_b());
  TItemXML raiz("gpx");
  TDocumentoXML doc;
  doc.oyente = &lector;
  bool ok = doc.Lee_Documento_XML(fichero, raiz, error, monitor);
  if (ok && !lector.Elegido()) {
    error = kSinTrk;
    ok = false;
  }
  if (!ok) {
    // A broken document or one without a track adds nothing.
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    while (puntos.Numero() > antes) puntos.Elimina(puntos.Numero() - 1);
    return false;
  }
  necesita_recalculo = 1;
  Recalculate(true);
  return true;
}

bool TVolGPS::Lee_GPX_Trk(TItemXML& trk) {
  necesita_recalculo = 1;
  TLectorTrkGPX lector(*this);
  TItemXML* camino[4] = {nullptr, &trk, nullptr, nullptr};
  for (int i = 0; i < Numero_Items(trk); ++i) {
    if (!Existe_Hijo_XML(trk, i)) continue;
    TItemXML& seg = *Hijo_XML(trk, i);
    if (!(seg.nombre == "trkseg")) continue;
    camino[2] = &seg;
    for (int j = 0; j < Numero_Items(seg); ++j) {
      if (!Existe_Hijo_XML(seg, j)) continue;
      camino[3] = Hijo_XML(seg, j);
      if (camino[3]->nombre == "trkpt") lector.Item_Completo_XML(camino, 3);
    }
  }
  Lee_Textos_Trk(*this, trk);
  Recalculate(true);
  return true;
}
