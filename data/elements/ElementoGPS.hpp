// The element base: every waypoint, waypoint file, route, track, map, layer,
// container and view of the data tree is a TElementoGPS.
//
// Elements form a tree through non-owning parent pointers; a container owns
// its children. The base gives every operation of the element a neutral
// default (slot order of the table below is the order of declaration), the
// modification protocol (TeModifique climbs the parent chain, TeGuarde clears
// the element only) and the save pair Gravate/GravateComo, of which a class
// implements one and inherits the other.
//
// Threads: elements are read, edited and drawn on the user-interface thread;
// the fix-reading thread appends live points, device downloads and route
// computations fill elements. Two locks serve them:
//   - the global element lock (Bloqueo_Global_Elementos) guards the two use
//     counters of every element, and is held only for one increment or
//     decrement (TThreadBlockElem);
//   - each element's own recursive lock (Bloqueo_Puntos) is taken by every
//     operation that changes or walks the points of a track or route (the
//     painter and the recalculation write to points too, and these nest).
//     It is never copied with the element, and no file I/O runs under it on
//     the receiver's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/CriticalSectionQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/EnumCampo.hpp"
#include "platform/Export.hpp"

class DString;
class TMonitorProc;
class TFicheroQOR;
class TPuntoCoord;
class TRectCoord;
class IDCcoord;
class TParamsSubTDib;
class TPointIG;
class TColorIG;
class TContenedor;
class TCampos;
class TValCampo;
class TVectorComandas;
struct TExtremosElemento;
struct TMarcoElemento;
template <class T>
class VectorP;

// Element type codes (8 bits). The code is fixed for the element's life; it
// is also the first argument of the element factory and of Clonate.
enum TTipoObjetoGPS : unsigned char {
  TIPO_VUELO = 0,                  // track (TVolGPS)
  TIPO_RUTA = 1,                   // route (TRuta)
  TIPO_BALIZA = 2,                 // waypoint (TBaliza)
  TIPO_BALIZAS = 3,                // waypoint file, ordinary kind (TBalizas)
  TIPO_BALIZA_LISTA2 = 4,          // waypoint held in a waypoint file of the second kind
  TIPO_BALIZAS2 = 5,               // waypoint file of the second kind
  TIPO_RELIEVE = 6,                // elevation model shown as a map (TRelieve)
  TIPO_POLILINEA = 7,              // polyline in map coordinates (TPolilineaCoords)
  TIPO_MAPA = 8,                   // map (TChartBase, TMapa)
  TIPO_MOVIL = 12,                 // tracked mobile
  TIPO_POLAR = 13,                 // glider polar
  TIPO_CAPA_POLILINEAS = 18,       // polyline layer
  TIPO_MAPA_VECTORIAL_FAST = 20,   // fast vector map
  TIPO_CHART_INDEX = 21,           // map-index entry
  TIPO_DEM = 23,                   // elevation grid
  TIPO_VISOR = 24,                 // main view
  TIPO_CJTO_CHARTS = 25,           // map set
  TIPO_VEC_VUELOS = 26,            // track container
  TIPO_VEC_BALIZAS = 27,           // waypoint-file container
  TIPO_VEC_RUTAS = 28,             // route container
  TIPO_RELIEVES = 29,              // elevation-model set
  TIPO_CONTROL_FLOTA = 30,         // fleet control
  TIPO_CAPAS_POLILINEAS = 31,      // polyline-layer set
  TIPO_NINGUNO = 255,              // linked file, map plug-in list, loaded plug-in
};

// Flag bits of TElementoGPS::flags.
enum : uint32_t {
  ELEM_SIN_FICHERO = 1,           // never saved to its own file: saving asks for a name
  ELEM_GUARDA_SIN_PREGUNTAR = 2,  // modified with a file: closing saves it silently
  ELEM_VISIBLE = 4,               // drawn; painting loops skip elements without it
  ELEM_BIT_3 = 8,                 // cleared at construction
  ELEM_BIT_4 = 16,                // cleared at construction; maps use it for their own purpose
  ELEM_MODIFICADO = 32,           // modified since the last save
};

// Error texts of the base's load and save defaults.
KT_API extern const char* const Texto_Lee_No_Implementado;    // "Load: Command not implemented"
KT_API extern const char* const Texto_Graba_No_Implementado;  // "Save: Command not implemented"

class KT_API TElementoGPS {
public:
  TElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre);
  // Copies name, type, counters, flags and parent; the copy keeps its own
  // points lock (a lock is never shared or copied).
  TElementoGPS(const TElementoGPS& other);
  TElementoGPS& operator=(const TElementoGPS& other);

  // Slot 0: frees the name.
  virtual ~TElementoGPS();
  // 1: draws the element (highlight flags, other, image request or null).
  virtual void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params);
  // 2: the tooltip text.
  virtual void Hint_Elemento(DString& text, int modo);
  // 3: the element's name as shown.
  virtual void Nom__Elemento(DString& text);
  // 4: the element's linked files (null: none).
  virtual TContenedor* GetContenedor(int indice);
  // 5: clears the modified bit, sets "no file yet".
  virtual void Vacia();
  // 6, 7: the save pair; implement one, the other follows.
  virtual bool Gravate(DString& error, TMonitorProc* monitor);
  virtual bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  // 8, 9: reading from a file.
  virtual bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  virtual bool LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool extra);
  // 10, 11: writing into / reading from an open file.
  virtual bool GravaStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc* monitor,
                           const char* extra);
  virtual bool LeeStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc* monitor);
  // 12: the element holds nothing to save.
  virtual bool Esta_Vacio();
  // 13
  virtual bool Valida(DString& error);
  // 14: the file name to offer when the element is saved.
  virtual TStringNomFitx Nombre_Fichero();
  // 15
  virtual void Cambia_Datums_Todo(int datum_origen, int datum_destino);
  // 16: the value of a data field of the element; metrico keeps the internal
  // unit, con_unidad appends the unit name (both handed to the formatter).
  virtual bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad);
  // 17: the value of a field at one point.
  virtual bool Retorna_Val_Campo_Punto(TEnumCampo campo, int punto, TValCampo& valor, bool metrico,
                                       bool con_unidad);
  // 18: grows the rectangle to cover the element.
  virtual bool Incre_Extremos(TRectCoord& rect);
  // 19: slot 18 with the rectangle held in the record.
  virtual bool Incre_Extremos2(TExtremosElemento& registro);
  // 20: index of a point object of the element, -1 when it is not one.
  virtual int Indice_Elemento(TElementoGPS* punto);
  // 21: copies this element into target when it is of that type.
  virtual bool Clonate(TTipoObjetoGPS tipo, void* destino) const;
  // 22, 23: the children, in order.
  virtual void ObtenHijos(VectorP<TElementoGPS>& hijos);
  virtual void ObtenHijos2(VectorP<TElementoGPS>& hijos, int modo);
  // 24: number of children.
  virtual int TieneHijos() const;
  // 25
  virtual void GetIcon(int& icono, TStringNomFitx& fichero);
  // 26: the current file is in a format the element writes itself.
  virtual bool NombreElemNatural() const;
  // 27: a file of this name carries no projection.
  virtual bool RequierePreguntarProy(const TStringNomFitx& name) const;
  // 28: the fields of the element's property list.
  virtual void Obten_Campos_Props(TCampos& campos);
  // 29
  virtual bool Campo_Global_Editable(TEnumCampo campo) const;
  // 30: slot 65 with the value's text and number; true.
  virtual bool Modifica_Campo_Global2(TEnumCampo campo, TValCampo& valor, DString& error);
  // 31: 0 free, 1 ask before a strict edit, 2 ask before any edit.
  virtual int Nivel_Proteccion();
  // 32
  virtual bool Cambia_Proteccion(int nivel);
  // 33: moves a child in the drawing order.
  virtual bool Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos);
  // 34: the list of values of a field.
  virtual bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores);
  // 35
  virtual bool Comprueba_Fichero(const TStringNomFitx& name);
  // 36: the user may switch the element between shown and hidden.
  virtual bool Visible_Modificable();
  // 37
  virtual void Set_Default_New_Name();
  // 38: the element is this one or lies below it.
  virtual bool Busca_Elemento_GPS(const TElementoGPS& element) const;
  // 39, 40: passed on to the same slot of the parent; false without one.
  virtual bool Notifica_Padre(TElementoGPS* hijo, int codigo, void* datos);
  virtual bool Notifica_Padre2(TElementoGPS* hijo, int codigo, void* datos);
  // 41: sets the modified bit, then TeModifique of the parent.
  virtual void TeModifique();
  // 42: the modified bit.
  virtual bool Modificado() const;
  // 43: clears "no file yet" and "modified"; not passed to the parent.
  virtual void TeGuarde();
  // 44
  virtual void Reservado_44();
  // 45: 0 when the element cannot be dragged.
  virtual int Dragable(int modo) const;
  // 46
  virtual bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar);
  // 47: moves the element (or its point) to a position.
  virtual void Desplaza_a(TPuntoCoord& pos, int indice);
  // 48: draws the element while it is dragged.
  virtual void Pinta_Drag(IDCcoord& dc, const TPointIG& at, int indice);
  // 49: inserts a point; text is emptied by the default.
  virtual bool Inserta_Punto(const TPuntoCoord& pos, int& indice, TElementoGPS* origen, DString& text);
  // 50, 51: adding a child (before `antes`, null: at the end); taking one
  // out without deleting it.
  virtual bool Inserta_Hijo(TElementoGPS& hijo, TElementoGPS* antes, DString& error);
  virtual bool Saca_Hijo(TElementoGPS& hijo);
  // 52
  virtual bool Reservado_52();
  // 53
  virtual bool Elimina_Punto(int indice);
  // 54: the type code of a container's children, -1 for other elements.
  virtual int Tipo_Hijos();
  // 55: mask of allowed edit commands: 1 copy, 2 cut, 4 paste, 8 delete.
  virtual int PuedeCopiarCortarPegarBorrar();
  // 56, 57: making the element the default one of its kind.
  virtual bool PuedePredeterminar() const;
  virtual void Predeterminar();
  // 58
  virtual bool Reservado_58(int valor);
  // 59
  virtual bool Obten_Marco(TMarcoElemento& marco);
  // 60: the position of the element or of its point i; null when none.
  virtual TPuntoCoord* CoordPtr(int indice);
  // 61: fills the element's popup menu.
  virtual bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto);
  // 62: colours of the field's row in a list; false leaves them unchanged.
  virtual bool Color_Campo_en_Lista(TEnumCampo campo, TColorIG& texto, TColorIG& fondo);
  // 63, 64
  virtual bool Reservado_63();
  virtual int Reservado_64();
  // 65: sets a field from its text and number.
  virtual void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor);

  // Flag helpers (the word itself is atomic: the fix-reading thread marks a
  // live track modified while the user-interface thread reads it).
  bool Tiene_Flag(uint32_t bits) const { return (flags.load() & bits) != 0; }
  void Pon_Flag(uint32_t bits) { flags.fetch_or(bits); }
  void Quita_Flag(uint32_t bits) { flags.fetch_and(~bits); }
  bool Visible() const { return Tiene_Flag(ELEM_VISIBLE); }

  // The use counter chosen by `primero` (true: changers, false: readers),
  // read under the global element lock.
  unsigned char Usos(bool primero) const;

  // The element's own recursive lock over its points (see the file comment).
  TCriticalSectionQOR& Bloqueo_Puntos() const { return bloqueo_puntos_; }

  TStringNomFitx nombre;        // the element's name; the full file name for file elements
  TTipoObjetoGPS tipo;          // type code
  unsigned char uso_cambio;     // users changing the element (TThreadBlockElem, first)
  unsigned char uso_lectura;    // users reading or drawing it (TThreadBlockElem, second)
  std::atomic<uint32_t> flags;  // ELEM_* bits
  TElementoGPS* padre;          // the element above, not owned; null at the top

private:
  mutable TCriticalSectionQOR bloqueo_puntos_;
};

// The global lock of the use counters of every element.
KT_API TCriticalSectionQOR& Bloqueo_Global_Elementos();

// Scope guard of one use of an element: under the global element lock it adds
// 1 to the chosen counter (primero true: the changers' counter, false: the
// readers') and subtracts it again at destruction. Lives on the stack of the
// function that uses the element. The counters are 8 bits and wrap.
class KT_API TThreadBlockElem {
public:
  TThreadBlockElem(TElementoGPS* element, bool primero);
  virtual ~TThreadBlockElem();
  TThreadBlockElem(const TThreadBlockElem&) = delete;
  TThreadBlockElem& operator=(const TThreadBlockElem&) = delete;

private:
  TElementoGPS* elemento_;
  bool primero_;
};
