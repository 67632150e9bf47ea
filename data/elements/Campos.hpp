// Data fields: the catalogue of field codes (names, magnitude kinds, units,
// column widths, instrument sensor codes), the formatter of field values, the
// ordered field list TCampos with its text form, and the fields registered at
// run time (codes from 10000), which IGC files carry as "LXQK FIELD:" lines.
//
// Every value shown about an element is asked as a field
// (TElementoGPS::Retorna_Val_Campo_Global) and written by Texto_Valor_Campo.
//
// Threads: the catalogue is read-only; the registered fields are shared by
// every thread under their own lock. A TCampos belongs to its owner.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/elements/EnumCampo.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Export.hpp"

class TElementoGPS;
class TValCampo;
class TCampos;

// One entry of a field list.
class KT_API TDatosCampo {
public:
  explicit TDatosCampo(TEnumCampo codigo_ = 0) : codigo(codigo_) {}
  ~TDatosCampo();
  TDatosCampo(const TDatosCampo&) = delete;
  TDatosCampo& operator=(const TDatosCampo&) = delete;

  // Appends a field to the sub-list (created on first use); returns its entry.
  TDatosCampo* Anyade_Sub(TEnumCampo codigo_);

  TEnumCampo codigo;
  int dato1 = 0;
  int dato2 = 0;
  int numero = -1;             // written after the code in the text form when 1 or more
  TCampos* sublista = nullptr;  // fields grouped under this one; owned
};

// An ordered, owning list of fields. Text form: each entry as its code, then
// ":" and its number when that is 1 or more, then "," ("5,12:3,7,").
class KT_API TCampos : public VectorP<TDatosCampo> {
public:
  TCampos() : VectorP<TDatosCampo>(20, 10, true) {}
  ~TCampos() override;
  // A copy holds the same codes; numbers and sub-lists are not copied.
  TCampos(const TCampos& other);
  TCampos& operator=(const TCampos& other);

  // Appends a new entry (number -1, no sub-list) and returns it.
  TDatosCampo* Anyade(TEnumCampo codigo);
  // Position of the first entry with the code, -1 when absent.
  int Busca(TEnumCampo codigo) const;
  // Removes and frees the first entry with the code; nothing when absent.
  void Elimina(TEnumCampo codigo);
  // Exchanges two entries (nothing when equal; container error for a bad
  // position).
  void Swap(int a, int b);
  // Frees every entry.
  void Vacia() { Borra_Todo(true); }
  // The position holds an entry.
  bool Existe(int pos) const;

  // Writes the text form into text (replacing it).
  TCampos& operator>>(DString& text);
  // Reads a text form, appending to the list. Parts whose code is negative
  // or not a number are skipped.
  TCampos& operator<<(const char* text);

  // Moves the entries of every sub-list into the list, right behind their
  // entry and in their order; the sub-lists are left empty.
  void Cancela_Forma_Arbol();

  // The fields the moving-map data panels offer.
  void Set_Campos_Disponibles_MovingMap();
  // The fields of a race.
  void Set_Campos_Vanto_Carrera();
};

// --- the catalogue ---

// Display name: built-in text, else the code's language line, else the
// registered field's display name, else "Error"; "&" removed. A "long|short"
// text gives its first form, or its second with segunda_forma.
KT_API void Nombre_Campo(TEnumCampo codigo, DString& nombre, bool segunda_forma = false);
// Short name (the second form of the display name unless the code has its own).
KT_API void Abreviacion_Campo(TEnumCampo codigo, DString& nombre);
// Magnitude kind (0 for an unknown code).
KT_API TEnumTipoMagnitudes Tipo_Unidad_Campo(TEnumCampo codigo);
// The user's unit of the code's kind.
KT_API TEnumUnidades Unidad_Campo(TEnumCampo codigo);
// The name of the user's unit of the code's kind.
KT_API const char* Nombre_Unidad_Campo(TEnumCampo codigo);
// Column width [pixels].
KT_API int Ancho_Campo(TEnumCampo codigo);
// The field of a three-letter IGC sensor code, -1 when none (exact, upper case).
KT_API TEnumCampo Campo_de_Sensor(const char* sensor);
// The IGC sensor code written for a field, "XXX" when none.
KT_API void Sensor_de_Campo(TEnumCampo codigo, DString& sensor);
// True for the codes the catalogue knows (registered fields not included).
KT_API bool Campo_Conocido(TEnumCampo codigo);

// Writes the value's text from its number. metrico keeps the internal unit;
// con_unidad appends a space and the unit name. Times (kind 10) and dates
// (kind 18) are written by the element itself: left untouched here.
KT_API void Texto_Valor_Campo(TEnumCampo codigo, TValCampo& valor, bool metrico, bool con_unidad);

// One line of "name: value  " pairs of an element's fields, in the user's
// units with unit names; short names with cortos.
KT_API void Texto_Campos_Elemento(TElementoGPS& elemento, DString& text, TCampos& campos, bool cortos);

// --- registered fields ---

// Registers a field under its name (the same name keeps its code and takes the
// new kind) and returns its code. Owner type from the part of the name before
// its first colon: "TrkPnt" 33, "Wpt" 2, "Trk" 0, else -1. A kind the units
// do not know is registered as 0 (a plain value).
KT_API TEnumCampo Registra_Campo(const char* nombre, const char* nombre_display, int tipo_magnitud);
// The registered name of a code ("" when the code is not registered).
KT_API DString Nombre_Registrado_Campo(TEnumCampo codigo);
// The owner type of a registered code, -1 when not registered or none.
KT_API int Tipo_Propietario_Campo(TEnumCampo codigo);
// Number of fields registered so far.
KT_API int Numero_Campos_Registrados();

// "LXQK FIELD:<name>,<display name>,<kind>" of a registered field.
KT_API void Graba_Linea_Campo_IGC(TEnumCampo codigo, DString& linea);
// Registers the field of such a line (its first 11 characters are skipped
// unread); -1 when fewer than three parts follow.
KT_API TEnumCampo Lee_Linea_Campo_IGC(const DString& linea);
