// The engine's small dialogs on the toolkit: message box (167), text input
// (125), choice of a channel (187), colour (152), field alarm (147),
// calibration offset (159) and the log of a track download (160). Each
// runner keeps its arguments and results in its own frame for the
// dialog's procedure and launches the template from the resource folder.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Campos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC.hpp"
#include "movingmap/panels/AlarmaCampo.hpp"
#include "platform/DrawText.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// A command packs two numbers into w: the control's id in the low 16 bits and the notification
// code above them. For example 0x000103F4 splits into code 1 and id 0x3F4, which is 1012.
int Id(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
int Codigo(uintptr_t w) { return static_cast<int>(w >> 16); }

// The message box.

constexpr int kBotonesCaja[3] = {1012, 1013, 1086};

// The caption of a result code: the "Windows" lines of OK, Cancel, Yes and
// No; the others as the platform's box captions them.
std::string TextoBoton(int codigo) {
  switch (codigo) {
    case RESP_OK: return kd::SinAmpersand(Idioma_Windows[0]);
    case RESP_CANCELAR: return kd::SinAmpersand(Idioma_Windows[1]);
    case RESP_SI: return kd::SinAmpersand(Idioma_Windows[7]);
    case RESP_NO: return kd::SinAmpersand(Idioma_Windows[8]);
    case RESP_ABORTAR: return "Abort";
    case RESP_REINTENTAR: return "Retry";
    case RESP_IGNORAR: return "Ignore";
    default: return "";
  }
}

// State of one message box while it is on screen. Inicia picks the buttons from the flags, Pinta
// places them under the text once its height is known, and Procedimiento turns a click into the
// result code.
struct EstadoCaja {
  std::string texto;
  unsigned flags = 0;
  int botones = 0;
  // Result code of each button, by the same index as kBotonesCaja; entries from `botones` upwards
  // are not in use.
  int codigos[3] = {0, 0, 0};
  int tope = 0;  // top of the button row in the client area [pixels], 0 until the first paint
  bool cierra_al_tocar = false;

  // Gives the next free button a caption and a result code and shows it. The order of the calls is
  // the order of the buttons: for MSG_SI_NO, control 1012 answers RESP_SI and 1013 answers
  // RESP_NO.
  void Coloca(kd::TDialogo& d, int codigo) {
    if (botones >= 3) return;
    const int id = kBotonesCaja[botones];
    codigos[botones++] = codigo;
    d.SetDlgItemText(id, TextoBoton(codigo));
    d.ShowItem(id, true);
  }

  void Inicia(kd::TDialogo& d) {
    botones = 0;
    tope = 0;
    cierra_al_tocar = false;
    // Every button starts hidden, so those left visible are the ones Coloca has given a code.
    for (int id : kBotonesCaja) d.ShowItem(id, false);
    // The low four bits of the flags choose the set of buttons; the other bits play no part here.
    switch (flags & 0xF) {
      case MSG_OK:
        Coloca(d, RESP_OK);
        // With a single button there is nothing to choose, so a press on the dialog itself may
        // close it too.
        cierra_al_tocar = true;
        break;
      case MSG_OK_CANCELAR:
        Coloca(d, RESP_OK);
        Coloca(d, RESP_CANCELAR);
        break;
      case MSG_ABORTAR_REINTENTAR_IGNORAR:
        Coloca(d, RESP_ABORTAR);
        Coloca(d, RESP_REINTENTAR);
        Coloca(d, RESP_IGNORAR);
        break;
      case MSG_SI_NO_CANCELAR:
        Coloca(d, RESP_SI);
        Coloca(d, RESP_NO);
        Coloca(d, RESP_CANCELAR);
        break;
      case MSG_SI_NO:
        Coloca(d, RESP_SI);
        Coloca(d, RESP_NO);
        break;
      case MSG_REINTENTAR_CANCELAR:
        Coloca(d, RESP_REINTENTAR);
        Coloca(d, RESP_CANCELAR);
        break;
      default:
        break;
    }
    if (botones > 0) d.SetFoco(kBotonesCaja[0]);
  }

  // Draws the text and moves the button row under it (client area `c`).
  void Pinta(kd::TDialogo& d, const kd::DibujoItem& c) {
    // Leaves a margin of 10 pixels at the sides and top and 30 at the bottom.
    TRectIG r(c.rect.left + 10, c.rect.top + 10, c.rect.right - 10, c.rect.bottom - 30);
    // Measuring overwrites the rectangle it is given, so it works on a copy and `r` keeps the full
    // area for the real drawing.
    TRectIG medida = r;
    c.dc->DrawTextW(texto.c_str(), -1, medida, kp::kDtWordBreak | kp::kDtNoPrefix | kp::kDtCalcRect);
    c.dc->SetTextColor(TColorIG(0, 0, 0));
    c.dc->DrawTextW(texto.c_str(), -1, r, kp::kDtWordBreak | kp::kDtNoPrefix);
    const int alto_cliente = c.rect.bottom - c.rect.top;
    // The row goes 25 pixels below the text height, which is 15 below the text itself because of
    // the top margin, but no lower than 50 pixels above the bottom. In a client area 200 high, a
    // text of 40 gives 65, and a text of 180 gives 150 instead of 205.
    const int nuevo = std::min(static_cast<int>(medida.bottom - medida.top) + 25, alto_cliente - 50);
    // The buttons are moved only when the row changes, so repeated paints of the same text leave
    // them where they are.
    if (nuevo == tope) return;
    tope = nuevo;
    const int y = c.rect.top + tope;
    for (int k = 0; k < 3; k++) {
      kp::Rect b = d.RectItem(kBotonesCaja[k]);
      const int alto = b.bottom - b.top;
      // The first two buttons share the row and the third goes on a line below, 10 pixels under
      // them: with y 65 and a height of 20 it starts at 95. Only top and bottom change; the
      // horizontal place stays that of the template.
      b.top = k < 2 ? y : y + alto + 10;
      b.bottom = b.top + alto;
      d.MueveItem(kBotonesCaja[k], b);
    }
  }

  intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
    switch (m) {
      case kd::kWmInitDialog:
        kd::Inicia_Dialogo(d);
        Inicia(d);
        return 1;
      case kp::kWmPaint:
        Pinta(d, *reinterpret_cast<const kd::DibujoItem*>(l));
        return 0;
      case kp::kWmLButtonDown:
        // The caller receives RESP_CANCELAR here, not RESP_OK, although OK is the only button
        // shown.
        if (cierra_al_tocar) d.EndDialog(RESP_CANCELAR);
        return 0;
      case kp::kWmCommand: {
        if (Codigo(w) != kd::kBnClicked) return 0;
        const int id = Id(w);
        for (int k = 0; k < botones; k++)
          if (id == kBotonesCaja[k]) d.EndDialog(codigos[k]);
        // A command whose id is itself one of these four codes ends the box with that code,
        // without going through the table of buttons.
        if (id == RESP_OK || id == RESP_CANCELAR || id == RESP_SI || id == RESP_NO) d.EndDialog(id);
        return 1;
      }
      default:
        return 0;
    }
  }
};

}  // namespace

// Returns the code of the button pressed. The lambda works on `e` and `caption` by reference,
// which holds because Lanza_Dialogo gives back the result only once the dialog has ended.
int TDialogosKartovel::Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags) {
  // 0x100 asks for the platform's own box.
  if (flags & 0x100) return Muestra_Mensaje(Ventana_Padre_Dialogos(), texto, titulo, flags & ~0x100u);
  EstadoCaja e;
  // A std::string cannot be built from a null pointer, so a null text or title becomes an empty
  // one.
  e.texto = texto ? texto : "";
  e.flags = flags;
  const std::string caption = titulo ? titulo : "";
  const int fin = kd::Lanza_Dialogo(167, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    if (m == kd::kWmInitDialog) kd::PonTitulo(d, caption);
    return e.Procedimiento(d, m, w, l);
  });
  // Not shown: as closed.
  return fin > 0 ? fin : RESP_CANCELAR;
}

// Asks for one line of text, starting from the contents of `texto` with all of it selected, so
// that typing replaces it. True means OK was pressed with some text in the field.
bool TDialogosKartovel::Execute_Dialog_Input(const char* pregunta, const char* titulo, DString& texto) {
  DString guardado = texto;
  const int fin = kd::Lanza_Dialogo(125, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      // At the screen position (2, 30), keeping its size.
      const int ancho = d.posicion.right - d.posicion.left, alto = d.posicion.bottom - d.posicion.top;
      d.posicion = kp::Rect{2, 30, 2 + ancho, 30 + alto};
      kd::Inicia_Dialogo(d);
      d.SetDlgItemText(1039, pregunta ? pregunta : "");
      d.SetDlgItemText(1038, guardado.c_str());
      d.SetSel(1038, 0, -1);
      kd::PonTitulo(d, titulo ? titulo : "");
      d.SetFoco(1038);
      return 0;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    if (Id(w) == kd::kIdOk) {
      guardado = kd::LeeTexto(d, 1038, 100).c_str();
      // OK with an empty field does nothing and the dialog stays open.
      if (!guardado.IsEmpty()) d.EndDialog(kd::kIdOk);
    } else if (Id(w) == kd::kIdCancel) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
  texto = guardado;
  return fin == kd::kIdOk;
}

// Offers the names as a list and returns the index of the chosen one, or -1 on cancel or when the
// dialog did not run. The names are added in array order, and the selected row number is used
// directly as the index.
int TDialogosKartovel::Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta,
                                             const char* titulo, int inicial) {
  int elegido = inicial;
  const int fin = kd::Lanza_Dialogo(187, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      kd::Inicia_Dialogo(d);
      d.SetDlgItemText(kd::kIdOk, kd::SinAmpersand(Idioma_Windows[0]));
      d.SetDlgItemText(kd::kIdCancel, kd::SinAmpersand(Idioma_Windows[1]));
      kd::PonTitulo(d, titulo ? titulo : "");
      d.SetDlgItemText(1039, pregunta ? pregunta : "");
      TControlLista* lista = d.Lista(1017);
      lista->Vacia();
      for (int i = 0; i < n; i++) kd::AnadeTexto(*lista, nombres[i].c_str());
      // A negative `inicial` opens the list without a preselected row.
      if (inicial >= 0) lista->Selecciona(inicial);
      d.SetFoco(1017);
      return 0;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    if (Id(w) == kd::kIdOk) {
      elegido = d.Lista(1017)->Seleccionado();
      // OK is ignored until a row is selected, so an OK result carries a valid row.
      if (elegido >= 0) d.EndDialog(kd::kIdOk);
    } else if (Id(w) == kd::kIdCancel) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
  // `elegido` starts as `inicial`, so it counts only after OK; otherwise a cancel would look like
  // a choice of the initial row.
  return fin == kd::kIdOk ? elegido : -1;
}

// Reuses the channel dialog with an empty question and no row preselected, so the user has to pick
// one before OK works.
int TDialogosKartovel::Ejecuta_Dlg_Lista(const char* titulo, const DString* textos, int n) {
  return Ejecuta_Dlg_Broadcast(textos, n, "", titulo, -1);
}

namespace {

// One row of the colour list: white, or dark blue when selected, with the
// colour inside (10 pixels in across, 2 down) or the transparent text.
void PintaFilaColor(const kd::DibujoItem& item) {
  IDC& dc = *item.dc;
  const TRectIG fila(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom);
  const TColorIG fondo = item.seleccionado ? TColorIG(0, 0, 128) : TColorIG(255, 255, 255);
  // Pen and brush share the colour, so the row is filled to its edge without a visible outline.
  // Each one set is restored afterwards, leaving the context as it was for the next row.
  dc.SetPen(fondo, 1, 0);
  dc.SetBrush(fondo);
  dc.Rectangle(fila);
  dc.RestoreBrush();
  dc.RestorePen();
  TRectIG dentro(fila.left + 10, fila.top + 2, fila.right - 10, fila.bottom - 2);
  // The value -1 marks the transparent row, as inserted by Ejecuta_Dlg_Colores; any other value is
  // the colour to paint.
  if (item.dato == -1) {
    dc.SetTextColor(item.seleccionado ? TColorIG(255, 255, 255) : TColorIG(0, 0, 0));
    dc.DrawTextW(Idioma_GPS[54], -1, dentro, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
    return;
  }
  const TColorIG c(static_cast<int>(item.dato));
  dc.SetPen(c, 1, 0);
  dc.SetBrush(c);
  dc.Rectangle(dentro);
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace

// Lets the user pick a palette colour. A non-null `transparente` both adds a transparent row at
// the top and receives whether it was chosen; `color` changes only when a palette colour is
// accepted.
bool TDialogosKartovel::Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente) {
  const int primera = transparente ? 1 : 0;  // row of the first palette colour
  int elegida = -1;
  const int fin = kd::Lanza_Dialogo(152, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      kd::Inicia_Dialogo(d);
      kd::PonTitulo(d, kd::SinAmpersand(Idioma_Vuelos[21]));
      kd::TListView* lista = d.ListView(1045);
      lista->DeleteAllItems();
      lista->InsertColumn(0, "", 120);
      if (transparente) lista->InsertItem(0, "", -1, -1);
      // Bounds the count to the size of the palette array before it is used as the loop limit.
      const int n = std::clamp(TColoresIG::num_colores_predeterminados, 0, TColoresIG::kMaxPredeterminados);
      for (int i = 0; i < n; i++)
        lista->InsertItem(primera + i, "", -1, static_cast<intptr_t>(TColoresIG::predeterminados[i].color));
      // The row to preselect: the transparent one if that is the current state, else the first
      // palette entry equal to `color`. It stays -1 when the palette has no such colour, and then
      // nothing is scrolled into view.
      int sel = -1;
      if (transparente && *transparente) {
        sel = 0;
      } else {
        for (int i = 0; i < n && sel < 0; i++)
          if (TColoresIG::predeterminados[i] == color) sel = primera + i;
      }
      lista->Selecciona(sel);
      if (sel >= 0) lista->EnsureVisible(sel);
      d.SetFoco(1045);
      return 0;
    }
    if (m == kd::kWmDrawItem) {
      PintaFilaColor(*reinterpret_cast<const kd::DibujoItem*>(l));
      return 1;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    if (Id(w) == kd::kIdOk) {
      elegida = d.ListView(1045)->GetSelected();
      if (elegida >= 0) d.EndDialog(kd::kIdOk);
    } else if (Id(w) == kd::kIdCancel) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
  if (fin != kd::kIdOk || elegida < 0) return false;
  // Choosing transparent leaves `color` untouched, so the caller still has the previous one.
  if (transparente && elegida == 0) {
    *transparente = true;
    return true;
  }
  // Converts the row back to a palette index: with the transparent row present, row 3 is colour 2;
  // without it, row 3 is colour 3.
  const int i = elegida - primera;
  if (i < 0 || i >= std::min(TColoresIG::num_colores_predeterminados, TColoresIG::kMaxPredeterminados)) return false;
  color = TColoresIG::predeterminados[i];
  if (transparente) *transparente = false;
  return true;
}

namespace {

// The field alarm dialog: the boxes drive the alarm's flags at once.
struct EstadoAlarma {
  Alarma_Campo& alarma;
  TEnumCampo campo;
  TEnumTipoMagnitudes tipo;

  // Copies the three check boxes into the alarm and then enables the controls that depend on each.
  // The boxes are the source here, so they must show the right state before this is called.
  void Habilita(kd::TDialogo& d) {
    alarma.maximo_activo = d.IsDlgButtonChecked(1066) != 0;
    alarma.minimo_activo = d.IsDlgButtonChecked(1067) != 0;
    alarma.sonido_activo = d.IsDlgButtonChecked(1077) != 0;
    d.EnableItem(1070, alarma.maximo_activo);
    d.EnableItem(1072, alarma.maximo_activo);
    d.EnableItem(1071, alarma.minimo_activo);
    d.EnableItem(1073, alarma.minimo_activo);
    d.EnableItem(1012, alarma.sonido_activo);
    d.EnableItem(1069, alarma.sonido_activo);
  }

  void EligeSonido(kd::TDialogo& d) {
    TStringNomFitx nombre(alarma.fichero_sonido.c_str());
    // Leaving the file picker without a choice keeps the current sound and its label.
    if (!Get_Nombre_Archivo(static_cast<ETipoArchivo>(39), nombre, MODO_ABRIR, Idioma_Opciones[98])) return;
    alarma.fichero_sonido = nombre.c_str();
    d.SetDlgItemText(1069, nombre.nom_fitx_ext());
  }

  // Limits are stored in metric units and shown in the user's. The %g format gives six significant
  // digits, so 1234.567 appears as 1234.57.
  std::string Limite(double metrico) const {
    char b[64];
    std::snprintf(b, sizeof b, "%g", Unidades().Convierte_a_Usuario(metrico, tipo));
    return b;
  }

  intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w) {
    if (m == kd::kWmInitDialog) {
      kd::PonTitulo(d, Idioma_GPS[1]);
      DString nombre;
      Nombre_Campo(campo, nombre);
      d.SetDlgItemText(1068, nombre.c_str());
      kd::Inicia_Dialogo(d);
      d.SetDlgItemText(1066, Idioma_GPS[87]);
      d.SetDlgItemText(1067, Idioma_GPS[88]);
      d.CheckDlgButton(1066, alarma.maximo_activo);
      d.CheckDlgButton(1067, alarma.minimo_activo);
      // An inactive limit shows an empty field instead of its stored value.
      d.SetDlgItemText(1070, alarma.maximo_activo ? Limite(alarma.maximo) : "");
      d.SetDlgItemText(1071, alarma.minimo_activo ? Limite(alarma.minimo) : "");
      const char* unidad = Unidades().Nombre_Unidad_Mag(tipo);
      d.SetDlgItemText(1072, unidad ? unidad : "");
      d.SetDlgItemText(1073, unidad ? unidad : "");
      d.SetDlgItemText(1077, Idioma_MovingMap[39]);
      d.CheckDlgButton(1077, alarma.sonido_activo);
      d.SetDlgItemText(1012, Idioma_Opciones[98]);
      d.SetDlgItemText(1069, TStringNomFitx(alarma.fichero_sonido.c_str()).nom_fitx_ext());
      // Has to come after the three CheckDlgButton calls: run earlier, it would read boxes not yet
      // set and overwrite the alarm's flags with them.
      Habilita(d);
      return 1;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    switch (Id(w)) {
      case 1066:
      case 1067:
        Habilita(d);
        break;
      case 1077:
        // `sonido_activo` still holds the state before this click, because Habilita runs
        // afterwards. The picker therefore opens by itself only when the sound is being switched
        // on and no file has been chosen yet.
        if (!alarma.sonido_activo && alarma.fichero_sonido.IsEmpty()) EligeSonido(d);
        Habilita(d);
        break;
      case 1012:
        if (alarma.sonido_activo) EligeSonido(d);
        break;
      case kd::kIdOk:
        alarma.maximo_activo = d.IsDlgButtonChecked(1066) != 0;
        alarma.minimo_activo = d.IsDlgButtonChecked(1067) != 0;
        // Only an active limit is read back and converted to metric. The field of an inactive one
        // may be blank, and reading it would replace the stored limit.
        if (alarma.maximo_activo)
          alarma.maximo = Unidades().Convierte_a_Metrico(Datof(kd::LeeTexto(d, 1070, 100).c_str()), tipo);
        if (alarma.minimo_activo)
          alarma.minimo = Unidades().Convierte_a_Metrico(Datof(kd::LeeTexto(d, 1071, 100).c_str()), tipo);
        // Saved once flags and limits are both up to date.
        alarma.Guarda();
        d.EndDialog(kd::kIdOk);
        break;
      case kd::kIdCancel:
        d.EndDialog(kd::kIdCancel);
        break;
      default:
        break;
    }
    return 1;
  }
};

}  // namespace

int TDialogosKartovel::Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo) {
  EstadoAlarma e{alarma, static_cast<TEnumCampo>(campo), Tipo_Unidad_Campo(static_cast<TEnumCampo>(campo))};
  const int fin = kd::Lanza_Dialogo(147, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    return e.Procedimiento(d, m, w);
  });
  // Zero or a negative result, as when the dialog was not shown, counts as cancel.
  return fin > 0 ? fin : kd::kIdCancel;
}

// The caption is the map section's line 142 whatever title the caller
// names.
bool TDialogosKartovel::Ejecuta_Dlg_Desplaza_Calibracion(const char*, double& x, double& y) {
  // The edits go to copies, so x and y stay as they were unless OK is pressed.
  double nx = x, ny = y;
  const int fin = kd::Lanza_Dialogo(159, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      kd::Inicia_Dialogo(d);
      kd::PonTitulo(d, Idioma_Mapas[142]);
      char b[32];
      // A double beyond the range of int cannot be converted, so the value is first held within
      // 2e9 either way, just inside the 32-bit limit of 2147483647. The cast drops the fraction:
      // 12.7 shows as 12 and -12.7 as -12.
      std::snprintf(b, sizeof b, "%d", static_cast<int>(std::clamp(x, -2e9, 2e9)));
      d.SetDlgItemText(1046, b);
      std::snprintf(b, sizeof b, "%d", static_cast<int>(std::clamp(y, -2e9, 2e9)));
      d.SetDlgItemText(1053, b);
      return 1;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    if (Id(w) == kd::kIdOk) {
      nx = Datof(kd::LeeTexto(d, 1046, 100).c_str());
      ny = Datof(kd::LeeTexto(d, 1053, 100).c_str());
      d.EndDialog(kd::kIdOk);
    } else if (Id(w) == kd::kIdCancel) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
  if (fin != kd::kIdOk) return false;
  x = nx;
  y = ny;
  return true;
}

// Asks which log a track download should use and lets Nombre_Modo_Log put the matching name in
// `nombre`. Returns 1 after OK; otherwise returns 0 and leaves `nombre` alone.
int TDialogosKartovel::Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) {
  bool activo = false;  // the device's active log chosen
  const int fin = kd::Lanza_Dialogo(160, [&](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      kd::Inicia_Dialogo(d);
      kd::PonTitulo(d, Idioma_GPS[1]);
      d.SetDlgItemText(1118, Idioma_Vuelos[218]);
      d.SetDlgItemText(1116, Idioma_Vuelos[219]);
      d.SetDlgItemText(1117, Idioma_Vuelos[220]);
      d.CheckDlgButton(1116, 0);
      // The dialog opens on the second choice, so OK without touching anything gives mode 2.
      d.CheckDlgButton(1117, 1);
      return 1;
    }
    if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
    if (Id(w) == kd::kIdOk) {
      // Only box 1116 is consulted: checked means mode 1, and anything else means mode 2.
      activo = d.IsDlgButtonChecked(1116) != 0;
      d.EndDialog(kd::kIdOk);
    } else if (Id(w) == kd::kIdCancel) {
      d.EndDialog(kd::kIdCancel);
    }
    return 1;
  });
  if (fin != kd::kIdOk) return 0;
  Nombre_Modo_Log(track, activo ? 1 : 2, nombre);
  return 1;
}
