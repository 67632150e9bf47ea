// Lists of texts kept in one settings value, and the list of recently used
// files shown in a menu.
//
// Stored form of a list: the entries joined with "," (count - 1 commas, empty
// entries included), read back with empty words skipped. When an entry holds
// a "," or a line feed, that form cannot carry it: the list is then stored as
// a line feed followed by every entry with "%", "," and line feed written as
// %25, %2C and %0A, joined with ","; a form the plain one never takes, so
// both read back exactly.
#pragma once

#include "base/Configuracion.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

template <class T>
class TVecConfig;

template <>
class KT_API TVecConfig<DString> {
public:
  // The stored flag is not used: the list always reads and writes the store.
  TVecConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, int count,
             const DString& def);
  TVecConfig(const TVecConfig&) = delete;
  TVecConfig& operator=(const TVecConfig&) = delete;
  virtual ~TVecConfig();

  DString Valor(int index) const;  // "" outside 0..count-1
  DString& operator[](int index);  // index within 0..count-1
  int Numero() const { return numero; }
  // Stores all entries as one value.
  void Grava();

private:
  void Lee(const char* text);

  DString* entradas;  // owned, numero entries
  DString defecto;
  int numero;
  DString seccion;
  DString clave;
  TConfiguracion* propietario;
};

// The menu the recent-file list shows itself in; the user interface
// implements it.
class KT_API TMenuRecientes {
public:
  virtual ~TMenuRecientes();
  // Removes the item with this command id; nothing when there is none.
  virtual void Quita_Item(int id) = 0;
  // Appends a text item with this command id.
  virtual void Anyade_Item(int id, const char* text) = 0;
};

// The ten most recently used files of one kind (index 0 the most recent),
// stored under section "Files" with the key given.
class KT_API TConfigRecent : public Vector<DString> {
public:
  static constexpr int kEntradas = 10;

  TConfigRecent(bool stored, const char* key, TConfiguracion& owner);

  // Keeps the menu (not owned), its position and first command id, and
  // rebuilds the menu's entries: entry i has the command first + i.
  void SetMenu1(TMenuRecientes* menu, int position, int first_id);
  // A file was used: it moves, or is put, in front.
  void Nuevo_Archivo(const char* name);
  // Forgets a file (the last match, ignoring case).
  void Saca_Archivo(const char* name);
  bool ItemVisible(int index) const;

private:
  void Actu_Menu();
  void Guarda_Lista();
  void Pon_Delante(int index);

  TVecConfig<DString> almacen;
  TMenuRecientes* menu = nullptr;
  int posicion_menu = 0;
  int primer_id = 0;
};
