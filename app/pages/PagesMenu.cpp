/*
 * Builds the command menu and the pages that list elements, maps, recent destinations and points
 * of interest. Most lists are made by cloning a hidden skin template for each entry; the clone's
 * userData leads back to the entry and its command names the action. A tap returns through
 * OnCommand, which reads that pointer to run a command, open a context menu or keep the choice in
 * a field for the caller. The menu and the managers rebuild their clones after a command, so no
 * pointer to a clone may be used past that point.
 */
#include "app/pages/PagesMenu.hpp"

#include "app/WayrixApp.hpp"
#include "app/pages/MenuComandasPagina.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "base/IdiomaDef.hpp"
#include "base/RelojTierra.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Comandas.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Window.hpp"

namespace {

// Map elements carry this flag while their data are loaded.
constexpr uint32_t kMapaCargado = 0x40;

// Translates a copy; without an engine the reference text comes back unchanged.
DString Traduce(TPDAUIEngine* engine, const char* texto) {
  DString t(texto);
  if (engine) engine->TranslateTextInPlace(t);
  return t;
}

// Empties a box from its last child. The page must forget a child before the delete, or it could
// keep a pointer to freed memory.
void QuitaHijos(TPDAUIEngineElementBox* caja) {
  if (!caja) return;
  while (caja->children.Numero() > 0) {
    TPDAUIEngineElement* hijo = caja->children.Extrae(caja->children.Numero() - 1);
    if (caja->page) caja->page->ForgetElement(hijo);
    hijo->Unload();
    delete hijo;
  }
}

TPDAUIEngineElementBox* ComoCaja(TPDAUIEngineElement* e) {
  return dynamic_cast<TPDAUIEngineElementBox*>(e);
}

// Searches inside one row rather than the whole page, because clones of one template can carry the
// same inner ids. Null when the row is null or no box.
TPDAUIEngineElement* Busca(TPDAUIEngineElement* fila, const char* id) {
  auto* caja = ComoCaja(fila);
  return caja ? caja->FindElementById(id) : nullptr;
}

}  // namespace

TDibIG* ImagenIconoElemento(TPDAUIEngineResourceCache* cache, TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  int indice = -1;
  TStringNomFitx fichero;
  elemento->GetIcon(indice, fichero);
  if (indice >= 0) {
    // The cell grows with the screen factor: at factor 2 its side is 64 pixels.
    const int lado = 32 * UIEngineScreenFactor;
    return GetImageListItem(cache, "toolbar_vanto_qv2.png", indice, lado, lado);
  }
  return fichero.IsEmpty() ? nullptr : LoadImageResource(cache, fichero);
}

// With n = 7, "%d items" gives "7 items", while "%s items" fails the check and gives "%s items 7".
DString FormatoConNumero(const DString& formato, int n) {
  // The format comes from the language file: only a format whose one
  // conversion is a %d is handed to printf.
  DString r;
  if (Formato_Valido(formato.c_str(), "d")) {
    r.Dsprintf(formato.c_str(), n);
  } else {
    r = formato;
    r << " " << n;
  }
  return r;
}

// Menu page.

void TPageMenu::BindElements() {
  boxMenuItems = ComoCaja(Bind("boxMenuItems"));
  btnMenuItemTemplate = Bind("btnMenuItemTemplate");
  if (btnMenuItemTemplate) btnMenuItemTemplate->visible = false;
  // Without a second menu the stack stays empty, and ShowList then shows the close tile alone.
  if (TVectorComandas* lista = app->engineInterface.comandas_menu2)
    stack.Inserta_En_VectorP(lista, -1);
  ShowList();
}

// Rebuilds all tiles from the last list of the stack. This deletes the tile whose tap led here, so
// callers must have read what they need from it.
void TPageMenu::ShowList() {
  QuitaHijos(boxMenuItems);
  if (boxMenuItems && btnMenuItemTemplate) {
    auto anyade = [&](const DString& etiqueta, void* dato, const char* comando, int numero) {
      TPDAUIEngineElement* b = CloneElement(btnMenuItemTemplate);
      if (!b) return static_cast<TPDAUIEngineElement*>(nullptr);
      b->label = etiqueta;
      b->userData = dato;
      b->command = comando;
      // The command id picks the images: id 12 takes pageMenuIcon12.png and
      // pageMenuIcon12Pressed.png. The close tile passes -1 as its number.
      DString imagen("pageMenuIcon"), pulsada("pageMenuIcon");
      imagen << numero << ".png";
      pulsada << numero << "Pressed.png";
      b->image = LoadImageResource(&resourceCache, imagen);
      if (auto* boton = dynamic_cast<TPDAUIEngineElementButton*>(b)) {
        boton->imagePressed = LoadImageResource(&resourceCache, pulsada);
      }
      b->visible = true;
      return b;
    };
    if (stack.Numero() > 0) {
      TVectorComandas& lista = stack.Ultimo();
      for (int i = 0; i < lista.Numero(); i++) {
        TItemComanda& entrada = lista[i];
        DString etiqueta = Traduce(engine, entrada.Nombre().c_str());
        etiqueta.A_Mayusculas();
        TPDAUIEngineElement* b = anyade(etiqueta, &entrada, "menuItemClicked", entrada.id);
        if (!b) continue;
        // These defaults stand when there is no view to ask: unmarked, shown and enabled.
        bool marcado = false, mostrado = true, activo = true;
        if (TVistaApp* vista = app->View())
          vista->Estado_Comanda(entrada.id, marcado, mostrado, activo);
        b->pressed = marcado;
        b->visible = mostrado;
        b->enabled = activo;
        boxMenuItems->AddChild(b, nullptr);
      }
    }
    // The close tile's label: the language file's "Close" ("Menu" line 52).
    DString cerrar = Traduce(engine, "{H52}");
    cerrar.A_Mayusculas();
    if (TPDAUIEngineElement* b = anyade(cerrar, nullptr, "Cancel", -1))
      boxMenuItems->AddChild(b, nullptr);
  }
  Refresh();
}

void TPageMenu::OnKeyDown(int key) {
  if (key == static_cast<int>(kt_platform::kVkEscape)) RaiseCommand("Cancel");
}

void TPageMenu::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "menuItemClicked") {
    // The entry belongs to the command list and not to the tile, so it outlives the ShowList
    // below, which deletes the tile.
    auto* entrada =
        command_.source ? static_cast<TItemComanda*>(command_.source->userData) : nullptr;
    if (!entrada) return;
    if (entrada->sublista && entrada->sublista->Numero() > 0) {
      stack.Inserta_En_VectorP(entrada->sublista, -1);
      ShowList();
      return;
    }
    // Copied first, so that nothing after the command depends on the entry.
    const int comanda = entrada->id;
    // A result of 0 leaves the page as it is. Otherwise the menu closes or is rebuilt, which shows
    // the new marked and enabled states.
    if (app->ExecuteCommand(comanda) == 0) return;
    if (ComandaCierraMenu(comanda)) {
      Close(1);
    } else {
      ShowList();
    }
  } else if (command_.command == "Cancel") {
    // Goes back one level: with two lists on the stack the parent list is shown again, with one
    // the stack empties and the page closes.
    if (stack.Numero() > 0) stack.Extrae(stack.Numero() - 1);
    if (stack.Numero() == 0) {
      Close(0);
    } else {
      ShowList();
    }
  }
}

// Rows.

TPDAUIEngineElement* TPageMenuFilas::NuevaFila(void* dato, const char* comando) {
  if (!boxElements || !boxElementTemplate) return nullptr;
  TPDAUIEngineElement* fila = CloneElement(boxElementTemplate);
  if (!fila) return nullptr;
  fila->visible = true;
  fila->userData = dato;
  fila->command = comando;
  // The clone must not answer to the template's id in a later search.
  fila->id = "";
  boxElements->AddChild(fila, nullptr);
  return fila;
}

void TPageMenuFilas::RellenaFila(TPDAUIEngineElement* fila, TDibIG* imagen, const DString& titulo,
                                 const DString& descripcion) {
  // A cell that the template lacks is skipped, so a skin may leave out the image or a text.
  if (TPDAUIEngineElement* i = Busca(fila, "imgElementImage")) i->image = imagen;
  if (TPDAUIEngineElement* t = Busca(fila, "lblElementTitle")) t->label = titulo;
  if (TPDAUIEngineElement* d = Busca(fila, "lblElementDescription")) d->label = descripcion;
}

void TPageMenuFilas::VaciaFilas() { QuitaHijos(boxElements); }

// Element and map managers.

TPageMenuElementGPSManager::TPageMenuElementGPSManager(TWayrixApp* app_, int tipo_)
    : TPageMenuFilas(app_, "MenuElementGPSManager"), tipo(tipo_) {}

TPageMenuElementGPSManager::TPageMenuElementGPSManager(TWayrixApp* app_, const char* name,
                                                       int tipo_)
    : TPageMenuFilas(app_, name), tipo(tipo_) {}

void TPageMenuElementGPSManager::BindElements() {
  lblTitle = Bind("lblTitle");
  boxElements = ComoCaja(Bind("boxElements"));
  boxElementTemplate = Bind("boxElementTemplate");
  ctmContextMenu = ComoCaja(Bind("ctmContextMenu"));
  if (boxElementTemplate) boxElementTemplate->visible = false;
  if (ctmContextMenu) ctmContextMenu->visible = false;
  // Virtual: the map page fills its rows through its own Rellena, with the flag false.
  Rellena();
}

void TPageMenuElementGPSManager::Rellena() { Llena(true); }

// The flag goes to the wait object and also decides whether the title is written; the map page
// passes false and keeps the title of its skin.
void TPageMenuElementGPSManager::Llena(bool reloj) {
  TRelojTierra espera(reloj);
  TVistaApp* vista = app->View();
  TCampos campos;
  DString texto;
  if (vista) vista->Get_Lista_Elems_Campos(tipo, campos, texto);
  // The elements are read while the view holds what could free them; the
  // rows keep only what names them.
  auto filas = [&](VectorP<TElementoGPS>& elementos) {
    // The order matters: the rows go first, then the records that their userData points at.
    VaciaFilas();
    Filas_Vaciadas();
    if (reloj && lblTitle) {
      static const char* const kTitulos[] = {nullptr, "{H7}", "{H14}", "{H19}"};
      // Kind 0 has no title in the table; the range check keeps its null entry from being used.
      if (tipo >= 1 && tipo <= 3) lblTitle->label = Traduce(engine, kTitulos[tipo]);
    }
    for (int i = 0; i < elementos.Numero(); i++) {
      TElementoGPS& e = elementos[i];
      TPDAUIEngineElement* fila = NuevaFila(&e, "showContextMenu");
      if (!fila) break;
      fila->commandSound = "soundButton.wav";
      DString titulo, descripcion;
      // The first field becomes the title and the others are joined into the description: values
      // A, B and C give the title "A" and the description "B, C".
      for (int c = 0; c < campos.Numero(); c++) {
        TValCampo valor;
        e.Retorna_Val_Campo_Global(campos[c].codigo, valor, true, false);
        if (c == 0) {
          titulo = valor.texto;
        } else {
          if (c > 1) descripcion << ", ";
          descripcion << valor.texto;
        }
      }
      RellenaFila(fila, ImagenIconoElemento(&resourceCache, &e), titulo, descripcion);
      // Called after the common cells are filled, so a subclass can replace their texts or the
      // row's userData.
      RellenaElemento(fila, e, titulo, descripcion);
    }
  };
  if (vista) {
    vista->Usa_Lista_Elems(tipo, filas);
  } else {
    // Without a view an empty list takes the same path, so old rows are still removed.
    VectorP<TElementoGPS> ninguno(10, 10, false);
    filas(ninguno);
  }
  Refresh();
}

void TPageMenuElementGPSManager::RellenaElemento(TPDAUIEngineElement*, TElementoGPS&,
                                                 const DString&, const DString&) {}

void TPageMenuMapManager::RellenaElemento(TPDAUIEngineElement* fila, TElementoGPS& mapa,
                                          const DString& titulo, const DString&) {
  // A map whose first field is empty is listed under its file name without the extension.
  if (titulo.IsEmpty()) {
    if (TPDAUIEngineElement* t = Busca(fila, "lblElementTitle"))
      t->label = mapa.nombre.nom_fitx_sinext();
  }
  if (TPDAUIEngineElement* b = Busca(fila, "btnLoadUnload")) {
    b->image = LoadImageResource(&resourceCache, mapa.Tiene_Flag(kMapaCargado)
                                                     ? "pageMenuMapManagerUnloadButton.png"
                                                     : "pageMenuMapManagerLoadButton.png");
    b->command = "loadUnloadMap";
  }
  // The row names its map: the index's entry may be gone by the next tap.
  filas.push_back(std::make_unique<TFilaMapa>());
  // Each record is allocated on its own, so its address holds when the vector grows; the row and
  // its button keep plain pointers to it.
  TFilaMapa* f = filas.back().get();
  f->nombre = mapa.nombre;
  f->cargado = mapa.Tiene_Flag(kMapaCargado);
  // Replaces the element pointer stored by NuevaFila. Comandas_Fila and OnCommand of this class
  // cast userData to TFilaMapa, so the type stored here must match theirs.
  fila->userData = f;
  if (TPDAUIEngineElement* b = Busca(fila, "btnLoadUnload")) b->userData = f;
}

// Here userData is the element itself, which the map page must not assume. With no element the
// view is still asked, and gives the commands that need none.
bool TPageMenuElementGPSManager::Comandas_Fila(TPDAUIEngineElement* fila) {
  TVistaApp* vista = app->View();
  auto* elemento = fila ? static_cast<TElementoGPS*>(fila->userData) : nullptr;
  if (elemento && vista) vista->Set_Elemento_Seleccionado(elemento);
  if (vista) vista->Get_Context_Menu_List(tipo, elemento, comandas);
  return elemento != nullptr;
}

bool TPageMenuMapManager::Comandas_Fila(TPDAUIEngineElement* fila) {
  TVistaApp* vista = app->View();
  auto* f = fila ? static_cast<TFilaMapa*>(fila->userData) : nullptr;
  if (!vista) return false;
  // Selected while the lock that found the entry is held: whatever frees
  // it later drops the selection.
  const bool hallado = f && vista->Usa_Elemento_Lista(tipo, f->nombre, f->cargado, [&](TElementoGPS& e) {
    vista->Set_Elemento_Seleccionado(&e);
    vista->Get_Context_Menu_List(tipo, &e, comandas);
  });
  // The entry may have gone since the rows were filled. The page then gets the commands for no
  // element, and the false result centres the menu.
  if (!hallado) vista->Get_Context_Menu_List(tipo, nullptr, comandas);
  return hallado;
}

// Collects the commands for the row, rebuilds the popup from them and places it. Comandas_Fila
// runs even when the skin has no popup box, so the row's element is selected in any case.
void TPageMenuElementGPSManager::MenuContextual(TPDAUIEngineElement* fila) {
  TVistaApp* vista = app->View();
  comandas.Borra_Todo(true);
  const bool con_elemento = Comandas_Fila(fila);
  if (!ctmContextMenu) return;
  QuitaHijos(ctmContextMenu);
  TOpcionesMenuComandas opciones;
  opciones.comando = "menuItemClicked";
  opciones.excepcionAAA = false;
  opciones.sinColumnaCheck = false;
  ConstruyeMenuComandas(*ctmContextMenu, comandas, 0, opciones, vista);
  // With no commands to offer, nothing is opened.
  if (ctmContextMenu->children.Numero() == 0) return;
  const int f = UIEngineScreenFactor;
  const int sw = UIEngineScreenWidth, sh = UIEngineScreenHeight;
  int w = ctmContextMenu->GetPreferredWidth(-1);
  const int h = ctmContextMenu->GetPreferredHeight(w);
  const int x = sw / 2 - w / 2;
  int y;
  if (con_elemento && fila) {
    const int desplazamiento =
        boxElements && boxElements->scrollBar ? boxElements->scrollBar->position : 0;
    // The row's rectangle does not include the scrolling, so it is taken off here: a top of 300
    // with the list scrolled by 120 puts the menu at 180.
    y = fila->GetScreenRect().top - desplazamiento;
  } else {
    y = sh / 2 - h / 2;
  }
  // A menu that would pass the bottom of the page is moved up to end 10 scaled pixels above the
  // screen's edge: with a screen height of 480, factor 1 and a menu of 200, y becomes 270.
  if (y + h > height) y = sh - 10 * f - h;
  if (x + w > width) w = sw - 10 * f;
  ctmContextMenu->SetBounds(x, y, w, h);
  OpenPopup(ctmContextMenu);
  Invalidate();
}

void TPageMenuElementGPSManager::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "showContextMenu") {
    MenuContextual(command_.source);
  } else if (command_.command == "menuItemClicked") {
    auto* item = command_.source ? static_cast<TItemComanda*>(command_.source->userData) : nullptr;
    // The rows are filled again only when the command reports a result other than 0.
    if (item && app->ExecuteCommand(item->id) != 0) Rellena();
  } else if (command_.command == "cancel") {
    Close(0);
  }
}

void TPageMenuMapManager::OnCommand(const TPDAUIEngineCommand& command_) {
  TVistaApp* vista = app->View();
  // The row's map: the row itself or one of its buttons raised the command.
  TPDAUIEngineElement* fila = command_.source;
  while (fila && fila->parent && fila->parent != boxElements) fila = fila->parent;
  const auto* f =
      fila && fila->parent == boxElements ? static_cast<const TFilaMapa*>(fila->userData) : nullptr;
  // A copy: filling again frees the rows.
  const TFilaMapa mapa = f ? *f : TFilaMapa();
  if (command_.command == "loadUnloadMap") {
    if (vista && f) vista->Load_Unload_Element_Fila(0, mapa.nombre, mapa.cargado);
    Rellena();
  } else if (command_.command == "moveUpMap" || command_.command == "moveDownMap") {
    // The step is -1 towards the start of the order and 1 towards its end. The map is looked up by
    // name and load state, so a vanished entry moves nothing.
    const int pasos = command_.command == "moveUpMap" ? -1 : 1;
    if (vista && f)
      vista->Usa_Elemento_Lista(0, mapa.nombre, mapa.cargado,
                                [&](TElementoGPS& e) { vista->Desplaza_Orden_Elements(0, &e, pasos); });
    Rellena();
  } else {
    // The base class handles the popup and closing; its call to Comandas_Fila reaches this class's
    // version, which knows the map records.
    TPageMenuElementGPSManager::OnCommand(command_);
  }
}

// Recent destinations.

void TPageMenuHistoric::BindElements() {
  lblTitle = Bind("lblTitle");
  ltbItems = dynamic_cast<TPDAUIEngineElementListBox*>(Bind("ltbItems"));
  TVistaApp* vista = app->View();
  TBalizas* lista = vista ? vista->GetListaBalizasHistorics() : nullptr;
  if (!lista || !ltbItems) return;
  for (int i = 0; i < lista->Numero(); i++) {
    // Gaps in the list are skipped, as are unnamed waypoints below, so an item's position can
    // differ from its index in the list.
    if (!lista->Existe(i)) continue;
    TBaliza& b = (*lista)[i];
    // The waypoint's own name (the fleet names it after the destination);
    // its element name is a file name, empty for these.
    if (b.nom.IsEmpty()) continue;
    auto* item = new TPDAUIEngineElementListBoxItem;
    item->label = b.nom;
    item->userData = &b;
    item->command = "Goto";
    ltbItems->AddItem(item);
  }
}

void TPageMenuHistoric::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "Goto") {
    if (!ltbItems || ltbItems->selectedIndex < 0 ||
        ltbItems->selectedIndex >= ltbItems->items.Numero())
      return;
    // Read from the item and not from the list by index: if entry 1 was skipped, item 1 stands for
    // entry 2.
    elegida = static_cast<TBaliza*>(ltbItems->items[ltbItems->selectedIndex].userData);
    Close(1);
  } else if (command_.command == "Cancel") {
    Close(0);
  }
}

// Points of interest.

void TPageMenuPOIS::BindElements() {
  lblTitle = Bind("lblTitle");
  boxElements = ComoCaja(Bind("boxElements"));
  boxElementTemplate = Bind("boxElementTemplate");
  lblFooter = Bind("lblFooter");
  if (boxElementTemplate) boxElementTemplate->visible = false;
  // Loaded once and shared by all rows, since they belong to one category.
  TDibIG* icono = ImagenIconoElemento(&resourceCache, categoria);
  VaciaFilas();
  // The points go into a member because the rows, and later elegido, point into it.
  if (TVistaApp* vista = app->View()) vista->GetProximityPOIS(categoria, puntos);
  TUnidades* unidades = app->engineInterface.unidades;
  for (int i = 0; i < puntos.Numero(); i++) {
    TGeoCode& p = puntos[i];
    TPDAUIEngineElement* fila = NuevaFila(&p, "poiSelected");
    if (!fila) break;
    DString distancia;
    if (unidades) {
      // The conversion works on a copy, so the point keeps its distance in metres. Without units
      // the description stays empty.
      double v = p.metros;
      TEnumUnidades unidad{};
      unidades->Convierte_a_Longitud_Oportuna(v, unidad, distancia, true, 1, true);
    }
    RellenaFila(fila, icono, p.texto4, distancia);
  }
  if (lblFooter) lblFooter->label = FormatoConNumero(Traduce(engine, "{E224}"), puntos.Numero());
  Refresh();
}

void TPageMenuPOIS::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "poiSelected") {
    if (!command_.source || !command_.source->userData) return;
    // Points into this page's own list, so the caller must copy it before the page is destroyed.
    elegido = static_cast<TGeoCode*>(command_.source->userData);
    Close(1);
  } else if (command_.command == "cancel") {
    Close(0);
  }
}

void TPageMenuPOISCategories::BindElements() {
  lblTitle = Bind("lblTitle");
  boxElements = ComoCaja(Bind("boxElements"));
  boxElementTemplate = Bind("boxElementTemplate");
  lblFooter = Bind("lblFooter");
  if (boxElementTemplate) boxElementTemplate->visible = false;
  // The vector does not own its elements: the rows keep pointers to them after it goes out of
  // scope at the end of this method.
  VectorP<TElementoGPS> categorias(10, 10, false);
  if (TVistaApp* vista = app->View()) vista->GetCategoriesPOIS(categorias);
  for (int i = 0; i < categorias.Numero(); i++) {
    TElementoGPS& c = categorias[i];
    TPDAUIEngineElement* fila = NuevaFila(&c, "poiCategorySelected");
    if (!fila) break;
    RellenaFila(fila, ImagenIconoElemento(&resourceCache, &c), c.nombre, DString());
  }
  if (lblFooter)
    lblFooter->label = FormatoConNumero(Traduce(engine, "{E224}"), categorias.Numero());
  Refresh();
}

void TPageMenuPOISCategories::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "poiCategorySelected") {
    auto* categoria =
        command_.source ? static_cast<TElementoGPS*>(command_.source->userData) : nullptr;
    if (!categoria || !engine) return;
    bool elegido_ok = false;
    {
      TPageMenuPOIS puntos(app, categoria);
      if (engine->ShowModal(&puntos) && puntos.elegido) {
        // Copied while the points page still exists; its points are destroyed with it at the end
        // of this block.
        elegido = *puntos.elegido;
        elegido_ok = true;
      }
    }
    // Closes only after a point was chosen; cancelling the points page returns to the categories.
    if (elegido_ok) Close(1);
  } else if (command_.command == "cancel") {
    Close(0);
  }
}
