// The moving-map page of the options sheet: how the own track is recorded
// (by time, by distance, by course, not at all), the icon of the own
// mobile, the track colour, the alarm sound and the voice announcement of
// the connection. Each change is stored at once.
#include <cstdio>
#include <string>

#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/DlgBaliza.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/options/SecuenciaOpciones.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// The page is the current dialog window while a dialog it opens runs.
struct VentanaActual {
  explicit VentanaActual(kd::TDialogo& d) : anterior(Ventana_Padre_Dialogos()) { Set_Ventana_Padre_Dialogos(&d); }
  ~VentanaActual() { Set_Ventana_Padre_Dialogos(anterior); }
  void* anterior;
};

// A language text as a control shows it: without "&" marks, its first
// form when it holds a long and a short one ("long|short").
std::string Rotulo(const char* texto) {
  const std::string s = kd::SinAmpersand(texto);
  return s.substr(0, s.find('|'));
}

constexpr int kRadios[] = {1082, 1083, 1084, 1173};  // modes 0 to 3
constexpr ETipoArchivo kArchivoSonido = static_cast<ETipoArchivo>(39);

// Stores the mode of the checked radio button and shows the interval of
// that mode (none for modes 2 and 3).
void Actualiza_Intervalo(kd::TDialogo& d) {
  for (int modo = 0; modo < 4; modo++)
    if (d.IsDlgButtonChecked(kRadios[modo])) config_global.Modo_Intervalo_Grabacion = modo;
  const int modo = config_global.Modo_Intervalo_Grabacion;
  const bool visible = modo == 0 || modo == 1;
  d.ShowItem(1049, visible);
  d.ShowItem(1085, visible);
  if (modo == 0) {
    d.SetDlgItemText(1049, std::to_string(static_cast<int>(config_global.Intervalo_Grabacion)));
    d.SetDlgItemText(1085, "s");
  } else if (modo == 1) {
    const TUnidades& u = Unidades();
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.*f", u.Decimales_Display(MAG_DISTANCIA_CORTA),
                  u.Convierte_a_Usuario(config_global.Intervalo_Grabacion_Dist, MAG_DISTANCIA_CORTA));
    d.SetDlgItemText(1049, texto);
    d.SetDlgItemText(1085, u.Nombre_Unidad_Mag(MAG_DISTANCIA_CORTA));
  }
}

void Lee_Intervalo(kd::TDialogo& d) {
  const DString texto = d.GetDlgItemText(1049).c_str();
  const int modo = config_global.Modo_Intervalo_Grabacion;
  if (modo == 0) {
    const int segundos = texto.atoi();
    if (segundos >= 1) config_global.Intervalo_Grabacion = segundos;
  } else if (modo == 1) {
    const double v = texto.atof();
    if (v > 0) config_global.Intervalo_Grabacion_Dist = Unidades().Convierte_a_Metrico(v, MAG_DISTANCIA_CORTA);
  }
}

// The alarm sound: the chosen file is stored; a cancelled chooser leaves
// the setting as it was.
void Elige_Alarma(kd::TDialogo& d) {
  TStringNomFitx nombre(config_global.Nombre_Fitx_Alarma.c_str());
  VentanaActual actual(d);
  if (Get_Nombre_Archivo(kArchivoSonido, nombre, MODO_ABRIR, Idioma_Opciones[98]))
    config_global.Nombre_Fitx_Alarma = nombre.c_str();
}

void Actualiza_Boton_Alarma(kd::TDialogo& d) {
  d.EnableItem(1013, !DString(config_global.Nombre_Fitx_Alarma.c_str()).IsEmpty());
}

}  // namespace

intptr_t Dlg_Opciones_MovingMap(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1048, Rotulo(Idioma_Vuelos[19]));
    d.SetDlgItemText(1082, Rotulo(Idioma_Opciones[57]));
    d.SetDlgItemText(1083, Rotulo(Idioma_Opciones[58]));
    d.SetDlgItemText(1084, Rotulo(Idioma_MovingMap[41]));
    d.SetDlgItemText(1173, Rotulo(Idioma_MovingMap[91]));
    d.SetDlgItemText(1050, Rotulo(Idioma_Opciones[52]));
    d.SetDlgItemText(1012, Rotulo(Idioma_Vuelos[21]));
    d.SetDlgItemText(1141, Rotulo(Idioma_Opciones[150]));
    d.SetDlgItemText(1090, Rotulo(Idioma_MovingMap[40]));
    d.SetDlgItemText(1013, Rotulo(Idioma_Opciones[98]));
    const int modo = config_global.Modo_Intervalo_Grabacion;
    for (int k = 0; k < 4; k++) d.CheckDlgButton(kRadios[k], k == modo ? 1 : 0);
    Actualiza_Intervalo(d);
    Init_Combo_BMP(d, 1017, config_global.dir_icons__movingmap_2.c_str(), config_global.Nom_Bitmap_MovingMap.c_str(),
                   false);
    d.CheckDlgButton(1090, DString(config_global.Nombre_Fitx_Alarma.c_str()).IsEmpty() ? 0 : 1);
    d.CheckDlgButton(1141, config_global.Voice_Message_GPS_Connect ? 1 : 0);
    return 1;
  }
  if (m != kp::kWmCommand) return 0;
  const int id = static_cast<int>(w & 0xFFFF);
  const int codigo = static_cast<int>(w >> 16);
  switch (id) {
    case 1049:
      if (codigo == kd::kEnChange) Lee_Intervalo(d);
      break;
    case 1017:
      if (codigo == kd::kSelChange) {
        DString nombre;
        Lee_Combo_BMP(d, 1017, nombre);
        config_global.Nom_Bitmap_MovingMap = nombre.c_str();
      }
      break;
    case 1082:
    case 1083:
    case 1084:
    case 1173:
      Actualiza_Intervalo(d);
      break;
    case 1012: {
      TColorIG color(static_cast<int>(config_global.ColorInicial__Movingmap));
      {
        VentanaActual actual(d);
        Ejecuta_Dlg_Colores(color, nullptr);
      }
      config_global.ColorInicial__Movingmap = static_cast<int>(color.Word());
      break;
    }
    case 1013:
      Elige_Alarma(d);
      Actualiza_Boton_Alarma(d);
      break;
    case 1090:
      if (d.IsDlgButtonChecked(1090))
        Elige_Alarma(d);
      else
        config_global.Nombre_Fitx_Alarma = "";
      Actualiza_Boton_Alarma(d);
      break;
    case 1141:
      config_global.Voice_Message_GPS_Connect = d.IsDlgButtonChecked(1141) != 0;
      break;
    default:
      break;
  }
  return 0;
}
