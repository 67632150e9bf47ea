// The common controls driven headless inside a dialog over a program
// window: the list view's notifications (taps, double tap, tap-and-hold
// with its screen point, header taps, focus), custom drawing and
// owner-drawn rows, scrolling, sorting and cells; image lists cut from the
// resource strip; the tree view; pop-up menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "SesionDialogos.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/MenuPopup.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

struct Nota {
  int id, codigo, item, subitem, x, y;
  bool operator==(const Nota& o) const {
    return id == o.id && codigo == o.codigo && item == o.item && subitem == o.subitem && x == o.x && y == o.y;
  }
};
kp::ColorRef Color(int r, int g, int b) { return kp::ColorDe565(kp::Color565(kp::RGBref(r, g, b))); }

std::ostream& operator<<(std::ostream& os, const Nota& n) {
  return os << "{" << n.id << "," << n.codigo << "," << n.item << "," << n.subitem << "," << n.x << "," << n.y << "}";
}

// The fixture's procedure: fills the views, records notifications and
// commands, answers custom drawing with `respuesta`, paints owner-drawn
// rows red (the selected one green).
struct Vistas {
  std::vector<Nota> notas;
  std::vector<int> comandos;
  intptr_t respuesta = 0;
  std::vector<int> post_items;  // items of the item post-paints
  int pre_paints = 0, post_paints = 0;
  std::vector<int> filas_propias;
  std::function<void(kd::TDialogo&, const kd::NotificacionLista&)> al_notificar;
  bool ignora_pintura = true;  // notes leave out custom drawing

  kd::ProcedimientoDialogo Procedimiento() {
    return [this](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
      if (m == kd::kWmInitDialog) {
        kd::TListView* lv = d.ListView(1045);
        lv->SetImageList(kd::Iconos_Pequenos());
        lv->SetFullRowSelect(true);
        lv->InsertColumn(0, "Name", 90);
        lv->InsertColumn(1, "Size", 60, kd::Alineacion::Derecha);
        lv->InsertColumn(2, "Date", 120);
        for (int i = 0; i < 30; i++) {
          const int k = lv->InsertItem(i, "item " + std::to_string(i), i % 8, 1000 + i);
          lv->SetItemText(k, 1, std::to_string((i * 37) % 100));
          lv->SetItemText(k, 2, "2024-05-0" + std::to_string(i % 9 + 1));
        }
        kd::TListView* od = d.ListView(1046);
        od->InsertColumn(0, "", 80);
        for (int i = 0; i < 3; i++) od->InsertItem(i, "own " + std::to_string(i), -1, 50 + i);
        return 1;
      }
      if (m == kd::kWmNotify) {
        const auto* n = reinterpret_cast<const kd::NotificacionControl*>(l);
        EXPECT_EQ(static_cast<int>(w), n->id);
        if (n->codigo == kd::kNmCustomDraw) {
          const auto* cd = static_cast<const kd::DibujoPersonalizado*>(n);
          if (cd->etapa == kd::kCddsPrePaint) pre_paints++;
          if (cd->etapa == kd::kCddsItemPostPaint) post_items.push_back(cd->item);
          if (cd->etapa == kd::kCddsPostPaint) post_paints++;
          return respuesta;
        }
        const auto* nl = static_cast<const kd::NotificacionLista*>(n);
        notas.push_back({n->id, n->codigo, nl->item, nl->subitem, nl->x, nl->y});
        if (al_notificar) al_notificar(d, *nl);
        return 0;
      }
      if (m == kd::kWmDrawItem) {
        const auto* di = reinterpret_cast<const kd::DibujoItem*>(l);
        filas_propias.push_back(di->item);
        const TColorIG c = di->seleccionado ? TColorIG(0, 200, 0) : TColorIG(200, 0, 0);
        di->dc->SetPen(c, 1, 0);
        di->dc->SetBrush(c);
        di->dc->Rectangle(TRectIG(di->rect.left, di->rect.top, di->rect.right, di->rect.bottom));
        di->dc->RestoreBrush();
        di->dc->RestorePen();
        return 1;
      }
      if (m == kp::kWmCommand) {
        const int id = static_cast<int>(w & 0xFFFF);
        comandos.push_back(id);
        if (id == kd::kIdOk || id == kd::kIdCancel) d.EndDialog(id);
        return 1;
      }
      return 0;
    };
  }
};

class Controles : public kt_test::SesionDialogos {
 protected:
  void SetUp() override {
    SesionDialogos::SetUp();
    ASSERT_TRUE(kd::Abre_Carpeta_Recursos(kt_test::ResourcePath("VantoResources")));
  }
  kd::PlantillaDialogo Plantilla(int n = 901) {
    kd::PlantillaDialogo p;
    std::string error;
    EXPECT_TRUE(kd::CargaPlantilla(kt_test::DataPath("dialogos"), n, p, error)) << error;
    return p;
  }
  // The centre of a row of the list view, surface pixels.
  static std::pair<int, int> Fila(int id, int item) {
    kp::Rect r;
    EXPECT_TRUE(kd::DialogoSuperior()->ListView(id)->GetItemRect(item, r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(Controles, ListViewTapsDoubleTapHoldAndHeader) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  // A header tap sorts by size, as the file chooser does.
  s.al_notificar = [](kd::TDialogo& dlg, const kd::NotificacionLista& n) {
    if (n.codigo != kd::kLvnColumnClick || n.subitem != 1) return;
    kd::TListView* lv = dlg.ListView(1045);
    lv->SortItems([](intptr_t x, intptr_t y) { return ((x - 1000) * 37) % 100 - ((y - 1000) * 37) % 100; });
  };
  int hold_x = 0, hold_y = 0;
  TocaEn([] { return Fila(1045, 2); });
  TocaEn([] { return Fila(1045, 2); });  // at once: a double tap
  Avanza(1000);
  Paso([&] {
    const auto [sx, sy] = Fila(1045, 3);
    const auto [x, y] = Ventana(sx, sy);
    hold_x = x;
    hold_y = y;
    b->RightTap(x, y);
  });
  // The header's second column.
  TocaEn([] {
    kd::TListView* lv = kd::DialogoSuperior()->ListView(1045);
    return std::pair<int, int>{lv->rect.left + 1 + 90 + 30, lv->rect.top + 1 + lv->AltoCabecera() / 2};
  });
  Tecla(static_cast<int>(kp::kVkDown));
  Paso([this] { b->Snapshot(dir.file("lista.png")); });
  Tecla(static_cast<int>(kp::kVkReturn));

  ASSERT_EQ(kd::DialogoModal(v, d), kd::kIdOk);
  ASSERT_GE(s.notas.size(), 8u);
  const std::vector<Nota> esperadas = {
      {1045, kd::kLvnItemChanged, 2, 0, 0, 0},
      {1045, kd::kNmClick, 2, 0, s.notas[1].x, s.notas[1].y},
      {1045, kd::kNmClick, 2, 0, s.notas[2].x, s.notas[2].y},
      {1045, kd::kNmDblClk, 2, 0, s.notas[3].x, s.notas[3].y},
      {1045, kd::kLvnItemChanged, 2, 0, 0, 0},  // item 2 deselected
      {1045, kd::kLvnItemChanged, 3, 0, 0, 0},
      {1045, kd::kNmTapAndHold, 3, 0, hold_x, hold_y},
      {1045, kd::kLvnColumnClick, -1, 1, s.notas[7].x, s.notas[7].y},
  };
  EXPECT_EQ(std::vector<Nota>(s.notas.begin(), s.notas.begin() + 8), esperadas);
  // The tap-and-hold point is the window's (screen) point, not the
  // dialog's: the dialog is centred, so the two differ.
  EXPECT_GT(d.posicion.left, 0);
  kd::TListView* lv = d.ListView(1045);
  // Sorted ascending by size; then Down moved the selection by one row
  // from where item 3 went.
  for (int i = 1; i < lv->GetItemCount(); i++)
    EXPECT_LE(std::stoi(lv->GetItemText(i - 1, 1)), std::stoi(lv->GetItemText(i, 1))) << i;
  const int sel = lv->GetSelected();
  ASSERT_GE(sel, 1);
  EXPECT_EQ(lv->GetItemParam(sel - 1), 1003);
  EXPECT_EQ(lv->GetItemState(sel), kd::kLvisSelected | kd::kLvisFocused);
  EXPECT_EQ(lv->GetNextItem(sel, kd::kLvisSelected), -1);
  std::filesystem::copy_file(dir.file("lista.png"), "/tmp/w81_lista.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Controles, ListViewHeldPenIsATapAndHoldAndFocusNotifies) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  Paso([] { kd::DialogoSuperior()->SetFoco(1); });  // the focus elsewhere
  int hx = 0, hy = 0;
  Paso([&] {
    const auto [sx, sy] = Fila(1045, 1);
    std::tie(hx, hy) = Ventana(sx, sy);
    b->Press(hx, hy);
  });
  Avanza(kd::kMsMantenido);
  Paso([&] { b->Release(hx, hy); });
  Tecla(static_cast<int>(kp::kVkReturn));
  EXPECT_EQ(kd::DialogoModal(v, d), kd::kIdOk);
  std::vector<int> codigos;
  for (const Nota& n : s.notas) codigos.push_back(n.codigo);
  EXPECT_EQ(codigos, (std::vector<int>{kd::kNmSetFocus, kd::kLvnItemChanged, kd::kNmTapAndHold}));
}

TEST_F(Controles, CustomDrawAnswer48BringsOnePostPaintPerRow) {
  struct Caso {
    intptr_t respuesta;
    bool post_por_fila;
    int post_final;
  } casos[] = {{0, false, 0},
               {kd::kCdrfNotifyItemDraw, false, 0},
               {kd::kCdrfNotifyItemDraw | kd::kCdrfNotifyPostPaint, true, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    Vistas s;
    s.respuesta = c.respuesta;
    kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
    d.Inicia(0);
    kd::TListView* lv = d.ListView(1045);
    lv->Scroll(0, 5);
    s.post_items.clear();
    s.pre_paints = s.post_paints = 0;
    d.Pinta();
    EXPECT_EQ(s.pre_paints, 1);
    EXPECT_EQ(s.post_paints, c.post_final);
    std::vector<int> visibles;
    for (int i = lv->GetTopIndex(); i < lv->GetItemCount(); i++) {
      kp::Rect r;
      lv->GetItemRect(i, r);
      if (r.top < lv->rect.bottom - 1) visibles.push_back(i);
    }
    ASSERT_EQ(lv->GetTopIndex(), 5);
    EXPECT_EQ(s.post_items, c.post_por_fila ? visibles : std::vector<int>{});
  }
}

TEST_F(Controles, OwnerDrawnRowsArePaintedByTheProcedure) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  d.Inicia(0);
  kd::TListView* od = d.ListView(1046);
  od->Selecciona(1);
  d.Pinta();
  EXPECT_EQ(s.filas_propias, (std::vector<int>{0, 1, 2}));
  const kp::PixelBuffer& f = d.Superficie();
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    kp::Rect r;
    ASSERT_TRUE(od->GetItemRect(i, r));
    const uint32_t c = kt_test::Pixel565(f, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(c, i == 1 ? Color(0, 200, 0) : Color(200, 0, 0));
  }
}

TEST_F(Controles, ListViewCellsScrollingAndItems) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  d.Inicia(0);
  kd::TListView* lv = d.ListView(1045);
  kp::Rect fila, c0, c1, c2;
  ASSERT_TRUE(lv->GetItemRect(0, fila));
  ASSERT_TRUE(lv->GetSubItemRect(0, 1, c1));
  ASSERT_TRUE(lv->GetSubItemRect(0, 2, c2));
  ASSERT_TRUE(lv->GetSubItemRect(0, 0, c0));
  EXPECT_EQ(c1.left, fila.left + 90);
  EXPECT_EQ(c1.right, c1.left + 60);
  EXPECT_EQ(c2.left, c1.right);
  EXPECT_EQ(c1.top, fila.top);
  EXPECT_EQ(c1.bottom, fila.bottom);
  EXPECT_FALSE(lv->GetSubItemRect(0, 3, c0));
  EXPECT_FALSE(lv->GetSubItemRect(30, 0, c0));
  EXPECT_EQ(lv->HitTest((c1.left + c1.right) / 2, (c1.top + c1.bottom) / 2), 0);
  // Scrolling keeps rows in range and a row brought into sight.
  EXPECT_TRUE(lv->EnsureVisible(29));
  EXPECT_EQ(lv->GetTopIndex(), 30 - lv->GetCountPerPage());
  lv->Scroll(0, 100);
  EXPECT_EQ(lv->GetTopIndex(), 30 - lv->GetCountPerPage());
  lv->Scroll(0, -100);
  EXPECT_EQ(lv->GetTopIndex(), 0);
  // Columns wider than the view scroll across; the cells follow.
  lv->Scroll(50, 0);
  ASSERT_TRUE(lv->GetSubItemRect(0, 1, c1));
  EXPECT_EQ(c1.left, fila.left + 90 - lv->DesplazamientoX());
  EXPECT_GT(lv->DesplazamientoX(), 0);
  // Items: delete, find by parameter, states, texts past the columns.
  EXPECT_EQ(lv->FindParam(1005), 5);
  EXPECT_TRUE(lv->DeleteItem(0));
  EXPECT_EQ(lv->FindParam(1005), 4);
  EXPECT_FALSE(lv->SetItemText(0, 3, "x"));
  EXPECT_TRUE(lv->SetItemState(2, kd::kLvisSelected, kd::kLvisSelected));
  EXPECT_TRUE(lv->SetItemState(4, kd::kLvisSelected, kd::kLvisSelected));
  EXPECT_EQ(lv->GetSelected(), 4);
  EXPECT_EQ(lv->GetNextItem(4, kd::kLvisSelected), -1);
  lv->DeleteAllItems();
  EXPECT_EQ(lv->GetItemCount(), 0);
  EXPECT_EQ(lv->GetSelected(), -1);
  d.Pinta();  // an empty list draws
}

TEST_F(Controles, SmallIconListHasNoHeaderAndOneCellPerRow) {
  kd::TDialogo d(Plantilla(903), 96, nullptr);
  d.Inicia(0);
  kd::TListView* lv = d.ListView(1045);
  ASSERT_NE(lv, nullptr);
  EXPECT_FALSE(lv->Informe());
  EXPECT_EQ(lv->AltoCabecera(), 0);
  lv->SetImageList(kd::Iconos_Pequenos());
  for (int i = 0; i < 3; i++) lv->InsertItem(i, "file " + std::to_string(i), 9);
  kp::Rect fila, celda;
  ASSERT_TRUE(lv->GetItemRect(0, fila));
  EXPECT_EQ(fila.top, lv->rect.top + 1);
  ASSERT_TRUE(lv->GetSubItemRect(0, 0, celda));
  EXPECT_EQ(celda.left, fila.left);
  EXPECT_EQ(celda.right, fila.right);
  EXPECT_FALSE(lv->GetSubItemRect(0, 1, celda));
  EXPECT_GE(lv->AltoFila(), 18);  // the 16-pixel icons fit
  d.Pinta();
  // The pencil (icon 9) is drawn at the row's left edge.
  const kp::PixelBuffer& f = d.Superficie();
  int oscuros = 0;
  for (int y = fila.top; y < fila.bottom; y++)
    for (int x = fila.left; x < fila.left + 17; x++) oscuros += kt_test::Pixel565(f, x, y) != Color(255, 255, 255);
  EXPECT_GT(oscuros, 10);
}

TEST_F(Controles, ImageListsAreCutFromTheResourceStrip) {
  kd::TListaImagenes l;
  ASSERT_TRUE(l.Carga_Recurso(126));
  EXPECT_EQ(l.Cuenta(), 10);
  EXPECT_EQ(l.Ancho(), 16);
  // Drawn without a mask: image 8 (the empty box) copies its pixels, white
  // ones too.
  kp::VentanaHeadless lienzo(40, 20);
  IDC dc;
  kp::ContextoDispositivo* hdc = lienzo.GetDC();
  dc.BeginPaint(hdc);
  dc.Clear(TColorIG(0, 0, 255));
  l.Dibuja(dc, 8, 2, 2);
  l.Dibuja(dc, 10, 20, 2);  // out of range: nothing
  dc.EndPaint();
  lienzo.ReleaseDC(hdc);
  const kp::PixelBuffer& f = lienzo.FrameBuffer();
  EXPECT_EQ(kt_test::Pixel565(f, 2 + 2, 2 + 2), Color(0, 0, 0));        // border
  EXPECT_EQ(kt_test::Pixel565(f, 2 + 7, 2 + 7), Color(255, 255, 255));  // inside
  EXPECT_EQ(kt_test::Pixel565(f, 2 + 0, 2 + 0), Color(255, 255, 255));  // the cell's own background
  EXPECT_EQ(kt_test::Pixel565(f, 28, 10), Color(0, 0, 255));
  // Files that are no strip, or too small for a cell.
  const std::string falso = dir.file("no.bmp");
  kt_test::WriteFile(falso, "BM not a bitmap");
  EXPECT_FALSE(l.Carga(falso));
  EXPECT_EQ(l.Cuenta(), 0);
  EXPECT_FALSE(l.Carga(kt_test::ResourcePath("VantoResources/126.bmp"), 32));
  EXPECT_FALSE(l.Carga(dir.file("missing.bmp")));
}

TEST_F(Controles, TreeViewInsertsExpandsAndSelects) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  d.Inicia(0);
  kd::TTreeView* t = d.TreeView(1076);
  ASSERT_NE(t, nullptr);
  t->SetImageList(kd::Iconos_Pequenos());
  const kd::HTreeItem raiz = t->InsertItem(kd::kTviRoot, kd::kTviLast, "root");
  const kd::HTreeItem a = t->InsertItem(raiz, kd::kTviFirst, "a", 0, 1, 11);
  const kd::HTreeItem hb = t->InsertItem(raiz, kd::kTviFirst, "b", 0, 1, 12);
  const kd::HTreeItem a1 = t->InsertItem(a, kd::kTviLast, "a1", 0, 1, 13);
  EXPECT_EQ(t->InsertItem(999, kd::kTviLast, "x"), kd::kTviNinguno);
  EXPECT_EQ(t->Hijos(raiz), (std::vector<kd::HTreeItem>{hb, a}));
  EXPECT_EQ(t->GetChild(kd::kTviRoot), raiz);
  EXPECT_EQ(t->GetNextSibling(hb), a);
  EXPECT_EQ(t->GetParent(a1), a);
  EXPECT_EQ(t->Filas(), (std::vector<kd::HTreeItem>{raiz}));
  // Opening asks first (children may be added then).
  s.al_notificar = [&](kd::TDialogo& dlg, const kd::NotificacionLista& n) {
    if (n.codigo == kd::kTvnItemExpanding && n.item == hb)
      dlg.TreeView(1076)->InsertItem(hb, kd::kTviLast, "b1", 0, 1, 14);
  };
  EXPECT_TRUE(t->Expand(raiz, kd::Expansion::Abre));
  EXPECT_TRUE(t->SetTieneHijos(hb, true));
  EXPECT_TRUE(t->EnsureVisible(a1));
  EXPECT_EQ(t->Filas(), (std::vector<kd::HTreeItem>{raiz, hb, a, a1}));
  s.notas.clear();
  EXPECT_TRUE(t->SelectItem(a1));
  EXPECT_EQ(t->GetSelection(), a1);
  ASSERT_EQ(s.notas.size(), 1u);
  EXPECT_EQ(s.notas[0].codigo, kd::kTvnSelChanged);
  EXPECT_EQ(s.notas[0].item, a1);
  // A tap on hb's expand box opens it and brings its child.
  kp::Rect rb;
  ASSERT_TRUE(t->GetItemRect(hb, rb));
  const int h = t->AltoFila();
  bool caja = false;
  EXPECT_EQ(t->HitTest(rb.left + h + h / 2, (rb.top + rb.bottom) / 2, &caja), hb);
  EXPECT_TRUE(caja);
  d.PenDown(rb.left + h + h / 2, (rb.top + rb.bottom) / 2, 100);
  d.PenUp(rb.left + h + h / 2, (rb.top + rb.bottom) / 2, 110);
  EXPECT_TRUE(t->IsExpanded(hb));
  ASSERT_EQ(t->Hijos(hb).size(), 1u);
  EXPECT_EQ(t->GetItemText(t->GetChild(hb)), "b1");
  EXPECT_EQ(t->GetSelection(), a1);  // the box does not select
  // Keys move the selection along the rows shown.
  d.SetFoco(1076);
  d.Key(kp::kVkUp);
  EXPECT_EQ(t->GetSelection(), a);
  d.Key(kp::kVkLeft);
  EXPECT_FALSE(t->IsExpanded(a));
  EXPECT_TRUE(t->SelectSetFirstVisible(a));
  EXPECT_EQ(t->GetFirstVisible(), t->Filas().front());  // fewer rows than fit: no scroll
  d.Pinta();
  t->DeleteAllItems();
  EXPECT_EQ(t->GetSelection(), kd::kTviNinguno);
  EXPECT_EQ(t->GetCount(), 0);
}

// A menu of a command, a greyed command, a separator and a submenu with a
// ticked command.
kp::HMENU MenuDePrueba() {
  kp::HMENU m = kp::CreatePopupMenu();
  kp::HMENU sub = kp::CreatePopupMenu();
  kp::AppendMenu(sub, kp::kMfChecked, 201, "Ticked");
  kp::AppendMenu(sub, 0, 202, "Other");
  kp::AppendMenu(m, 0, 101, "Open");
  kp::AppendMenu(m, kp::kMfGrayed, 102, "Delete");
  kp::AppendMenu(m, kp::kMfSeparator, 0, nullptr);
  kp::AppendMenu(m, kp::kMfPopup, 0, "More", sub);
  return m;
}

TEST_F(Controles, PopupMenuSendsTheChosenCommandOnly) {
  Vistas s;
  kd::TDialogo d(Plantilla(), 96, s.Procedimiento());
  // The tap-and-hold on the list tracks the menu at the screen point; the
  // menu is destroyed at once (the dialog keeps its own copy).
  s.al_notificar = [](kd::TDialogo& dlg, const kd::NotificacionLista& n) {
    if (n.codigo != kd::kNmTapAndHold) return;
    kp::HMENU m = MenuDePrueba();
    EXPECT_TRUE(dlg.TrackPopupMenu(m, n.x, n.y));
    kp::DestroyMenu(m);
  };
  int px = 0, py = 0;  // the menu's top left, surface pixels
  const int alto = d.Unidades().Y(10);
  auto Entrada = [&](int k, int extra = 0) {
    return [&, k, extra] { return std::pair<int, int>{px + 3 * alto / 2 + extra, py + 2 + k * alto + alto / 2}; };
  };
  Paso([&] {
    const auto [sx, sy] = Fila(1045, 1);
    px = sx;
    py = sy;
    const auto [x, y] = Ventana(sx, sy);
    b->RightTap(x, y);
  });
  TocaEn(Entrada(1));  // greyed: nothing, the menu stays
  Paso([&] { EXPECT_TRUE(kd::DialogoSuperior()->MenuAbierto()); });
  TocaEn([&] { return std::pair<int, int>{px + 3 * alto / 2, py + 2 + 2 * alto + 2}; });  // the separator
  Paso([&] { EXPECT_TRUE(kd::DialogoSuperior()->MenuAbierto()); });
  TocaEn([&] { return std::pair<int, int>{px + 3 * alto / 2, py + 2 + 2 * alto + 5 + alto / 2}; });  // "More"
  Paso([this] { b->Snapshot(dir.file("menu.png")); });
  // The submenu opened beside "More", its first entry level with it.
  TocaEn([&] {
    const kp::Rect r = kd::DialogoSuperior()->RectMenu(1);
    EXPECT_GT(r.right, r.left);
    return std::pair<int, int>{(r.left + r.right) / 2, r.top + 2 + alto / 2};
  });
  Paso([&] { EXPECT_FALSE(kd::DialogoSuperior()->MenuAbierto()); });
  // Again, and a tap outside closes it with no command.
  Paso([&] {
    const auto [x, y] = Ventana(px, py);
    b->RightTap(x, y);
  });
  Paso([&] {
    EXPECT_TRUE(kd::DialogoSuperior()->MenuAbierto());
    const auto [x, y] = Ventana(2, kd::DialogoSuperior()->Alto() - 3);
    b->Tap(x, y);
  });
  Paso([&] { EXPECT_FALSE(kd::DialogoSuperior()->MenuAbierto()); });
  Tecla(static_cast<int>(kp::kVkReturn));
  EXPECT_EQ(kd::DialogoModal(v, d), kd::kIdOk);
  EXPECT_EQ(s.comandos, (std::vector<int>{201, kd::kIdOk}));
  std::filesystem::copy_file(dir.file("menu.png"), "/tmp/w81_menu.png", std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(d.TrackPopupMenu(kp::kMenuNulo, 0, 0));
}

}  // namespace
