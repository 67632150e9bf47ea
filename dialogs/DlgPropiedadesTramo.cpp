// The properties of a track segment (dialog 165): the colour, line width and
// name that the segment's first point carries.
#include <cstdlib>
#include <string>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// The caption and edit pairs for width and name are separate controls, so Inicia fills the
// captions from the language lines and the edits from the segment.
constexpr int kBotonColor = 1138, kEtiquetaAncho = 1139, kEditAncho = 1046, kEtiquetaNombre = 1044,
              kEditNombre = 1042;
constexpr int kMaxTextoAncho = 1000;

// Both pointers are borrowed from the track for one run. They reach the handlers through this
// state because the dialog procedure receives only the dialog and the message.
struct EstadoTramo {
  TVolGPS* track = nullptr;
  TDatosTramoTrack* datos = nullptr;
};
EstadoTramo estado;

void Inicia(kd::TDialogo& d) {
  kd::Inicia_Dialogo(d);
  d.SetTitulo(kd::Titulo_Idioma(Idioma_Vuelos[210]));
  d.SetDlgItemText(kBotonColor, kd::Titulo_Idioma(Idioma_Vuelos[21]));
  d.SetDlgItemText(kEtiquetaAncho, kd::Titulo_Idioma(Idioma_GPS[108]));
  d.SetDlgItemText(kEtiquetaNombre, kd::Titulo_Idioma(Idioma_Vuelos[214]));
  DString ancho;
  // A negative width means that none is set and shows as an empty field. Acepta skips an empty
  // field, so a width of -1 is still -1 after OK.
  if (estado.datos->ancho >= 0) ancho << static_cast<int>(estado.datos->ancho);
  d.SetDlgItemText(kEditAncho, ancho.c_str());
  d.SetDlgItemText(kEditNombre, estado.datos->nombre.c_str());
}

void Acepta(kd::TDialogo& d) {
  const std::string ancho = d.GetDlgItemText(kEditAncho).substr(0, kMaxTextoAncho - 1);
  // atoi reads only the leading number: "12 px" stores 12, and a text without digits in front
  // stores 0.
  if (!ancho.empty()) estado.datos->ancho = static_cast<int16_t>(std::atoi(ancho.c_str()));
  estado.datos->nombre = d.GetDlgItemText(kEditNombre).c_str();
  estado.track->TeModifique();
  d.EndDialog(kd::kIdOk);
}

intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    Inicia(d);
    return 1;
  }
  // The low 16 bits of w hold the control and the high 16 the notification, so a text change in an
  // edit field stops here and only clicks go on.
  if (m != kp::kWmCommand || (w >> 16) != kd::kBnClicked) return 0;
  switch (static_cast<int>(w & 0xFFFF)) {
    case kBotonColor: {
      // The colour dialog works on a copy, and the segment changes only when that dialog is
      // accepted.
      TColorIG color(static_cast<int>(estado.datos->color));
      if (Ejecuta_Dlg_Colores(color, nullptr)) {
        estado.datos->color = color.Word();
        estado.track->TeModifique();
      }
      break;
    }
    case kd::kIdOk:
      Acepta(d);
      break;
    case kd::kIdCancel:
      // A colour chosen before stays.
      d.EndDialog(kd::kIdCancel);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

bool TDialogosKartovel::Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& track, int indice) {
  {
    TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
    const int inicio = track.Inicio_Tramo(indice);
    if (inicio < 0 || !track.puntos.Existe(inicio)) return false;
    TPuntVol& primero = track.puntos[inicio];
    // A first point without segment data gets a default set, so that the handlers have something
    // to edit. It stays on the point even after Cancel.
    if (!primero.tramo) {
      primero.tramo = new TDatosTramoTrack;
      track.bloques.Invalida();
    }
    estado.track = &track;
    estado.datos = primero.tramo;
  }
  const int r = kd::Lanza_Dialogo(165, Procedimiento);
  estado = EstadoTramo{};
  return r == kd::kIdOk;
}
