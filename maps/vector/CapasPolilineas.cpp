// A set of polyline layers: element operations and the binary set record.
#include <cstdint>

#include "base/FicheroQOR.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "maps/vector/CapaPolilineas.hpp"

TCapasPolilineas::TCapasPolilineas(TElementoGPS* padre_) : TElementoGPS(TIPO_CAPAS_POLILINEAS, padre_) {}

TCapasPolilineas::~TCapasPolilineas() = default;

void TCapasPolilineas::Nom__Elemento(DString& text) { text = Idioma_Mapas[157]; }

void TCapasPolilineas::Vacia() { capas.Borra_Todo(true); }

// Only the unnamed format is handled: a format name gives false with the file untouched. The mode
// is forced from text to binary first because the set record consists of raw integers, whatever
// mode the file was opened in.
bool TCapasPolilineas::GravaStream(TFicheroQOR& file, const char* formato, DString&, TMonitorProc*, const char*) {
  if (formato && *formato) return false;
  file.modo = (file.modo & ~FQ_TEXT) | FQ_BINARY;
  Graba(file);
  return true;
}

bool TCapasPolilineas::LeeStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc*) {
  if (formato && *formato) return false;
  file.modo = (file.modo & ~FQ_TEXT) | FQ_BINARY;
  return Lee(file, error, nullptr);
}

void TCapasPolilineas::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < capas.Numero(); ++i)
    if (capas.Ocupado(i)) hijos.Inserta_En_VectorP(&capas[i], -1);
}

int TCapasPolilineas::TieneHijos() const { return capas.Numero(); }

void TCapasPolilineas::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 6;
  fichero = "";
}

bool TCapasPolilineas::Ordenable(int, bool flag) const { return !flag && capas.Numero() > 1; }

// The field asked for is ignored, so the list is the same for each one. An entry's registro points
// at the live layer, so the entry must not be used after that layer is deleted.
bool TCapasPolilineas::Get_Lista_Campo(TEnumCampo, VectorP<TValCampo>& lista) {
  for (int i = 0; i < capas.Numero(); ++i) {
    if (!capas.Ocupado(i)) continue;
    TCapaPolilineas& c = capas[i];
    auto* v = new TValCampo(c.categoria, c.Nombre_Categoria().c_str(), nullptr);
    v->registro = &c;
    lista.Inserta_En_VectorP(v, -1);
  }
  return true;
}

// Compares addresses, not contents, and descends into the sub-layer sets. The set counts as
// containing itself.
bool TCapasPolilineas::Busca_Elemento_GPS(const TElementoGPS& e) const {
  if (&e == this) return true;
  for (int i = 0; i < capas.Numero(); ++i) {
    if (!capas.Ocupado(i)) continue;
    const TCapaPolilineas& c = capas[i];
    if (&c == &e) return true;
    if (c.subcapas && c.subcapas->Busca_Elemento_GPS(e)) return true;
  }
  return false;
}

int TCapasPolilineas::Dragable(int modo) const { return modo == 2 ? 1 : 0; }

// A dragged set is accepted only when soltar is true. A single layer is accepted with either
// value, unless it is already a child of this set.
bool TCapasPolilineas::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  if (e.tipo == TIPO_CAPAS_POLILINEAS) return soltar;
  return e.tipo == TIPO_CAPA_POLILINEAS && e.padre != this;
}

// Looks at direct children only: a layer held by a sub-layer set gives false here and must be
// taken out through that set.
bool TCapasPolilineas::Saca_Hijo(TElementoGPS& hijo) {
  for (int i = 0; i < capas.Numero(); ++i) {
    if (capas.Ocupado(i) && &capas[i] == &hijo) {
      capas.Extrae(i);
      return true;
    }
  }
  return false;
}

int TCapasPolilineas::PuedeCopiarCortarPegarBorrar() { return 5; }

void TCapasPolilineas::Graba(TFicheroQOR& f) const {
  f << static_cast<int>(kVersionCapas) << static_cast<int>(capas.Numero());
  for (int i = 0; i < capas.Numero(); ++i)
    if (capas.Ocupado(i)) capas[i].Graba(f, kVersionCapas);
  f << static_cast<int>(Categoria_Predeterminada(*this));
}

// A failure before the count has been read keeps the old layers; from Vacia on they are gone, and
// a later failure leaves the set partly filled. With a count of 3 and a bad second record, two
// layers remain, the second one incomplete.
bool TCapasPolilineas::Lee(TFicheroQOR& f, DString& error, const char* carpeta, int profundidad) {
  // Nesting beyond the limit is refused like a bad count.
  if (profundidad > kMaxProfundidadCapas) return false;
  int32_t version = 0;
  if (!f.LeeTokenBin(&version, 4)) return false;
  // This is the only refusal here that sets the error text; a short read, a bad count or too deep
  // a nesting returns false without one.
  if (version >= 14) {
    error = " _c1 ";
    error << Idioma_GPS[49];
    return false;
  }
  int32_t n = 0;
  if (!f.LeeTokenBin(&n, 4)) return false;
  Vacia();
  if (n < 0 || n > kMaxCapasSet) return false;
  for (int i = 0; i < n; ++i) {
    auto* c = new TCapaPolilineas(this);
    // Inserted before it is read, so a failed read leaves the layer in the set instead of
    // unreferenced.
    capas.Inserta_En_VectorP(c, -1);
    if (!c->Lee(f, version, carpeta, profundidad)) return false;
  }
  // The code can be resolved only once the layers are loaded. The search also covers sub-layers
  // and takes the first match, so codes should be unique; a code that no layer has marks nothing.
  if (version >= 10) {
    int32_t cat = 0;
    if (!f.LeeTokenBin(&cat, 4)) return false;
    if (TCapaPolilineas* c = Busca_Capa(*this, cat)) Marca_Predeterminada(*this, c);
  }
  return true;
}
