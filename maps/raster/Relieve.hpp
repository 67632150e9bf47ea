// Reliefs: elevation models the user opens, each shown as a map of its own
// coloured, shaded image, and the document's set of them.
//
// A TRelieve is a map (TMapa) that owns one Tdem; the model is created
// with the relief as its parent and as its display map, so the model's
// display image is the relief's image.
//
// TRelieves keeps three lists: the reliefs the document opened (owned,
// finest model first), the reliefs carried as layers by the hipermaps of
// the set of open maps (not owned, filled by TCjtoCharts::Sincroniza_Relieves)
// and the two joined. Queries work on the active list: the joined one
// while "Dems_as_Maps" is on, the own one while it is off. Switching the
// setting takes effect at the next query; no list is rebuilt.
//
// User-interface thread only; the set takes no lock. A relief's model is
// deleted under an element-use guard on the relief.
#pragma once

#include "base/VectorI.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Export.hpp"

// Fields of the relief and of the relief set.
enum : int {
  CAMPO_RELIEVE_FICHERO = 1601,  // the file name with extension
  CAMPO_RELIEVES_NUMERO = 2001,  // own reliefs
};

class KT_API TRelieve : public TMapa {
public:
  // A map of element type 6 without a model.
  explicit TRelieve(TElementoGPS* padre);
  // Deletes the model under a use guard, then the map part.
  ~TRelieve() override;

  // --- element operations ---
  // The model's display map, through the map's own drawing.
  void Pinta_Elemento(IDCcoord& dc, int modo, int otro, TParamsSubTDib* params) override;
  // The file name with extension.
  void Hint_Elemento(DString& text, int indice) override;
  // The file name with extension; after a "|", only what follows the last.
  void Nom__Elemento(DString& text) override;
  // Deletes the model, empties the name, records the relief as saved.
  void Vacia() override;
  // 3DR: false, error untouched. HDR, AUX, PRJ, GZ, DAT, FIL, TIF, USGS,
  // vdem and plug-in models: a new model reads the file (it stays attached
  // when the read fails). Other extensions: "Mapas" line 24 and the name.
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  // True without a model.
  bool Esta_Vacio() override;
  // With a model, a file that is neither HDR nor vdem is saved as HDR.
  TStringNomFitx Nombre_Fichero() override;
  // The model's, then the display map's calibration.
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  // 1601: the file name; other fields: the model's answer. Without a model
  // "Internal Error" and false.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  // The model's extent; false without a model.
  bool Incre_Extremos(TRectCoord& rect) override;
  // False for a TXT file.
  bool NombreElemNatural() const override;
  // True for a TXT name.
  bool RequierePreguntarProy(const TStringNomFitx& name) const override;
  // 1601; with a model also 1602, 812, 816, 1603, 1604, 807.
  void Obten_Campos_Props(TCampos& campos) override;
  // The element's default (TMapa marks maps its own way).
  void TeModifique() override;
  // The relief's modified bit, else the model's answer.
  bool Modificado() const override;
  bool SetMenuPopup(TVectorComandas& comandas, bool sin_guardar, bool extra, int punto) override;
  // Rebuilds the model's display image (forced); true.
  bool Carga(int flags, DString& error, unsigned char& falta_fichero, bool cancelable,
             TMonitorProc* monitor) override;
  TRelieve* Como_Relieve() override { return this; }

  // --- terrain ---
  // Draws the model when the relief is shown.
  void Pinta_Relieve(IDCcoord& dc, TMonitorProc* monitor);
  // The model's interpolated height; `defecto` without a model.
  double Altura(const TPuntoCoord& c, double defecto) const;
  // The model's test; without a model, whether the relief's extent holds c.
  bool Tiene_Altura(const TPuntoCoord& c, bool con_margen, bool con_dato);
  // Cross-section and heights of points from the model; nothing without one.
  void Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                     double paso_minimo, bool sobre_linea) const;
  void Alturas_Puntos(VectorP<TPuntoCoord>& lista) const;

  // The model's mean cell size [m]; 0 without a model.
  double Tam_Celda() const { return dem ? dem->tam_medio_celda : 0.0; }
  Tdem* Modelo() const { return dem; }

private:
  void Borra_Modelo();

  Tdem* dem = nullptr;  // owned; null until a model is read
};

class KT_API TRelieves : public TElementoGPS {
public:
  // Named "Relleus", type 29, flag bits 1-5 cleared and bit 2 set.
  explicit TRelieves(TElementoGPS* padre);
  // Deletes the own reliefs only.
  ~TRelieves() override;
  TRelieves(const TRelieves&) = delete;
  TRelieves& operator=(const TRelieves&) = delete;

  // --- element operations ---
  // Deletes the own reliefs and rebuilds the joined list.
  void Vacia() override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  // 2001: the number of own reliefs.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  // Every relief of the active list; true.
  bool Incre_Extremos(TRectCoord& rect) override;
  // Appends the own reliefs.
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;

  // --- the active list ---
  int Numero_Relieves() const;
  bool Hay_Relieves() const { return Numero_Relieves() > 0; }
  // Container error 7 out of range, 8 for an empty slot.
  TRelieve* Obten_Relieve(int indice) const;
  bool Obten_Relieve_Si_Existe(int indice) const;
  // The first relief whose element name equals the name, or null.
  TRelieve* Busca_Relieve_Nombre(const TStringNomFitx& nombre) const;
  // The first relief in list order whose model covers c (without margin,
  // else within one cell); hidden reliefs only with `ocultos`. -1: none.
  int Busca_Relieve_En(const TPuntoCoord& c, bool ocultos) const;
  // The ground altitude at c; `defecto` where no relief answers.
  double Altura_Suelo(const TPuntoCoord& c, double defecto) const;
  // From the first relief of the active list; nothing without one.
  void Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                     double paso_minimo, bool sobre_linea) const;
  void Calcula_Alturas_Ruta(VectorP<TPuntoCoord>& puntos) const;

  // --- the own list ---
  // Inserts at the index (-1 appends; a null relief raises container
  // error 16), sorts finest first and rebuilds the joined list; true.
  bool Anyade_Relieve(TRelieve* relieve, int indice);
  // Removes and deletes the own relief at the index.
  void Elimina_Relieve(int indice);
  int Numero_Propios() const { return propios.Numero(); }
  TRelieve& Propio(int i) const { return const_cast<TRelieve&>(propios[i]); }

  // --- the layer reliefs (the set of open maps fills them) ---
  void Vacia_Capas() { capas.Vacia(false); }
  void Anyade_Capa(TRelieve* relieve) { capas.Inserta_En_VectorP(relieve, -1); }
  void Reconstruye_Lista();

private:
  const VectorP<TRelieve>& Activa() const;
  void Ordena();

  VectorP<TRelieve> propios{10, 10, true};
  VectorP<TRelieve> capas{10, 10, false};
  VectorP<TRelieve> todos{10, 10, false};
};
