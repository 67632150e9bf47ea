// The element factory of page descriptions: one table from tag name to
// class. Tags the table does not hold are ignored with their subtrees.
#include <iterator>

#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

namespace {

// One row of the table: a tag and the function that makes its element. Crea passes no arguments,
// so a class needs a default constructor to be listed.
struct TFilaElemento {
  const char* tag;
  TPDAUIEngineElement* (*crea)();
};

template <class T>
TPDAUIEngineElement* Crea() {
  return new T();
}

// Append-only; tag names compare with case.
const TFilaElemento kElementos[] = {
    {"box", Crea<TPDAUIEngineElementBox>},
    {"button", Crea<TPDAUIEngineElementButton>},
    {"label", Crea<TPDAUIEngineElementLabel>},
    {"checkbox", Crea<TPDAUIEngineElementCheckBox>},
    {"radiobutton", Crea<TPDAUIEngineElementRadioButton>},
    {"imagebox", Crea<TPDAUIEngineElementImageBox>},
    {"separator", Crea<TPDAUIEngineElementSeparator>},
    {"progressbar", Crea<TPDAUIEngineElementProgressBar>},
    {"textbox", Crea<TPDAUIEngineElementTextBox>},
    {"canvas", Crea<TPDAUIEngineElementCanvas>},
    {"listbox", Crea<TPDAUIEngineElementListBox>},
    {"listboxitem", Crea<TPDAUIEngineElementListBoxItem>},
    {"menu", Crea<TPDAUIEngineElementMenu>},
    {"toolbar", Crea<TPDAUIEngineElementToolBar>},
    {"menuitem", Crea<TPDAUIEngineElementMenuItem>},
    {"vscrollbar", Crea<TPDAUIEngineElementVScrollBar>},
};

}  // namespace

// Gives a new element that belongs to the caller and is in no tree yet; its attributes are still
// the constructor's, as nothing is loaded here. An unknown tag gives null.
TPDAUIEngineElement* CreateElementByTag(const DString& tag_name) {
  for (const TFilaElemento& f : kElementos) {
    if (tag_name == f.tag) return f.crea();
  }
  return nullptr;
}

// The class of the copy is chosen by tagName, not by the element's real type. A page, whose tag
// "page" is not in the table, gives null, and a class derived from a listed one under the same tag
// is copied as the listed one.
TPDAUIEngineElement* CloneElement(TPDAUIEngineElement* element) {
  if (!element) return nullptr;
  TPDAUIEngineElement* copia = CreateElementByTag(element->tagName);
  if (copia) element->CopyTo(copia);
  return copia;
}
