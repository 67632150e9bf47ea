/*
 * Checks what a bare TElementoGPS answers by default and how its parent link, flags, use counters
 * and save calls behave. Small subclasses override one operation and record what reached them,
 * which lets a test follow a call through the base class: a save from Gravate to GravateComo or
 * the other way, an edit into Modifica_Campo_Global, a notice up through padre. Modified marks
 * climb from child to parent, while saving clears only the element saved. Elements refer to their
 * parent by pointer, so the tests declare parents before children. The factory is shared by the
 * whole program and is removed again by the test that sets it.
 */
#include "data/elements/ElementoGPS.hpp"

#include <gtest/gtest.h>


#include "base/DString.hpp"
#include "data/elements/ExtremosElemento.hpp"
#include "base/ValCampo.hpp"
#include "data/elements/FabricaElementos.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

// An element that keeps every default.
class ElementoSimple : public TElementoGPS {
public:
  explicit ElementoSimple(TTipoObjetoGPS t = TIPO_BALIZA, TElementoGPS* p = nullptr) : TElementoGPS(t, p) {}
};

// Saves through GravateComo only, failing or succeeding on demand.
class ElementoGravaComo : public TElementoGPS {
public:
  ElementoGravaComo() : TElementoGPS(TIPO_BALIZAS, nullptr) {}
  // Plays the part of a real writer: on success it calls TeGuarde, which clears the modified mark,
  // and on failure it sets its own error text and leaves the mark alone.
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc*) override {
    ++llamadas;
    guardado = name;
    if (falla) {
      error = "disk full";
      return false;
    }
    TeGuarde();
    return true;
  }
  bool falla = false;
  int llamadas = 0;
  TStringNomFitx guardado;
};

// Saves through Gravate only.
class ElementoGrava : public TElementoGPS {
public:
  ElementoGrava() : TElementoGPS(TIPO_RUTA, nullptr) {}
  // Keeps the name the element has at the moment of saving, which shows whether a rename came
  // before the save or after it.
  bool Gravate(DString&, TMonitorProc*) override {
    guardado = nombre;
    return true;
  }
  TStringNomFitx guardado;
};

// Records the field handed to slot 65.
class ElementoCampo : public TElementoGPS {
public:
  ElementoCampo() : TElementoGPS(TIPO_BALIZA, nullptr) {}
  void Modifica_Campo_Global(TEnumCampo campo_, const char* text, double valor) override {
    campo = campo_;
    texto = text;
    numero = valor;
  }
  // Starts at -1 so that a call that never arrives cannot pass for a real field code.
  TEnumCampo campo = -1;
  DString texto;
  double numero = 0;
};

class ElementoExtremos : public TElementoGPS {
public:
  ElementoExtremos() : TElementoGPS(TIPO_BALIZA, nullptr) {}
  bool Incre_Extremos(TRectCoord& r) override {
    // Only the address is kept, to tell the caller's own rectangle from a copy; the rectangle is
    // not changed.
    visto = &r;
    return true;
  }
  TRectCoord* visto = nullptr;
};

TEST(ElementoGPS, ConstructionSetsTypeParentVisibleAndZeroCounters) {
  ElementoSimple padre(TIPO_VEC_BALIZAS);
  ElementoSimple e(TIPO_BALIZAS, &padre);
  EXPECT_EQ(TIPO_BALIZAS, e.tipo);
  EXPECT_EQ(&padre, e.padre);
  EXPECT_EQ(ELEM_VISIBLE, e.flags.load());
  EXPECT_TRUE(e.nombre.IsEmpty());
  // There are two separate counters, chosen by the flag, and both start at zero.
  EXPECT_EQ(0, e.Usos(true));
  EXPECT_EQ(0, e.Usos(false));
}

// Output arguments are filled before the calls, text with "x" and the icon with 7 and "a.bmp",
// because the defaults must clear them and not merely leave them untouched. A subclass that
// overrides nothing can rely on these answers.
TEST(ElementoGPS, DefaultsOfTheOperations) {
  ElementoSimple e;
  DString text("x");
  e.Hint_Elemento(text, 0);
  EXPECT_TRUE(text.IsEmpty());
  text = "x";
  e.Nom__Elemento(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(nullptr, e.GetContenedor(0));
  DString error;
  EXPECT_FALSE(e.Esta_Vacio());
  EXPECT_TRUE(e.Valida(error));
  TValCampo v;
  EXPECT_FALSE(e.Retorna_Val_Campo_Global(3, v, false, true));
  EXPECT_FALSE(e.Retorna_Val_Campo_Punto(3, 0, v, false, true));
  TRectCoord r;
  EXPECT_FALSE(e.Incre_Extremos(r));
  EXPECT_EQ(-1, e.Indice_Elemento(&e));
  EXPECT_FALSE(e.Clonate(TIPO_BALIZA, &e));
  EXPECT_EQ(0, e.TieneHijos());
  int icono = 7;
  TStringNomFitx fichero("a.bmp");
  e.GetIcon(icono, fichero);
  EXPECT_EQ(-1, icono);
  EXPECT_TRUE(fichero.IsEmpty());
  EXPECT_TRUE(e.NombreElemNatural());
  EXPECT_FALSE(e.RequierePreguntarProy("a.wpt"));
  EXPECT_FALSE(e.Campo_Global_Editable(1));
  EXPECT_EQ(0, e.Nivel_Proteccion());
  // The default accepts the request but stores nothing, so the level is still 0 afterwards.
  EXPECT_TRUE(e.Cambia_Proteccion(2));
  EXPECT_EQ(0, e.Nivel_Proteccion());
  EXPECT_FALSE(e.Desplaza_Orden_hijo(nullptr, 1));
  EXPECT_FALSE(e.Comprueba_Fichero("a"));
  EXPECT_FALSE(e.Visible_Modificable());
  EXPECT_FALSE(e.Busca_Elemento_GPS(e));
  EXPECT_FALSE(e.Notifica_Padre(nullptr, 1, nullptr));
  EXPECT_FALSE(e.Notifica_Padre2(nullptr, 1, nullptr));
  EXPECT_EQ(0, e.Dragable(0));
  EXPECT_FALSE(e.Aceptas_Drag(e, true));
  int indice = 3;
  text = "x";
  TPuntoCoord* nada = nullptr;
  TPuntoCoord pos;
  EXPECT_FALSE(e.Inserta_Punto(pos, indice, nullptr, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(e.Inserta_Hijo(e, nullptr, error));
  EXPECT_FALSE(e.Saca_Hijo(e));
  EXPECT_FALSE(e.Reservado_52());
  EXPECT_FALSE(e.Elimina_Punto(0));
  EXPECT_EQ(-1, e.Tipo_Hijos());
  EXPECT_EQ(0, e.PuedeCopiarCortarPegarBorrar());
  EXPECT_FALSE(e.PuedePredeterminar());
  EXPECT_TRUE(e.Reservado_58(0));
  EXPECT_EQ(nada, e.CoordPtr(-1));
  EXPECT_FALSE(e.Reservado_63());
  EXPECT_EQ(-1, e.Reservado_64());
}

// The override must receive the rectangle inside the record itself. With a copy, whatever an
// element adds to the limits would be lost to the caller.
TEST(ElementoGPS, IncreExtremos2PassesTheRecordsRectangle) {
  ElementoExtremos e;
  TExtremosElemento registro;
  EXPECT_TRUE(e.Incre_Extremos2(registro));
  EXPECT_EQ(&registro.extremos, e.visto);
}

// The default hands the notice on to the parent, and an element without one answers false. The
// child passed on stays the one that sent it, hoja, and is not replaced by medio on the way up.
TEST(ElementoGPS, NotificaPadreClimbsToTheTop) {
  class Raiz : public ElementoSimple {
  public:
    bool Notifica_Padre(TElementoGPS* hijo, int codigo, void*) override {
      visto = hijo;
      codigo_visto = codigo;
      return true;
    }
    TElementoGPS* visto = nullptr;
    int codigo_visto = 0;
  } raiz;
  ElementoSimple medio(TIPO_BALIZAS, &raiz);
  ElementoSimple hoja(TIPO_BALIZA, &medio);
  EXPECT_TRUE(hoja.Notifica_Padre(&hoja, 42, nullptr));
  EXPECT_EQ(&hoja, raiz.visto);
  EXPECT_EQ(42, raiz.codigo_visto);
}

// One edit marks every level above it. Saving fichero clears its own mark alone: the waypoint
// below and the container above stay marked.
TEST(ElementoGPS, ModifyingAWaypointThreeLevelsDownMarksTheChainAndSavingClearsOnlyTheFile) {
  ElementoSimple contenedor(TIPO_VEC_BALIZAS);
  ElementoSimple fichero(TIPO_BALIZAS, &contenedor);
  ElementoSimple baliza(TIPO_BALIZA, &fichero);
  baliza.TeModifique();
  EXPECT_TRUE(baliza.Modificado());
  EXPECT_TRUE(fichero.Modificado());
  EXPECT_TRUE(contenedor.Modificado());
  fichero.TeGuarde();
  EXPECT_FALSE(fichero.Modificado());
  EXPECT_TRUE(baliza.Modificado());
  EXPECT_TRUE(contenedor.Modificado());
}

TEST(ElementoGPS, TeModifiqueWithoutParentSetsOnlyItsOwnBit) {
  ElementoSimple e;
  e.TeModifique();
  // Compares the whole flag value, so any other bit set by TeModifique would show as well.
  EXPECT_EQ(ELEM_VISIBLE | ELEM_MODIFICADO, e.flags.load());
}

// Emptying drops the modified mark and notes that no file belongs to the contents. Saving removes
// both marks, and the visible bit survives all of it.
TEST(ElementoGPS, VaciaLeavesTheElementUnmodifiedWithoutFileAndTeGuardeClearsBoth) {
  ElementoSimple e;
  e.TeModifique();
  e.Vacia();
  EXPECT_FALSE(e.Modificado());
  EXPECT_TRUE(e.Tiene_Flag(ELEM_SIN_FICHERO));
  e.TeModifique();
  e.TeGuarde();
  EXPECT_FALSE(e.Tiene_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO));
  EXPECT_TRUE(e.Visible());
}

TEST(ElementoGPS, LoadWithoutReaderAnswersNotImplemented) {
  ElementoSimple e;
  DString error;
  EXPECT_FALSE(e.Lee("a.wpt", error, nullptr));
  EXPECT_STREQ("Load: Command not implemented", error.c_str());
  // Cleared so that the second message cannot be a leftover from the first call.
  error.Vacia();
  EXPECT_FALSE(e.LeeEx("a.wpt", error, nullptr, true));
  EXPECT_STREQ("Load: Command not implemented", error.c_str());
}

// Gravate and GravateComo each fall back on the other, as the tests below show. With neither
// overridden, the call must end in this error instead of going round without end. The new name is
// set before the save is tried and stays after the failure.
TEST(ElementoGPS, SaveWithoutOverrideAnswersNotImplementedAndKeepsTheNewName) {
  ElementoSimple e;
  e.nombre = "old.wpt";
  DString error;
  EXPECT_FALSE(e.GravateComo("new.wpt", error, nullptr));
  EXPECT_STREQ("Save: Command not implemented", error.c_str());
  EXPECT_STREQ("new.wpt", e.nombre.c_str());
  error.Vacia();
  EXPECT_FALSE(e.Gravate(error, nullptr));
  EXPECT_STREQ("Save: Command not implemented", error.c_str());
}

TEST(ElementoGPS, GravateSavesThroughGravateComoUnderTheCurrentName) {
  ElementoGravaComo e;
  e.nombre = "a.wpt";
  e.TeModifique();
  DString error;
  EXPECT_TRUE(e.Gravate(error, nullptr));
  // One call exactly: the override is not entered again through the fallback.
  EXPECT_EQ(1, e.llamadas);
  EXPECT_STREQ("a.wpt", e.guardado.c_str());
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_FALSE(e.Modificado());
}

// The general "not implemented" text must not replace an error that the override has already set.
TEST(ElementoGPS, GravateKeepsTheOverridesOwnError) {
  ElementoGravaComo e;
  e.falla = true;
  DString error;
  EXPECT_FALSE(e.Gravate(error, nullptr));
  EXPECT_STREQ("disk full", error.c_str());
}

// The name is changed before Gravate runs, so a subclass that only overrides Gravate writes under
// the new name b.rte.
TEST(ElementoGPS, GravateComoRenamesThenSavesThroughGravate) {
  ElementoGrava e;
  e.nombre = "a.rte";
  DString error;
  EXPECT_TRUE(e.GravateComo("b.rte", error, nullptr));
  EXPECT_STREQ("b.rte", e.guardado.c_str());
  EXPECT_STREQ("b.rte", e.nombre.c_str());
  EXPECT_TRUE(error.IsEmpty());
}

// The default passes both halves of the value on, text and number, and leaves it to the override
// to pick the one its field needs.
TEST(ElementoGPS, ModificaCampoGlobal2PassesTextAndNumberToSlot65) {
  ElementoCampo e;
  TValCampo v(12.5, "twelve", nullptr);
  DString error;
  EXPECT_TRUE(e.Modifica_Campo_Global2(701, v, error));
  EXPECT_EQ(701, e.campo);
  EXPECT_STREQ("twelve", e.texto.c_str());
  EXPECT_DOUBLE_EQ(12.5, e.numero);
}

// Name, type, parent and flags are copied, but the lock is not: two elements sharing one would
// hold up each other's threads.
TEST(ElementoGPS, CopyTakesFieldsButKeepsItsOwnLock) {
  ElementoSimple padre(TIPO_VEC_RUTAS);
  ElementoSimple a(TIPO_RUTA, &padre);
  a.nombre = "x.rte";
  a.TeModifique();
  ElementoSimple b(a);
  EXPECT_STREQ("x.rte", b.nombre.c_str());
  EXPECT_EQ(TIPO_RUTA, b.tipo);
  EXPECT_EQ(&padre, b.padre);
  EXPECT_TRUE(b.Modificado());
  EXPECT_NE(&a.Bloqueo_Puntos(), &b.Bloqueo_Puntos());
  ElementoSimple c(TIPO_BALIZA);
  // Remembered before the assignment, to check afterwards that the target still uses its own lock.
  TCriticalSectionQOR* propio = &c.Bloqueo_Puntos();
  c = a;
  EXPECT_EQ(propio, &c.Bloqueo_Puntos());
  EXPECT_EQ(TIPO_RUTA, c.tipo);
}

// Each guard raises the counter of its kind when made and lowers it when destroyed, so several of
// one kind can exist together. Leaving the block must bring both counters back to zero.
TEST(TThreadBlockElem, TwoGuardsOfOneKindCountTwoAndReturnToZero) {
  ElementoSimple e;
  {
    TThreadBlockElem a(&e, true);
    TThreadBlockElem b(&e, true);
    EXPECT_EQ(2, e.Usos(true));
    EXPECT_EQ(0, e.Usos(false));
    TThreadBlockElem c(&e, false);
    EXPECT_EQ(1, e.Usos(false));
  }
  EXPECT_EQ(0, e.Usos(true));
  EXPECT_EQ(0, e.Usos(false));
}

// Makes elements for the listed types and answers null for the rest, as TIPO_MAPA does below.
class FabricaFalsa : public TFabricaElementosGPS {
public:
  TElementoGPS* CreaElementoGPS(TTipoObjetoGPS t, TElementoGPS* p) override {
    switch (t) {
      case TIPO_VUELO:
      case TIPO_RUTA:
      case TIPO_BALIZA:
      case TIPO_BALIZAS:
      case TIPO_RELIEVE:
      case TIPO_POLILINEA:
        return new ElementoSimple(t, p);
      default:
        return nullptr;
    }
  }
};

TEST(CreaElementoGPS, WithoutFactoryNothingIsMadeWithOneTheFactoryAnswers) {
  ElementoSimple padre(TIPO_VEC_RUTAS);
  // Must come before a factory is set, since it checks the answer without one.
  EXPECT_EQ(nullptr, CreaElementoGPS(TIPO_RUTA, &padre));
  FabricaFalsa fabrica;
  Set_Fabrica_Elementos(&fabrica);
  TElementoGPS* r = CreaElementoGPS(TIPO_RUTA, &padre);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(TIPO_RUTA, r->tipo);
  EXPECT_EQ(&padre, r->padre);
  // The caller owns what the factory makes and has to delete it.
  delete r;
  EXPECT_EQ(nullptr, CreaElementoGPS(TIPO_MAPA, &padre));
  // The factory is a local object. Left installed, it would be used by later calls after its
  // destruction.
  Set_Fabrica_Elementos(nullptr);
}

}  // namespace
