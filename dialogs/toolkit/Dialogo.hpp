// A dialog of the toolkit: the controls of a template laid out in pixels,
// their state, the dialog manager (focus, Tab, Enter for the default
// button, Escape for 2, the item calls) and their drawing through the
// drawing context onto the dialog's own surface. The dialog procedure gets
// kWmInitDialog, kWmCommand (wParam: id in the low 16 bits, notification in
// the high 16), kWmDrawItem (lParam: the DibujoItem of an owner-drawn
// button or of a row of an owner-drawn list or list view), the platform's
// paint message before the controls are drawn (lParam: a DibujoItem whose
// rect is the client area under the title bar) and its pen-down message for
// a tap on no control of the client area (lParam: the point on the surface).
//
// Sizes: dialog units from the dialog font (average character width / 4
// across, cell height / 8 down), measured at 96 dpi and multiplied by the
// screen's dpi / 96. A title bar (caption, "OK" when the template's style
// has "ok", the close box) sits above the template's area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/toolkit/PlantillaDialogo.hpp"
#include "geodesy/ControlLista.hpp"
#include "platform/Export.hpp"
#include "platform/MenuPopup.hpp"
#include "platform/Rect.hpp"
#include "platform/WindowSystem.hpp"

class IDC;
namespace kt_platform {
class VentanaHeadless;
struct PixelBuffer;
}  // namespace kt_platform

namespace kt_dialogos {

constexpr uint32_t kWmInitDialog = 0x0110;
constexpr uint32_t kWmDrawItem = 0x002B;
// Notifications (high word of wParam of kWmCommand).
constexpr int kBnClicked = 0;
constexpr int kEnChange = 0x300;
constexpr int kSelChange = 1;  // lists and drop-down lists
constexpr int kDblClk = 2;     // list boxes
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// Two taps on one list item within this time are a double tap [ms].
constexpr uint32_t kMsDobleToque = 500;
// The pen held this long on a list or tree view is a tap-and-hold [ms]
// (the shell's gesture time).
constexpr uint32_t kMsMantenido = kt_platform::kMsMantenerGesto;

// Dialog units and pixels.
struct UnidadesDialogo {
  int base_x = 0, base_y = 0;  // pixels of 4 units across, 8 down
  int X(int u) const { return (u * base_x + 2) / 4; }
  int Y(int u) const { return (u * base_y + 4) / 8; }
};
// The units of a font (face, points) at dpi.
KT_API UnidadesDialogo CalculaUnidades(const std::string& fuente, int puntos, int dpi);

struct DibujoItem {
  int id = 0;
  IDC* dc = nullptr;
  kt_platform::Rect rect;  // on the dialog surface
  bool pulsado = false;
  // A row of an owner-drawn list view: its index, state and parameter.
  int item = -1;
  bool seleccionado = false;
  intptr_t dato = 0;
};

class TDialogo;
class TControlPropio;
class TListView;
class TTreeView;
using ProcedimientoDialogo = std::function<intptr_t(TDialogo&, uint32_t, uintptr_t, intptr_t)>;

class KT_API TDialogo {
 public:
  TDialogo(const PlantillaDialogo& plantilla, int dpi, ProcedimientoDialogo procedimiento);
  ~TDialogo();
  TDialogo(const TDialogo&) = delete;
  TDialogo& operator=(const TDialogo&) = delete;

  const PlantillaDialogo& Plantilla() const { return plantilla_; }
  // Replaces the caption of the title bar.
  void SetTitulo(const std::string& titulo);
  const UnidadesDialogo& Unidades() const { return unidades_; }
  int Ancho() const { return ancho_; }
  int Alto() const { return alto_; }
  int AltoTitulo() const { return alto_titulo_; }
  // The caption in the title bar.
  const std::string& Titulo() const { return plantilla_.titulo; }
  // The dialog fills (w, h) when its style has "fullscreen".
  void Redimensiona(int w, int h);
  // A new size in pixels, title bar included; the modal loop centres the
  // dialog again (recentrar).
  void CambiaTamanyo(int w, int h);
  bool recentrar = false;
  // The area below the title bar (a "popup" style has none).
  kt_platform::Rect RectCliente() const;
  // Where it sits in the window it is composited in.
  kt_platform::Rect posicion;

  // Sends kWmInitDialog (focus on the first control that takes it).
  void Inicia(intptr_t parametro);
  intptr_t Envia(uint32_t mensaje, uintptr_t wParam, intptr_t lParam);

  // Item calls. Unknown ids answer "" / 0 / null / false.
  bool Existe(int id) const;
  kt_platform::Rect RectItem(int id) const;  // on the dialog surface
  std::string GetDlgItemText(int id) const;
  bool SetDlgItemText(int id, const std::string& texto);
  int IsDlgButtonChecked(int id) const;
  bool CheckDlgButton(int id, int estado);
  bool EnableItem(int id, bool si);
  bool ShowItem(int id, bool si);
  bool ItemActivo(int id) const;
  bool ItemVisible(int id) const;
  // Moves a control (rectangle on the dialog surface).
  bool MueveItem(int id, const kt_platform::Rect& r);
  bool SetProgreso(int id, int minimo, int maximo, int pos);
  int Progreso(int id) const;
  // A list or drop-down list as the fill-and-read helpers see it.
  TControlLista* Lista(int id);
  bool SetItemData(int id, int item, intptr_t dato);
  intptr_t GetItemData(int id, int item) const;
  int Cuenta(int id) const;
  // The edit's selection [a, b) and caret (b).
  bool SetSel(int id, int a, int b);
  bool GetSel(int id, int& a, int& b) const;
  int Foco() const;
  bool SetFoco(int id);
  // The controls that draw themselves (list and tree views, and those added
  // by code); null for another id or kind.
  TControlPropio* Propio(int id);
  TListView* ListView(int id);
  TTreeView* TreeView(int id);
  // Adds a control made by code at r (surface pixels); answers it.
  TControlPropio* AnadeControl(int id, std::unique_ptr<TControlPropio> control, const kt_platform::Rect& r);

  // Pop-up menu: a copy of the menu (and its submenus) shown with its top
  // left at the screen point (moved to stay inside the dialog). A tap on a
  // command sends kWmCommand with its id (high word 0) and closes it; a tap
  // on a greyed command or a separator does nothing; a tap on a submenu
  // opens it beside; a tap anywhere else, or Escape, closes it with no
  // command. False for an unknown or empty menu.
  bool TrackPopupMenu(kt_platform::HMENU menu, int x, int y);
  bool MenuAbierto() const;
  void CierraMenu();
  // Where level `nivel` of the open menu sits (0 the menu, 1 its open
  // submenu...), surface pixels; empty when it is not open.
  kt_platform::Rect RectMenu(int nivel) const;
  // The rows of the surface that are seen (a property sheet's page ends
  // above its tabs); 0: all. An open drop-down list stays within them.
  void LimitaAltoVisible(int alto) { alto_visible_ = alto; }
  // Where the open drop-down list sits (surface pixels) and the items it
  // shows; empty when none is open.
  kt_platform::Rect RectListaAbierta() const;
  // The first item the open drop-down list shows (its bar scrolls it).
  int PrimeroListaAbierta() const;
  // "OK" in the title bar shown or hidden.
  void MuestraOk(bool si);
  bool OkVisible() const { return ok_; }

  // The dialog's window: messages sent to it go to the procedure at once;
  // posted ones, and its timers (kWmTimer, wParam the id), reach the
  // procedure from the modal loop. Stays the same window for the dialog's
  // life.
  kt_platform::VentanaHeadless* Ventana() const { return superficie_.get(); }
  // Hands the due timers and the posted messages to the procedure (the
  // modal loop calls it); answers how many it handed.
  int AtiendeCola(uint32_t ahora);

  void EndDialog(int resultado);
  bool Terminado() const { return terminado_; }
  int Resultado() const { return resultado_; }
  bool cambiado = true;  // something to draw again

  // Input in surface pixels; ms is the time of the event.
  void PenDown(int x, int y, uint32_t ms);
  // ms: the time of the pen up; a pen held on a list or tree view for
  // kMsMantenido is a tap-and-hold (0: not measured).
  void PenUp(int x, int y, uint32_t ms = 0);
  // A tap-and-hold (the right button) at the point.
  void Mantiene(int x, int y);
  void Key(uintptr_t vk);
  void Char(unsigned char c);

  // Draws the whole dialog on its surface.
  void Pinta();
  const kt_platform::PixelBuffer& Superficie() const;

  struct Control;
  struct MenuAbiertoDlg;

 private:
  Control* Busca(int id);
  const Control* Busca(int id) const;
  int Indice(int x, int y) const;
  void Notifica(const Control& c, int codigo);
  void Pulsa(Control& c);
  void MueveFoco(int paso);
  void PintaControl(IDC& dc, Control& c);
  void Layout();
  void CambiaFoco(int i);
  bool PenDownMenu(int x, int y);
  void PintaMenu(IDC& dc);
  struct ListaDesplegada;
  ListaDesplegada Desplegada() const;
  void PenDownDesplegada(int x, int y);
  void PintaDesplegada(IDC& dc);

  PlantillaDialogo plantilla_;
  int dpi_;
  ProcedimientoDialogo procedimiento_;
  UnidadesDialogo unidades_;
  int ancho_ = 0, alto_ = 0, alto_titulo_ = 0;
  std::vector<std::unique_ptr<Control>> controles_;
  std::unique_ptr<kt_platform::VentanaHeadless> superficie_;
  int foco_ = -1;        // index into controles_
  int pulsado_ = -1;     // index of the control the pen went down on
  int zona_titulo_ = 0;  // 1 OK, 2 close box, pen down on
  int abierto_ = -1;     // index of the drop-down list that is open
  int alto_visible_ = 0;  // rows of the surface seen; 0: all
  bool ok_ = false;
  bool terminado_ = false;
  int resultado_ = 0;
  int ultimo_item_ = -1;
  int ultimo_control_ = -1;
  uint32_t ultimo_ms_ = 0;
  uint32_t ms_abajo_ = 0;
  std::unique_ptr<MenuAbiertoDlg> menu_;
};

}  // namespace kt_dialogos
