// Waypoint drawing: visibility by zoom, the proximity circle, the icon and
// the label placement.
#include <cmath>

#include "data/waypoints/Baliza.hpp"
#include "engine/Config.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/context/GeometriaIG.hpp"

bool TBaliza::VisibleNivZoom(double escala) const {
  if (visibilidad <= 0 || config_global.Ver_Balizas_Siempre || escala <= 1e-7) return true;
  return 100.0 / escala <= visibilidad;
}

double TBaliza::CalculaRadioPintar() const {
  if (!(flags_presentacion & WPT_VER_RADIO)) return 0;
  if (radio > 0.1f) return radio;
  if (contenedor) return config_global.Radio_Default_Balizas_Ruta;
  return 0;
}

bool TBaliza::Verifica_Carga_DIB() {
  if (dib) return true;
  if (icono_fallido || icono.IsEmpty()) return false;
  dib = Busca_En_Cache_Dib(Cache_Dib_Global(), icono.c_str());
  if (dib) return true;
  TStringNomFitx fichero;
  const TStringNomFitx junto = padre ? padre->nombre : TStringNomFitx();
  if (Busca_Archivo_Imagen(icono.c_str(), fichero, padre ? &junto : nullptr))
    dib = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
  if (!dib) icono_fallido = true;
  return dib != nullptr;
}

int TBaliza::Segmentos_Circulo(double r) {
  int n = static_cast<int>(r * 0.5);
  if (n < 8) n = 8;
  if (n > 2500) n = 2500;
  return n;
}

void Posiciona_Rect_Texto(int posicion, TRectIG& rect, const TPointIG& p, const TSizeIG& s, int gap) {
  if (posicion == WPT_TEXTO_CONFIG) posicion = config_global.TextPos;
  const int w = s.cx, h = s.cy;
  int dx, dy;
  switch (posicion) {
    case WPT_TEXTO_ARRIBA: dx = -w / 2; dy = -(h + gap); break;
    case WPT_TEXTO_ABAJO: dx = -w / 2; dy = gap; break;
    case WPT_TEXTO_IZQUIERDA: dx = -(w + gap); dy = -h / 2; break;
    case WPT_TEXTO_CENTRO: dx = -w / 2; dy = -h / 2; break;
    default: dx = gap; dy = -h / 2; break;
  }
  rect = TRectIG(p.x + dx, p.y + dy, p.x + dx + w, p.y + dy + h);
}
