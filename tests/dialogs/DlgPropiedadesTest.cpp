// The properties dialog over a headless program window: stepping among
// three tracks with a spy view, an element alone, editing a waypoint's
// fields by kind (read-only, yes or no, colour, scale, symbol), Cancel
// keeping what was stored, and the reviewed picture with a colour and a
// picture cell. The colour and input dialogs are scripted doubles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PantallaDialogos.hpp"
#include "base/DString.hpp"
#include "data/containers/VecVuelos.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/DlgPropiedades.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "platform/Paths.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

// A view that records the commands it is asked to run on elements.
class VisorEspiaComandas : public TVisor_KartovelQuivet {
 public:
  bool Ejecuta_Comanda_Obj(int id, TElementoGPS* e, bool flag, const char* texto) override {
    comandas.push_back({id, e});
    EXPECT_TRUE(flag);
    EXPECT_EQ(texto, nullptr);
    return true;
  }
  std::vector<std::pair<int, TElementoGPS*>> comandas;
};

// The engine dialogs with scripted colour and input dialogs.
class DialogosGuion : public TDialogosKartovel {
 public:
  bool Ejecuta_Dlg_Colores(TColorIG& color, bool*) override {
    colores++;
    color = TColorIG(0, 160, 0);
    return true;
  }
  bool Execute_Dialog_Input(const char*, const char*, DString&) override {
    entradas++;
    return false;
  }
  int Ejecuta_Dlg_MessageBox(const char*, const char*, unsigned) override {
    preguntas++;
    return respuesta;
  }
  int colores = 0, entradas = 0, preguntas = 0;
  int respuesta = kIDNO;
};

// A waypoint that asks before any edit, and records dropping that.
class BalizaProtegida : public TBaliza {
 public:
  int Nivel_Proteccion() override { return nivel; }
  bool Cambia_Proteccion(int comando) override {
    if (comando == 2) nivel = 0;
    return true;
  }
  int nivel = 2;
};

class DlgPropiedades : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    dialogos.Desregistra();
    guion.Registra();
    visor.datos = &doc;
    // A symbol folder with one symbol.
    std::filesystem::create_directories(dir.file("simbolos"));
    std::filesystem::copy_file(kt_test::DataPath("bmp/im-24bit.bmp"), dir.file("simbolos/bandera.bmp"));
    carpeta_antes = config_global.IconosBalizas_Combo_2.Copia();
    config_global.IconosBalizas_Combo_2 = kp::FromSystemPath(dir.file("simbolos")).c_str();
    baliza = new TBaliza;
    baliza->nom = "Summit";
    baliza->color = TColorIG(200, 0, 0).Word();
    baliza->icono = "bandera";
    baliza->visibilidad = 250.0f;  // 2.5 m/pixel
    balizas.Anyade(*baliza, -1, false);
    // "Show the name" (718) off.
    TValCampo no(0, "0", nullptr);
    DString respuesta;
    baliza->Modifica_Campo_Global2(718, no, respuesta);
  }
  void TearDown() override {
    config_global.IconosBalizas_Combo_2 = carpeta_antes.c_str();
    guion.Desregistra();
    PantallaDialogos::TearDown();
  }
  static kd::TListView& Lista() { return *Dlg().ListView(1045); }
  static int Fila(TEnumCampo campo) { return Lista().FindParam(campo); }
  // A double tap on the row of a field.
  void DobleToque(TEnumCampo campo) {
    Paso([this, campo] {
      Lista().EnsureVisible(Fila(campo));
      kp::Rect r;
      ASSERT_TRUE(Lista().GetItemRect(Fila(campo), r)) << campo;
      const int x = Dlg().posicion.left + r.left + 20, y = Dlg().posicion.top + (r.top + r.bottom) / 2;
      b->Tap(x, y);
      b->Tap(x, y);
    });
  }
  // Opens the in-place list and taps its entry `item`.
  void EligeEnSitio(int item) { EligeEntrada(1018, item); }

  DialogosGuion guion;
  VisorEspiaComandas visor;
  TDatos_Kartovel_Quivet doc{nullptr};
  TBalizas balizas;
  TBaliza* baliza = nullptr;
  DString carpeta_antes;
};

TEST_F(DlgPropiedades, SteppingAmongThreeTracks) {
  TVolGPS* tracks[3];
  for (int i = 0; i < 3; i++) {
    tracks[i] = new TVolGPS(nullptr);
    tracks[i]->nombre = ("t" + std::to_string(i) + ".trk").c_str();
    doc.vuelos.Anyade(tracks[i], -1);
  }
  Paso([&] {
    EXPECT_EQ(Dlg().GetDlgItemText(1166), "2/3");
    EXPECT_TRUE(Dlg().ItemVisible(1165));
    EXPECT_TRUE(Dlg().ItemActivo(1165));
    EXPECT_TRUE(Dlg().ItemActivo(1164));
    EXPECT_FALSE(Dlg().ItemVisible(1018));
    EXPECT_EQ(Dlg().Plantilla().titulo, "Properties");
  });
  Toca(1164);
  Paso([&] {
    EXPECT_EQ(Dlg().GetDlgItemText(1166), "3/3");
    EXPECT_FALSE(Dlg().ItemActivo(1164));
    EXPECT_TRUE(Dlg().ItemActivo(1165));
    EXPECT_EQ(kd::Estado_Dlg_Propiedades().elemento, tracks[2]);
    ASSERT_EQ(visor.comandas.size(), 1u);
    EXPECT_EQ(visor.comandas[0], (std::pair<int, TElementoGPS*>{123, tracks[2]}));
    EXPECT_EQ(visor.seleccionado, tracks[2]);
  });
  Toca(1164);  // disabled: nothing
  Paso([&] { EXPECT_EQ(visor.comandas.size(), 1u); });
  Escape();
  EXPECT_FALSE(Ejecuta_Dlg_Propiedades(tracks[1], &visor));
}

TEST_F(DlgPropiedades, AnElementAloneHasNoStepping) {
  TVolGPS solo(nullptr);
  Paso([&] {
    for (int id : {1164, 1165, 1166}) EXPECT_FALSE(Dlg().ItemVisible(id)) << id;
    EXPECT_GT(Lista().GetItemCount(), 10);
  });
  TocaOkTitulo();
  EXPECT_TRUE(Ejecuta_Dlg_Propiedades(&solo, &visor));
}

TEST_F(DlgPropiedades, FieldsAreEditedByKind) {
  Paso([&] {
    EXPECT_FALSE(Dlg().ItemVisible(1164));  // alone in its file
    EXPECT_EQ(Lista().GetItemImage(Fila(701)), 9);
    EXPECT_EQ(Lista().GetItemImage(Fila(713)), 8);
  });
  // A read-only row: nothing at all.
  DobleToque(713);
  Paso([&] {
    EXPECT_EQ(guion.entradas + guion.colores, 0);
    EXPECT_FALSE(Dlg().ItemVisible(1018));
  });
  // A yes-or-no field: the in-place list over its value, "Yes" stored at once.
  DobleToque(718);
  Paso([&] {
    ASSERT_TRUE(Dlg().ItemVisible(1018));
    ASSERT_EQ(Dlg().Cuenta(1018), 2);
    EXPECT_EQ(Dlg().Lista(1018)->Seleccionado(), 0);
    kp::Rect celda;
    ASSERT_TRUE(Lista().GetSubItemRect(Fila(718), 1, celda));
    EXPECT_EQ(Dlg().RectItem(1018).top, celda.top);
    EXPECT_EQ(Dlg().RectItem(1018).right, Lista().rect.right);
  });
  EligeEnSitio(1);
  Paso([&] {
    TValCampo valor;
    baliza->Retorna_Val_Campo_Global(718, valor, false, true);
    EXPECT_EQ(valor.numero, 1.0);
    EXPECT_EQ(Lista().GetItemText(Fila(718), 1), "Yes");
  });
  // A colour: through the colour dialog.
  DobleToque(708);

  Paso([&] {
    EXPECT_EQ(guion.colores, 1);
    EXPECT_EQ(baliza->color, TColorIG(0, 160, 0).Word());
  });
  // The scale: the ladder in place, at the field's own entry.
  DobleToque(706);
  Paso([&] {
    ASSERT_TRUE(Dlg().ItemVisible(1018));
    EXPECT_EQ(Dlg().Cuenta(1018), 15);
    EXPECT_EQ(Dlg().Lista(1018)->Seleccionado(), 1);
  });
  EligeEnSitio(14);  // 1:1000
  Paso([&] {
    EXPECT_FLOAT_EQ(baliza->visibilidad, 10.0f);  // 0.10 m/pixel
    EXPECT_EQ(Lista().GetItemText(Fila(706), 1).rfind("0.10 m/pix   1:1000", 0), 0u);
  });
  // A choice (the symbol): the element's choices in place, at the value's
  // file name without extension; the first ("none") clears it.
  DobleToque(703);
  Paso([&] {
    ASSERT_TRUE(Dlg().ItemVisible(1018));
    ASSERT_EQ(Dlg().Cuenta(1018), 2);
    EXPECT_EQ(Dlg().Lista(1018)->Seleccionado(), 1);
  });
  EligeEnSitio(0);
  Paso([&] { EXPECT_TRUE(baliza->icono.IsEmpty()); });
  // A plain text: through the input dialog (cancelled).
  DobleToque(701);
  Paso([&] { EXPECT_EQ(guion.entradas, 1); });
  // Cancel keeps what was stored.
  Escape();
  EXPECT_FALSE(Ejecuta_Dlg_Propiedades(baliza, &visor));
  EXPECT_EQ(baliza->color, TColorIG(0, 160, 0).Word());
  EXPECT_FLOAT_EQ(baliza->visibilidad, 10.0f);
  EXPECT_STREQ(baliza->nom.c_str(), "Summit");
  EXPECT_TRUE(baliza->icono.IsEmpty());
}

TEST_F(DlgPropiedades, AProtectedElementAsksFirst) {
  auto* protegida = new BalizaProtegida;
  balizas.Anyade(*protegida, -1, false);
  DobleToque(708);  // refused: nothing
  Paso([&] {
    EXPECT_EQ(guion.preguntas, 1);
    EXPECT_EQ(guion.colores, 0);
    EXPECT_EQ(protegida->nivel, 2);
    guion.respuesta = kIDYES;
  });
  DobleToque(708);  // consented: the protection goes, the colour dialog runs
  Paso([&] {
    EXPECT_EQ(guion.preguntas, 2);
    EXPECT_EQ(guion.colores, 1);
    EXPECT_EQ(protegida->nivel, 0);
  });
  Escape();
  Ejecuta_Dlg_Propiedades(protegida, &visor);
}

TEST_F(DlgPropiedades, EqualsItsReference) {
  // The symbol (a picture cell) and the colour rows in view.
  Paso([&] {
    Lista().EnsureVisible(Fila(708));
    Dlg().cambiado = true;
  });
  ComparaConReferencia("propiedades.png");
  Escape();
  Ejecuta_Dlg_Propiedades(baliza, &visor);
}

}  // namespace
