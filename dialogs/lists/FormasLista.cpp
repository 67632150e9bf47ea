/*
 * Fills the list form with the document's tracks, waypoints, routes, maps, elevation models and
 * mobiles, and opens the forms from the free functions at the end. Constructors set title and
 * columns and take the rows, directly or through their base, before the window exists. Rows are
 * mostly pointers to the document's own objects; the available maps form and the maps manager
 * point to copies they keep themselves. The question forms leave their answer in `elegida` or
 * `seleccion`, which the function reads after the run and before the form is destroyed.
 */
#include "dialogs/lists/FormasLista.hpp"

#include <cctype>
#include <memory>

#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "document/DatosKartovel.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"

namespace kd = kt_dialogos;

namespace {

// Language lines of the titles.
constexpr int kTituloTracks = 7, kTituloBalizas = 17, kTituloRutas = 19, kTituloManager = 5, kTituloDEMs = 63,
              kTituloMapas = 97, kTituloMapasDisp = 98;  // "Menu"
constexpr int kTituloEditRuta = 35, kTituloPregRuta = 20;  // "Rutas"
constexpr int kTituloPregBaliza = 8;                       // "Balizas"
constexpr int kTituloMoviles = 84;                         // "MovingMap"
constexpr int kBitmapCasillas = 189;
constexpr const char* kTextoCargar = "LOAD / UNLOAD";

// Command ids the kinds offer.
constexpr int kSep = COMANDA_SEPARADOR;
// Ids that kinds run themselves in Comanda_Propia. The plain numbers in the Comandas_Popup lists
// go on to the main view, except in the maps manager, which takes any id while a row is selected.
constexpr int kNuevaBaliza = 408, kNuevaRuta = 803, kAnyadeBalizaRuta = 804, kSubePunto = 857, kBajaPunto = 858;

// Menu texts mark their access key with "&", which has no place in a title: "&Rutas" becomes
// "Rutas".
DString SinAmpersand(const char* texto) {
  DString t(texto);
  t.Elimina_Umpersand();
  return t;
}

void Campos(TCampos& campos, std::initializer_list<TEnumCampo> lista) {
  // The order of the list is the order of the columns, left to right.
  for (TEnumCampo c : lista) campos.Anyade(c);
}

void Comandas(TVectorComandas& c, std::initializer_list<int> lista) {
  for (int id : lista) c.Anyade_Comanda(id);
}

// The selected object's own commands.
void ComandasPropias(TForm_Lista& f, TVectorComandas& c) {
  // With no row selected nothing is added, and the menu keeps just the commands of the kind.
  if (TElementoGPS* e = f.Elemento_Sel()) e->SetMenuPopup(c, false, true, -1);
}

// Neither vector owns the children: emptying `elementos` with false drops the old pointers without
// deleting objects, and `hijos` can go out of scope while the rows stay valid.
void Hijos(TForm_Lista& f, TElementoGPS& fuente) {
  f.elementos.Vacia(false);
  VectorP<TElementoGPS> hijos(10, 10, false);
  fuente.ObtenHijos(hijos);
  for (int i = 0; i < hijos.Numero(); i++)
    if (hijos.Ocupado(i)) f.elementos.Inserta_En_VectorP(&hijos[i], -1);
}

// Empty slots are skipped, so the rows have no gaps: a source with slots 0 and 2 taken gives rows
// 0 and 1. The form holds pointers only, so `fuente` must outlive the rows or be read again.
template <class T>
void Filas(TForm_Lista& f, VectorP<T>& fuente) {
  f.elementos.Vacia(false);
  for (int i = 0; i < fuente.Numero(); i++)
    if (fuente.Ocupado(i)) f.elementos.Inserta_En_VectorP(&fuente[i], -1);
}

}  // namespace

// --- tracks ---

TForm_Lista_Tracks::TForm_Lista_Tracks(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = SinAmpersand(Idioma_Menu[kTituloTracks]);
  Campos(campos, {133, 109, 116});
  Rellena_Lista();
}

void TForm_Lista_Tracks::Rellena_Lista() {
  if (TDatos_Kartovel* d = Datos()) {
    // A port thread adds a new mobile's track under the fleet lock.
    TBloqueoFlota flota(d->control_flota);
    // `flota` is held to the end of the block, so the whole walk over the tracks runs under the
    // lock.
    Filas(*this, d->vuelos.vuelos);
  }
}

void TForm_Lista_Tracks::Comandas_Popup(TVectorComandas& c) {
  Comandas(c, {709, 701, kSep});
  ComandasPropias(*this, c);
}

// --- waypoints ---

TForm_Lista_Balizas::TForm_Lista_Balizas(TVisor_KartovelQuivet* visor_, TBalizas* balizas_)
    : TForm_Lista(visor_), balizas(balizas_) {
  titulo = SinAmpersand(Idioma_Menu[kTituloBalizas]);
  titulo += ": ";
  if (balizas) titulo += balizas->nombre.nom_fitx_ext();
  Campos(campos, {701, 702, 707});
  propietario_nuevos = balizas;
  // Notes whether the document holds this set at the start. Only then can a later failed search
  // mean that the set was removed; a set from elsewhere is shown without that check.
  del_documento = balizas && Datos() && Datos()->Busca_Balizas(balizas) == balizas;
  Rellena_Lista();
}

void TForm_Lista_Balizas::Rellena_Lista() {
  elementos.Vacia(false);
  // A command may have removed the set, so the document is asked before its contents are read.
  // Once it is gone both pointers are dropped, the table stays empty and no new waypoint can be
  // made for it.
  if (del_documento && balizas && (!Datos() || Datos()->Busca_Balizas(balizas) != balizas)) {
    balizas = nullptr;
    propietario_nuevos = nullptr;
  }
  if (!balizas) return;
  for (int i = 0; i < balizas->Numero(); i++)
    if (balizas->Existe(i)) elementos.Inserta_En_VectorP(&(*balizas)[i], -1);
}

void TForm_Lista_Balizas::Comandas_Popup(TVectorComandas& c) {
  Comandas(c, {kNuevaBaliza, kSep});
  ComandasPropias(*this, c);
  Comandas(c, {123, kSep, 406, 407, 403, 412});
}

bool TForm_Lista_Balizas::Comanda_Propia(int id, uintptr_t) {
  if (id != kNuevaBaliza) return false;
  TDatos_Kartovel* d = Datos();
  // True although nothing is done: the id belongs to this form, and false would make Lanza_Comanda
  // pass it to the main view.
  if (!propietario_nuevos || !d) return true;
  auto* baliza = new TBaliza(propietario_nuevos);
  // The waypoint belongs to this method until it is added to the user's set, so a cancelled dialog
  // has to delete it here.
  if (!Ejec_Dialog_Baliza(*baliza, 1)) {
    delete baliza;
    return true;
  }
  const int posicion = d->BalizasUserN()->Anyade(*baliza, -1, true);
  Rellena_Lista();
  Actu_ListView(posicion);
  return true;
}

TForm_Lista_Preg_Balizas::TForm_Lista_Preg_Balizas(TVisor_KartovelQuivet* visor_, TBalizas* balizas_)
    : TForm_Lista_Balizas(visor_, balizas_) {
  // The base constructor has already taken the columns and rows; only its title is replaced.
  titulo = Idioma_Balizas[kTituloPregBaliza];
  boton_ok = true;
  doble_toque_ok = true;
}

int TForm_Lista_Preg_Balizas::OnOk() {
  seleccion = Fila_Sel();
  if (seleccion < 0 || !Datos()) return 0;
  // Rows are plain TElementoGPS pointers, so the document is asked for the waypoint behind the
  // row. If it finds none, the dialog stays open and `elegida` is null.
  elegida = Datos()->Busca_Waypoint(&elementos[seleccion]);
  if (!elegida) return 0;
  dialogo->EndDialog(kd::kIdOk);
  return 1;
}

// --- routes ---

TForm_Lista_Rutas::TForm_Lista_Rutas(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = SinAmpersand(Idioma_Menu[kTituloRutas]);
  Campos(campos, {1201, 1202});
  Rellena_Lista();
}

void TForm_Lista_Rutas::Rellena_Lista() {
  if (TDatos_Kartovel* d = Datos()) Filas(*this, d->rutas.rutas);
}

void TForm_Lista_Rutas::Comandas_Popup(TVectorComandas& c) {
  Comandas(c, {kNuevaRuta, 801, kSep});
  ComandasPropias(*this, c);
  Comandas(c, {123});
}

bool TForm_Lista_Rutas::Comanda_Propia(int id, uintptr_t) {
  if (id != kNuevaRuta) return false;
  TDatos_Kartovel* d = Datos();
  if (!d) return true;
  auto* ruta = new TRuta(&d->rutas);
  // The editor runs above this form on a route the document does not hold yet. Its del_documento
  // is therefore false, which keeps it from dropping the route as a removed one. The route is
  // inserted after OK and deleted otherwise.
  if (!Execute_Dialog_Edit_Ruta(visor, ruta)) {
    delete ruta;
    return true;
  }
  d->rutas.Inserta(ruta, -1);
  Rellena_Lista();
  Actu_ListView(d->rutas.rutas.Busca_Indice(ruta));
  return true;
}

TForm_Lista_Preg_Rutas::TForm_Lista_Preg_Rutas(TVisor_KartovelQuivet* visor_) : TForm_Lista_Rutas(visor_) {
  titulo = Idioma_Rutas[kTituloPregRuta];
  boton_ok = true;
  doble_toque_ok = true;
}

int TForm_Lista_Preg_Rutas::OnOk() {
  seleccion = Fila_Sel();
  if (seleccion < 0 || !Datos()) return 0;
  // As with the waypoint question, the document turns the row into a route, and the dialog ends
  // only when it finds one.
  elegida = Datos()->Busca_Ruta(&elementos[seleccion]);
  if (!elegida) return 0;
  dialogo->EndDialog(kd::kIdOk);
  return 1;
}

// --- the route editor ---

TForm_Edit_Ruta::TForm_Edit_Ruta(TVisor_KartovelQuivet* visor_, TRuta* ruta_) : TForm_Lista(visor_), ruta(ruta_) {
  titulo = SinAmpersand(Idioma_Rutas[kTituloEditRuta]);
  Campos(campos, {701, 1301, 1303, 1302, 1401});
  boton_ok = true;
  propietario_nuevos = ruta;
  del_documento = ruta && Datos() && Datos()->Busca_Ruta(ruta) == ruta;
  Rellena_Lista();
}

int TForm_Edit_Ruta::OnOk() {
  // Unlike the base, this ends the dialog with no row selected too, so a route without points can
  // be accepted.
  seleccion = Fila_Sel();
  dialogo->EndDialog(kd::kIdOk);
  return 1;
}

// Shows two fields of the route in place of the row count. Actu_ListView asks for the text after
// each rebuild, so it follows points added or moved.
void TForm_Edit_Ruta::Texto_Estado(DString& texto) {
  texto.Vacia();
  if (!ruta) return;
  TCampos c;
  Campos(c, {1202, 1203});
  Texto_Campos_Elemento(*ruta, texto, c, false);
}

void TForm_Edit_Ruta::Rellena_Lista() {
  elementos.Vacia(false);
  // Same rule as in the waypoint list: a route that was in the document at the start and no longer
  // is must not be read again.
  if (del_documento && ruta && (!Datos() || Datos()->Busca_Ruta(ruta) != ruta)) {
    ruta = nullptr;
    propietario_nuevos = nullptr;
  }
  if (!ruta) return;
  TBalizas& puntos = *ruta->puntos;
  for (int i = 0; i < puntos.Numero(); i++)
    if (puntos.Existe(i)) elementos.Inserta_En_VectorP(&puntos[i], -1);
}

bool TForm_Edit_Ruta::Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) {
  // The route answers for its point at `fila`, where the base would ask the object itself.
  return ruta && ruta->Retorna_Val_Campo_Baliza(fila, campo, valor, metrico, con_unidad);
}

void TForm_Edit_Ruta::Comandas_Popup(TVectorComandas& c) {
  Comandas(c, {kAnyadeBalizaRuta, kSep, kSubePunto, kBajaPunto, kSep});
  ComandasPropias(*this, c);
}

bool TForm_Edit_Ruta::Comanda_Propia(int id, uintptr_t) {
  if (id != kAnyadeBalizaRuta && id != kSubePunto && id != kBajaPunto) return false;
  if (!ruta) return true;
  const int p = Fila_Sel();
  TBalizas& puntos = *ruta->puntos;
  int nueva = p;
  if (id == kAnyadeBalizaRuta) {
    // Opens the waypoint question above the editor. On cancel the route is unchanged, so the table
    // needs no rebuild.
    TBaliza* elegida = Pregunta_Balizas_Usuario(visor);
    if (!elegida) return true;
    // The route gets a TBaliza of its own, so the chosen object stays in the user's set and is not
    // shared between the two.
    auto* copia = new TBaliza(nullptr);
    *copia = *elegida;
    puntos.Anyade(*copia, p, true);
  } else if (id == kSubePunto) {
    // Row 2 swaps with row 1 and 1 is selected, so repeating the command carries the same point
    // further up. Row 0 stays where it is, and its target of -1 clears the selection.
    if (p >= 1) puntos.Swap(p, p - 1);
    nueva = p - 1;
  } else {
    // The last row stays too: with 4 points p = 3 fails the test 3 < 3, and the target 4 lies
    // outside the rows.
    if (p >= 0 && p < puntos.Numero() - 1) puntos.Swap(p, p + 1);
    nueva = p + 1;
  }
  Rellena_Lista();
  // A target outside the rows selects nothing.
  Actu_ListView(nueva >= 0 && nueva < elementos.Numero() ? nueva : -1);
  return true;
}

// --- maps ---

TForm_Lista_Mapas::TForm_Lista_Mapas(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = Idioma_Menu[kTituloMapas];
  Campos(campos, {802, 805});
  Rellena_Lista();
}

void TForm_Lista_Mapas::Rellena_Lista() {
  if (TDatos_Kartovel* d = Datos()) Filas(*this, d->charts.abiertos);
}

void TForm_Lista_Mapas::Comandas_Popup(TVectorComandas& c) { Comandas(c, {301, 353, 354, 123, 355, kSep, 340}); }

TForm_Lista_Mapas_Disp::TForm_Lista_Mapas_Disp(TVisor_KartovelQuivet* visor_, const TPuntoCoord& punto)
    : TForm_Lista(visor_), mapas(10, 10, true) {
  titulo = Idioma_Menu[kTituloMapasDisp];
  Campos(campos, {802, 805, 826});
  boton_ok = true;
  doble_toque_ok = true;
  if (TDatos_Kartovel* d = Datos(); d && d->indice_mapas) {
    // `uso` has to live through the search and the copying, since `encontrados` only points to
    // maps it does not own. When the index is not free the search is skipped and the list stays
    // empty.
    TUsoIndiceMapas uso(d->indice_mapas);
    VectorP<TMapa> encontrados(10, 10, false);
    if (uso.Libre()) d->indice_mapas->Busca_Lista_Mapas_En(punto, encontrados, false, nullptr, false);
    for (int i = 0; i < encontrados.Numero(); i++) {
      // Name and scale are copied so that no row depends on the index once `uso` ends. `mapas` and
      // `escalas` grow together: row 2 has its scale at escalas[2].
      auto* fila = new TChartIndex();
      fila->nombre = encontrados[i].nombre;
      mapas.Inserta_En_VectorP(fila, -1);
      escalas.push_back(encontrados[i].Escala_MPix());
    }
  }
  Rellena_Lista();
}

TForm_Lista_Mapas_Disp::~TForm_Lista_Mapas_Disp() = default;

// The search is not repeated: a refresh points again at the copies made in the constructor.
void TForm_Lista_Mapas_Disp::Rellena_Lista() { Filas(*this, mapas); }

bool TForm_Lista_Mapas_Disp::Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico,
                                           bool con_unidad) {
  // Only field 805 comes from `escalas`, because the copied row carries just a name. Other fields,
  // and rows out of range, go to the base.
  if (static_cast<int>(campo) != 805 || fila < 0 || fila >= static_cast<int>(escalas.size()))
    return TForm_Lista::Valor_Columna(fila, campo, valor, metrico, con_unidad);
  valor.texto.Vacia();
  valor.numero = escalas[static_cast<size_t>(fila)];
  Texto_Valor_Campo(campo, valor, metrico, con_unidad);
  return true;
}

TForm_Maps_Manager::TForm_Maps_Manager(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = Idioma_Menu[kTituloManager];
  // Only the first letter is raised. The cast matters for accented letters: as a negative char
  // they would be outside the range toupper accepts.
  if (!titulo.IsEmpty()) titulo[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(titulo[0])));
  Campos(campos, {802, 805, 826});
  doble_toque_ok = true;
  botones_flecha = true;
  texto_boton_extra = kTextoCargar;
  bitmap_imagenes = kBitmapCasillas;
  // Has to come after the columns are set, since Rellena_Lista stores one value for each field in
  // `campos`.
  Rellena_Lista();
}

TForm_Maps_Manager::~TForm_Maps_Manager() = default;

void TForm_Maps_Manager::Rellena_Lista() {
  // `elementos` points into `filas`, so its pointers are dropped before the copies they point to.
  elementos.Vacia(false);
  filas.Vacia(true);
  valores.clear();
  TDatos_Kartovel* d = Datos();
  if (!visor || !d) return;
  // Everything the table shows is copied inside the callback: name, loaded flag and the value of
  // each column. Drawing and selecting then work on the copies, with no need to hold the index
  // lists.
  visor->Usa_Lista_Elems(0, [&](VectorP<TElementoGPS>& lista) {
    for (int i = 0; i < lista.Numero(); i++) {
      TElementoGPS& e = lista[i];
      auto* fila = new TChartIndex();
      fila->nombre = e.nombre;
      if (e.Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado))
        fila->Pon_Flag(TVisor_KartovelQuivet::kElementoCargado);
      filas.Inserta_En_VectorP(fila, -1);
      std::vector<TValCampo> columnas(static_cast<size_t>(campos.Numero()));
      for (int j = 0; j < campos.Numero(); j++)
        if (campos.Existe(j)) e.Retorna_Val_Campo_Global(campos[j].codigo, columnas[static_cast<size_t>(j)], false, false);
      valores.push_back(std::move(columnas));
    }
  });
  Filas(*this, filas);
  // The count of open maps splits the table for Icono_Item and MoveSelected, which take the first
  // `abiertos` rows as the open ones.
  abiertos = d->charts.abiertos.Numero();
}

// The two unnamed flags are ignored: the values were taken with both false, just as Actu_ListView
// asks for them. The field's position finds the value, so with columns 802, 805, 826 field 805
// reads index 1 of the row.
bool TForm_Maps_Manager::Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool, bool) {
  if (fila < 0 || fila >= static_cast<int>(valores.size())) return false;
  for (int j = 0; j < campos.Numero(); j++) {
    if (!campos.Existe(j) || campos[j].codigo != campo) continue;
    valor = valores[static_cast<size_t>(fila)][static_cast<size_t>(j)];
    return true;
  }
  return false;
}

// The selected row is a copy, so the real element is looked up by name and loaded flag, and `usa`
// runs on that one. False when no row is selected.
bool TForm_Maps_Manager::Usa_Seleccionado(const std::function<void(TElementoGPS&)>& usa) {
  const TElementoGPS* fila = Elemento_Sel();
  if (!fila || !visor) return false;
  return visor->Usa_Elemento_Lista(0, fila->nombre,
                                   fila->Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado), usa);
}

// The pop-up's commands that act on no row: "Open map..." and the open
// maps' properties.
constexpr int kComandaAbrirMapa = 301, kComandaPropiedadesMapas = 340;

void TForm_Maps_Manager::Comandas_Popup(TVectorComandas& c) {
  Comandas(c, {kComandaAbrirMapa, 353, 354, 123, 355, kSep, kComandaPropiedadesMapas});
}

bool TForm_Maps_Manager::Comanda_Propia(int id, uintptr_t) {
  // With no row selected Lanza_Comanda sends the command to the main view without an object. With
  // one, any id is taken here and answered with true; otherwise Lanza_Comanda would hand the view
  // the row's copy. `visor` is not null past this point, as rows exist only with a view.
  if (!Elemento_Sel()) return false;
  seleccion = Fila_Sel();
  // Those run with the index lists free: a map opened brings its entry up
  // to date, which cannot be done while this thread holds them.
  if (id == kComandaAbrirMapa || id == kComandaPropiedadesMapas)
    visor->Ejecuta_Comanda(id, false, nullptr);
  else
    Usa_Seleccionado([&](TElementoGPS& e) { visor->Ejecuta_Comanda_Obj(id, &e, false, nullptr); });
  Rellena_Lista();
  Actu_ListView(seleccion);
  return true;
}

// With 2 open maps among 5 rows, rows 0 and 1 get icon 1 and rows 2 to 4 get icon 0.
int TForm_Maps_Manager::Icono_Item(int fila, uintptr_t) { return fila < abiertos ? 1 : 0; }

// Loads or unloads the selected map and answers 0 without ending the dialog, so the form closes
// only through Cancel. A double tap and the extra button come here as well.
int TForm_Maps_Manager::OnOk() {
  const TElementoGPS* e = Elemento_Sel();
  if (!e) return 0;
  visor->Load_Unload_Element_Fila(0, e->nombre, e->Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado));
  Rellena_Lista();
  Actu_ListView(-1);
  return 0;
}

void TForm_Maps_Manager::OnBotonExtra() { OnOk(); }

void TForm_Maps_Manager::MoveSelected(int delta) {
  const int r = Fila_Sel();
  // Only open maps can be reordered, and only among themselves: with 3 open, row 2 moved down
  // would reach 3 and is refused.
  if (r < 0 || r >= abiertos || r + delta < 0 || r + delta >= abiertos) return;
  Usa_Seleccionado([&](TElementoGPS& e) { visor->Desplaza_Orden_Elements(0, &e, delta); });
  Rellena_Lista();
  Actu_ListView(r + delta);
}

// --- elevation models and mobiles ---

TForm_Lista_DEMs::TForm_Lista_DEMs(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = Idioma_Menu[kTituloDEMs];
  Campos(campos, {1601});
  Rellena_Lista();
}

void TForm_Lista_DEMs::Rellena_Lista() {
  // The elevation models are the children of one parent element, so they are taken through
  // ObtenHijos instead of from a typed vector.
  if (TDatos_Kartovel* d = Datos()) Hijos(*this, d->relieves);
}

void TForm_Lista_DEMs::Comandas_Popup(TVectorComandas& c) { Comandas(c, {601, 653, 650}); }

TForm_Lista_Moviles::TForm_Lista_Moviles(TVisor_KartovelQuivet* visor_) : TForm_Lista(visor_) {
  titulo = Idioma_MovingMap[kTituloMoviles];
  Campos(campos, {605, 904, 21, 607});
  Rellena_Lista();
}

void TForm_Lista_Moviles::Rellena_Lista() {
  if (TDatos_Kartovel* d = Datos()) Hijos(*this, d->control_flota);
}

void TForm_Lista_Moviles::Comandas_Popup(TVectorComandas& c) { Comandas(c, {280, 285, 286}); }

// --- runners ---

void Execute_Dialog_Lista_Vuelos(TVisor_KartovelQuivet* visor) {
  // The form is freed on return. A null view needs no test here, since Datos() then gives null and
  // the table opens empty.
  const auto f = std::make_unique<TForm_Lista_Tracks>(visor);
  f->Ejecuta();
}

void Execute_Dialog_Lista_Waypoints(TVisor_KartovelQuivet* visor) {
  // Tested here because the user's set is read from the document before the form exists.
  if (!visor || !visor->datos) return;
  const auto f = std::make_unique<TForm_Lista_Balizas>(visor, visor->datos->BalizasUserN());
  f->Ejecuta();
}

void Execute_Dialog_Lista_Rutas(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Lista_Rutas>(visor);
  f->Ejecuta();
}

bool Execute_Dialog_Edit_Ruta(TVisor_KartovelQuivet* visor, TRuta* ruta) {
  // The editor changes `ruta` itself while it runs; the result only tells whether it was closed
  // with OK.
  const auto f = std::make_unique<TForm_Edit_Ruta>(visor, ruta);
  const int fin = f->Ejecuta();
  return fin == kd::kIdOk;
}

void Execute_Dialog_Lista_Mapas(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Lista_Mapas>(visor);
  f->Ejecuta();
}

void Execute_Maps_Manager(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Maps_Manager>(visor);
  f->Ejecuta();
}

void Execute_Dialog_Lista_DEMs(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Lista_DEMs>(visor);
  f->Ejecuta();
}

void Execute_Dialog_Lista_Moviles(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Lista_Moviles>(visor);
  f->Ejecuta();
}

bool Execute_Mapas_Disponibles(TVisor_KartovelQuivet* visor, TPuntoCoord& punto, TStringNomFitx& fichero) {
  const auto f = std::make_unique<TForm_Lista_Mapas_Disp>(visor, punto);
  const bool ok = f->Ejecuta() == kd::kIdOk && f->elementos.Ocupado(f->seleccion);
  // The name is copied out while the form lives, because the row belongs to the form and goes with
  // it.
  if (ok) fichero = f->elementos[f->seleccion].nombre;
  return ok;
}

TRuta* Pregunta_Ruta(TVisor_KartovelQuivet* visor) {
  const auto f = std::make_unique<TForm_Lista_Preg_Rutas>(visor);
  // `elegida` points to a route of the document, so it stays valid after the form is destroyed.
  TRuta* ruta = f->Ejecuta() == kd::kIdOk ? f->elegida : nullptr;
  return ruta;
}

TBaliza* Pregunta_Balizas_Usuario(TVisor_KartovelQuivet* visor) {
  if (!visor || !visor->datos) return nullptr;
  const auto f = std::make_unique<TForm_Lista_Preg_Balizas>(visor, visor->datos->BalizasUserN());
  TBaliza* baliza = f->Ejecuta() == kd::kIdOk ? f->elegida : nullptr;
  return baliza;
}

int Pregunta_Baliza_Ruta(TVisor_KartovelQuivet* visor, TRuta* ruta, const char* titulo) {
  const auto f = std::make_unique<TForm_Lista_Preg_Balizas>(visor, ruta);
  // Set before Ejecuta, which shows the title when the window starts. A null or empty text keeps
  // the title from the language lines.
  if (titulo && *titulo) f->titulo = titulo;
  f->Ejecuta();
  const int posicion = f->seleccion;
  return posicion;
}
