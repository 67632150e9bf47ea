// The command-icon menu and the manager pages: element files by kind, maps,
// recent destinations, and the points of interest with their categories.
#pragma once

#include <memory>
#include <vector>

#include "app/pages/PageApp.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/GeoCode.hpp"

class TBaliza;
class TElementoGPS;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementListBox;

// The icon of an element: a cell of "toolbar_vanto_qv2.png" (32-pixel
// squares) for an index of 0 or more, else the named image file.
TDibIG* ImagenIconoElemento(TPDAUIEngineResourceCache* cache, TElementoGPS* elemento);
// The format with its one %d conversion written with n; a format that
// holds any other conversion is shown as it stands, n after a blank.
DString FormatoConNumero(const DString& formato, int n);

// The grid of the second menu's commands; sub-lists open in place.
class TPageMenu : public TPageApp {
 public:
  explicit TPageMenu(TWayrixApp* app_) : TPageApp(app_, "Menu") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;
  // Escape goes back as the close tile does.
  void OnKeyDown(int key) override;

  VectorP<TVectorComandas> stack{5, 5, false};  // the engine's lists; the last is shown
  TPDAUIEngineElementBox* boxMenuItems = nullptr;
  TPDAUIEngineElement* btnMenuItemTemplate = nullptr;

 protected:
  void BindElements() override;

 private:
  void ShowList();
};

// The rows of a manager page cloned from its template.
class TPageMenuFilas : public TPageApp {
 public:
  using TPageApp::TPageApp;

  TPDAUIEngineElement* lblTitle = nullptr;
  TPDAUIEngineElementBox* boxElements = nullptr;
  TPDAUIEngineElement* boxElementTemplate = nullptr;

 protected:
  // A visible clone of the template appended to the list, with the user
  // data; null without a template or list.
  TPDAUIEngineElement* NuevaFila(void* dato, const char* comando);
  void RellenaFila(TPDAUIEngineElement* fila, TDibIG* imagen, const DString& titulo,
                   const DString& descripcion);
  void VaciaFilas();
};

// The manager of the element files of one kind (1 tracks, 2 routes,
// 3 waypoint files) and, as its map subclass, of the maps (kind 0).
class TPageMenuElementGPSManager : public TPageMenuFilas {
 public:
  TPageMenuElementGPSManager(TWayrixApp* app_, int tipo_);
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  int tipo;
  TPDAUIEngineElementBox* ctmContextMenu = nullptr;
  TVectorComandas comandas;

 protected:
  TPageMenuElementGPSManager(TWayrixApp* app_, const char* name, int tipo_);
  void BindElements() override;
  virtual void Rellena();
  // The cells of one row: title, description and (maps) the load button.
  virtual void RellenaElemento(TPDAUIEngineElement* fila, TElementoGPS& elemento,
                               const DString& titulo, const DString& descripcion);
  void Llena(bool reloj);
  void MenuContextual(TPDAUIEngineElement* fila);
  // The row's element (when present) becomes the view's selected element
  // and gives the context commands; false without one.
  virtual bool Comandas_Fila(TPDAUIEngineElement* fila);
  // The rows are gone: what they pointed at goes with them.
  virtual void Filas_Vaciadas() {}
};

class TPageMenuMapManager : public TPageMenuElementGPSManager {
 public:
  explicit TPageMenuMapManager(TWayrixApp* app_)
      : TPageMenuElementGPSManager(app_, "MenuMapManager", 0) {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  // What a row keeps of its map or model: the index may free its entry
  // while the page is open (a rebuild, a file that no longer opens), so
  // the entry is found again by these at every tap.
  struct TFilaMapa {
    TStringNomFitx nombre;
    bool cargado = false;
  };

 protected:
  void Rellena() override { Llena(false); }
  void RellenaElemento(TPDAUIEngineElement* fila, TElementoGPS& elemento, const DString& titulo,
                       const DString& descripcion) override;
  bool Comandas_Fila(TPDAUIEngineElement* fila) override;
  void Filas_Vaciadas() override { filas.clear(); }

 private:
  std::vector<std::unique_ptr<TFilaMapa>> filas;  // the rows' user data
};

// The recent destinations; the chosen waypoint stays in the fleet's list.
class TPageMenuHistoric : public TPageApp {
 public:
  explicit TPageMenuHistoric(TWayrixApp* app_) : TPageApp(app_, "MenuHistoric") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* lblTitle = nullptr;
  TPDAUIEngineElementListBox* ltbItems = nullptr;
  TBaliza* elegida = nullptr;

 protected:
  void BindElements() override;
};

// The points of interest of one category, nearest first.
class TPageMenuPOIS : public TPageMenuFilas {
 public:
  TPageMenuPOIS(TWayrixApp* app_, TElementoGPS* categoria_)
      : TPageMenuFilas(app_, "MenuPOIS"), categoria(categoria_) {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* lblFooter = nullptr;
  TElementoGPS* categoria;
  VectorP<TGeoCode> puntos{10, 10, true};
  TGeoCode* elegido = nullptr;  // one of the page's points

 protected:
  void BindElements() override;
};

class TPageMenuPOISCategories : public TPageMenuFilas {
 public:
  explicit TPageMenuPOISCategories(TWayrixApp* app_) : TPageMenuFilas(app_, "MenuPOISCategories") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* lblFooter = nullptr;
  TGeoCode elegido;  // a copy: the points page is gone when it is read

 protected:
  void BindElements() override;
};
