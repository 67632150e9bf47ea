// The vector map a map element owns: the operations the raster-map code asks
// of it. The fast vector map (.mpvf, .vmap files) implements it; until it is
// registered, the factory below answers no object and such maps stay empty.
#pragma once

#include <cstdint>

#include "data/elements/EnumCampo.hpp"
#include "platform/Export.hpp"

class DString;
class IDCcoord;
class TElementoGPS;
class TParamsSubTDib;
class TPuntoCoord;
class TRectCoord;
class TCapaPolilineas;
class TCapasPolilineas;
class TDadesCamiCurt;
class TMonitorProc;
class TPolilineaCoords;
class TProyeccion;
class TStringNomFitx;
template <class T>
class VectorP;

class KT_API TMapaVectorialBase {
public:
  virtual ~TMapaVectorialBase();

  // The tooltip text (same arguments as TElementoGPS::Hint_Elemento).
  virtual void Hint_Elemento(DString& text, int indice) = 0;
  // Grows the rectangle by the map's extent; true when it added anything.
  virtual bool Incre_Extremos(TRectCoord& rect) = 0;
  virtual bool Campo_Global_Editable(TEnumCampo campo) const = 0;
  // True when the map gives its own scale; metres_pixel then holds it [m/pixel].
  virtual bool ScaleMpix(double& metres_pixel) const = 0;
  virtual bool Contiene_Punto(const TPuntoCoord& p, int nivel) = 0;
  virtual bool Coords_a_Geocode(const TPuntoCoord& p, DString& geocode, int precision) = 0;
  virtual bool Geocode_a_Coords(const char* geocode, TPuntoCoord& p) = 0;
  // Appends the points of interest near p within radius [m].
  virtual void POIs_Cercanos(const TPuntoCoord& p, double radio, VectorP<TElementoGPS>& lista) = 0;
  virtual bool Tiene_Red_Viaria() const = 0;
  // Appends its point-of-interest layers.
  virtual void Obten_Capas_POIs(VectorP<TCapaPolilineas>& lista) = 0;
  // Computes a route on its road network; true on success.
  virtual bool Calcula_Ruta(TDadesCamiCurt& peticion) = 0;
  // The name of its datum (the map's property 816 of a vector map).
  virtual void Nombre_Datum(DString& nombre) const = 0;
  // The layer set a calibration text's "<Layers>" section fills; none here.
  virtual TCapasPolilineas* Capas() { return nullptr; }

  // --- opening as a map element (defaults: a map that opens nothing) ---
  // Opens the file; the map's coordinate polygon may be filled.
  virtual bool Abre(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor, TPolilineaCoords& poligono);
  // Reads the map's data in the map element's projection and datum.
  virtual bool Lee(const TStringNomFitx& fichero, const TProyeccion& proyeccion, int datum, DString& error,
                   TMonitorProc* monitor);
  // True when the vector map has no file of its own.
  virtual bool Sin_Fichero() const { return false; }
  // The map kind flags it gives (TChartBase::flags_tipo bits).
  virtual uint32_t Flags_Tipo() const { return 0; }
  // Its datum (index into the datum table).
  virtual int Datum() const { return 0; }
  // True when it accepts to work in the given datum.
  virtual bool Acepta_Datum(int) { return false; }
  // The flag byte the map element carries for it.
  virtual unsigned char Flag() const { return 0; }
  // Its projection, or null.
  virtual const TProyeccion* Proyeccion() const { return nullptr; }
  // The name of the file it has read.
  virtual void Nombre_Fichero(DString& nombre) const;
  // Moves its data from one datum to another (indices into the datum table).
  virtual void Cambia_Datums_Todo(int, int) {}

  // --- drawing and address search (defaults: nothing drawn, no index) ---
  // Draws the map's content into the view (the map element's content pass).
  virtual void Pinta_Vista(IDCcoord&) {}
  // Draws what the map adds to its element's drawing (same arguments as
  // TElementoGPS::Pinta_Elemento).
  virtual void Pinta_Elemento(IDCcoord&, int, int, TParamsSubTDib*) {}
  // True when the map holds an address (geocode) index.
  virtual bool Tiene_Geocodes() const { return false; }
};

// Builds the vector map for a map element (its parent); null when no
// implementation is registered or the object cannot be made.
typedef TMapaVectorialBase* (*TFabricaMapaVectorial)(TElementoGPS* padre);

// Installs the factory (null removes it); answers the previous one.
KT_API TFabricaMapaVectorial Pon_Fabrica_Mapa_Vectorial(TFabricaMapaVectorial fabrica);
KT_API TMapaVectorialBase* Crea_Mapa_Vectorial(TElementoGPS* padre);
