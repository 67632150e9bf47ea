// The icon grid menu: a full-window, finger-sized menu for the touch screen.
// It shows one page of a command list at a time (each top-level item is a
// page; its caption is the page title, its sub-list the buttons) as two
// columns of large buttons with the command's icon and caption, under a
// title row whose left and right arrows turn the pages. It is worked with
// the pen or with the cursor keys and Enter; choosing a button closes the
// menu and leaves the command for the owner to run.
//
// The owner calls Init before showing, sets the list, view, document and
// rectangle, forwards pen and key events until a click sets the close flag,
// then reads GetCommandOk. The menu paints through the drawing context it
// is (the window's), Repintate through an off-screen image.
//
// User-interface thread only.
#pragma once

#include "base/VectorI.hpp"
#include "services/Comandas.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCvar.hpp"
#include "platform/Export.hpp"

class TDatos_Kartovel_Quivet;
class TVectorComandas;
class TVisorEstados;

// Elements under a point besides the cells (0, 1, 2...).
enum : int {
  ICONMENU_NINGUNO = -1,
  ICONMENU_TITULO = -2,
  ICONMENU_IZQUIERDA = -3,
  ICONMENU_DERECHA = -4,
};

class KT_API TIconMenu : public IDCdir {
public:
  TIconMenu();
  ~TIconMenu() override;
  TIconMenu(const TIconMenu&) = delete;
  TIconMenu& operator=(const TIconMenu&) = delete;

  // Before each showing: title highlighted, nothing pressed or chosen.
  void Init();
  void Pinta(IDC& dc);
  // Paints off-screen and copies the picture to this context in one step.
  void Repintate();
  void MouseDown(const TPointIG& p);
  void MouseMove(const TPointIG& p);
  void MouseUp(const TPointIG& p, bool& cerrar);
  void TeclaDown(int tecla);
  void TeclaUp(int tecla, bool& cerrar);
  // The chosen command, -1 until a button is chosen.
  int GetCommandOk() const { return comanda_elegida; }
  // The element under a point (a cell index or ICONMENU_...).
  int Elemento(const TPointIG& p) const;

  TRectIG rect;
  TVectorComandas* lista = nullptr;     // the pages, not owned
  TVisorEstados* visor = nullptr;       // for the command states; may be null
  TDatos_Kartovel_Quivet* datos = nullptr;
  int pagina = 0;
  int primera_fila = 0;
  int resaltado = ICONMENU_TITULO;
  int pulsado = ICONMENU_NINGUNO;
  int celdas_visibles = 0;
  double escala_pantalla = 1.0;
  double escala_celda = 1.0;
  int comanda_elegida = -1;
  int tecla_abajo = 0;
  Vector<int> comandas_celdas;
  int margen_lateral = 0;
  TDibIG center_on, center_sel, right_on, right_sel, bot_on, bot_sel;
  TColorIG color_fondo;
  int estado_bitmaps = 0;  // 0 not loaded yet, 1 loaded, 2 failed

private:
  // Mirrored copies: the left arrow and the right-hand buttons.
  TDibIG left_on_, left_sel_, bot_on_der_, bot_sel_der_;

  void Carga_Bitmaps();
  void Pinta_Titulo(IDC& dc, const TRectIG& titulo);
  void Pinta_Flecha(IDC& dc, const TRectIG& r, bool izquierda, bool resaltada);
  void Pinta_Boton(IDC& dc, const TRectIG& r, int id, bool derecha, bool resaltado, bool marcado);
  void Pinta_Texto(IDC& dc, const char* texto, TRectIG r, bool centrado_simple);
  int Alto_Titulo() const;
  int Numero_Paginas() const;
  void Cambia_Pagina(int paso);
  void Click(int elemento, bool& cerrar);
  void Resalta(int elemento);
};
