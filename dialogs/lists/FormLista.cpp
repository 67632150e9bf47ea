/*
 * Runs a modal table form from opening to close and rebuilds its rows on demand. Ejecuta puts the
 * form on Forms_Lista_Abiertos and starts the dialog; DlgProc finds the form for a message and
 * WndProc turns the message into calls of the virtual methods. The rows live twice, as pointers in
 * `elementos` and as lines of the list control, under one numbering, so a change goes through
 * Rellena_Lista first and Actu_ListView after it. `dialogo` and `lista` are set only while the
 * window is up, `lista` from FormActivate on.
 */
#include "dialogs/lists/FormLista.hpp"

#include <memory>
#include <string>

#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/MenusComandas.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

VectorP<TForm_Lista> Forms_Lista_Abiertos(2, 2, false);

namespace {

constexpr int kPlantilla = 112;
constexpr int kListView = 1052, kEstado = 1157, kArriba = 1012, kAbajo = 1013, kExtra = 1194;

}  // namespace

TForm_Lista::TForm_Lista(TVisor_KartovelQuivet* visor_)
    : visor(visor_), titulo("List"), ventana_propietaria(Ventana_Padre_Dialogos()) {}

TForm_Lista::~TForm_Lista() {
  // One menu may be left from the last Muestra_Popup, which frees only the one before it.
  if (menu_popup != kp::kMenuNulo) kp::DestroyMenu(menu_popup);
}

TDatos_Kartovel* TForm_Lista::Datos() const { return visor ? visor->datos : nullptr; }

// --- what the kinds change ---

int TForm_Lista::OnOk() {
  seleccion = Fila_Sel();
  if (seleccion < 0) return 0;
  dialogo->EndDialog(kd::kIdOk);
  return 1;
}

void TForm_Lista::Texto_Estado(DString& texto) { texto.itoa(elementos.Numero()); }

void TForm_Lista::Rellena_Lista() {}

bool TForm_Lista::Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) {
  if (!elementos.Ocupado(fila)) return false;
  return elementos[fila].Retorna_Val_Campo_Global(campo, valor, metrico, con_unidad);
}

void TForm_Lista::Comandas_Popup(TVectorComandas&) {}

bool TForm_Lista::Comanda_Propia(int, uintptr_t) { return false; }

int TForm_Lista::Icono_Item(int, uintptr_t) { return 0; }

void TForm_Lista::MoveSelected(int) {}

void TForm_Lista::OnBotonExtra() {}

// --- the base's own ---

int TForm_Lista::Fila_Sel() const { return lista ? lista->GetSelected() : -1; }

TElementoGPS* TForm_Lista::Elemento_Sel() {
  const int i = Fila_Sel();
  // With no selection i is -1, and Ocupado has to refuse it for the answer to be null.
  return elementos.Ocupado(i) ? &elementos[i] : nullptr;
}

void TForm_Lista::FormActivate() {
  dialogo->SetTitulo(titulo.c_str());
  lista = dialogo->ListView(kListView);
  if (!lista) return;
  // The images go in before Actu_ListView fills the rows, which name an icon by its index in the
  // strip; without a bitmap the rows pass -1.
  if (bitmap_imagenes != 0) {
    auto imagenes = std::make_shared<kd::TListaImagenes>();
    if (imagenes->Carga_Recurso(bitmap_imagenes, 16)) lista->SetImageList(imagenes);
  }
  lista->SetFullRowSelect(true);
  Crea_Columnas();
  Actu_ListView(-1);
  dialogo->MuestraOk(boton_ok);
  if (!botones_flecha) {
    dialogo->ShowItem(kArriba, false);
    dialogo->ShowItem(kAbajo, false);
  }
  if (texto_boton_extra.IsEmpty())
    dialogo->ShowItem(kExtra, false);
  else
    dialogo->SetDlgItemText(kExtra, texto_boton_extra.c_str());
}

void TForm_Lista::Crea_Columnas() {
  for (int j = 0; j < campos.Numero(); j++) {
    if (!campos.Existe(j)) continue;
    const TEnumCampo campo = campos[j].codigo;
    DString cabecera;
    Abreviacion_Campo(campo, cabecera);
    // The unit stands once in the heading, as "name [unit]", because Actu_ListView asks for the
    // cell values without it. A field of unit type 0 gets the name alone.
    const char* unidad = Tipo_Unidad_Campo(campo) != 0 ? Nombre_Unidad_Campo(campo) : "";
    if (unidad && *unidad) {
      cabecera += " [";
      cabecera += unidad;
      cabecera += "]";
    }
    lista->InsertColumn(j, cabecera.c_str(), Ancho_Campo(campo), kd::Alineacion::Izquierda);
  }
}

void TForm_Lista::Actu_ListView(int seleccion_) {
  if (!lista) return;
  lista->DeleteAllItems();
  for (int i = 0; i < elementos.Numero(); i++) {
    for (int j = 0; j < campos.Numero(); j++) {
      TValCampo valor;
      Valor_Columna(i, campos.Existe(j) ? campos[j].codigo : 0, valor, false, false);
      // Column 0 creates the row and the later columns fill its cells, so it has to come first.
      // The row goes in even when Valor_Columna answers false, which keeps row i on elementos[i].
      if (j == 0)
        lista->InsertItem(i, valor.texto.c_str(), bitmap_imagenes != 0 ? Icono_Item(i, 0) : -1);
      else
        lista->SetItemText(i, j, valor.texto.c_str());
    }
  }
  if (seleccion_ >= 0 && seleccion_ < lista->GetItemCount()) lista->Selecciona(seleccion_);
  DString estado;
  Texto_Estado(estado);
  dialogo->SetDlgItemText(kEstado, estado.c_str());
}

void TForm_Lista::Lanza_Comanda(int id) {
  if (!Comanda_Propia(id, 0)) {
    // The row number is kept, not the object, since the command may delete it. After deleting row
    // 4 of 5, four rows are left, Actu_ListView finds 4 out of range and selects nothing.
    seleccion = Fila_Sel();
    if (visor) {
      if (TElementoGPS* e = Elemento_Sel())
        visor->Ejecuta_Comanda_Obj(id, e, false, nullptr);
      else
        visor->Ejecuta_Comanda(id, false, nullptr);
    }
    Rellena_Lista();
    Actu_ListView(seleccion);
  }
  if (dialogo) dialogo->SetFoco(kListView);
}

void TForm_Lista::Muestra_Popup(int x, int y) {
  TVectorComandas comandas;
  Comandas_Popup(comandas);
  if (comandas.Numero() == 0) return;
  // The previous menu is freed here and not after TrackPopupMenu, so the one on show lives until
  // the next pop-up or the destructor.
  if (menu_popup != kp::kMenuNulo) kp::DestroyMenu(menu_popup);
  menu_popup = Crea_Submenu(comandas, visor, dynamic_cast<TDatos_Kartovel_Quivet*>(Datos()), true);
  dialogo->TrackPopupMenu(menu_popup, x, y);
}

intptr_t TForm_Lista::WndProc(kd::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  dialogo = &ventana;
  switch (mensaje) {
    case kd::kWmInitDialog:
      kd::Inicia_Dialogo(ventana);
      FormActivate();
      return 1;
    case kd::kWmDrawItem: {
      const auto* item = reinterpret_cast<const kd::DibujoItem*>(lParam);
      if (item && (item->id == kArriba || item->id == kAbajo)) kd::Pinta_Flecha_Boton(item->id, *item);
      return 0;
    }
    case kd::kWmNotify: {
      const auto* n = reinterpret_cast<const kd::NotificacionControl*>(lParam);
      if (!n || n->id != kListView) return 0;
      if (n->codigo == kd::kNmTapAndHold) {
        const auto* l = static_cast<const kd::NotificacionLista*>(n);
        Muestra_Popup(l->x, l->y);
      } else if (n->codigo == kd::kNmDblClk) {
        if (doble_toque_ok) {
          OnOk();
        } else {
          // The command list is put together without showing a menu, just to learn its default; -1
          // means there is none.
          TVectorComandas comandas;
          Comandas_Popup(comandas);
          const int id = comandas.GetComandaDefault();
          if (id != -1) Lanza_Comanda(id);
        }
      }
      return 0;
    }
    case kp::kWmCommand: {
      // The low word holds the id: 0x000103F4 gives 1012, the up button.
      const int id = static_cast<int>(wParam & 0xFFFF);
      switch (id) {
        case kd::kIdOk:
          OnOk();
          return 1;
        case kd::kIdCancel:
          ventana.EndDialog(kd::kIdCancel);
          return 1;
        case kArriba:
          MoveSelected(-1);
          return 0;
        case kAbajo:
          MoveSelected(+1);
          return 0;
        case kExtra:
          OnBotonExtra();
          return 0;
        default:
          Lanza_Comanda(id);
          return 0;
      }
    }
    default:
      return 0;
  }
}

// WndProc stores the window in `dialogo` at the first message, so later ones find their form in
// the loop. With form A running and B just pushed, B's first message matches neither and goes to
// position n - 1 = 1, which is B.
intptr_t TForm_Lista::DlgProc(kd::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  for (int i = 0; i < Forms_Lista_Abiertos.Numero(); i++)
    if (Forms_Lista_Abiertos.Ocupado(i) && Forms_Lista_Abiertos[i].dialogo == &ventana)
      return Forms_Lista_Abiertos[i].WndProc(ventana, mensaje, wParam, lParam);
  // A window no form holds yet: the form being opened. With none open
  // the message is dropped.
  const int n = Forms_Lista_Abiertos.Numero();
  if (n == 0 || !Forms_Lista_Abiertos.Ocupado(n - 1)) return 0;
  return Forms_Lista_Abiertos[n - 1].WndProc(ventana, mensaje, wParam, lParam);
}

int TForm_Lista::Ejecuta() {
  const int posicion = Forms_Lista_Abiertos.Inserta_En_VectorP(this, -1);
  ventana_propietaria = Ventana_Padre_Dialogos();
  const int fin = kd::Lanza_Dialogo(kPlantilla, DlgProc);
  // Puts back the parent window noted before the run, so the next dialog gets the same owner as
  // this one had.
  Set_Ventana_Padre_Dialogos(ventana_propietaria);
  Forms_Lista_Abiertos.Extrae(posicion);
  // The form outlives its window, as callers still read its answer. With these null, Fila_Sel
  // gives -1 and Actu_ListView returns at once.
  dialogo = nullptr;
  lista = nullptr;
  return fin;
}
