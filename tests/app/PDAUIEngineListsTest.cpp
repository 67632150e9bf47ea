// List boxes, menus, the tool bar and the scroll bar on the real engine.
#include <gtest/gtest.h>

#include "GaleriaPrueba.hpp"
#include "MotorVentanaPrueba.hpp"
#include "ProgramaPlugIns.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "platform/WindowBackEndHeadless.hpp"

#include <cstdlib>
#include "platform/PixelAccess.hpp"

namespace {

namespace kp = kt_platform;
using kt_test::Banco;
using kt_test::OidoFalso;

// Fills the list with rows "Row 0", "Row 1" and so on, whose commands are cmd0, cmd1 and so on.
// The items belong to the list once added. The bounds are set last so that the layout sees every
// row.
TPDAUIEngineElementListBox* Lista(Banco& b, int filas) {
  auto* l = static_cast<TPDAUIEngineElementListBox*>(b.pagina.Busca("l"));
  for (int i = 0; i < filas; i++) {
    auto* it = new TPDAUIEngineElementListBoxItem;
    l->AddItem(it);
    it->id = "row";
    it->label = "Row ";
    it->label << i;
    it->command = "cmd";
    it->command << i;
  }
  l->SetBounds(0, 0, 200, 100);
  return l;
}

const char* const kPaginaLista = R"(<page layout="Absolute"><listbox id="l" fontsize="14" paddinginner="0"/></page>)";

TEST(PDAUIEngineLists, ListBoxRowsContentAndBar) {
  struct Caso {
    int filas, contenido;
    bool barra;
  };
  // The content is 18 pixels a row plus 9: 5 x 18 + 9 = 99 just fits the height of 100, and 6 x 18
  // + 9 = 117 does not. The two cases lie on either side of the point where the bar appears.
  for (const Caso& c : {Caso{5, 99, false}, Caso{6, 117, true}}) {
    SCOPED_TRACE(c.filas);
    Banco b(kPaginaLista, kt_test::ResourcePath("symbols/skins"));
    TPDAUIEngineElementListBox* l = Lista(b, c.filas);
    EXPECT_EQ(l->itemHeight, 18);
    EXPECT_EQ(l->scrollBar.contentSize, c.contenido);
    EXPECT_EQ(l->scrollBar.visible, c.barra);
    EXPECT_EQ(l->scrollBar.step, 18);
    EXPECT_EQ(b.pagina.Busca("row"), nullptr) << "rows are not found by id";
  }
}

TEST(PDAUIEngineLists, ATapSelectsTheRowUnderThePenOfAScrolledList) {
  OidoFalso oido;
  Banco b(kPaginaLista, kt_test::ResourcePath("symbols/skins"));
  TPDAUIEngineElementListBox* l = Lista(b, 10);
  // Two rows of 18. The pen at y = 40 is then at 40 + 36 = 76 in the content, inside row 4, which
  // spans 72 to 90. Set after the layout, which has its own say about the position.
  l->scrollBar.position = 36;
  l->OnPenDown(20, 2 * 18 + 4, 0);
  EXPECT_EQ(l->selectedIndex, 4);
  // Selection and sound belong to the press; the command is checked after the release.
  EXPECT_EQ(oido.Espera(1), "/snd/soundClick.wav");
  l->OnPenUp(20, 2 * 18 + 4, 0);
  ASSERT_EQ(b.pagina.Textos(), std::vector<std::string>{"cmd4"});
  // The source is the list and not the row, so a receiver tells the rows apart by the command
  // text.
  EXPECT_EQ(b.pagina.comandos[0].source, l);
  l->ClearItems();
  // The selection has to go with the rows, or the index 4 would point past the end of an empty
  // list.
  EXPECT_EQ(l->selectedIndex, -1);
  EXPECT_EQ(l->items.Numero(), 0);
}

TEST(PDAUIEngineLists, ATapInTheBarColumnOfAListWithoutBarDoesNothing) {
  OidoFalso oido;
  Banco b(kPaginaLista, kt_test::ResourcePath("symbols/skins"));
  TPDAUIEngineElementListBox* l = Lista(b, 3);
  ASSERT_FALSE(l->scrollBar.visible);
  // The hidden bar still has bounds, and they give the column to tap. The y of 5 lies in the first
  // row, so a selection would show if the tap fell through.
  l->OnPenDown(l->scrollBar.left + 3, 5, 0);
  l->OnPenUp(l->scrollBar.left + 3, 5, 0);
  EXPECT_EQ(l->selectedIndex, -1);
  EXPECT_TRUE(b.pagina.comandos.empty());
  EXPECT_EQ(l->scrollBar.position, 0);
}

const char* const kMenus = R"(<page layout="Vertical">
  <box flex="1"/>
  <menu id="m" visible="false">
    <menuitem id="a" label="Alpha" oncommand="alpha"/>
    <menuitem id="s" label="More">
      <menu id="sub"><menuitem id="s1" label="One" oncommand="one"/><menuitem label="Two" enabled="false"/></menu>
    </menuitem>
  </menu>
  <toolbar id="tb" minimumheight="30">
    <menuitem id="ti" label="File" minimumwidth="60">
      <menu id="tm" background="#FFFF00"><menuitem label="New" oncommand="new"/></menu>
    </menuitem>
  </toolbar>
</page>)";

TEST(PDAUIEngineLists, MenuItemsRaiseOrOpenTheirSubmenus) {
  Banco b(kMenus);
  auto* m = static_cast<TPDAUIEngineElementMenu*>(b.pagina.Busca("m"));
  // An invisible menu takes no part in the page's layout, so it gets its bounds by hand before it
  // is opened.
  m->SetBounds(10, 10, 100, 60);
  b.pagina.OpenPopup(m);
  auto* s = static_cast<TPDAUIEngineElementMenuItem*>(b.pagina.Busca("s"));
  EXPECT_TRUE(s->checked);
  EXPECT_TRUE(s->showCheck) << "both default to true";
  b.Pluma(kp::kWmLButtonDown, s);
  b.Pluma(kp::kWmLButtonUp, s);
  EXPECT_TRUE(b.pagina.comandos.empty()) << "an item with a submenu raises nothing";
  auto* sub = b.pagina.Busca("sub");
  // The parent menu stays open under its submenu; the list runs from the outermost menu to the
  // innermost.
  ASSERT_EQ(b.pagina.openPopups.Numero(), 2);
  EXPECT_EQ(&b.pagina.openPopups[0], m);
  EXPECT_EQ(&b.pagina.openPopups[1], sub);
  const TRectIG r = s->GetScreenRect();
  EXPECT_EQ(sub->left, r.right) << "to the right";
  EXPECT_EQ(sub->top, r.top + 2);
  auto* s1 = b.pagina.Busca("s1");
  b.Pluma(kp::kWmLButtonDown, s1);
  b.Pluma(kp::kWmLButtonUp, s1);
  // Choosing an item closes the whole chain, not only the menu it is in.
  EXPECT_EQ(b.pagina.openPopups.Numero(), 0);
  ASSERT_EQ(b.pagina.Textos(), std::vector<std::string>{"one"});
  // For menus the item itself is the source, unlike a list box, which names itself.
  EXPECT_EQ(b.pagina.comandos[0].source, s1);
}

TEST(PDAUIEngineLists, ASubmenuBelowThePageMovesUp) {
  Banco b(kMenus);
  auto* m = static_cast<TPDAUIEngineElementMenu*>(b.pagina.Busca("m"));
  // The menu ends at 270 + 48 = 318, so a submenu opened beside its second item would run past the
  // bottom of the page.
  m->SetBounds(10, 270, 100, 48);
  b.pagina.OpenPopup(m);
  auto* s = static_cast<TPDAUIEngineElementMenuItem*>(b.pagina.Busca("s"));
  s->OpenSubmenu();
  auto* sub = b.pagina.Busca("sub");
  EXPECT_EQ(sub->top + sub->height, 319) << "its bottom on the page's last row";
  // An empty submenu could also end on that row, so the height is checked as well.
  EXPECT_GT(sub->height, 0);
}

TEST(PDAUIEngineLists, AToolBarSubmenuOpensUpwardsJoinedToItsButton) {
  Banco b(kMenus);
  // The box with flex takes all the spare height and the hidden menu none, which leaves the tool
  // bar the last 30 rows, 290 to 320. That is why its submenu has to open upwards.
  b.pagina.SetBounds(0, 0, 240, 320);
  auto* ti = static_cast<TPDAUIEngineElementMenuItem*>(b.pagina.Busca("ti"));
  EXPECT_TRUE(ti->inToolBar);
  b.Pluma(kp::kWmLButtonDown, ti);
  b.Pluma(kp::kWmLButtonUp, ti);
  auto* tm = b.pagina.Busca("tm");
  ASSERT_EQ(b.pagina.openPopups.Numero(), 1) << "the chain stops at the tool bar";
  const TRectIG r = ti->GetScreenRect();
  EXPECT_EQ(tm->top + tm->height, r.top + 1) << "overlaps the item by one pixel";
  EXPECT_EQ(tm->left, r.left);
  // The frame buffer only holds the open menu after a paint.
  b.m.Envia(kp::kWmPaint);
  const kp::PixelBuffer& f = b.m.Ventana()->FrameBuffer();
  // The colour is written with blue in the high byte, so the yellow #FFFF00 of the page text is
  // 0x00FFFF here. It is rounded to the depth of the frame buffer before comparing.
  EXPECT_EQ(kp::LeeColor(f, r.left + 5, r.top), kp::CuantizaColor(f, 0x00FFFF)) << "the joining line is yellow";
  EXPECT_EQ(kp::LeeColor(f, r.left + 5, r.top - 1), kp::CuantizaColor(f, 0x00FFFF));
}

// A tap outside an open menu only closes it; Escape closes it as well, so
// that the next tap on the menu bar's title opens its menu again.
TEST(PDAUIEngineLists, EscapeClosesTheMenusAndTheNextTapOpensOne) {
  Banco b(kMenus);
  b.pagina.SetBounds(0, 0, 240, 320);
  auto* ti = static_cast<TPDAUIEngineElementMenuItem*>(b.pagina.Busca("ti"));
  // A complete tap on the tool bar item, which lies outside its own open submenu: the same tap
  // opens the menu when it is closed and closes it when it is open.
  auto toca = [&] {
    b.Pluma(kp::kWmLButtonDown, ti);
    b.Pluma(kp::kWmLButtonUp, ti);
  };
  toca();
  ASSERT_EQ(b.pagina.openPopups.Numero(), 1);
  toca();
  EXPECT_EQ(b.pagina.openPopups.Numero(), 0) << "a tap outside the open menu closes it and does no more";
  toca();
  ASSERT_EQ(b.pagina.openPopups.Numero(), 1);
  b.m.Envia(kp::kWmKeyDown, kp::kVkEscape, 0);
  b.m.Envia(kp::kWmKeyUp, kp::kVkEscape, 0);
  EXPECT_EQ(b.pagina.openPopups.Numero(), 0) << "Escape";
  toca();
  EXPECT_EQ(b.pagina.openPopups.Numero(), 1) << "the tap after Escape opens the menu";
  EXPECT_TRUE(b.pagina.comandos.empty());
}

TEST(PDAUIEngineLists, ScrollBarThumbAndHeldDownPart) {
  TPDAUIEngineElementVScrollBar sb;
  sb.contentSize = 300;
  sb.viewSize = 100;
  // The thumb is to the track as the view is to the content: 100 x 100 / 300 = 33. With a content
  // of 10000 that would be 1, and the lower limit takes over.
  EXPECT_EQ(sb.ThumbLength(100), 33);
  sb.contentSize = 10000;
  EXPECT_EQ(sb.ThumbLength(100), 20) << "at least 20 x factor";

  // The skin's PNG images are read through the PNG plug-in.
  kt_test::ProgramaPlugIns programa;
  programa.Anyade_PNG();
  ASSERT_EQ(programa.Init(), "");

  Banco b(R"(<page layout="Vertical"><box id="sc" layout="VerticalScroll" minimumheight="100" scrolltimeout="4">
    <box minimumheight="40"/><box minimumheight="40"/><box minimumheight="40"/><box minimumheight="40"/>
  </box></page>)",
          kt_test::ResourcePath("symbols/skins"));
  auto* caja = static_cast<TPDAUIEngineElementBox*>(b.pagina.Busca("sc"));
  TPDAUIEngineElementVScrollBar* barra = caja->scrollBar;
  ASSERT_NE(barra, nullptr);
  ASSERT_TRUE(barra->visible);
  ASSERT_NE(barra->imageDown, nullptr) << "the default skin's images";
  const int maximo = barra->contentSize - barra->viewSize;
  // There must be room for more than one step, or the repeats checked below could not be told from
  // the limit.
  ASSERT_GT(maximo, barra->step);
  const TRectIG r = barra->GetScreenRect();
  // Three pixels in from the lower right corner, on the part that scrolls down.
  b.m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(r.left + 3, r.bottom - 3));
  // The press itself moves one step at once; the timer only adds the following ones.
  EXPECT_EQ(barra->position, barra->step);
  EXPECT_TRUE(barra->downPressed);
  EXPECT_EQ(b.m.Ventana()->Temporizadores(), 1);
  EXPECT_EQ(b.m.Ventana()->MsHastaTemporizador(100), 0) << "4 units of 25 ms";
  for (uint32_t t = 100; t <= 1000; t += 100) {
    b.Hasta(t);
    // One step from the press and one for each 100 ms: two steps at t = 100, three at 200, until
    // the limit holds the position.
    EXPECT_EQ(barra->position, std::min<int>(maximo, barra->step * static_cast<int>(1 + t / 100))) << t;
  }
  b.m.Envia(kp::kWmLButtonUp, 0, kp::LParamPunto(r.left + 3, r.bottom - 3));
  EXPECT_FALSE(barra->downPressed);
  // Releasing must stop the timer too, or the list would scroll on without the pen.
  EXPECT_EQ(b.m.Ventana()->Temporizadores(), 0);
}

TEST(PDAUIEngineLists, DraggingAThumbThatFillsItsTrackDoesNotMove) {
  TPDAUIEngineElementVScrollBar sb;
  sb.contentSize = 120;
  sb.viewSize = 100;
  // The proportional thumb would be 20 x 100 / 120 = 16, raised to the minimum of 20, the whole
  // track. That leaves no travel to turn pen movement into a position, although 20 pixels of
  // content are hidden.
  sb.SetBounds(0, 0, 16, 24);  // track of 20 pixels: the thumb fills it
  sb.OnPenDown(5, 10, 0);
  ASSERT_TRUE(sb.dragging);
  sb.OnPenMove(5, 20, 1);
  EXPECT_EQ(sb.position, 0);
  // Upwards and far outside the bar, where a movement without travel must not give a negative
  // position either.
  sb.OnPenMove(5, -50, 1);
  EXPECT_EQ(sb.position, 0);
}

// Every widget, a list with a bar, a tool bar with its submenu open and a
// menu with checks and a disabled item, painted through the window.
void PintaGaleria(int f, const std::string& salida) {
  kt_test::ProgramaPlugIns programa;
  programa.Anyade_PNG();
  ASSERT_EQ(programa.Init(), "");
  const std::string pantalla = std::to_string(240 * f) + "x" + std::to_string(320 * f);
  kt_test::MotorVentanaPrueba m(pantalla.c_str(), f == 1 ? "96" : "192");
  m.motor->skinsFolder = kt_platform::FromSystemPath(kt_test::ResourcePath("symbols/skins")).c_str();
  kt_test::PaginaPrueba p(m.motor.get(), kt_test::ReadFile(kt_test::DataPath("uiengine/gallery.xml")));
  m.Apila(p);
  kt_test::PreparaGaleria(p);
  // Marks the whole window and paints it at once, so the frame is complete before it is written.
  m.Ventana()->InvalidateRect(nullptr, false);
  m.Ventana()->UpdateWindow();
  std::string error;
  ASSERT_TRUE(kp::EscribePNGFrame(salida, m.Ventana()->FrameBuffer(), error)) << error;
  m.Desapila();
}

TEST(PDAUIEngineLists, GalleryEqualsItsReferencesAtFactorsOneAndTwo) {
  kt_test::TempDir dir;
  for (int f : {1, 2}) {
    SCOPED_TRACE(f);
    const std::string nombre = "gallery_f" + std::to_string(f) + ".png";
    PintaGaleria(f, dir.file(nombre));
    const std::string referencia = kt_test::DataPath("uiengine/" + nombre);
    // With this variable set, the run replaces the reference by its own image, and the comparison
    // after it then holds by construction.
    if (std::getenv("KARTOVEL_REGENERA_DORADAS")) kt_test::WriteFile(referencia, kt_test::ReadFile(dir.file(nombre)));
    // The files are compared byte by byte, so a change in how the PNG is written fails as well as
    // a changed pixel. EXPECT_TRUE keeps the binary contents out of the message.
    EXPECT_TRUE(kt_test::ReadFile(dir.file(nombre)) == kt_test::ReadFile(referencia))
        << "differs from " << referencia;
  }
}

}  // namespace
