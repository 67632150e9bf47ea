// The profile graph panels: the graph of a route or a track (altitude and
// whatever the graph plotting offers) in a strip below the moving map.
// TFrameGraficasInferior_Ruta shows the route ahead of the selected mobile
// (its terrain cut when it has one, else the route it navigates; without a
// selected mobile the first open route) with the mobile's place, its glide
// lines and its target drawn over the graph; TFrameGraficasInferior_Track
// shows the track the selected mobile records (else the first open track),
// rendered again at most every 9 s while it grows.
//
// The graph is rendered into a back buffer only when its data, its height
// or its zoom changes, or when the mobile nears an edge of the visible
// window; every other paint is one copy of the back buffer.
//
// Zoom factors 1, 2, 4, 8 and 16. Above 1.5 the route panel plots only its
// window: a span of the route's distance (length / factor) around the
// mobile, kept inside the route. The track panel keeps its whole track.
//
// A copy builds its own graph object and back buffer, never sharing its
// source's. User-interface thread only; the operations that read the
// selected mobile or the element shown take the fleet lock (TBloqueoFlota)
// meanwhile, so the caller must not hold a track's or route's lock.
#pragma once

#include <memory>

#include "base/Temps.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "movingmap/panels/FramePoliv.hpp"

class TDatosMovilMovingMap;
class TGraficaElemento;
class TTrackRutaBase;

class KT_API TFrameGraficasInferior : public TFramePoliv {
public:
  TFrameGraficasInferior();
  TFrameGraficasInferior(const TFrameGraficasInferior& otro);
  TFrameGraficasInferior& operator=(const TFrameGraficasInferior& otro);
  ~TFrameGraficasInferior() override;

  // The graph from its back buffer (rendered again when needed), then
  // After_Paint; the background colour when there is nothing to show.
  void Repinta(IDC& dc, const TRectIG& rect, bool flag) override;
  // Nothing.
  void Actualiza() override;
  void Init(TDatos_Kartovel* doc) override;
  // 60.
  int AlturaIdeal() const override;
  // Factor doubled below 10 / halved above 1.3 (1.0 below 1.5), the graph
  // rendered again; false at the ends.
  bool ZoomDins() override;
  bool ZoomFora() override;
  // True with an element; else Recalcula_Ruta and whether the element
  // found has data to plot.
  bool Activado() override;
  // 236 (recompute the terrain cut; the main view runs it).
  void Retorna_Comandas_Popup(const TPointIG& punto, TVectorComandas& comandas) override;

  // Rebuilds the graph's data from the route or track; true when the graph
  // must be rendered again.
  virtual bool Recalcula_Ruta() = 0;

  // Read-only views for hosts and tests.
  TTrackRutaBase* Elemento() const { return elemento; }
  TGraficaElemento* Grafica() const { return grafica.get(); }
  double Factor_Zoom() const { return factor_zoom; }
  double Ventana_Inicio() const { return ventana_inicio; }
  double Ventana_Fin() const { return ventana_fin; }
  bool Al_Inicio() const { return al_inicio; }
  bool Al_Final() const { return al_final; }
  double Posicion() const { return posicion; }
  int Renderizados() const { return renderizados; }

protected:
  // Draws over the finished graph. Default: nothing.
  virtual void After_Paint(IDC& dc);
  // Sets the visible window from the zoom factor. Default: nothing.
  virtual void Calcula_Zooms_Vista();

  // Renders the graph into the back buffer.
  void Pinta_Grafica_Bitmap();
  // x (a pixel column) in the left quarter with the start not shown, or in
  // the right quarter with the end not shown.
  bool Verifica_Topes(int x, const TRectIG& r) const;
  // A new graph object (compact) for the element; the old one goes.
  void Nueva_Grafica(TTrackRutaBase* e);
  void Libera_Grafica();
  TDatosMovilMovingMap* Movil() const;

  TColorIG color_fondo;
  TRectIG rect;                      // of the last Repinta
  TRectIG rect_grafica;              // (0, 0, its width, its height)
  TTrackRutaBase* elemento = nullptr;  // not owned
  int puntos_ruta = 0;               // the route's point count when its graph was built
  std::unique_ptr<TGraficaElemento> grafica;
  TTempsUTC rango_tiempo[2];         // handed to each new graph (both empty)
  std::unique_ptr<TImagenIG> buffer;
  TRectIG rect_renderizado;          // the panel rectangle the buffer was rendered for
  bool al_inicio = true, al_final = true;
  double longitud = 0.0;             // [m]
  double factor_zoom = 1.0;
  double posicion = -1.0;            // along the element [m]; -1 none
  double ventana_inicio = 0.0, ventana_fin = 0.0;  // [m]
  int renderizados = 0;              // renders into the back buffer so far
};

class KT_API TFrameGraficasInferior_Ruta : public TFrameGraficasInferior {
public:
  TFrameGraficasInferior_Ruta();
  TFrameGraficasInferior_Ruta(const TFrameGraficasInferior_Ruta& otro);
  TFrameGraficasInferior_Ruta& operator=(const TFrameGraficasInferior_Ruta& otro);
  ~TFrameGraficasInferior_Ruta() override;

  // Asks the selected mobile to keep its terrain cut current, then
  // Recalcula_Ruta.
  void Actualiza() override;
  // The route (and the mobile's place along it).
  bool Recalcula_Ruta() override;

protected:
  void After_Paint(IDC& dc) override;
  void Calcula_Zooms_Vista() override;

private:
  bool Recalcula_Ruta_Prev();
  void Pinta_Movil(IDC& dc, const TRectIG& r, double p, TDatosMovilMovingMap* m);
};

class KT_API TFrameGraficasInferior_Track : public TFrameGraficasInferior {
public:
  TFrameGraficasInferior_Track();
  TFrameGraficasInferior_Track(const TFrameGraficasInferior_Track& otro);
  TFrameGraficasInferior_Track& operator=(const TFrameGraficasInferior_Track& otro);
  ~TFrameGraficasInferior_Track() override;

  // The track; a growing one at most every 9 s.
  bool Recalcula_Ruta() override;

  int puntos_ultimo = -1;   // point count at the last rebuild
  TTempsUTC tiempo_ultimo;  // time of the last rebuild
};
