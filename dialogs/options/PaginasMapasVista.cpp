// The maps, start-up and view, and relief pages of the options sheet.
#include <algorithm>

#include "dialogs/TextosDialogo.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ControlLista.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// Notifica in the dialog packs the control id in the low 16 bits of wParam and the code above
// them; these two take it apart.
int Id(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
int Codigo(uintptr_t w) { return static_cast<int>(w >> 16); }
bool Marcada(const kd::TDialogo& d, int id) { return d.IsDlgButtonChecked(id) != 0; }

// Colour steps of the relief list [m].
constexpr double kSaltos[4] = {100.0, 200.0, 500.0, 1000.0};

}  // namespace

// List position and setting differ by one: position 0 stands for one map.
intptr_t Dlg_Opciones_Mapas(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1075, Idioma_Opciones[56]);
    TControlLista* lista = d.Lista(1017);
    lista->Vacia();
    for (const char* n : {"1", "2", "3"}) kd::AnadeTexto(*lista, n);
    // A stored value above the list is shown as its last entry: 5 gives min(5, 3) - 1 = 2, the
    // text "3". A stored 0 gives -1, which selects nothing. The setting itself isn't changed by
    // this.
    lista->Selecciona(std::min(static_cast<int>(config_global.Num_Max_Mapas), 3) - 1);
    d.SetDlgItemText(1074, Idioma_Opciones[36]);
    d.CheckDlgButton(1074, config_global.Pintar_RecuadrosMapas ? 1 : 0);
    return 1;
  }
  if (m != kp::kWmCommand) return 0;
  if (Codigo(w) == kd::kSelChange) {
    const int sel = d.Lista(1017)->Seleccionado();
    config_global.Num_Max_Mapas = sel + 1;
  } else if (Id(w) == 1074 && Codigo(w) == kd::kBnClicked) {
    config_global.Pintar_RecuadrosMapas = Marcada(d, 1074);
  }
  return 0;
}

// Boxes are ticked from the settings at the start, and a click copies the new tick back. The
// dialog flips the tick before it sends the click, so Marcada already sees the new state.
intptr_t Dlg_Opciones_Vista(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1081, Idioma_Opciones[89]);
    d.SetDlgItemText(1179, kd::SinAmpersand(Idioma_Menu[70]));
    d.SetDlgItemText(1141, Idioma_GPS[75]);
    d.SetDlgItemText(1176, Idioma_GPS[76]);
    d.SetDlgItemText(1177, Idioma_GPS[77]);
    d.SetDlgItemText(1178, Idioma_Opciones[137]);
    d.SetDlgItemText(1183, Idioma_Opciones[136]);
    d.CheckDlgButton(1081, config_global.Cargar_Ultimos_Objetos ? 1 : 0);
    d.CheckDlgButton(1141, config_global.Centrar_Tracks ? 1 : 0);
    d.CheckDlgButton(1176, config_global.Centrar_Waypoints ? 1 : 0);
    d.CheckDlgButton(1177, config_global.Centrar_Mapas ? 1 : 0);
    d.CheckDlgButton(1178, config_global.Map_Scale_Roler ? 1 : 0);
    d.CheckDlgButton(1183, config_global.Continuous_Zoom ? 1 : 0);
    return 1;
  }
  if (m != kp::kWmCommand || Codigo(w) != kd::kBnClicked) return 0;
  switch (Id(w)) {
    case 1081:
      config_global.Cargar_Ultimos_Objetos = Marcada(d, 1081);
      break;
    case 1178:
      config_global.Map_Scale_Roler = Marcada(d, 1178);
      break;
    case 1183:
      config_global.Continuous_Zoom = Marcada(d, 1183);
      break;
    case 1141:
    case 1176:
    case 1177:
      // The three centring boxes are stored together whichever of them was clicked, which keeps
      // the settings equal to what the page shows, even if they are radio buttons that clear each
      // other.
      config_global.Centrar_Tracks = Marcada(d, 1141);
      config_global.Centrar_Waypoints = Marcada(d, 1176);
      config_global.Centrar_Mapas = Marcada(d, 1177);
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// Works from the settings, not from the ticks, so it must run after they are stored. The grid
// switch governs the shading and colour boxes; the step list and the contour box also need a step
// above 1 m.
void Habilita_Relieve(kd::TDialogo& d) {
  const bool rejilla = config_global.Pintar_Grid_Todo__DEM;
  const bool saltos = rejilla && static_cast<double>(config_global.Salto_Color_Todo_DEM) > 1.0;
  d.EnableItem(1169, rejilla);
  d.EnableItem(1170, rejilla);
  d.EnableItem(1017, saltos);
  d.EnableItem(1171, saltos);
}

// Copies the whole page into the settings, then enables the controls to match. The colour box has
// no setting of its own: a step of 0 means it's off.
void Aplica_Relieve(kd::TDialogo& d) {
  config_global.Pintar_Grid_Todo__DEM = Marcada(d, 1141);
  config_global.Sombreado_Todo_DEM = Marcada(d, 1169);
  if (Marcada(d, 1170)) {
    // With nothing selected, -1 is raised to 0, the 100 m step, so the index stays within kSaltos.
    const int sel = std::clamp(d.Lista(1017)->Seleccionado(), 0, 3);
    config_global.Salto_Color_Todo_DEM = kSaltos[sel];
    config_global.Pintar_Curvas_Nivel_DEM = Marcada(d, 1171);
  } else {
    // The contour setting isn't touched here, so it keeps its value while the colour steps are
    // off.
    config_global.Salto_Color_Todo_DEM = 0.0;
  }
  Habilita_Relieve(d);
}

}  // namespace

intptr_t Dlg_Opciones_Relieve(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1141, Idioma_Opciones[101]);
    d.SetDlgItemText(1169, Idioma_Opciones[108]);
    d.SetDlgItemText(1170, Idioma_Opciones[109]);
    d.SetDlgItemText(1171, Idioma_Opciones[110]);
    d.CheckDlgButton(1141, config_global.Pintar_Grid_Todo__DEM ? 1 : 0);
    d.CheckDlgButton(1169, config_global.Sombreado_Todo_DEM ? 1 : 0);
    d.CheckDlgButton(1171, config_global.Pintar_Curvas_Nivel_DEM ? 1 : 0);
    const double salto = config_global.Salto_Color_Todo_DEM;
    d.CheckDlgButton(1170, salto > 1.0 ? 1 : 0);
    TControlLista* lista = d.Lista(1017);
    lista->Vacia();
    for (const char* t : {" 100 m", " 200 m", " 500 m", "1000 m"}) kd::AnadeTexto(*lista, t);
    // A step outside the list, such as the 0 of a switched-off colour box, preselects position 1,
    // so ticking the box again starts at 200 m.
    lista->Selecciona(salto == 100.0 ? 0 : salto == 500.0 ? 2 : salto == 1000.0 ? 3 : 1);
    Habilita_Relieve(d);
    return 1;
  }
  if (m != kp::kWmCommand) return 0;
  const int id = Id(w);
  // The five controls are accepted by id with whatever code they send; a selection change is
  // accepted from any control.
  if (id == 1141 || id == 1169 || id == 1170 || id == 1017 || id == 1171 || Codigo(w) == kd::kSelChange)
    Aplica_Relieve(d);
  return 0;
}
