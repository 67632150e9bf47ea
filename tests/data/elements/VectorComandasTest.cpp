/*
 * Checks that SetMenuPopup writes into the list it is given and answers whether it filled it: the
 * base adds nothing and answers false, the derived element adds three entries, which
 * ComandasFalsas records for comparison.
 */
#include <gtest/gtest.h>

#include "ComandasFalsas.hpp"
#include "data/elements/ElementoGPS.hpp"

namespace {

// An element whose popup menu holds a command, a separator and a sub-list.
class ElementoConMenu : public TElementoGPS {
public:
  ElementoConMenu() : TElementoGPS(TIPO_BALIZA, nullptr) {}
  bool SetMenuPopup(TVectorComandas& comandas, bool, bool, int) override {
    comandas.Anyade_Comanda(403, true, nullptr, nullptr);
    comandas.Anyade_Comanda(COMANDA_SEPARADOR, false, nullptr, nullptr);
    // Made with new and handed to Anyade_Popup, not freed here.
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(150, false, "a.jpg", "\\fotos\\a.jpg");
    comandas.Anyade_Popup("Files", sub);
    return true;
  }
};

TEST(TVectorComandas, TheBaseAddsNothingAnElementFillsItsMenu) {
  class Simple : public TElementoGPS {
  public:
    Simple() : TElementoGPS(TIPO_BALIZA, nullptr) {}
  } simple;
  kt_test::ComandasFalsas vacia;
  EXPECT_FALSE(simple.SetMenuPopup(vacia, false, false, -1));
  EXPECT_TRUE(vacia.Entradas().empty());

  ElementoConMenu e;
  kt_test::ComandasFalsas comandas;
  EXPECT_TRUE(e.SetMenuPopup(comandas, false, false, -1));
  // The star marks 403, added as true; 150 was added as false and has none. The brackets hold the
  // sub-list.
  EXPECT_EQ("403* 10 [Files: 150]", comandas.Resumen());
  // Command 403 was added with a null text, which the fake list shows this way.
  EXPECT_EQ("(catalogue)", comandas.Entradas()[0].texto);
  EXPECT_EQ("\\fotos\\a.jpg", comandas.Entradas()[2].sublista->Entradas()[0].texto2);
}

}  // namespace
