// What the common controls of the toolkit (list view, tree view, the tab
// strip of a property sheet) share: the notification message and its
// records, the codes, and the base of a control that draws and handles its
// own input inside a dialog.
//
// A control notifies its dialog with kWmNotify: wParam is the control id,
// lParam the address of a record that starts with NotificacionControl (its
// `codigo` tells which record it is). The dialog procedure's answer is the
// notification's answer (custom drawing reads it).
#pragma once

#include <cstdint>

#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"
#include "platform/Rect.hpp"

class IDC;

namespace kt_dialogos {

class TDialogo;
struct UnidadesDialogo;

constexpr uint32_t kWmNotify = 0x004E;

// Codes shared by the controls.
constexpr int kNmClick = -2;
constexpr int kNmDblClk = -3;
constexpr int kNmSetFocus = -7;
constexpr int kNmCustomDraw = -12;
constexpr int kNmTapAndHold = 1000;  // the gesture, with the screen point
// List view.
constexpr int kLvnItemChanged = -101;
constexpr int kLvnColumnClick = -108;
// Tree view.
constexpr int kTvnSelChanged = -402;
// Property-sheet pages.
constexpr int kPsnSetActive = -200;
constexpr int kPsnKillActive = -201;

// Custom drawing: the stages and the answers.
constexpr uint32_t kCddsPrePaint = 0x00001;
constexpr uint32_t kCddsPostPaint = 0x00002;
constexpr uint32_t kCddsItemPrePaint = 0x10001;
constexpr uint32_t kCddsItemPostPaint = 0x10002;
constexpr intptr_t kCdrfDoDefault = 0;
constexpr intptr_t kCdrfNotifyPostPaint = 0x10;
constexpr intptr_t kCdrfNotifyItemDraw = 0x20;

struct NotificacionControl {
  int id = 0;      // the control
  int codigo = 0;  // what happened
};

// List and tree view notifications: the item (-1 none), the column of a
// header tap, the point (the control's surface pixels; in screen pixels for
// kNmTapAndHold), and for kLvnItemChanged the states before and after.
struct NotificacionLista : NotificacionControl {
  int item = -1;
  int subitem = 0;
  int x = 0, y = 0;
  unsigned estado_anterior = 0, estado_nuevo = 0;
  intptr_t parametro = 0;
};

// Custom drawing of a list view (kNmCustomDraw): the stage, the context and
// the rectangle (the control's, or the row's for the item stages, in the
// dialog surface's pixels), the item and its parameter. At the item
// pre-paint stage the answer may change the colours used for the row.
struct DibujoPersonalizado : NotificacionControl {
  uint32_t etapa = 0;
  IDC* dc = nullptr;
  kt_platform::Rect rect;
  int item = -1;
  intptr_t parametro = 0;
  TColorIG texto{0, 0, 0};
  TColorIG fondo{255, 255, 255};
};

// A control that draws itself and takes its own input. Coordinates are
// the dialog surface's pixels; `rect` is where the control sits.
class KT_API TControlPropio {
 public:
  virtual ~TControlPropio();
  // Draws into `dc` (the dialog font is selected, clipping is free).
  virtual void Pinta(IDC& dc, bool foco) = 0;
  // Drawing over the dialog surface after the controls (a hosted page).
  virtual void PintaEncima() {}
  virtual void PenDown(int /*x*/, int /*y*/, uint32_t /*ms*/) {}
  virtual void PenUp(int /*x*/, int /*y*/) {}
  // A tap-and-hold at the surface point.
  virtual void Mantiene(int /*x*/, int /*y*/) {}
  // A key while the control has the focus; true when it used it (the
  // dialog then does not treat it as Tab, Enter or Escape).
  virtual bool Key(uintptr_t /*vk*/) { return false; }
  virtual void Char(unsigned char /*c*/) {}
  // The control got the focus from another control.
  virtual void GanaFoco();

  TDialogo* dialogo = nullptr;
  int id = 0;
  kt_platform::Rect rect;
  unsigned estilo = 0;  // the control's own style bits

 protected:
  // Sends kWmNotify to the dialog's procedure; answers its answer.
  intptr_t Notifica(NotificacionControl& n);
  intptr_t Notifica(int codigo);
  void Cambiado();
  const UnidadesDialogo& Unidades() const;
};

}  // namespace kt_dialogos
