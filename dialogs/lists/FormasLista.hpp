// The eleven list forms and their runners: browse lists of the open
// tracks, the user waypoints, the open routes, the open maps, the
// elevation models and the tracked mobiles; the route editor; the maps
// available at a point; the map manager (load, unload and order the maps);
// and the two pickers of a route or a waypoint. Each runner builds its
// form, runs it, reads its result and deletes it.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "base/ValCampo.hpp"
#include "base/VectorI.hpp"
#include "dialogs/lists/FormLista.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Export.hpp"

class TBaliza;
class TBalizas;
class TPuntoCoord;
class TRuta;

class KT_API TForm_Lista_Tracks : public TForm_Lista {
 public:
  explicit TForm_Lista_Tracks(TVisor_KartovelQuivet* visor);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
};

class KT_API TForm_Lista_Balizas : public TForm_Lista {
 public:
  TForm_Lista_Balizas(TVisor_KartovelQuivet* visor, TBalizas* balizas);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
  // 408: a new waypoint, edited by the waypoint dialog.
  bool Comanda_Propia(int id, uintptr_t palabra) override;

  TBalizas* balizas;  // the listed file, not owned

 private:
  // The file belonged to the document when the form was built: a command
  // that closes it leaves the form with no file instead of a freed one.
  bool del_documento = false;
};

class KT_API TForm_Lista_Preg_Balizas : public TForm_Lista_Balizas {
 public:
  TForm_Lista_Preg_Balizas(TVisor_KartovelQuivet* visor, TBalizas* balizas);
  // Chooses the selected row's waypoint when the document holds it.
  int OnOk() override;
  void Comandas_Popup(TVectorComandas&) override {}

  TBaliza* elegida = nullptr;
};

class KT_API TForm_Lista_Rutas : public TForm_Lista {
 public:
  explicit TForm_Lista_Rutas(TVisor_KartovelQuivet* visor);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
  // 803: a new route, made in the route editor.
  bool Comanda_Propia(int id, uintptr_t palabra) override;
};

class KT_API TForm_Lista_Preg_Rutas : public TForm_Lista_Rutas {
 public:
  explicit TForm_Lista_Preg_Rutas(TVisor_KartovelQuivet* visor);
  int OnOk() override;
  void Comandas_Popup(TVectorComandas&) override {}

  TRuta* elegida = nullptr;
};

class KT_API TForm_Edit_Ruta : public TForm_Lista {
 public:
  TForm_Edit_Ruta(TVisor_KartovelQuivet* visor, TRuta* ruta);
  // Ends the run with or without a selection.
  int OnOk() override;
  void Texto_Estado(DString& texto) override;
  void Rellena_Lista() override;
  bool Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  void Comandas_Popup(TVectorComandas& comandas) override;
  // 804 add a waypoint before the selected point; 857 / 858 move the
  // selected point up / down.
  bool Comanda_Propia(int id, uintptr_t palabra) override;

  TRuta* ruta;  // not owned

 private:
  bool del_documento = false;  // as for the waypoint list
};

class KT_API TForm_Lista_Mapas : public TForm_Lista {
 public:
  explicit TForm_Lista_Mapas(TVisor_KartovelQuivet* visor);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
};

class KT_API TForm_Lista_Mapas_Disp : public TForm_Lista {
 public:
  // The maps of the map index that contain the point, found once. The rows
  // are the form's own: each entry's file and scale are copied while the
  // index lists are held, and the form keeps nothing of the index, so a
  // build on another thread never waits for the dialog. While a build runs
  // the list is empty.
  TForm_Lista_Mapas_Disp(TVisor_KartovelQuivet* visor, const TPuntoCoord& punto);
  ~TForm_Lista_Mapas_Disp() override;
  void Rellena_Lista() override;
  // 805 (metres per pixel) as copied; the file's fields from the row.
  bool Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;

  VectorP<TMapa> mapas;         // owned rows: the files
  std::vector<double> escalas;  // [metres per pixel] of each row's map
};

class KT_API TForm_Maps_Manager : public TForm_Lista {
 public:
  // The rows are the form's own: the view's list is read while the index
  // lists are held, and each row keeps its element's file name, loaded
  // flag and column values. The index may free its entries while the
  // dialog is open (a rebuild, a file that no longer opens), so every act
  // on a row finds its element again by that name.
  explicit TForm_Maps_Manager(TVisor_KartovelQuivet* visor);
  ~TForm_Maps_Manager() override;
  // Loads or unloads the selected map; the dialog stays open.
  int OnOk() override;
  void Rellena_Lista() override;
  // The values copied at the filling.
  bool Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  void Comandas_Popup(TVectorComandas& comandas) override;
  // A context command on the selected row runs on its element found again.
  bool Comanda_Propia(int id, uintptr_t palabra) override;
  // A ticked box for the open maps.
  int Icono_Item(int fila, uintptr_t palabra) override;
  // Moves the selected open map in the drawing order.
  void MoveSelected(int delta) override;
  void OnBotonExtra() override;

  int abiertos = 0;  // N: the open maps, the first rows
  // Owned rows: the file name and the loaded flag of each row's element.
  VectorP<TMapa> filas{100, 100, true};
  std::vector<std::vector<TValCampo>> valores;  // each row's columns

 private:
  // The selected row's element found again, `usa` run with it while the
  // lock that found it is held; false with no row or no element.
  bool Usa_Seleccionado(const std::function<void(TElementoGPS&)>& usa);
};

class KT_API TForm_Lista_DEMs : public TForm_Lista {
 public:
  explicit TForm_Lista_DEMs(TVisor_KartovelQuivet* visor);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
};

class KT_API TForm_Lista_Moviles : public TForm_Lista {
 public:
  explicit TForm_Lista_Moviles(TVisor_KartovelQuivet* visor);
  void Rellena_Lista() override;
  void Comandas_Popup(TVectorComandas& comandas) override;
};

// The runners (the view of the caller).
KT_API void Execute_Dialog_Lista_Vuelos(TVisor_KartovelQuivet* visor);
KT_API void Execute_Dialog_Lista_Waypoints(TVisor_KartovelQuivet* visor);
KT_API void Execute_Dialog_Lista_Rutas(TVisor_KartovelQuivet* visor);
KT_API bool Execute_Dialog_Edit_Ruta(TVisor_KartovelQuivet* visor, TRuta* ruta);
KT_API void Execute_Dialog_Lista_Mapas(TVisor_KartovelQuivet* visor);
KT_API void Execute_Maps_Manager(TVisor_KartovelQuivet* visor);
KT_API void Execute_Dialog_Lista_DEMs(TVisor_KartovelQuivet* visor);
KT_API void Execute_Dialog_Lista_Moviles(TVisor_KartovelQuivet* visor);
// True when the user confirmed a map; its file name in `fichero`.
KT_API bool Execute_Mapas_Disponibles(TVisor_KartovelQuivet* visor, TPuntoCoord& punto, TStringNomFitx& fichero);
KT_API TRuta* Pregunta_Ruta(TVisor_KartovelQuivet* visor);
KT_API TBaliza* Pregunta_Balizas_Usuario(TVisor_KartovelQuivet* visor);
// The route point selected at the last OK, -1 when none; `titulo` replaces
// the picker's own title when given.
KT_API int Pregunta_Baliza_Ruta(TVisor_KartovelQuivet* visor, TRuta* ruta, const char* titulo = nullptr);
