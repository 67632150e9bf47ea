// TDibIGformat: the bitmap that reads an image file of any supported kind
// by its extension: BMP and GIF into its own pixels; ECW, the own raster
// and elevation formats ("RMAP", "VDEM") and rasters claimed by map
// plug-ins through a large-image viewer (TVisorGrandesBitmaps), which is
// read whole when the image is small and otherwise stays attached and
// renders regions on demand (the bitmap is then "dynamic").
//
// Names beginning "http://" are downloaded into a private temporary file
// first, keeping the address's extension, and the file is removed after
// reading.
//
// Region rendering of all dynamic images is serialised by one process-wide
// busy flag.
#pragma once

#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Export.hpp"

class TVisorGrandesBitmaps;

// [pixels per metre] of images read whole through a viewer (200 dpi).
constexpr int kResolucionVisor = 7874;

class KT_API TDibIGformat : public TDibIG {
public:
  TDibIGformat() = default;
  // Deletes the viewer, then empties the bitmap.
  ~TDibIGformat() override;

  // The viewer's size and depth while one is attached.
  int Width() const override;
  int Height() const override;
  void Deletea() override;
  // Renders the source rectangle of the attached viewer (see the .cpp);
  // on success `origen` becomes (0, 0, output width, output height).
  bool Genera_SubTdib2(TRectIG& deseado, TRectIG& origen, TParamsSubTDib& params) override;
  bool EsDinamico() const override { return visor_ != nullptr; }
  int Bits_Per_Pixel() const override;
  // Handed to the attached viewer; without one nothing happens.
  void Aplica_Filtro(TFiltroDib* filtro) override;

  // Reads an image file or "http://" address by its extension. False with
  // the failing layer's error, or "Kartovel Quivet cannot open files with
  // this extension: " and the extension.
  bool Lee(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  // The header of a BMP file; false for every other extension.
  static bool Lee_Cabecera_File(const TStringNomFitx& nombre, int& width, int& height, int& bits);
  bool Guarda() { return false; }

  TVisorGrandesBitmaps* Visor() const { return visor_; }

private:
  bool LeeFichero(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool LeeHTTP(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool Lee_GIF(const TStringNomFitx& nombre, DString& error);
  bool Lee_ECW(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool Lee_Kartovel_Format(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool Lee_PlugIn(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool Lee_GranBitmap(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  void BorraVisor();

  TVisorGrandesBitmaps* visor_ = nullptr;  // owned
};
