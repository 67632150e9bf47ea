// The set of open maps: membership, order, element operations and
// properties. Queries and drawing are in CjtoChartsConsultas.cpp.
#include "maps/raster/CjtoCharts.hpp"

#include <climits>
#include <cstdio>

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "maps/raster/VisorECW.hpp"
#include "maps/vector/DibVect.hpp"

namespace {

constexpr int kLineaMapaVacio = 143;  // "Mapas": the name of the placeholder map

// 3,000,000,000 bytes becomes INT_MAX instead of wrapping to a negative size.
int Bytes_Int(int64_t b) { return b > INT_MAX ? INT_MAX : static_cast<int>(b); }

void Megas(DString& texto, double bytes) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f MB", bytes * 1e-6);
  texto = buf;
}

}  // namespace

TCjtoCharts::TCjtoCharts(TElementoGPS* padre_) : TElementoGPS(TIPO_CJTO_CHARTS, padre_) {
  nombre = "Charts";
  Pon_Flag(ELEM_VISIBLE);
}

TCjtoCharts::~TCjtoCharts() {
  // The borrowed pointers go before the maps they point to. Vacia is not used here, since it would
  // mirror the reliefs into the shown list again.
  mostrados.Vacia(false);
  abiertos.Vacia(true);
}

// --- helpers -------------------------------------------------------------------

int TCjtoCharts::Indice_Abierto(const TMapa* m) const { return m ? abiertos.Busca_Indice(m) : -1; }
int TCjtoCharts::Indice_Mostrado(const TMapa* m) const {
  return m ? mostrados.Busca_Indice(m) : -1;
}

// Leaves the relief set alone: Sincroniza_Relieves has to run afterwards, because the set's layer
// list may still name layers of the deleted map.
void TCjtoCharts::Elimina(TMapa* m) {
  mostrados.Elimina(m);
  abiertos.Extrae(Indice_Abierto(m));
  delete m;
}

bool TCjtoCharts::Cierra_Preguntando(TMapa* m) {
  if (!Pregunta_Guardar_Elemento(*m, true)) return false;
  Elimina(m);
  Sincroniza_Relieves();
  return true;
}

// `hasta` is the place in the list after the map is taken out. With A B C D, moving 1 to 3 leaves
// A C D, and 3 is past the end, so B is appended: A C D B. Moving 1 to 2 gives A C B D.
void TCjtoCharts::Mueve_Mostrado(int desde, int hasta) {
  TMapa* m = mostrados.Extrae(desde);
  if (hasta >= mostrados.Numero())
    mostrados.Inserta_En_VectorP(m, -1);
  else
    mostrados.Inserta_En_VectorP(m, hasta);
}

// --- membership ------------------------------------------------------------------

bool TCjtoCharts::Anyade_Mapa(TMapa* mapa, int modo, DString& error, unsigned char& falta,
                              TMonitorProc* monitor) {
  if (!mapa) return false;
  const int64_t estimacion = mapa->Memoria_Uso();
  const bool ya_abierto = Indice_Abierto(mapa) >= 0;
  // Room is made from the estimate, before the content is loaded. A map already open skips this,
  // since making room could close that very map.
  if (!ya_abierto && !Libera_Espacio_Mapas(estimacion, mapa->Get_Flags_Tipo())) return false;
  falta = 0;
  if (!mapa->Tiene_Imagen()) {
    switch (modo & 3) {
      case 1:
        // Failure leaves the map with the caller; maps closed to make room stay closed.
        if (!mapa->Carga(modo, error, falta, true, monitor)) return false;
        break;
      case 2:
        mapa->anyadido = 1;
        // The result is ignored, so a map whose content cannot be loaded still joins the set.
        mapa->Carga(modo, error, falta, false, nullptr);
        break;
      default:
        break;
    }
  }
  // The placeholder goes when a real map comes; a map already open is kept
  // (emptying the set would delete the very map being added).
  if (!ya_abierto && abiertos.Numero() > 0 && Mapa_Primario()->Esta_Vacio()) Vacia();
  if (ya_abierto) {
    Sincroniza_Relieves();
    return true;
  }
  abiertos.Inserta_En_VectorP(mapa, -1);
  const double s = mapa->Escala();
  for (int i = 0; i < mostrados.Numero(); ++i) {
    // The map goes in before the first one of smaller scale, so after its equals: with 4, 2, 1
    // shown, a 2 lands before the 1. An order changed by hand is not sorted again.
    if (mostrados[i].Escala() < s) {
      mostrados.Inserta_En_VectorP(mapa, i);
      Sincroniza_Relieves();
      return true;
    }
  }
  mostrados.Inserta_En_VectorP(mapa, -1);
  Sincroniza_Relieves();
  return true;
}

bool TCjtoCharts::Libera_Espacio_Mapas(int64_t bytes, uint32_t tipos) {
  const int maximo = config_global.Num_Max_Mapas;
  // A maximum below 1 means no limit on the count. With 3 allowed and 3 open, one is closed,
  // leaving a place for the new map. If no open map shares a kind, the first of the list goes.
  while (maximo >= 1 && abiertos.Numero() >= maximo) {
    const int k = Busca_Tipo(tipos);
    if (!Cierra_Preguntando(&abiertos[k < 0 ? 0 : k])) return false;
  }
  while (!Cabe_En_Memoria_Total(Presupuesto_Memoria, Bytes_Int(bytes))) {
    // With nothing left to close, the map is let in even if it does not fit.
    if (abiertos.Numero() == 0) return true;
    if (!Cierra_Preguntando(&abiertos[0])) return false;
  }
  return true;
}

bool TCjtoCharts::Cierra_Mapa(TMapa* mapa) {
  if (Indice_Abierto(mapa) < 0) return false;
  return Cierra_Preguntando(mapa);
}

void TCjtoCharts::Cierra_Todos() {
  mostrados.Vacia(false);
  while (abiertos.Numero() >= 2) abiertos.Quita(0);
  if (abiertos.Numero() == 1) {
    TMapa& m = abiertos[0];
    mostrados.Inserta_En_VectorP(&m, -1);
    m.Cierra();
    if (kLineaMapaVacio < Idioma_Mapas.Numero_Lineas()) m.nombre = Idioma_Mapas[kLineaMapaVacio];
  }
  Sincroniza_Relieves();
}

TMapa* TCjtoCharts::Mapa_Primario() const {
  const int n = abiertos.Numero();
  return n > 0 ? const_cast<TMapa*>(&abiertos[n - 1]) : nullptr;
}

TMapa* TCjtoCharts::Primer_Mapa_Visible() const {
  // The shown list can hold nothing but mirrored reliefs; without an open map that counts as none
  // visible.
  if (abiertos.Numero() == 0 || mostrados.Numero() == 0) return nullptr;
  return const_cast<TMapa*>(&mostrados[0]);
}

void TCjtoCharts::Pasa_a_Primario(TMapa* mapa) {
  const int i = Indice_Abierto(mapa);
  if (i < 0) return;
  abiertos.Inserta_En_VectorP(abiertos.Extrae(i), -1);
}

void TCjtoCharts::Envia_Delante(TMapa* mapa) {
  const int i = Indice_Mostrado(mapa);
  if (i > 0) Mueve_Mostrado(i, 0);
}

void TCjtoCharts::Envia_Atras(TMapa* mapa) {
  const int i = Indice_Mostrado(mapa);
  if (i >= 0) Mueve_Mostrado(i, mostrados.Numero());
}

void TCjtoCharts::Alterna_Mapa() {
  // A B C becomes B C A, so repeated calls bring each map to the front in turn.
  if (mostrados.Numero() >= 2) Mueve_Mostrado(0, mostrados.Numero());
}

int TCjtoCharts::Busca_Tipo(uint32_t tipos) const {
  for (int i = 0; i < abiertos.Numero(); ++i)
    if (abiertos[i].Get_Flags_Tipo() & tipos) return i;
  return -1;
}

// The document's reliefs are drawn as maps after the open maps, and the
// reliefs the shown hipermaps carry join the relief set's layer list.
void TCjtoCharts::Sincroniza_Relieves() {
  if (!relieves || !config_global.Dems_as_Maps) return;
  // Reliefs are the entries that are not in the open list. They are taken out first so that
  // repeated calls do not add them twice, and from the end down because each removal shifts the
  // later ones.
  for (int i = mostrados.Numero() - 1; i >= 0; --i)
    if (Indice_Abierto(&mostrados[i]) < 0) mostrados.Extrae(i);
  relieves->Vacia_Capas();
  for (int i = 0; i < mostrados.Numero(); ++i) {
    const TMapa& m = mostrados[i];
    if (!m.capas) continue;
    for (int k = 0; k < m.capas->mapas.Numero(); ++k)
      if (m.capas->mapas.Ocupado(k))
        if (TRelieve* r = m.capas->mapas[k].Como_Relieve()) relieves->Anyade_Capa(r);
  }
  relieves->Reconstruye_Lista();
  for (int i = 0; i < relieves->Numero_Propios(); ++i) mostrados.Inserta_En_VectorP(&relieves->Propio(i), -1);
}

// --- element operations ------------------------------------------------------------

void TCjtoCharts::Vacia() {
  mostrados.Vacia(false);
  abiertos.Vacia(true);
  // With a relief set and Dems_as_Maps on, the shown list may not be empty after this.
  Sincroniza_Relieves();
}

void TCjtoCharts::Cambia_Datums_Todo(int origen, int destino) {
  for (int i = 0; i < abiertos.Numero(); ++i) abiertos[i].Cambia_Datums_Todo(origen, destino);
}

bool TCjtoCharts::Incre_Extremos(TRectCoord& rect) {
  bool alguno = false;
  // No short circuit: each map must get to widen the rectangle, even after one has answered true.
  for (int i = 0; i < abiertos.Numero(); ++i) alguno |= abiertos[i].Incre_Extremos(rect);
  return alguno;
}

void TCjtoCharts::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  // Borrowed pointers, mirrored reliefs included; TieneHijos looks at the open maps instead.
  for (int i = 0; i < mostrados.Numero(); ++i) hijos.Inserta_En_VectorP(&mostrados[i], -1);
}

int TCjtoCharts::TieneHijos() const { return abiertos.Numero() > 0 ? 1 : 0; }

void TCjtoCharts::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 2;
  fichero.Vacia();
}

void TCjtoCharts::Obten_Campos_Props(TCampos& campos) {
  for (TEnumCampo f :
       {CAMPO_CHARTS_NUMERO, CAMPO_CHARTS_PROYECCION, CAMPO_CHARTS_CACHE, CAMPO_CHARTS_CELDAS,
        CAMPO_CHARTS_VECTORIAL, CAMPO_CHARTS_ECW, CAMPO_CHARTS_MAX_CELDAS})
    campos.Anyade(f);
}

bool TCjtoCharts::Campo_Global_Editable(TEnumCampo campo) const {
  return campo == CAMPO_CHARTS_ECW || campo == CAMPO_CHARTS_MAX_CELDAS;
}

bool TCjtoCharts::Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos) {
  if (pasos == 0) return mostrados.Numero() >= 2;
  const int i = Indice_Mostrado(static_cast<TMapa*>(hijo));
  const int destino = i + pasos;
  // Refuses a move past either end instead of clamping it: with 3 shown, place 2 plus 1 gives 3
  // and false. An element not shown has index -1 and gives false as well.
  if (i < 0 || destino < 0 || destino >= mostrados.Numero()) return false;
  Mueve_Mostrado(i, destino);
  return true;
}

bool TCjtoCharts::Busca_Elemento_GPS(const TElementoGPS& e) const {
  for (int i = 0; i < abiertos.Numero(); ++i)
    if (&abiertos[i] == &e || abiertos[i].Busca_Elemento_GPS(e)) return true;
  return false;
}

bool TCjtoCharts::SetMenuPopup(TVectorComandas& comandas, bool, bool, int) {
  for (int id : {151, 301, 302, 305, 303, 338})
    comandas.Anyade_Comanda(id, false, nullptr, nullptr);
  return true;
}

void TCjtoCharts::Modifica_Campo_Global(TEnumCampo campo, const char*, double valor) {
  if (campo == CAMPO_CHARTS_ECW) {
    // Megabytes to bytes: 50 becomes 50,000,000, stored and then applied at once.
    config_global.Max_ECW_Cache = static_cast<int>(valor * 1000000.0);
    Set_Config_ECW(config_global.Max_ECW_Cache);
  } else if (campo == CAMPO_CHARTS_MAX_CELDAS) {
    // Stored in megabytes, unlike the ECW value, and cut to whole ones: 64.9 gives 64.
    config_global.Maximum_MegaRAM_Cache_Maps_v25 = static_cast<int>(valor);
  }
}

bool TCjtoCharts::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico,
                                           bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  switch (campo) {
    case CAMPO_CHARTS_NUMERO:
      v.numero = abiertos.Numero();
      break;
    case CAMPO_CHARTS_PROYECCION:
      if (const TMapa* m = Mapa_Primario()) {
        const TProyeccionVirtual* p = m->proyeccion.GetProyeccion();
        if (p) v.texto = p->Nombre_Largo();
      }
      break;
    case CAMPO_CHARTS_CACHE:
      // Answered whole by the parent, without the text fallback below; false without a parent.
      return padre && padre->Retorna_Val_Campo_Global(campo, v, metrico, con_unidad);
    case CAMPO_CHARTS_MEMORIA:
      Megas(v.texto, static_cast<double>(Memoria_Total()));
      return true;
    // The tiles of the own raster and elevation viewers (single-threaded
    // cell cache) and the raster cell cache of the wrapped large images.
    case CAMPO_CHARTS_RASTER:
      Megas(v.texto, static_cast<double>(Cache_Celdas_Global().Memoria()));
      break;
    case CAMPO_CHARTS_CELDAS:
      Megas(v.texto, static_cast<double>(Cache_Celdas_General().Memoria()));
      break;
    // The wavelet-image library reports its cache.
    case CAMPO_CHARTS_ECW:
      Megas(v.texto, static_cast<double>(Get_Config_ECW()));
      break;
    case CAMPO_CHARTS_VECTORIAL:
      Megas(v.texto, static_cast<double>(Memoria_Cache_Vectorial()));
      break;
    case CAMPO_CHARTS_MAX_CELDAS: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%d MB",
                    static_cast<int>(config_global.Maximum_MegaRAM_Cache_Maps_v25));
      v.texto = buf;
      break;
    }
    default:
      return false;
  }
  // Fields that left the text empty, such as the number of maps, get their text here.
  if (v.texto.IsEmpty()) Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}
