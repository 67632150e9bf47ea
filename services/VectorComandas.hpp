// Command lists: the ordered lists of commands that menus, toolbars, icon
// grids, context menus and key bindings are made of, and their files.
//
// Layout file (extension vnx), binary tokens of TFicheroQOR (int 4 bytes
// little-endian, flag 1 byte, text a 16-bit length, the characters and a
// NUL):
//   format version (written as 6); program version (from version 5); item
//   count 0..1000; the items.
//   Item: id, key, parameter, has-sub-list flag; name (from version 2); the
//   sub-list's count and items (when the flag is set); default flag (from
//   version 3); the item's integer (from version 4); second text (from
//   version 6). Nested lists use the file's version.
// The saved default copy (extension vkd) has the same layout; the one-item
// file (extension vkn) is the int 6, the int 1 and one version-6 item.
//
// This header depends on foundation folders only: elements of the data
// layer fill command lists for their popup menus.
//
// User-interface thread only; no lock.
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TVectorComandas;

// Command ids are the catalogue's numbers (TComandasKartovel); 10 is the
// separator and -1 an item that only carries a caption and a sub-list.
enum : int { COMANDA_SEPARADOR = 10, COMANDA_TITULO = -1 };

// The program version stamped into the files written: the version text
// "2.52.g" read as a number, times 100, rounded (252).
KT_API int Numero_Version();

class KT_API TItemComanda {
public:
  TItemComanda() = default;
  explicit TItemComanda(int id_comanda) : id(id_comanda) {}
  // Copies every field; the copy owns a deep copy of the sub-list.
  TItemComanda(const TItemComanda& other);
  TItemComanda& operator=(const TItemComanda& other);
  virtual ~TItemComanda();

  // The own name when not empty, else the catalogue's name of the id.
  DString Nombre() const;
  // One item in the layout of format `version`; `profundidad` is the
  // nesting level of the list holding it. Raises the damaged-list error of
  // TVectorComandas::Lee_Vector on a short or damaged record.
  void Lee(TFicheroQOR& f, int version, int profundidad);
  // One item in the version-6 layout.
  void Guarda(TFicheroQOR& f) const;

  int id = COMANDA_TITULO;
  int tecla = 0;  // virtual-key code; bit 0x2000 is a modifier flag
  DString nombre;
  DString parametro;
  bool defecto = false;
  int entero = 0;  // carried and stored; nothing reads it
  TVectorComandas* sublista = nullptr;  // owned; null when none
  DString texto2;  // carried and stored; nothing reads it
};

class KT_API TVectorComandas : public VectorP<TItemComanda> {
public:
  // Lists deeper than this, or longer than kMaxItems, are damaged files.
  static constexpr int kMaxProfundidad = 16;
  static constexpr int kMaxItems = 1000;
  static constexpr int kVersionFormato = 6;

  // An empty transient list.
  TVectorComandas();
  // A list bound to a layout file; unless `nombre_sin_cambio`, an "L" goes
  // before the extension ("buttons.vnx" reads "buttonsL.vnx"). Nothing is
  // read yet.
  TVectorComandas(const char* fichero, bool nombre_sin_cambio);
  ~TVectorComandas() override;
  TVectorComandas(const TVectorComandas&) = delete;

  // Appends an item (null texts stay empty); with `defecto` set every other
  // item loses its default flag first.
  void Anyade_Comanda(int id, bool defecto = false, const char* nombre = nullptr,
                      const char* parametro = nullptr, const char* texto2 = nullptr);
  // Appends a heading item (id -1) that owns `lista` as its sub-list.
  void Anyade_Popup(const char* titulo, TVectorComandas* lista);

  // Position of the first item with this id, -1 when none.
  int Busca(int id) const;
  // Key of the first item with this id, 0 when none.
  int Busca_Tecla_Comm(int id) const;
  // Id of the first default item, -1 when none.
  int GetComandaDefault() const;
  // Merges B in: when some id of B is missing here, the items whose ids
  // are in B are removed and a separator and B's ids are appended (true).
  bool Anyade_Cjto_Comandas(const TVectorComandas& b);
  // Replaces the items by copies of the other list's (id, key, name,
  // parameter, default flag and sub-list; integer and second text default).
  void Asigna(const TVectorComandas& otra);
  // Copies the header fields and appends deep copies of the other's items.
  TVectorComandas& operator=(const TVectorComandas& otra);
  void Anyade_Vector_Copia(const TVectorComandas& otra);
  // A key list may not bind digit, letter, keypad-digit or F1 keys.
  bool Verifica_Teclas_Ok(DString& error) const;

  // Reads the own file from the executable folder, falling back to the
  // same name with extension vkd.
  bool Lee(DString& error);
  // Reads a layout file into the list. The error texts: line 50 of
  // "DodadEDI" with the name (cannot open), the name, " v1 " and line 49
  // (too new a format), "Undef Err. TVectorComandas::Lee " (damaged).
  bool Lee(const TStringNomFitx& fichero, DString& error);
  // Count and items; `profundidad` 0 for a file's top list.
  void Lee_Vector(TFicheroQOR& f, int version, int profundidad = 0);
  void Guarda_Vector(TFicheroQOR& f) const;
  // Write the layout format through a safe save; a file that cannot be
  // created is not written.
  void Guarda(const TStringNomFitx& fichero);
  void Guarda();
  void SaveAsDefault();
  bool LoadDefault(DString& error);
  // The item at `posicion` alone, to the own name with extension vkn.
  void GuardaElem_VKN(int posicion);

  TStringNomFitx fichero;
  bool nombre_sin_cambio = true;
  bool cambiado = false;
  int version_programa = 0;

private:
  void Copia_Items(const TVectorComandas& otra, bool completos);
  TStringNomFitx Fichero_Exe(const char* ext) const;
};
