// Test maps in UTM zone 31 north: a map calibrated by three corners so that
// its pixel `en_pixel` lies at the plane point `en_plano` [m], `s` metres per
// pixel, turned by `giro` [rad, counter-clockwise] about that pixel; and the
// map test picture, written by tools/bmp/make-map-bmp.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

// Where pixel (x, y) of the map lies in the plane.
struct ColocacionMapa {
  double s = 1.0;
  double giro = 0.0;
  vector2D en_plano{0.0, 0.0};
  vector2D en_pixel{0.0, 0.0};

  vector2D Plano(double x, double y) const {
    const double dx = (x - en_pixel.x) * s, dy = -(y - en_pixel.y) * s;
    return vector2D(en_plano.x + dx * std::cos(giro) - dy * std::sin(giro),
                    en_plano.y + dx * std::sin(giro) + dy * std::cos(giro));
  }
  // The inverse: the picture point of a plane point.
  vector2D Pixel(const vector2D& p) const {
    const double dx = p.x - en_plano.x, dy = p.y - en_plano.y;
    const double ux = dx * std::cos(giro) + dy * std::sin(giro),
                 uy = -dx * std::sin(giro) + dy * std::cos(giro);
    return vector2D(en_pixel.x + ux / s, en_pixel.y - uy / s);
  }
};

inline TProyeccion Utm31() {
  TProyeccion p;
  p.SetProyeccion(new TProyeccionUTM(31, true));
  return p;
}

// Calibrates m as a w x h picture placed by `c` in the plane of `proyeccion`
// (UTM zone 31 unless given); `nombre` names its file.
inline void Calibra_Mapa(TMapa& m, int w, int h, const ColocacionMapa& c,
                         const char* nombre = "C:\\maps\\m.imp", const TProyeccion& proyeccion = Utm31()) {
  m.nombre = nombre;
  m.nombre_imagen = "C:\\maps\\m.bmp";
  m.ancho = w;
  m.alto = h;
  m.proyeccion = proyeccion;
  while (m.puntos.Numero() < 3) m.puntos.Anyade();
  const vector2D pixeles[3] = {vector2D(0, 0), vector2D(w, 0), vector2D(0, h)};
  for (int i = 0; i < 3; ++i) {
    TPuntoCoord coord;
    ASSERT_TRUE(m.proyeccion.Proyeccion_a_Coords2D(c.Plano(pixeles[i].x, pixeles[i].y), coord, -1));
    m.puntos[i].pixel = pixeles[i];
    m.puntos[i].coord = TPuntoCoordE(coord);
  }
  DString error;
  ASSERT_TRUE(m.Ajusta_Proyeccion(error)) << error.c_str();
  ASSERT_TRUE(m.Crea_Matriz_Transformacion());
}

// The colour of pixel (x, y) of the test picture (see make-map-bmp).
inline TColorIG Color_Prueba(int x, int y) {
  return TColorIG((x * 8) % 256, (y * 4) % 256, ((x + 2 * y) * 8) % 256);
}

// Writes the test picture into `carpeta`; its path.
inline std::string Crea_Bmp_Prueba(const TempDir& carpeta, const char* nombre, int w, int h,
                                   bool topdown) {
  const std::string destino = carpeta.file(nombre);
  const std::string orden = "python3 " + DataPath("../../tools/bmp/make-map-bmp") + " " + destino +
                            " " + std::to_string(w) + " " + std::to_string(h) +
                            (topdown ? " topdown" : "");
  EXPECT_EQ(std::system(orden.c_str()), 0) << orden;
  return destino;
}

// Gives m the picture at `ruta` as its image.
inline void Carga_Imagen(TMapa& m, const std::string& ruta) {
  m.imagen = new TDibIGformat;
  DString error;
  ASSERT_TRUE(
      m.imagen->Lee(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), error, nullptr))
      << error.c_str();
}

}  // namespace kt_test
