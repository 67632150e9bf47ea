// The large-image viewer of a raster served by a map plug-in, and the HTTP
// download record through which plug-ins reach the network.
//
// The image reader (TDibIGformat) creates one viewer per image file whose
// extension a plug-in declares as a raster format. Every zone read goes to
// the plug-in through the plug-in list; the viewer's lock serialises the
// zone reads of one raster unless the plug-in sent the option "concurrent".
// Opening, closing, place texts and routes take no lock.
#pragma once

#include <memory>

#include "base/CriticalSectionQOR.hpp"
#include "base/InternetQOR.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/Export.hpp"

// The HTTP download record of an open plug-in raster: the part a plug-in
// reads (size, function, context = this record), then the engine's client.
class KT_API THttpPlugIn : public TInterfazHttpPlugIn {
public:
  THttpPlugIn();
  THttpPlugIn(const THttpPlugIn&) = delete;
  THttpPlugIn& operator=(const THttpPlugIn&) = delete;

  TInternetQOR internet;
};

// Downloads for a plug-in, on the calling thread. `contexto` is the
// THttpPlugIn. Text mode copies at most the buffer's size; file mode fills
// the proposed file name and content type (at most 98 characters each);
// a failure fills the error field (at most 90 characters). In file mode an
// answer with an HTTP error status (400 and up) is a failure ("HTTP error
// <status>") and its file is deleted. Every copied
// text is terminated when a byte is left for it. Non-zero on success.
KT_API int Descarga_HTTP_PlugIn(void* contexto, TPeticionHttpPlugIn* peticion);

// The agent text of plug-in downloads.
KT_API extern const char* const kAgenteHttpPlugIn;

class KT_API TVisorPlugInRasters : public TVisorGrandesBitmaps {
public:
  TVisorPlugInRasters();
  // Closes the raster.
  ~TVisorPlugInRasters() override;

  void Cierra() override;
  // Opens through the plug-in list once; true at once while open.
  bool Abre(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor) override;
  // One zone of the raster into params.dib (see the .cpp).
  bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) override;
  bool Cabe_Entero() const override { return datos.entero != 0; }
  int Bits_Per_Pixel() const override { return datos.bits_pixel; }
  // The place text at a point from the raster's plug-in.
  bool Coords_a_Geocode(const TPuntoCoord& punto, double d, DString& texto_lugar, int i);
  bool Geocode_a_Coords() { return false; }
  bool CalculaRuta(const vector2D& desde, const vector2D& hasta, DString& resultado);
  // Appends the layer scales the plug-in sent; false when it sent none.
  bool Escalas_Capas(Vector<double>& escalas) const;
  // False when the plug-in asked for no cell cache; else the cache's
  // arguments in this order.
  bool Get_Datos_Avanzados(bool& multithread, double& calidad, int& dx, int& dy, bool& barritas, bool& cutsburder,
                           int& concurrent, bool& cache_disk) const;

  const TDatosDibPlugIn& Datos() const { return datos; }
  const TAdvancedDatosDibPlugIn& Avanzados() const { return avanzados; }
  THttpPlugIn* Http() const { return http_.get(); }
  bool Abierto() const { return abierto != 0; }

private:
  TDatosDibPlugIn datos;
  TAdvancedDatosDibPlugIn avanzados;
  TCriticalSectionQOR lock;
  int abierto = 0;
  std::unique_ptr<THttpPlugIn> http_;
};
