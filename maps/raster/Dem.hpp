// The elevation model: a regular grid of terrain heights over a rectangle
// of a projection.
//
// Sources: a BIL layout described by a header text (.hdr: NROWS, NCOLS,
// NBITS, BYTEORDER, ULXMAP, ULYMAP, XDIM, YDIM, NODATA...) with an optional
// world file (.blw), offset file (.ext) and old-style projection file
// (.prj, else default.prj in the same folder), its cells in a .bil or .dem
// file (16-bit integers or 32-bit floats, row after row from the upper
// left cell); the own elevation files (.vdem) and the formats of map
// plug-ins.
//
// ULXMAP and ULYMAP are the centre of the first cell; a positive YDIM runs
// the rows downwards from it, zero or negative upwards.
//
// Threads: a model is read and changed on one thread; height look-ups on a
// loaded model only read it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class IDCcoord;
class TFiltroDibDem;
class TMapa;
class TVisorKartovelFormat;

// Largest in-memory grid [bytes]: the grid size is a 32-bit quantity.
constexpr int64_t kMaxBytesGridDem = 0x7FFFFFFF;

class KT_API Tdem : public TElementoGPS {
public:
  // `mapa`: the map that shows the model (a relief passes itself), not
  // owned; null: one is built when the display image is first made.
  Tdem(TElementoGPS* padre, TMapa* mapa);
  ~Tdem() override;
  Tdem(const Tdem&) = delete;
  Tdem& operator=(const Tdem&) = delete;

  // --- element operations ---
  // Lee2 with the cells, then the display image (forced).
  bool Lee(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) override;
  // Both corners of the extent from one datum to the other; passed on to
  // the display map.
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  // 807 grid memory, 812 projection, 813 "columns x rows", 815, 816 datum,
  // 1602 cell size in metres, 1603 rows, 1604 columns.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  // Grows the rectangle by the first and last cells.
  bool Incre_Extremos(TRectCoord& rect) override;
  // Grows the record's rectangle; answers false.
  bool Incre_Extremos2(TExtremosElemento& registro) override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;

  // --- reading ---
  // Header and, with `carga_celdas`, the cells. False with `error`; a model
  // that failed keeps the header fields read before the failure, no grid.
  bool Lee2(const TStringNomFitx& nombre, DString& error, bool carga_celdas, TMonitorProc* monitor);
  // A BIL header text (the lines of an .hdr file). With `con_blw` a world
  // file beside `nombre` (extension BLW) overrides cell size and corner.
  bool Lee_Cabecera_HDR(const DString& texto, const TStringNomFitx& nombre, bool con_blw, DString& error);
  // Releases grid, reader and filter and restores the reset values.
  void Reset();

  // --- heights ---
  // One cell: -1.0 outside the grid or for an unknown cell size; 0 without
  // cells.
  double Altura_Celda(int columna, int fila, int factor) const;
  // Cell to projected point and back (fractional column and row).
  vector2D Coord_Celda(int columna, int fila) const;
  vector2D Celda_Coord(const vector2D& p) const;
  // Bilinear height at a projected point; `defecto` off the grid or
  // without data around it. A factor of 2 or more takes the nearest cell
  // of the reduced level.
  double Altura_Proyectada(const vector2D& p, double defecto, int factor) const;
  // The same at a coordinate (configured datum), factor 1.
  double Altura_Coord(const TPuntoCoord& c, double defecto) const;
  // Every point's altitude becomes its height (-1 where none).
  void Alturas_Puntos(VectorP<TPuntoCoord>& puntos) const;
  // Whether the coordinate lies on the grid (with `con_margen` one cell
  // around it too) and, with `con_dato`, its cell holds data.
  bool Tiene_Altura(const TPuntoCoord& c, bool con_margen, bool con_dato) const;
  // Terrain cross-section from `desde` to `hasta` (projected, z the
  // height): points appended to `salida` with the terrain height (with
  // `sobre_linea` never below the straight line between the two heights),
  // as coordinates or as projected x, y. At least 2 samples unless the
  // segment is shorter than 1e-7; the end point is not sampled.
  bool Calcula_Corte(const vector3D& desde, const vector3D& hasta, VectorP<TPuntoCoord>& salida, bool coords,
                     double paso_minimo, bool sobre_linea) const;
  // The same between two coordinates (their altitudes as the heights),
  // output as coordinates; false when either cannot be projected.
  bool Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                     double paso_minimo, bool sobre_linea) const;

  // --- display ---
  // Builds (or with `forzar` rebuilds) the display map's coloured, shaded
  // image.
  void Crea_Colores_Hipsometricos(bool forzar, TMonitorProc* monitor);
  // Draws the display map when "Pintar_Grid_Todo__DEM" is on and
  // "Dems_as_Maps" off.
  void Pinta(IDCcoord& dc, TMonitorProc* monitor);
  TMapa* Mapa() const { return mapa; }

  // --- map index ---
  bool Graba_Indice(TFicheroQOR& f) const;
  bool Lee_Indice(TFicheroQOR& f);
  // Bytes of the grid: row stride x rows.
  int64_t Tamanyo_Grid() const { return static_cast<int64_t>(bytes_fila) * filas; }
  // 1 / mean cell size; 0 when that is not above 0.0001.
  double Celdas_Por_Metro() const { return tam_medio_celda > 0.0001 ? 1.0 / tam_medio_celda : 0.0; }
  bool Mismo_Fichero(const Tdem& otro) const { return nombre == otro.nombre; }
  // Whether heights come from cells (a grid or a reader) rather than a
  // header alone.
  bool Con_Celdas() const { return grid != nullptr || lector != nullptr; }

  // --- fields (public: the map index and the relief read them) ---
  int64_t tamanyo_grid = 0;  // [bytes] of the in-memory grid; file size for BIL data
  int32_t tam_celda = 0;     // bytes per cell: 2 (int16) or 4 (float)
  int32_t filas = 0;
  int32_t columnas = 0;
  int32_t bytes_fila = 0;    // columns x cell size; 0 when a reader serves the cells
  TProyeccion proyeccion;
  vector2D esquina1{0.0, 0.0};  // projected centre of the first cell
  vector2D esquina2{0.0, 0.0};  // projected centre of the last cell
  TRectCoord extension;         // geographic, configured datum, normalised
  TPuntoCoordE puntos_esquina[2];
  unsigned char esquinas_proyectadas = 0;
  double ext_izquierda = 0.0, ext_derecha = 0.0, ext_arriba = 0.0, ext_abajo = 0.0;  // projected
  double dx = 1.0;  // cell width [projected units]
  double dy = 1.0;  // cell height; > 0: rows run downwards
  int32_t bandas = 1;
  unsigned char little_endian = 0;  // 0: big-endian cells (BYTEORDER M)
  double tam_medio_celda = 5000.0;  // [m]
  int32_t datum = -1;
  int32_t no_data = -9999;
  int32_t offset_columna = 0, offset_fila = 0;
  unsigned char encontrado = 0;  // the map index's found flag

private:
  bool Lee_HDR(const TStringNomFitx& nombre, DString& error, bool carga_celdas, int& etapa);
  bool Lee_Proyeccion_Fichero(const TStringNomFitx& nombre, DString& error);
  bool Lee_Proyeccion_Texto(const DString& texto, DString& error);
  bool Comprueba_Celdas(DString& error) const;
  void Lee_Offsets(const TStringNomFitx& nombre);
  // Stages 5 and 6: extent in the configured datum, projected extent, mean
  // cell size.
  void Completa_Extension();
  bool Lee_Celdas(const TStringNomFitx& nombre, DString& error);
  // A model a map plug-in reads: header texts and the grid block it gives.
  bool Lee_PlugIn(const TStringNomFitx& nombre, DString& error, bool carga_celdas, TMonitorProc* monitor,
                  int& etapa);
  // An own elevation file (vdem): cells through the own-raster reader.
  bool Lee_Vdem(const TStringNomFitx& nombre, DString& error, bool carga_celdas, int& etapa);
  bool Lee_BLW(const TStringNomFitx& nombre);
  // Projected <-> coordinates in the configured datum.
  bool A_Proyectado(const TPuntoCoord& c, vector2D& v) const;
  bool A_Coords(const vector2D& v, TPuntoCoord& c) const;
  void Calibra_Mapa();

  TMapa* mapa;                          // not owned
  std::unique_ptr<TMapa> mapa_propio;   // the display map this model built
  std::unique_ptr<uint8_t[]> grid;
  std::unique_ptr<TFiltroDibDem> filtro;
  // The own-raster reader serving the cells of a vdem file (its file kept
  // open while the model lives), or null.
  std::unique_ptr<TVisorKartovelFormat> lector;
};
