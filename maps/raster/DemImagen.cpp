// Tdem: the display image, drawing, field values and the map index record.
#include <algorithm>
#include <cstdio>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

// Ties image pixels to coordinates through three cells that do not lie on one line, at 10% and 90%
// of the grid: 1000 x 500 cells give (100, 50), (900, 450) and (100, 450). A pixel is simply a
// cell's column and row, as the image has one pixel per cell.
void Tdem::Calibra_Mapa() {
  mapa->proyeccion = proyeccion;
  mapa->puntos.Vacia();
  const int ps[3][2] = {{static_cast<int>(0.1 * columnas), static_cast<int>(0.1 * filas)},
                        {static_cast<int>(0.9 * columnas), static_cast<int>(0.9 * filas)},
                        {static_cast<int>(0.1 * columnas), static_cast<int>(0.9 * filas)}};
  for (const auto& p : ps) {
    TPuntoUnion& u = mapa->puntos.Anyade();
    u.pixel = vector2D(p[0], p[1]);
    TPuntoCoord c;
    // The range test fails only for an empty grid. The point stays in the list even when its
    // coordinate could not be set.
    if (p[0] >= 0 && p[0] < columnas && p[1] >= 0 && p[1] < filas && A_Coords(Coord_Celda(p[0], p[1]), c)) {
      c.altura = static_cast<float>(Altura_Celda(p[0], p[1], 1));
      u.coord = c;
    }
  }
  mapa->ancho = columnas;
  mapa->alto = filas;
  mapa->datum = config_global.Datum;
  DString error;
  // The transformation matrix is built only from a projection fit that succeeded.
  if (mapa->Ajusta_Proyeccion(error)) mapa->Crea_Matriz_Transformacion();
}

// Builds the coloured image by one of two routes: through the reader's own file, or from the
// 16-bit grid in memory. An existing map is kept unless `forzar` is set, and a grid at or above
// the configured size limit gets no colours.
void Tdem::Crea_Colores_Hipsometricos(bool forzar, TMonitorProc* monitor) {
  if (mapa && !forzar) return;
  const bool en_memoria = grid && tamanyo_grid > 1 && tamanyo_grid < config_global.DEM_Max_Size_Filtering &&
                          tam_celda != 0;
  if (!lector && !en_memoria) return;
  if (monitor) {
    // The lock covers only the change of text and is released before the long work starts.
    TCriticalSectionQOREntra dentro(TMonitorProc::Lock());
    monitor->texto_proceso = "Creating ipsometric colors...";
  }
  if (!mapa) {
    // `mapa_propio` holds the ownership and `mapa` is just a view of it; a map that was already
    // set is reused instead.
    mapa_propio = std::make_unique<TMapa>(this);
    mapa = mapa_propio.get();
  }
  Calibra_Mapa();
  mapa->nombre = nombre;
  mapa->nombre_imagen = nombre;
  if (lector) {
    // The display map opens the own raster file the ordinary way; its
    // reader colours each cell as it loads, with the neighbouring cells.
    if (!nombre.es_extension("vdem")) mapa->nombre_imagen.Cambia_Ext("vdem");
    DString error;
    unsigned char falta = 0;
    if (!mapa->Carga(0, error, falta, false, monitor) || !mapa->imagen) return;
    mapa->imagen_pintada = mapa->imagen;
    mapa->Detecta_Mundo();
    // The model keeps the filter, because a dynamic image goes on using it as its cells load; it
    // must outlive that use. A forced rebuild reuses the same filter.
    if (!filtro) filtro = std::make_unique<TFiltroDibDem>(little_endian != 0, 500, no_data);
    if (mapa->imagen->EsDinamico()) {
      mapa->imagen->Aplica_Filtro(filtro.get());
      return;
    }
    // A small file is read whole by the image reader, whose pixels then no
    // longer hold the heights: the image is made from the model's cells.
    TDibIGformat& imagen = *mapa->imagen;
    if (!imagen.Crea(columnas, -filas, 16)) return;
    for (int y = 0; y < filas; y++) {
      uint8_t* fila = imagen.Fila(y);
      for (int x = 0; x < columnas; x++) {
        const unsigned v = lector->GetPixelIndex(x, y, 1);
        // The bytes are stored low first without swapping, since the filter was told the byte
        // order and applies it itself. A big-endian 0x2C01 is stored as 01 2C and read back there
        // as 300.
        fila[2 * x] = static_cast<uint8_t>(v & 0xFF);
        fila[2 * x + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
      }
    }
    imagen.TDibIG::Aplica_Filtro(filtro.get());
    return;
  }
  // Grids of 4-byte cells stop here: the filter takes only 16-bit pixels. The map is calibrated by
  // now, but no new image is made.
  if (tam_celda != 2) return;
  delete mapa->imagen;
  mapa->imagen = new TDibIGformat;
  TDibIGformat& imagen = *mapa->imagen;
  if (!imagen.Crea(columnas, -filas, 16)) {
    delete mapa->imagen;
    mapa->imagen = nullptr;
    return;
  }
  for (int y = 0; y < filas; y++) {
    std::copy(grid.get() + static_cast<int64_t>(y) * bytes_fila, grid.get() + static_cast<int64_t>(y + 1) * bytes_fila,
              imagen.Fila(y));
  }
  mapa->imagen_pintada = mapa->imagen;
  mapa->Detecta_Mundo();
  if (!filtro) filtro = std::make_unique<TFiltroDibDem>(little_endian != 0, 500, no_data);
  // An in-memory image: the bitmap's own filtering (a viewer-served image
  // would hand the filter to its reader).
  imagen.TDibIG::Aplica_Filtro(filtro.get());
}

// Clears `v` first, so a field that is not handled returns false with an empty value. Only 1603
// and 1604 fill `numero`; the others answer in text alone.
bool Tdem::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool, bool) {
  v.texto.Vacia();
  v.numero = 0;
  char buf[96];
  try {
    switch (campo) {
      case 807:
        // Size of the grid in memory in millions of bytes: 1000 rows of 2400 bytes read "2.40 Mb".
        // A model served by its reader shows 0.00.
        std::snprintf(buf, sizeof buf, "%.2f Mb", grid ? static_cast<double>(filas) * bytes_fila * 1e-6 : 0.0);
        v.texto = buf;
        return true;
      case 812: v.texto = proyeccion.Descripcion(); return true;
      case 813:
        std::snprintf(buf, sizeof buf, "%d x %d", columnas, filas);
        v.texto = buf;
        return true;
      case 815: return true;
      case 816: Lista_Datums().Obten_Str(v.texto, datum); return true;
      case 1602: {
        TPuntoCoord centro;
        double k1 = 1.0, k2 = 1.0;
        // Cell sizes are scaled by the projection's factors at the centre of the extent; without a
        // centre both factors stay 1.
        if (extension.Centro(centro)) proyeccion.Calcula_K(centro, k1, k2);
        std::snprintf(buf, sizeof buf, "%.2f x %.2f", dx * k1, std::fabs(dy) * k2);
        v.texto = buf;
        return true;
      }
      case 1603:
      case 1604:
        v.numero = campo == 1603 ? filas : columnas;
        std::snprintf(buf, sizeof buf, "%d", campo == 1603 ? filas : columnas);
        v.texto = buf;
        return true;
      default: return false;
    }
  } catch (const TErrorQOR&) {
    // Library errors go on to the caller; other exceptions become a plain false.
    throw;
  } catch (...) {
    return false;
  }
}

// The order of the fields is the file format and must match Lee_Indice. The datum is stored by
// name and looked up again on reading.
bool Tdem::Graba_Indice(TFicheroQOR& f) const {
  DString proy, nombre_datum;
  proyeccion.Guarda_IMP(proy);
  Lista_Datums().Obten_Str(nombre_datum, datum);
  f << 1 << filas << columnas << dx << dy;
  f << puntos_esquina[0].valor.x << puntos_esquina[0].valor.y << puntos_esquina[1].valor.x
    << puntos_esquina[1].valor.y;
  f << proy.c_str() << nombre_datum.c_str();
  return !f.Error_Escritura();
}

// Reads straight into the members, so after a false return the model may be partly overwritten and
// should not be used. Only the description is restored here, not the cells.
bool Tdem::Lee_Indice(TFicheroQOR& f) {
  int version = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DString proy, nombre_datum, error;
  f >> version >> filas >> columnas >> dx >> dy >> x1 >> y1 >> x2 >> y2 >> proy >> nombre_datum;
  // Reaching the end of the file is an error only if the projection text is missing too.
  if (f.eof() && proy.IsEmpty()) return false;
  if (!proyeccion.Lee_IMP(proy, error)) return false;
  datum = Lista_Datums().Obten_Datum_Str(nombre_datum.c_str());
  if (datum < 0 || filas < 1 || columnas < 1 || !Comprueba_Celdas(error)) return false;
  esquina1 = vector2D(x1, y1);
  esquina2 = vector2D(x2, y2);
  puntos_esquina[0].valor = TPuntoCoord(x1, y1);
  puntos_esquina[1].valor = TPuntoCoord(x2, y2);
  esquinas_proyectadas = 1;
  // The two corners may come in either order, so the extent is sorted from them.
  ext_izquierda = std::min(x1, x2);
  ext_derecha = std::max(x1, x2);
  ext_abajo = std::min(y1, y2);
  ext_arriba = std::max(y1, y2);
  Completa_Extension();
  return true;
}

// The image is made on the first drawing. When no map could be made, the next drawing tries again;
// a map without an image is not retried. With Dems_as_Maps the colours are still prepared, but
// nothing is drawn here.
void Tdem::Pinta(IDCcoord& dc, TMonitorProc* monitor) {
  if (!config_global.Pintar_Grid_Todo__DEM) return;
  if (!mapa) Crea_Colores_Hipsometricos(false, monitor);
  if (!mapa || !mapa->imagen || config_global.Dems_as_Maps) return;
  DString error;
  mapa->Pinta_Mapa(dc, error, monitor, nullptr);
}
