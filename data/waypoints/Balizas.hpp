// A waypoint file: the ordered, owning list of its waypoints, opened from
// and saved to one file, drawn as one element and edited as a whole. Routes
// are waypoint lists too.
//
// Files by extension (ignoring case): "WPT", "MRK", "MMK" the own text
// format (BalizasWPT.cpp; an OziExplorer waypoint file under the same
// extension is recognised by its first line, BalizasOzi.cpp), "GPX" and
// "KMZ" the GPX reader, any other a map plug-in that claims the file.
//
// A list is read, edited and drawn on the user-interface thread.
#pragma once

#include "base/VectorI.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "data/waypoints/Baliza.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class TContenedor;
class TFicheroQOR;
class TItemXML;
struct TTrackPointPlugIn;

// Kinds of waypoint list.
enum ETipoBalizas : int32_t {
  BALIZAS_NORMAL = 0,  // a waypoint file (type code 3)
  BALIZAS_LISTA2 = 1,  // the second kind (type code 5; its waypoints 4)
  BALIZAS_RUTA = 2,    // the waypoint list of a route
};

// Error of a list read from OziExplorer saved as "WPT".
KT_API extern const char* const Texto_No_Guarda_Ozi;

// Posted to the view's window (IDCcoord::Envia_Mensaje), once a list, when
// the memory to draw a list's waypoints could not be had: the rest of the
// view is drawn without them, and the window tells the user.
enum : unsigned int { WM_BALIZAS_SIN_MEMORIA = 6120 };

class KT_API TBalizas : public TTrackRutaBase {
public:
  explicit TBalizas(TElementoGPS* padre_ = nullptr, ETipoBalizas tipo_balizas = BALIZAS_NORMAL);
  ~TBalizas() override;
  TBalizas(const TBalizas&) = delete;
  TBalizas& operator=(const TBalizas&) = delete;

  // --- access (indices count from Base()) ---
  int Numero() const { return balizas.Numero(); }
  int Base() const { return 0; }
  bool Existe(int i) const { return balizas.Ocupado(i); }
  // Container error for an index outside the list or an empty slot.
  TBaliza& operator[](int i) { return balizas[i]; }
  const TBaliza& operator[](int i) const { return balizas[i]; }

  // --- changing the list ---
  // Inserts w (taken over) at index (< 0 appends); answers the slot.
  int Anyade(TBaliza& w, int index, bool marca);
  // Appends copies.
  void Anyade(const VectorP<TBaliza>& v);
  void Anyade(const TBalizas& other);
  // Moves the other's waypoints here, leaving it empty.
  void Devora(TBalizas& other);
  void Elimina(int i);
  void Elimina_sindelete(int i);
  void Invierte();
  void Swap(int i, int j);
  // Exchanges the waypoint vectors (parents not changed).
  void Swap(TBalizas& other);

  // --- searching ---
  bool Contiene(const TBaliza& w) const;
  bool Contiene(const VectorP<TBaliza>& v) const;
  bool Contiene(const TBalizas& other) const;
  int Busca(const TBaliza* w) const;
  // Ignoring case; -1 when none.
  int Busca(const char* nombre_) const;
  // Nearest waypoint (method 1); -1 for an empty list.
  int Localiza_Proxima(const TPuntoCoord& p) const;
  // The waypoint with linked files whose proximity radius holds p (lists of
  // at most 2000 waypoints); null when none. Only finds it: whatever opens
  // its linked files asks the user first.
  TBaliza* Busca_Proximidad(const TPuntoCoord& p);

  // --- proximity and sorting ---
  void Calcula_Proximidad(const TPuntoCoord& p);
  void Ordena_Por_Campo(TEnumCampo campo, bool ascendente);
  void Ordena_Proximidad(const TPuntoCoord& p);

  // --- naming and creating ---
  // A name not used in the list: prefix (null: the setting
  // "Default_Wpt_Name") and a process-wide three-digit counter.
  void Set_Nombre_porDefecto(TBaliza& w, const char* prefijo);
  bool Lee_Linea_Contenedor(const DString& linea);
  // A new waypoint at p with a default name (with that prefix, when
  // given) and the icon, when given; appended, the list marked modified,
  // and drawn at once.
  TBaliza* NuevaBalizaDefault(IDCcoord& dc, const TPuntoCoord& p, const char* icono_,
                              const char* prefijo = nullptr);

  // --- drawing (BalizasPinta.cpp) ---
  // Draws the visible waypoints in the view: rapido draws small lists only
  // and no labels; solo_con_nombre skips unnamed waypoints without an icon.
  // Without the memory to draw them the list draws nothing (or stops), and
  // the first time says so (the log and WM_BALIZAS_SIN_MEMORIA).
  void Pinta(IDCcoord& dc, bool rapido, bool solo_con_nombre);

  // --- element operations ---
  // Mode 4 only: Pinta(dc, false, false).
  void Pinta_Elemento(IDCcoord& dc, int modo, int otro, TParamsSubTDib* params) override;
  TContenedor* GetContenedor(int indice) override;
  void Vacia() override;
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  bool LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  bool Clonate(TTipoObjetoGPS tipo_, void* destino) const override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override;
  void GetIcon(int& icono_, TStringNomFitx& fichero) override;
  bool NombreElemNatural() const override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Visible_Modificable() override;
  void Set_Default_New_Name() override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override;
  void TeModifique() override;
  bool Modificado() const override;
  void TeGuarde() override;
  int Dragable(int modo) const override;
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  bool Saca_Hijo(TElementoGPS& hijo) override;
  int PuedeCopiarCortarPegarBorrar() override;
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) override;

  // --- files ---
  bool Guarda_WPT(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  bool Guarda_WPT(TFicheroQOR& f, DString& error, TMonitorProc* monitor);
  bool Lee_WPT(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos);
  bool Lee_WPT(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_extremos);
  bool Lee_Wpts_PlugIn(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  // GPX 1.1 (BalizasGPX.cpp). Reads the "wpt" elements of a GPX (or KMZ)
  // file, appended to the list, which then takes the file's name; false
  // with the XML reader's text for a file that cannot be read.
  virtual bool Lee_GPX(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  // Writes the list as a GPX document (frame, metadata, one "wpt" per
  // waypoint) to name; false with the XML writer's text.
  virtual bool Guarda_GPX(const TStringNomFitx& name, DString& error, TMonitorProc* monitor);
  // Every waypoint adds itself to xml as an element `elemento`; false as
  // soon as one answers false.
  bool Guarda_GPX(TItemXML& xml, const char* elemento, DString& error) const;
  // Every child of xml named `elemento` read as a waypoint ("lat" and
  // "lon" required, others skipped silently), appended; then the extent is
  // recomputed. True.
  bool Lee_GPX(TItemXML& xml, const char* elemento, DString& error);
  // One "wpt" (or "rtept") element read as a waypoint and appended, the
  // extent left to the caller; false, nothing appended, without "lat" and
  // "lon". The streaming readers call it as each element is read whole.
  bool Lee_Wpt_GPX(const TItemXML& wpt);
  bool Leido_De_Ozi() const { return leido_ozi; }

  ETipoBalizas tipo_balizas;
  bool leido_ozi = false;             // read from an OziExplorer file: not saved as "WPT"
  TRectCoord extremos;
  TContenedor* contenedor = nullptr;  // files linked to the list itself, owned
  VectorP<TBaliza> balizas;           // owning

protected:
  // For the lists of other elements (a route): their own type code.
  TBalizas(TTipoObjetoGPS tipo_, TElementoGPS* padre_, ETipoBalizas tipo_balizas);
  // The header records the own waypoint and route text formats share: "G"
  // (datum name), "U" (coordinate kind) and "z" (extent, taken only when
  // reading the extent alone). True when that extent was read.
  bool Lee_Registro_Cabecera(const DString& linea, int& datum, EProyeccion& kind, bool solo_extremos);

private:
  bool Lee_OZI(DString& primera_linea, TFicheroQOR& f, DString& error);
  // Tells, the first time only, that the waypoints were not drawn.
  void Aviso_Sin_Memoria(IDCcoord& dc);
  int Busca_Baliza_MaxMin_PorCampo(TEnumCampo campo, int desde, bool ascendente);
  void Adopta(TBaliza& w);

  bool aviso_sin_memoria_ = false;  // a paint without memory was told
};

// Adds a point of a map plug-in to the list given as context.
// The value of a record line of the own text formats: from the third
// character, cut at LF, trimmed.
KT_API DString Valor_Registro_Texto(const DString& linea);
KT_API bool Anyade_Punto_PlugIn_Balizas(void* lista, const TTrackPointPlugIn& punto);
