// The vector map a map element owns (.mpvf and .vmap files): a data-tree
// element (type 20) below its map, through which the map, the set of open
// maps, the view and the routing thread reach it. The fast vector map
// implements it; until its factory is registered, such maps stay empty.
#pragma once

#include <cstdint>
#include <vector>

#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class DString;
class IDC;
class TPuntoCoord;
class TCapaPolilineas;
class TCapasPolilineas;
class TGeoCode;
class TIndiceGeocodes;
class TMonitorProc;
class TPolilineaCoords;
class TProyeccion;
class TRedesMapa;
class TStringNomFitx;
struct TDadesCamiCurt;
template <class T>
class VectorP;

class KT_API TMapaVectorialBase : public TElementoGPS {
 public:
  // Type 20 below its map; flag bits 1-5 cleared and bit 2 (visible) set.
  explicit TMapaVectorialBase(TElementoGPS* padre_);
  // Deletes the geocode index.
  ~TMapaVectorialBase() override;
  TMapaVectorialBase(const TMapaVectorialBase&) = delete;
  TMapaVectorialBase& operator=(const TMapaVectorialBase&) = delete;

  using TElementoGPS::Lee;

  // Reads the map file; `extra` (the map's coordinate polygon) may be
  // ignored; with solo_cabecera only the header. True on success.
  virtual bool Lee_Mapa(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                        void* extra, bool solo_cabecera) = 0;
  virtual void Pinta_Mapa(IDC& dc) = 0;
  virtual TCapasPolilineas* Capas() = 0;
  // Nominal resolution [map units per pixel]; 0 when the file gives none.
  virtual double Resolucion() = 0;
  virtual const TProyeccion* Proyeccion() const = 0;
  // Bytes held, for the memory accounting of open maps.
  virtual int Memoria_Usada() = 0;
  // Place reference of the road nearest p (its further argument is not
  // used); false here.
  virtual bool Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision);
  // Candidates of an address query (new geocodes the caller owns, at most
  // `maximo`) and the letters that may follow the typed text; false here.
  virtual bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados,
                                int reservado, int maximo, DString& letras);
  // Whether the map may be shown in the given configured datum; true here.
  virtual bool Admite_Datum(int datum_configurado);
  // A usable road network; false here.
  virtual bool Tiene_Red();
  // The point features of one layer code near p, as new geocodes the caller
  // owns; nothing here.
  virtual void Obten_POIs_Cercanos(const TPuntoCoord& p, int capa, VectorP<TGeoCode>& lista);
  // The pair of road networks; null here.
  virtual TRedesMapa* Redes();
  // Appends the map's lines, each its positions in the configured datum
  // (what a device that takes a map as lines is sent); nothing here.
  virtual void Lineas(std::vector<std::vector<TPuntoCoord>>& lineas);

  // Further operations the map element asks, with their defaults.
  // Reads the map's data for the map element's projection and datum; true.
  virtual bool Lee(const TStringNomFitx& fichero, const TProyeccion& proyeccion, int datum_,
                   DString& error, TMonitorProc* monitor);
  // The map's own scale [m/pixel]; false when it gives none.
  virtual bool ScaleMpix(double& metros_pixel) const;
  // Whether the map covers p at the given level; false.
  virtual bool Contiene_Punto(const TPuntoCoord& p, int nivel);
  // The datum's name (property 816 of the map); nothing.
  virtual void Nombre_Datum(DString& nombre_datum) const;
  // The flag byte the map element keeps for it; 0.
  virtual unsigned char Flag() const;

  // A route on the map's road networks for the request (the coarse network
  // first for trips over 1000 m); false with the reason in the request's
  // error text. `destino` is the map the caller chose: another one fails.
  bool Calcula_Ruta(TDadesCamiCurt& datos, TMapaVectorialBase* destino);

  // Lets the layer set add its point-of-interest layers to the list.
  void Obten_Capas_POIs(VectorP<TCapaPolilineas>& lista);

  int datum = -1;                       // index in the datum list; -1 until read
  uint32_t atributos = 0;               // map attribute word, taken over by the map
  TIndiceGeocodes* geocodes = nullptr;  // owned; null without an address index
};

// Builds the vector map for a map element (its parent); null when no
// implementation is registered or the object cannot be made.
typedef TMapaVectorialBase* (*TFabricaMapaVectorial)(TElementoGPS* padre);

// Installs the factory (null removes it); answers the previous one.
KT_API TFabricaMapaVectorial Pon_Fabrica_Mapa_Vectorial(TFabricaMapaVectorial fabrica);
KT_API TMapaVectorialBase* Crea_Mapa_Vectorial(TElementoGPS* padre);
