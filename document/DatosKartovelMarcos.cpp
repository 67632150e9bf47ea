// The map index's frames: their drawing, and the frame whose corner or edge
// lies nearest to a tap on the view.
#include <cmath>
#include <cstdlib>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/segmento2D.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "maps/raster/IndiceMapas.hpp"

namespace {

constexpr double kSobreMarco = 3.0;  // [pixels] a tap this near an edge is on it

// The file lies inside the folder (no folder: every file does).
bool Dentro_De(const char* fichero, const DString& carpeta) {
  const int n = carpeta.strlen();
  return n == 0 || Dstrncmpi(fichero, carpeta.c_str(), n) == 0;
}

}  // namespace

void TDatos_Kartovel::Pintar_Marcos_Charts(IDCcoord& dc) {
  if (!config_global.Pintar_RecuadrosMapas || !indice_mapas || !dc.Proyeccion()) return;
  TUsoIndiceMapas uso(indice_mapas);
  if (!uso.Libre()) return;
  const DString carpeta = config_global.Dir_Mapas_Marcos.Copia();
  for (int i = 0; i < indice_mapas->mapas.Numero(); ++i) {
    TMapa& m = indice_mapas->mapas[i];
    if (!Dentro_De(m.nombre.c_str(), carpeta)) continue;
    // One frame that cannot be drawn does not stop the others.
    try {
      m.Pinta_Elemento(dc, 0, 0, nullptr);
    } catch (const TErrorQOR&) {
      throw;
    } catch (...) {
    }
  }
}

bool TDatos_Kartovel::Localiza_Extremo_Chart_Proximo(const TPointIG& pantalla, double& distancia, int& indice,
                                                     IDCcoord& dc) {
  distancia = -1.0;
  indice = -1;
  if (!config_global.Pintar_RecuadrosMapas || !indice_mapas || !dc.Proyeccion()) return false;
  TUsoIndiceMapas uso(indice_mapas);
  if (!uso.Libre()) return false;
  const DString carpeta = config_global.Dir_Mapas_Marcos.Copia();
  const vector2D tap(pantalla.x, pantalla.y);
  auto mejor = [&](double d, int i) {
    if (d < 0.0 || (distancia >= 0.0 && d >= distancia)) return;
    distancia = d;
    indice = i;
  };
  for (int i = 0; i < indice_mapas->mapas.Numero(); ++i) {
    TMapa& m = indice_mapas->mapas[i];
    if (!Dentro_De(m.nombre.c_str(), carpeta)) continue;
    try {
      TPuntoCoord esquinas[4];
      if (!m.Esquinas_Coords(esquinas)) continue;
      vector2D v[4];
      bool ok = true;
      for (int k = 0; k < 4 && ok; ++k) {
        TPointIG q;
        ok = dc.cvar(esquinas[k], q);
        v[k] = vector2D(q.x, q.y);
      }
      if (!ok) continue;
      for (int k = 0; k < 4; ++k) {
        mejor(std::fabs(v[k].x - tap.x) + std::fabs(v[k].y - tap.y) + 1.0, i);
        const double lado = Distancia_Punto_Segmento(tap, v[k], v[(k + 1) % 4], nullptr);
        if (lado >= 0.0 && lado <= kSobreMarco) {
          distancia = 0.0;
          indice = i;
          return true;
        }
        mejor(lado, i);
      }
    } catch (const TErrorQOR&) {
      throw;
    } catch (...) {
    }
  }
  return indice >= 0;
}
