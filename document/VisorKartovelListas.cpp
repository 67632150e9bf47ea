// The map popups of both views, and what the application's manager pages
// ask of the handheld view: the element lists of each kind with their
// columns and title, their context menus, loading and unloading a map or
// an elevation model, and the map order.
#include "data/elements/Campos.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"

namespace {

constexpr int kSeparador = 10;

// The zoom label at the top right of the view, in pixels of factor 1.
constexpr int kAltoEtiquetaZoom = 16;
constexpr int kEtiquetaZoomDesde = 96;
constexpr int kEtiquetaZoomHasta = 32;

// Element kinds of the manager pages.
constexpr int kMapas = 0, kTracks = 1, kWaypoints = 2, kRutas = 3;

bool Es_Tipo(const TElementoGPS* e, int tipo) { return e && e->tipo == tipo; }

void Marca(TElementoGPS& e, bool cargado) {
  if (cargado)
    e.Pon_Flag(TVisor_KartovelQuivet::kElementoCargado);
  else
    e.Quita_Flag(TVisor_KartovelQuivet::kElementoCargado);
}

}  // namespace

// --- map popups ---

bool TVisor_Kartovel_Comun::SetMenuPopup1(TVectorComandas& comandas, bool sin_ruta,
                                          bool solo_elemento, TElementoGPS* elemento) {
  comandas.Vacia(true);
  if (EstaVacio() && !solo_elemento) return true;
  if (!solo_elemento) {
    if (!elemento || Es_Tipo(elemento, 2) || Es_Tipo(elemento, 8) || Es_Tipo(elemento, 6)) {
      auto* aqui = new TVectorComandas();
      if (!Es_Tipo(elemento, 2)) aqui->Anyade_Comanda(450);
      if (!sin_ruta || Es_Tipo(elemento, 2)) aqui->Anyade_Comanda(868);
      DString titulo(Idioma_Windows[0]);
      titulo << "..";
      comandas.Anyade_Popup(titulo.c_str(), aqui);
      comandas.Anyade_Comanda(kSeparador);
      comandas.Anyade_Comanda(805);
      comandas.Anyade_Comanda(235);
      comandas.Anyade_Comanda(kSeparador);
    } else {
      comandas.Anyade_Comanda(805);
    }
  }
  if (!elemento) {
    if (!sin_ruta) comandas.Anyade_Comanda(329);
  } else {
    elemento->SetMenuPopup(comandas, false, false,
                           elemento == seleccionado ? punto_seleccionado : -1);
  }
  return true;
}

bool TVisor_KartovelQuivet::SetMenuPopup1(TVectorComandas& comandas, bool sin_ruta,
                                          bool solo_elemento, TElementoGPS* elemento) {
  comandas.Vacia(true);
  if (EstaVacio()) return true;
  const int f = dc_propio.multiplicador > 0 ? dc_propio.multiplicador : 1;
  const TRectIG cliente = dc_propio.GetClientRect();
  const TPointIG& p = punto_popup;
  if (p.y < kAltoEtiquetaZoom * f && p.x > cliente.right - kEtiquetaZoomDesde * f &&
      p.x < cliente.right - kEtiquetaZoomHasta * f) {
    for (int id : {119, 120, 124, 121, 122}) comandas.Anyade_Comanda(id);
    return true;
  }
  (void)elemento;  // the popup is the selected element's
  TVisor_Kartovel_Comun::SetMenuPopup1(comandas, sin_ruta, solo_elemento, seleccionado);
  if (estado == ESTADO_EDITANDO_RUTA && Es_Tipo(apuntado, 2) && Es_Tipo(seleccionado, 1))
    comandas.Anyade_Comanda(456);
  return true;
}

// --- manager pages ---

void TVisor_KartovelQuivet::Get_Context_Menu_List(int cual, TElementoGPS* elemento,
                                                  TVectorComandas& comandas) {
  comandas.Vacia(true);
  auto propias = [&] {
    if (elemento) elemento->SetMenuPopup(comandas, false, true, -1);
  };
  // The list's own closing entries, less those the element's commands
  // already hold (a waypoint file offers 123, 406, 407 and 403 itself): a
  // command is offered once.
  auto anyade_faltan = [&](std::initializer_list<int> ids) {
    bool separa = false;
    for (int id : ids) {
      if (id == kSeparador) {
        separa = true;
      } else if (comandas.Busca(id) < 0) {
        if (separa) comandas.Anyade_Comanda(kSeparador);
        separa = false;
        comandas.Anyade_Comanda(id);
      }
    }
  };
  switch (cual) {
    case kMapas:
      if (!elemento || !datos || (!datos->Busca_Mapa(elemento) && !datos->Busca_Relieve(elemento)))
        return;
      propias();
      comandas.Anyade_Comanda(340);
      return;
    case kTracks:
      comandas.Anyade_Comanda(709);
      comandas.Anyade_Comanda(701);
      propias();
      return;
    case kWaypoints:
      comandas.Anyade_Comanda(402);
      comandas.Anyade_Comanda(408);
      comandas.Anyade_Comanda(kSeparador);
      propias();
      anyade_faltan({123, kSeparador, 406, 407, 403});
      return;
    case kRutas:
      comandas.Anyade_Comanda(803);
      comandas.Anyade_Comanda(801);
      comandas.Anyade_Comanda(kSeparador);
      propias();
      anyade_faltan({123});
      return;
    default:
      return;
  }
}

void TVisor_KartovelQuivet::Get_Lista_Elems_Campos(int cual, TCampos& campos, DString& titulo) {
  struct TColumnas {
    int linea;
    int campos[3];
  };
  static const TColumnas kColumnas[] = {
      {5, {802, 805, 826}}, {7, {133, 109, 116}}, {17, {701, 702, 707}}, {19, {1201, 1202, 0}}};
  campos.Vacia();
  titulo.Vacia();
  if (cual < kMapas || cual > kRutas) return;
  const TColumnas& c = kColumnas[cual];
  titulo = Idioma_Menu[c.linea];
  titulo.Elimina_Umpersand();
  if (cual == kMapas) titulo.Primera_Letra_Mayusculas();
  for (int codigo : c.campos)
    if (codigo) campos.Anyade(static_cast<TEnumCampo>(codigo));
}

void TVisor_KartovelQuivet::Lista_Mapas(VectorP<TElementoGPS>& lista, const TPuntoCoord* centro) {
  TCjtoCharts& charts = datos->charts;
  // The open maps in drawing order, as the order commands move them
  // (the drawing list also holds the reliefs' maps, which are not open
  // maps). Closing the last map leaves it in the set as an empty entry:
  // that one is not an open map.
  for (int i = 0; i < charts.mostrados.Numero() && !charts.Vacio(); ++i) {
    TMapa* m = &charts.mostrados[i];
    bool abierto = false;
    for (int j = 0; j < charts.abiertos.Numero() && !abierto; ++j) abierto = &charts.abiertos[j] == m;
    if (!abierto) continue;
    Marca(*m, true);
    lista.Inserta_En_VectorP(m, -1);
  }
  TIndiceMapas* indice = datos->indice_mapas;
  // The index's entries are listed only while no build refills it.
  TUsoIndiceMapas uso(indice);
  if (!uso.Libre()) return;
  const TPuntoCoord en = centro ? *centro : TPuntoCoord();
  VectorP<TMapa> mapas(100, 100, false);
  indice->Busca_Lista_Mapas_En(en, mapas, true, nullptr, !centro);
  // Local maps with an image, local maps without one, remote maps.
  for (int pasada = 0; pasada < 3; ++pasada) {
    for (int i = 0; i < mapas.Numero(); ++i) {
      TMapa& m = mapas[i];
      const bool local = m.Tipo_Remoto() == 0;
      const bool con_imagen = !m.nombre_imagen.IsEmpty();
      const bool entra = pasada == 0   ? (local && con_imagen)
                         : pasada == 1 ? (local && !con_imagen)
                                       : !local;
      if (!entra || charts.Busca_Mapa_Nombre(m.nombre)) continue;
      Marca(m, false);
      lista.Inserta_En_VectorP(&m, -1);
    }
  }
  VectorP<Tdem> modelos(100, 100, false);
  indice->Busca_Lista_Dems_En(en, modelos, nullptr);
  for (int i = 0; i < modelos.Numero(); ++i) {
    Tdem& d = modelos[i];
    if (datos->relieves.Busca_Relieve_Nombre(d.nombre)) continue;
    Marca(d, false);
    lista.Inserta_En_VectorP(&d, -1);
  }
}

void TVisor_KartovelQuivet::Get_Lista_Elems(int cual, VectorP<TElementoGPS>& lista) {
  if (!datos) return;
  switch (cual) {
    case kMapas: {
      TPuntoCoord centro;
      const bool con_centro = GetCoordCentral(centro);
      Lista_Mapas(lista, con_centro ? &centro : nullptr);
      return;
    }
    case kTracks: {
      // A port thread adds a new mobile's track under the fleet lock.
      TBloqueoFlota flota(datos->control_flota);
      for (int i = 0; i < datos->vuelos.vuelos.Numero(); ++i) {
        Marca(datos->vuelos.vuelos[i], true);
        lista.Inserta_En_VectorP(&datos->vuelos.vuelos[i], -1);
      }
      return;
    }
    case kWaypoints: {
      TBalizas* usuario = datos->BalizasUserN();
      for (int i = 0; usuario && i < usuario->Numero(); ++i) {
        Marca((*usuario)[i], true);
        lista.Inserta_En_VectorP(&(*usuario)[i], -1);
      }
      return;
    }
    case kRutas:
      for (int i = 0; i < datos->rutas.rutas.Numero(); ++i) {
        Marca(datos->rutas.rutas[i], true);
        lista.Inserta_En_VectorP(&datos->rutas.rutas[i], -1);
      }
      return;
    default:
      return;
  }
}

void TVisor_KartovelQuivet::Load_Unload_Element(int cual, TElementoGPS* elemento) {
  if (cual != kMapas || !elemento || !datos) return;
  auto* mapa = dynamic_cast<TMapa*>(elemento);
  auto* modelo = dynamic_cast<Tdem*>(elemento);
  if (!mapa && !modelo) return;
  if (!elemento->Tiene_Flag(kElementoCargado)) {
    Carga_Elemento_Lista(elemento->nombre, mapa != nullptr);
    return;
  }
  // A loaded model that is not a map has nothing to close here.
  if (!mapa) return;
  if (dynamic_cast<TRelieve*>(mapa)) {
    if (TRelieve* r = datos->Busca_Relieve(mapa)) Elimina_Objeto(r);
  } else {
    Click_Command_Popup_Mapas_Cerrar(mapa);
  }
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Carga_Elemento_Lista(const TStringNomFitx& fichero, bool es_mapa) {
  if (es_mapa)
    Abrir_Chart(fichero.c_str(), 2, true, nullptr);
  else
    Abrir_Relieve(fichero, true);
  config_global.Recent.Nuevo_Archivo(fichero.c_str());
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Usa_Lista_Elems(int cual, const std::function<void(VectorP<TElementoGPS>&)>& usa) {
  VectorP<TElementoGPS> lista(10, 10, false);
  if (cual != kMapas || !datos) {
    Get_Lista_Elems(cual, lista);
    usa(lista);
    return;
  }
  TPuntoCoord centro;
  const bool con_centro = GetCoordCentral(centro);
  // The index's entries stay while the lists are held; the list nests its
  // own use in this one.
  TUsoIndiceMapas uso(datos->indice_mapas);
  Lista_Mapas(lista, con_centro ? &centro : nullptr);
  usa(lista);
}

bool TVisor_KartovelQuivet::Usa_Elemento_Lista(int cual, const TStringNomFitx& nombre, bool cargado,
                                               const std::function<void(TElementoGPS&)>& usa) {
  if (!datos) return false;
  if (cual != kMapas) {
    // The other kinds' elements are found in their list, by name.
    bool hallado = false;
    Usa_Lista_Elems(cual, [&](VectorP<TElementoGPS>& lista) {
      for (int i = 0; i < lista.Numero() && !hallado; ++i) {
        if (lista[i].nombre != nombre) continue;
        hallado = true;
        usa(lista[i]);
      }
    });
    return hallado;
  }
  if (cargado) {
    // The open maps are this thread's.
    TMapa* m = datos->charts.Busca_Mapa_Nombre(nombre);
    if (!m) return false;
    Marca(*m, true);
    usa(*m);
    return true;
  }
  TIndiceMapas* indice = datos->indice_mapas;
  TUsoIndiceMapas uso(indice);
  if (!uso.Libre()) return false;
  TElementoGPS* e = nullptr;
  for (int i = 0; i < indice->mapas.Numero() && !e; ++i)
    if (indice->mapas[i].nombre == nombre) e = &indice->mapas[i];
  for (int i = 0; i < indice->dems.Numero() && !e; ++i)
    if (indice->dems[i].nombre == nombre) e = &indice->dems[i];
  if (!e) return false;
  Marca(*e, false);
  usa(*e);
  return true;
}

void TVisor_KartovelQuivet::Load_Unload_Element_Fila(int cual, const TStringNomFitx& nombre, bool cargado) {
  if (cual != kMapas || !datos) return;
  if (cargado) {
    Usa_Elemento_Lista(cual, nombre, true, [&](TElementoGPS& e) { Load_Unload_Element(cual, &e); });
    return;
  }
  // Opening reaches the index (the opened map's entry is brought up to
  // date), which a thread holding the lists cannot change: the entry's file
  // and kind are copied under them, and the file opened after.
  TStringNomFitx fichero;
  bool es_mapa = false, valido = false;
  Usa_Elemento_Lista(cual, nombre, false, [&](TElementoGPS& e) {
    fichero = e.nombre;
    es_mapa = dynamic_cast<TMapa*>(&e) != nullptr;
    valido = es_mapa || dynamic_cast<Tdem*>(&e) != nullptr;
  });
  if (valido) Carga_Elemento_Lista(fichero, es_mapa);
}

void TVisor_KartovelQuivet::Desplaza_Orden_Elements(int cual, TElementoGPS* elemento, int pasos) {
  if (cual != kMapas || !elemento || !datos) return;
  datos->charts.Desplaza_Orden_hijo(elemento, pasos);
}
