// The graph of a track (dialog 130) over its whole time, with a
// tap-and-hold menu that chooses distance (2101) or time (2102) for the
// horizontal axis.
#include <memory>

#include "data/tracks/VolGPS.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/MenusComandas.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/IDCgraficas.hpp"
#include "platform/MenuPopup.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

constexpr int kComandaEjeDistancia = 2101;
constexpr int kComandaEjeTiempo = 2102;
const TColorIG kFondoGrafica(255, 255, 255);

struct EstadoGrafica {
  TGraficaElemento* grafica = nullptr;
  TVisor_KartovelQuivet* visor = nullptr;
  kp::HMENU menu = kp::kMenuNulo;
};
EstadoGrafica estado;

void Pinta(const kd::DibujoItem& p) {
  const int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
  if (!estado.grafica || w <= 0 || h <= 0) return;
  // The graph draws from its context's origin: into a picture of the
  // client size, copied under the title bar.
  TImagenIG imagen;
  if (!imagen.CreaCompatible(w, h)) return;
  IDC dc;
  dc.BeginPaint(imagen);
  dc.SetBrush(kFondoGrafica);
  dc.SetPen(kFondoGrafica, 1, 0);
  dc.Rectangle(TRectIG(0, 0, w, h));
  dc.RestorePen();
  dc.RestoreBrush();
  // Fitted to the client size (otherwise drawn at one pixel per unit).
  estado.grafica->dc.ancho_view = w;
  estado.grafica->dc.alto_view = h;
  estado.grafica->autosize = false;
  // The y titles turned by 90 degrees, as this dialog shows them.
  Set_Palabra_Pantalla(0);
  TPointIG esquina(w, h);
  estado.grafica->Pinta(dc, esquina);
  dc.EndPaint();
  p.dc->Repon_Imagen(imagen, TRectIG(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom));
}

// The horizontal-axis menu at the point of the program window.
void Menu(kd::TDialogo& d, int x, int y) {
  TVectorComandas comandas;
  comandas.Anyade_Comanda(kComandaEjeDistancia);
  comandas.Anyade_Comanda(kComandaEjeTiempo);
  if (estado.menu != kp::kMenuNulo) kp::DestroyMenu(estado.menu);
  estado.menu = kp::kMenuNulo;
  if (comandas.Numero() == 0) return;
  TDatos_Kartovel_Quivet* datos =
      estado.visor ? dynamic_cast<TDatos_Kartovel_Quivet*>(estado.visor->datos) : nullptr;
  estado.menu = Crea_Submenu(comandas, estado.visor, datos, false);
  d.TrackPopupMenu(estado.menu, x, y);
}

void Eje(kd::TDialogo& d, int tipo) {
  if (estado.grafica) estado.grafica->tipo_x = tipo;
  config_global.ParamX_Graficas = tipo;
  d.cambiado = true;
}

intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kd::kWmInitDialog:
      kd::Inicia_Dialogo(d);
      d.SetTitulo(kd::Titulo_Idioma(Idioma_Vuelos[41]));
      return 1;
    case kp::kWmPaint:
      Pinta(*reinterpret_cast<const kd::DibujoItem*>(l));
      return 0;
    case kp::kWmLButtonDown: {
      // The point on the dialog's surface, in the program window.
      const int x = d.posicion.left + kp::XDeLParam(l), y = d.posicion.top + kp::YDeLParam(l);
      kp::VentanaHeadless* programa = kd::Ventana_Programa();
      if (programa && kp::ReconoceGesto(programa, x, y, 3) == kp::kGestoMantener) Menu(d, x, y);
      return 0;
    }
    case kp::kWmCommand:
      switch (static_cast<int>(w & 0xFFFF)) {
        case kComandaEjeDistancia:
          Eje(d, 1);
          break;
        case kComandaEjeTiempo:
          Eje(d, 0);
          break;
        case kd::kIdOk:
        case kd::kIdCancel:
          d.EndDialog(static_cast<int>(w & 0xFFFF));
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void TDialogosKartovel::Ejecuta_Dlg_Comandas_Obj(TVolGPS* track, TVisor_KartovelQuivet* visor) {
  if (!track) return;
  track->Recalculate();
  Pon_Rampa_Color(*track);
  auto grafica = std::make_unique<TGraficaElemento>(track, nullptr, false);
  estado.grafica = grafica.get();
  estado.visor = visor;  // gives the menu's item states
  kd::Lanza_Dialogo(130, Procedimiento);
  if (estado.menu != kp::kMenuNulo) kp::DestroyMenu(estado.menu);
  estado = EstadoGrafica{};
  grafica->Libera_Grafica();
}
