/*
 * Shows the fields of one map element as rows of name and value, lets the user edit them, and
 * steps to the element's siblings. The functions share one state object, which holds the element,
 * the viewer, the list and the row being edited, and which the entry function sets before the
 * dialog starts. Rellena builds the rows, and a double click leads to Edita, which picks an editor
 * by the kind of field. Editors with a dialog of their own store through Aplica; the in-place list
 * stores through Elige. Changes reach the element at once, so closing with Cancel undoes nothing.
 */
#include "dialogs/DlgPropiedades.hpp"

#include <algorithm>
#include <cwchar>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "dialogs/options/NivelesEscala.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/CodePage.hpp"
#include "platform/DrawText.hpp"
#include "platform/Window.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

constexpr int kBotonAnterior = 1165, kEtiquetaPosicion = 1166, kBotonSiguiente = 1164, kLista = 1045,
              kListaSitio = 1018;
// Kinds of fields this dialog edits its own way.
constexpr int kTipoEscala = 13, kTipoColor = 14, kTipoPosicion = 18, kTipoLista = 19, kTipoLista2 = 20,
              kTipoSiNo = 22;
constexpr TEnumCampo kCampoEscala = 706, kCampoArchivosBaliza = 717;
constexpr int kIconoNoEditable = 8, kIconoEditable = 9;
constexpr int kComandaZoomElemento = 123;
constexpr int kMaxNombre = 300;
const TColorIG kGris(128, 128, 128);

TEstadoDlgPropiedades& E() { return Estado_Dlg_Propiedades(); }

std::string Texto(const TValCampo& v) { return v.texto.c_str(); }

void AnadeTexto(TControlLista& lista, const std::string& texto) {
  std::wstring w;
  kp::Cp1252_A_Wide(texto.data(), texto.size(), w);
  lista.Anade(w.c_str());
}

// The element's siblings (its container's children) and its place among
// them; -1 without a container or when it is not among them.
int Posicion(VectorP<TElementoGPS>& hijos) {
  TElementoGPS* e = E().elemento;
  if (!e || !e->padre) return -1;
  e->padre->ObtenHijos(hijos);
  for (int i = 0; i < hijos.Numero(); i++)
    if (&hijos[i] == e) return i;
  return -1;
}

// The stepping controls show only when there is a sibling to go to. For the third of five children
// i is 2, the label reads 3/5 and both buttons work; for the first, the previous button is
// disabled.
void Actualiza_Pasos(TDialogo& d) {
  VectorP<TElementoGPS> hijos(100, 100, false);
  const int i = Posicion(hijos);
  const bool ver = i >= 0 && hijos.Numero() >= 2;
  for (int id : {kBotonAnterior, kEtiquetaPosicion, kBotonSiguiente}) d.ShowItem(id, ver);
  if (!ver) return;
  d.SetDlgItemText(kEtiquetaPosicion, std::to_string(i + 1) + "/" + std::to_string(hijos.Numero()));
  d.EnableItem(kBotonAnterior, i >= 1);
  d.EnableItem(kBotonSiguiente, i < hijos.Numero() - 1);
}

// Rebuilds all the rows from the element. The columns are inserted only on the first call, from
// the init message; later calls replace the rows and keep them.
void Rellena(TDialogo& d, bool columnas) {
  TListView& lv = *E().lista;
  TElementoGPS& e = *E().elemento;
  TCampos campos;
  e.Obten_Campos_Props(campos);
  campos.Cancela_Forma_Arbol();
  lv.SetFullRowSelect(true);
  lv.DeleteAllItems();
  lv.SetTextBkColor(E().fondo_imagen);
  lv.SetImageList(Iconos_Pequenos());
  if (columnas) {
    lv.InsertColumn(0, "", 120);
    lv.InsertColumn(1, "", 300);
  }
  for (int k = 0; k < campos.Numero(); k++) {
    // Skipped fields make the row number differ from k, so each row carries its field code as its
    // parameter; Edita and Pinta_Celda find the field through it.
    if (!campos.Existe(k)) continue;
    const TEnumCampo campo = campos[k].codigo;
    DString nombre;
    Nombre_Campo(campo, nombre, true);
    const int fila = lv.InsertItem(lv.GetItemCount(), nombre.c_str(),
                                   e.Campo_Global_Editable(campo) ? kIconoEditable : kIconoNoEditable, campo);
    TValCampo valor;
    e.Retorna_Val_Campo_Global(campo, valor, false, true);
    lv.SetItemText(fila, 1, Texto(valor));
  }
  Actualiza_Pasos(d);
  d.cambiado = true;
}

void Paso(TDialogo& d, int paso) {
  VectorP<TElementoGPS> hijos(100, 100, false);
  const int i = Posicion(hijos);
  // Covers a missing place (-1) and both ends: from the last of five, 4 + 1 is 5 and nothing
  // moves.
  if (i < 0 || i + paso < 0 || i + paso >= hijos.Numero()) return;
  TElementoGPS* nuevo = &hijos[i + paso];
  E().elemento = nuevo;
  if (TVisor_KartovelQuivet* v = E().visor) {
    // The viewer's selection follows the dialog before the command runs on the new element.
    v->seleccionado = nuevo;
    v->Ejecuta_Comanda_Obj(kComandaZoomElemento, nuevo, true, nullptr);
  }
  // An open in-place list belongs to a row of the element just left. It is closed and the row
  // forgotten before the rows are rebuilt, or a later choice would go to the new element.
  d.ShowItem(kListaSitio, false);
  E().fila_editada = -1;
  Rellena(d, false);
}

// The element takes the value; the list shows it again.
void Aplica(TDialogo& d, TEnumCampo campo, TValCampo& valor) {
  // The rows are read again from the element rather than from valor, so they show what the element
  // holds after the change.
  DString respuesta;
  E().elemento->Modifica_Campo_Global2(campo, valor, respuesta);
  Rellena(d, false);
}

void Aplica_Con_Entrada(TDialogo& d, TEnumCampo campo, const std::string& nombre, TValCampo& valor) {
  // Edits a copy of the text, so a cancelled entry changes nothing. An accepted one sets both the
  // text and the number read from it.
  DString texto = valor.texto;
  if (!Execute_Dialog_Input(nombre.c_str(), Idioma_GPS[1], texto)) return;
  valor.texto = texto;
  valor.numero = texto.atof(true);
  Aplica(d, campo, valor);
}

// Opens the in-place list over the value cell of the edited row.
void Abre_Lista_Sitio(TDialogo& d, const std::vector<std::string>& textos, int elegido) {
  TControlLista* l = d.Lista(kListaSitio);
  if (!l) return;
  l->Vacia();
  for (const std::string& t : textos) AnadeTexto(*l, t);
  l->Selecciona(elegido);
  kp::Rect celda;
  // Needs fila_editada set by the caller, since the cell's place comes from that row.
  if (!E().lista->GetSubItemRect(E().fila_editada, 1, celda)) return;
  celda.right = E().lista->rect.right;
  d.MueveItem(kListaSitio, celda);
  d.ShowItem(kListaSitio, true);
  d.SetFoco(kListaSitio);
}

void Abre_Valores(TDialogo& d, int elegido) {
  std::vector<std::string> textos;
  // The entries keep the order of valores, because Elige uses the chosen position as an index into
  // it.
  for (int i = 0; i < E().valores.Numero(); i++) textos.push_back(Texto(E().valores[i]));
  Abre_Lista_Sitio(d, textos, elegido);
}

void Edita(TDialogo& d) {
  TListView& lv = *E().lista;
  TElementoGPS& e = *E().elemento;
  const int fila = lv.GetSelected();
  if (fila < 0) return;
  const std::string nombre = lv.GetItemText(fila, 0).substr(0, kMaxNombre);
  const TEnumCampo campo = static_cast<TEnumCampo>(lv.GetItemParam(fila));
  if (!e.Campo_Global_Editable(campo)) return;
  // Level 2 needs a yes from the document's question. Without a viewer or its data there is nobody
  // to ask, and the edit is dropped before any editor opens.
  if (e.Nivel_Proteccion() == 2) {
    TDatos_Kartovel* datos = E().visor ? E().visor->datos : nullptr;
    if (!datos || !datos->Pregunta_Track_Editable(e, false)) return;
    e.Cambia_Proteccion(2);
  }
  TValCampo valor;
  e.Retorna_Val_Campo_Global(campo, valor, false, true);
  const int tipo = Tipo_Unidad_Campo(campo);
  if (tipo == kTipoColor) {
    TColorIG color(valor.AsInteger());
    if (!Ejecuta_Dlg_Colores(color, nullptr)) return;
    valor.numero = static_cast<int>(color.Word());
    // The text is emptied first so that it holds just the colour's number, the same as
    // valor.numero.
    valor.texto = "";
    valor.texto << static_cast<int>(color.Word());
    Aplica(d, campo, valor);
  } else if (tipo == kTipoEscala || campo == kCampoEscala) {
    E().fila_editada = fila;
    E().campo_editado = campo;
    int actual = 0;
    if (E().visor) Rellena_Niveles_Escala(E().visor->dc_propio, E().valores, actual, valor.numero, false);
    Abre_Valores(d, actual);
  } else if (campo == kCampoArchivosBaliza) {
    if (e.tipo == TIPO_BALIZA) Ejecuta_Dlg_Archivos_Baliza(static_cast<TBaliza&>(e));
    // The rows are refilled whatever the files dialog did, as its result is not looked at.
    Rellena(d, false);
  } else if (tipo == kTipoPosicion) {
    TPuntoCoord punto;
    if (valor.registro) punto = *static_cast<const TPuntoCoord*>(valor.registro);
    if (!Ejecuta_Dlg_Coordenadas(punto)) return;
    // valor points at the local punto from here on, so it must be applied inside this block.
    valor.registro = &punto;
    Aplica(d, campo, valor);
  } else if (tipo == kTipoLista || tipo == kTipoLista2) {
    Vacia_Valores(E().valores);
    // A field that offers no values is edited as free text instead.
    if (!e.Get_Lista_Campo(campo, E().valores) || E().valores.Numero() == 0) {
      Aplica_Con_Entrada(d, campo, nombre, valor);
      return;
    }
    E().fila_editada = fila;
    E().campo_editado = campo;
    const std::string buscado = TStringNomFitx(valor.texto.c_str()).nom_fitx_sinext().c_str();
    // The first entry equal to the value's name is preselected; -1 stays when none matches.
    int elegido = -1;
    for (int i = 0; i < E().valores.Numero() && elegido < 0; i++)
      if (Texto(E().valores[i]) == buscado) elegido = i;
    Abre_Valores(d, elegido);
  } else if (tipo == kTipoSiNo) {
    // Must be empty here: Elige looks in valores first, and entries left by an earlier edit would
    // be stored in place of the 0 or 1. The two texts below are ordered so that the position in
    // the list is the number itself.
    Vacia_Valores(E().valores);
    E().fila_editada = fila;
    E().campo_editado = campo;
    Abre_Lista_Sitio(d, {Titulo_Idioma(Idioma_Windows[8]), Titulo_Idioma(Idioma_Windows[7])}, valor.numero != 0 ? 1 : 0);
  } else {
    Aplica_Con_Entrada(d, campo, nombre, valor);
  }
}

// A choice in the in-place list: stored at once.
void Elige(TDialogo& d) {
  TControlLista* l = d.Lista(kListaSitio);
  const int fila = E().fila_editada;
  if (!l || fila < 0) return;
  const int sel = l->Seleccionado();
  if (sel < 0) return;
  TValCampo valor;
  DString respuesta;
  // For fields with a list of values the position picks the entry in valores. The yes/no list
  // leaves valores empty and so falls to the next branch.
  if (sel < E().valores.Numero()) {
    valor.numero = E().valores[sel].AsInteger();
    valor.texto = E().valores[sel].texto;
  } else if (Tipo_Unidad_Campo(E().campo_editado) == kTipoSiNo) {
    // The number 0 or 1, its text too: elements read either.
    valor.numero = sel;
    valor.texto = sel ? "1" : "0";
  } else {
    return;
  }
  // Stored without a call to Rellena: only the edited cell is rewritten, and the in-place list
  // stays open for another choice. The cell takes the text shown in the list, so a yes/no field
  // stores 1 but shows its word.
  E().elemento->Modifica_Campo_Global2(E().campo_editado, valor, respuesta);
  wchar_t buf[kMaxNombre];
  std::string mostrado;
  if (l->Texto(sel, buf, kMaxNombre)) kp::Wide_A_Cp1252(buf, std::wcslen(buf), mostrado);
  E().lista->SetItemText(fila, 1, mostrado);
  d.cambiado = true;
}

// Runs after the list has painted the row, so it draws over the value cell. Each cell gets a grey
// frame; a colour field is then filled with its colour, and a kTipoLista field gets its picture
// and name. Other kinds keep the text the list drew.
void Pinta_Celda(const DibujoPersonalizado& cd) {
  kp::Rect c;
  if (!E().lista->GetSubItemRect(cd.item, 1, c)) return;
  IDC& dc = *cd.dc;
  const TRectIG celda(c.left, c.top, c.right, c.bottom);
  const TEnumCampo campo = static_cast<TEnumCampo>(cd.parametro);
  const int tipo = Tipo_Unidad_Campo(campo);
  TValCampo valor;
  E().elemento->Retorna_Val_Campo_Global(campo, valor, false, true);
  dc.SetPen(kGris, 1, 0);
  dc.Rectangle_Vacio(TRectIG(celda.left, celda.top, celda.right - 1, celda.bottom - 1));
  dc.RestorePen();
  if (tipo == kTipoColor) {
    const TColorIG color(valor.AsInteger());
    dc.SetPen(color, 1, 0);
    dc.SetBrush(color);
    dc.Rectangle(TRectIG(celda.left + 1, celda.top + 1, celda.right - 1, celda.bottom - 1));
    dc.RestoreBrush();
    dc.RestorePen();
  } else if (tipo == kTipoLista) {
    // The background covers the text already painted by the list, before the picture and the name
    // take its place.
    dc.SetPen(E().fondo_imagen, 1, 0);
    dc.SetBrush(E().fondo_imagen);
    dc.Rectangle(TRectIG(celda.left + 1, celda.top + 1, celda.right - 1, celda.bottom - 1));
    dc.RestoreBrush();
    dc.RestorePen();
    int x = celda.left;
    TStringNomFitx fichero;
    TDibIGyMask* dib = nullptr;
    if (!valor.texto.IsEmpty() && Busca_Archivo_Imagen(valor.texto.c_str(), fichero, nullptr))
      dib = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
    if (dib && !dib->Es_Vacio()) {
      const int w = dib->Width(), h = dib->AHeight(), alto = celda.Height() - 2;
      TRectIG destino(celda.left, celda.top + 1, celda.left + w, celda.top + 1 + h);
      // A picture taller than the cell is shrunk in proportion; a smaller one keeps its size. With
      // 16 pixels free, one of 64 by 32 is drawn 64 * 16 / 32 = 32 wide and 16 high, and the name
      // starts 3 pixels after it.
      if (h > alto && h > 0) destino = TRectIG(celda.left, celda.top + 1, celda.left + w * alto / h, celda.top + 1 + alto);
      dc.StretchDIBits_Mask(destino, TRectIG(0, 0, w, h), *dib);
      x = destino.right + 3;
    }
    TRectIG texto(x, celda.top + 1, celda.right, celda.bottom - 1);
    const DString nombre = TStringNomFitx(valor.texto.c_str()).nom_fitx_sinext();
    dc.SetTextColor(TColorIG(0, 0, 0));
    dc.DrawTextW(nombre.c_str(), -1, texto, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
  }
}

intptr_t Notificacion(TDialogo& d, const NotificacionControl& n) {
  if (n.id != kLista) return 0;
  switch (n.codigo) {
    case kNmDblClk:
      Edita(d);
      return 0;
    // Going back to the main list closes the in-place one and ends the edit of its row.
    case kNmSetFocus:
      d.ShowItem(kListaSitio, false);
      E().fila_editada = -1;
      return 0;
    case kNmCustomDraw: {
      const auto& cd = static_cast<const DibujoPersonalizado&>(n);
      // The list reports its items, and the end of their painting, only when asked to; without
      // this answer Pinta_Celda would not be called.
      if (cd.etapa == kCddsPrePaint || cd.etapa == kCddsItemPrePaint) return kCdrfNotifyItemDraw | kCdrfNotifyPostPaint;
      if (cd.etapa == kCddsItemPostPaint) Pinta_Celda(cd);
      return 0;
    }
    default:
      return 0;
  }
}

// The list 3 pixels in from the client area's left, 25 down, 6 narrower and
// 33 shorter; the stepping controls along its top.
void Coloca(TDialogo& d) {
  const kp::Rect c = d.RectCliente();
  d.MueveItem(kLista, kp::Rect{c.left + 3, c.top + 25, c.right - 3, c.bottom - 8});
  // The button keeps its width and height and moves to the right edge; the label fills the room
  // between the two buttons. In a client area 200 wide from 0, a 20 wide button goes from 177 to
  // 197 and the label ends at 175, 2 pixels before it.
  const kp::Rect sig = d.RectItem(kBotonSiguiente);
  const int w = sig.right - sig.left;
  d.MueveItem(kBotonSiguiente, kp::Rect{c.right - 3 - w, sig.top, c.right - 3, sig.bottom});
  const kp::Rect et = d.RectItem(kEtiquetaPosicion);
  const kp::Rect ant = d.RectItem(kBotonAnterior);
  d.MueveItem(kEtiquetaPosicion, kp::Rect{ant.right + 2, et.top, c.right - 5 - w, et.bottom});
}

intptr_t Procedimiento(TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kWmInitDialog:
      E().dialogo = &d;
      Inicia_Dialogo(d);
      E().lista = d.ListView(kLista);
      // Coloca and Rellena work on this list, so a dialog without it ends as cancelled before they
      // run.
      if (!E().lista) {
        d.EndDialog(kIdCancel);
        return 1;
      }
      Coloca(d);
      Rellena(d, true);
      d.SetTitulo(Titulo_Idioma(Idioma_Vuelos[6]));
      d.ShowItem(kListaSitio, false);
      E().fila_editada = -1;
      return 1;
    case kWmNotify:
      return Notificacion(d, *reinterpret_cast<const NotificacionControl*>(l));
    case kp::kWmCommand: {
      const int id = static_cast<int>(w & 0xFFFF), codigo = static_cast<int>(w >> 16);
      // Tested before the click filter below, which drops commands with any code but kBnClicked.
      if (id == kListaSitio && codigo == kSelChange) Elige(d);
      if (codigo != kBnClicked) return 1;
      if (id == kBotonSiguiente) Paso(d, 1);
      if (id == kBotonAnterior) Paso(d, -1);
      if (id == kIdOk || id == kIdCancel) d.EndDialog(id);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

TEstadoDlgPropiedades::TEstadoDlgPropiedades() : valores(10, 100, true) {}
TEstadoDlgPropiedades::~TEstadoDlgPropiedades() = default;

// Made at the first call and shared by the whole program, so it serves one properties dialog at a
// time.
TEstadoDlgPropiedades& Estado_Dlg_Propiedades() {
  static TEstadoDlgPropiedades estado;
  return estado;
}

}  // namespace kt_dialogos

bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento, TVisor_KartovelQuivet* visor) {
  namespace kd = kt_dialogos;
  if (!elemento) return false;
  kd::TEstadoDlgPropiedades& e = kd::Estado_Dlg_Propiedades();
  e.elemento = elemento;
  e.visor = visor;
  const int r = kd::Lanza_Dialogo(143, kd::Procedimiento);
  // The dialog is gone by now: the values offered are freed and the pointers into it cleared, so
  // that none outlives it in the shared state.
  Vacia_Valores(e.valores);
  e.dialogo = nullptr;
  e.lista = nullptr;
  e.fila_editada = -1;
  // Tells only how the dialog was closed; the element may have changed when it is false.
  return r == kd::kIdOk;
}

bool TDialogosKartovel::Ejecuta_Dlg_Propiedades(TElementoGPS* elemento) {
  TKartovelEngineInterface* i = Interfaz_Actual();
  // The :: is needed because the member of the same name hides the free function. Without an
  // engine interface the viewer is null: stepping then does not run the zoom command, and elements
  // at protection level 2 cannot be edited.
  return ::Ejecuta_Dlg_Propiedades(elemento, i ? static_cast<TVisor_KartovelQuivet*>(i->visor) : nullptr);
}
