// The folder tree dialog over a fixture tree (with a link loop) as the
// device root: the given folder preselected, the reverse order of
// siblings, "root" selected and opened for a folder given with a trailing
// backslash, OK on "root" doing nothing, an empty device, and the picture
// at 240 x 320.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SesionDialogos.hpp"
#include "dialogs/files/SelectorCarpetas.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "platform/Paths.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;
namespace fs = std::filesystem;

namespace {

class Carpetas : public kt_test::SesionDialogos {
 protected:
  void SetUp() override {
    SesionDialogos::SetUp();
    ASSERT_TRUE(kd::Abre_Carpeta_Recursos(kt_test::ResourcePath("VantoResources")));
    kd::Set_Ventana_Programa(v);
    // root/{a/{a1,a2},b,loop -> ..}; a file that is no folder.
    raiz = dir.file("device");
    fs::create_directories(raiz + "/a/a1");
    fs::create_directories(raiz + "/a/a2");
    fs::create_directories(raiz + "/b");
    fs::create_directory_symlink("..", raiz + "/a/loop");
    kt_test::WriteFile(raiz + "/file.txt", "x");
    interna = kp::FromSystemPath(raiz);
    kd::Set_Raiz_Dispositivo(interna);
  }
  void TearDown() override {
    kd::Set_Raiz_Dispositivo("");
    kd::Set_Ventana_Programa(nullptr);
    SesionDialogos::TearDown();
  }
  static kd::TTreeView* Arbol() { return kd::DialogoSuperior()->TreeView(1076); }
  static std::vector<std::string> Textos(const std::vector<kd::HTreeItem>& hs) {
    std::vector<std::string> t;
    for (kd::HTreeItem h : hs) t.push_back(Arbol()->GetItemText(h));
    return t;
  }
  void Ok() { Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); }); }
  std::string raiz, interna;
};

TEST_F(Carpetas, GivenFolderIsSelectedAndChosen) {
  DString carpeta((interna + "\\A\\a2").c_str());  // the case differs
  Paso([] {
    kd::TTreeView* t = Arbol();
    EXPECT_EQ(kd::DialogoSuperior()->Titulo(), "Choose folder");
    const kd::HTreeItem sel = t->GetSelection();
    EXPECT_EQ(t->GetItemText(sel), "a2");
    EXPECT_EQ(t->GetItemImage(sel, false), 0);
    EXPECT_EQ(t->GetItemImage(sel, true), 1);
    // Siblings in the reverse order of the listing; the path's folders read
    // and open, the others not read yet.
    const kd::HTreeItem r = t->GetRoot();
    EXPECT_EQ(t->GetItemText(r), "root");
    EXPECT_EQ(t->GetItemData(r), 0);
    EXPECT_EQ(Textos(t->Hijos(r)), (std::vector<std::string>{"b", "a"}));
    const kd::HTreeItem a = t->Hijos(r)[1];
    EXPECT_TRUE(t->IsExpanded(a));
    EXPECT_EQ(Textos(t->Hijos(a)), (std::vector<std::string>{"loop", "a2", "a1"}));
    EXPECT_TRUE(t->Hijos(t->Hijos(r)[0]).empty());
    kp::Rect fila;
    EXPECT_TRUE(t->GetItemRect(sel, fila));  // in sight (fewer rows than fit: no scrolling)
    EXPECT_EQ(t->GetFirstVisible(), r);
  });
  Ok();
  EXPECT_TRUE(kd::Ejecuta_Select_Dir("Choose &folder", carpeta));
  EXPECT_EQ(std::string(carpeta.c_str()), interna + "\\a\\a2");
}

TEST_F(Carpetas, TrailingBackslashSelectsRootWhereOkDoesNothing) {
  DString carpeta((interna + "\\a\\").c_str());
  Paso([] {
    kd::TTreeView* t = Arbol();
    EXPECT_EQ(t->GetSelection(), t->GetRoot());
    EXPECT_TRUE(t->IsExpanded(t->GetRoot()));
  });
  Ok();
  Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });  // still open
  // Another folder by a tap on its row, then OK.
  Paso([this] {
    kd::TTreeView* t = Arbol();
    kp::Rect r;
    ASSERT_TRUE(t->GetItemRect(t->Hijos(t->GetRoot())[0], r));
    const auto [x, y] = Ventana(r.right - 10, (r.top + r.bottom) / 2);
    b->Tap(x, y);
  });
  Ok();
  EXPECT_TRUE(kd::Ejecuta_Select_Dir("Folder", carpeta));
  EXPECT_EQ(std::string(carpeta.c_str()), interna + "\\b");
}

TEST_F(Carpetas, LinkLoopIsReadOneLevelAtATime) {
  DString carpeta((interna + "\\a\\loop").c_str());
  // "loop" leads back to the device folder: opening it lists "a" and "b"
  // again, and so on, one level per opening.
  Paso([] {
    kd::TTreeView* t = Arbol();
    kd::HTreeItem h = t->GetSelection();
    ASSERT_EQ(t->GetItemText(h), "loop");
    for (int k = 0; k < 3; k++) {
      ASSERT_TRUE(t->Expand(h, kd::Expansion::Abre));
      EXPECT_EQ(Textos(t->Hijos(h)), (std::vector<std::string>{"b", "a"}));
      const kd::HTreeItem a = t->Hijos(h)[1];
      ASSERT_TRUE(t->Expand(a, kd::Expansion::Abre));
      h = t->Hijos(a)[0];
      ASSERT_EQ(t->GetItemText(h), "loop");
    }
  });
  Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); });
  EXPECT_FALSE(kd::Ejecuta_Select_Dir("Folder", carpeta));
  EXPECT_EQ(std::string(carpeta.c_str()), interna + "\\a\\loop");
}

TEST_F(Carpetas, EmptyDeviceShowsOnlyRoot) {
  const std::string vacia = dir.file("empty");
  fs::create_directory(vacia);
  kd::Set_Raiz_Dispositivo(kp::FromSystemPath(vacia));
  DString carpeta("");
  Paso([] {
    kd::TTreeView* t = Arbol();
    EXPECT_EQ(t->GetCount(), 1);
    EXPECT_EQ(t->Filas().size(), 1u);
  });
  Ok();
  Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); });
  EXPECT_FALSE(kd::Ejecuta_Select_Dir("Folder", carpeta));
}

TEST_F(Carpetas, TreeEqualsItsReferenceAt240x320) {
  DString carpeta((interna + "\\a\\a1").c_str());
  Paso([this] { ComparaConDorada("dialogos/carpetas.png"); });
  Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); });
  EXPECT_FALSE(kd::Ejecuta_Select_Dir("Choose folder", carpeta));
}

}  // namespace
