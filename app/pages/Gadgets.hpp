// Gadgets: the canvas elements through which the pages show what the
// engine draws. The map gadget drives the main view; four frame gadgets
// host a side panel of the moving map (the data fields, bar or full
// screen, and the profile graphs of the route and of the track); the sky
// gadget draws the satellites in view.
//
// A page creates each gadget in code, gives it flex 1 and the command it
// raises in context-menu mode, and adds it to a box of its skin page, which
// owns it from then on. A pen-down on the map or a frame gadget while the
// view's context-menu flag is set clears the flag, stores the point as the
// view's last pen point and raises that command instead of acting.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "base/DString.hpp"
#include "graphics/context/ImagenIG.hpp"

class TFrameCamposMovingMap;
class TFrameGraficasInferior_Ruta;
class TFrameGraficasInferior_Track;
class TFramePoliv;
class TMapaSatelites;
class TWayrixApp;

class TGadgetVisor2D : public TPDAUIEngineElementCanvas {
 public:
  explicit TGadgetVisor2D(TWayrixApp* app_);
  ~TGadgetVisor2D() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  // The canvas, then the view inside the border and the paddings: the view
  // takes that area's size and draws into the gadget's picture of it, which
  // is copied there (the view's pixels are the gadget's, as the pen's are).
  void Paint(IDC& dc, int x, int y) override;
  // Context mode, else the view's pen-down and the own command (an empty
  // one reaches the page too).
  void OnPenDown(int x, int y, int alternate) override;
  void OnPenMove(int x, int y, int button) override;
  void OnPenUp(int x, int y, int alternate) override;
  // The view zooms in (away from the user) or out by one step a notch
  // around the point, which stays where it is, as the zoom buttons do.
  void OnWheel(int x, int y, int steps) override;

  TWayrixApp* app;
  DString contextCommand;

 private:
  TImagenIG imagen;
};

// What the four frame gadgets share: the frame is initialised with the
// document at every load, refreshed and painted over the whole bounds.
class TGadgetFrame : public TPDAUIEngineElementCanvas {
 public:
  TGadgetFrame(TWayrixApp* app_, TFramePoliv* frame_);
  ~TGadgetFrame() override;
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  void Paint(IDC& dc, int x, int y) override;
  // Context mode; otherwise only a repaint.
  void OnPenDown(int x, int y, int alternate) override;

  TFramePoliv* Frame() const { return frame.get(); }

  TWayrixApp* app;
  std::unique_ptr<TFramePoliv> frame;
  DString contextCommand;
};

class TGadgetPolivalentData : public TGadgetFrame {
 public:
  explicit TGadgetPolivalentData(TWayrixApp* app_);
  ~TGadgetPolivalentData() override;
  TFrameCamposMovingMap* Campos() const;
};

// The same, with the full-screen (grid) form of the data fields.
class TGadgetPolivalentDataFullScreen : public TGadgetFrame {
 public:
  explicit TGadgetPolivalentDataFullScreen(TWayrixApp* app_);
  ~TGadgetPolivalentDataFullScreen() override;
  TFrameCamposMovingMap* Campos() const;
};

class TGadgetGraficaRuta : public TGadgetFrame {
 public:
  explicit TGadgetGraficaRuta(TWayrixApp* app_);
  ~TGadgetGraficaRuta() override;
};

class TGadgetGraficaTrack : public TGadgetFrame {
 public:
  explicit TGadgetGraficaTrack(TWayrixApp* app_);
  ~TGadgetGraficaTrack() override;
};

// The satellites of a TMapaSatelites over the element's image: north up,
// east right, the zenith at the centre and the horizon 7 pixels inside the
// smaller half-side of the content.
class TGadgetMapaSatelites : public TPDAUIEngineElementCanvas {
 public:
  TGadgetMapaSatelites();
  ~TGadgetMapaSatelites() override;
  // The base load, then the satellite icon of the skin.
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;
  void Paint(IDC& dc, int x, int y) override;

  TMapaSatelites* mapaSatelites = nullptr;  // the page's; null until set
  TDibIG* satelliteIcon = nullptr;          // owned by the page's image cache

  // Where a satellite is drawn for the plot centre and the horizon radius
  // R (the label's centre).
  static TPointIG PuntoSatelite(double azimut, double elevacion, int centro_x, int centro_y, int radio);
  // "07" for 7, "12" for 12.
  static DString EtiquetaSatelite(int numero);
};
