/*
 * Shows a point in the configured coordinate system and lets the user edit it, with its altitude.
 * Opening the dialog copies the point into one global form, whose message procedure fills the
 * controls and later reads them back. Filling and reading each have three branches, for latitude
 * and longitude, UTM and the other projections, and the two sides must agree on which row holds
 * which axis. The caller's point changes only when the dialog ends with OK.
 */
#include "dialogs/DialogoCoordenadas.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/IdiomaDef.hpp"
#include "base/Mensaje.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Sonido.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

TForm_DialogUTM Form_DialogUTM;

namespace {

constexpr int kHemisferio = 1017, kZona = 1055, kAltura = 1058;

// "DodadEDI" 24 with the axis name; the line must hold exactly one text
// conversion to be used as a format.
DString Texto_Vacio(const char* eje) {
  DString t;
  t.Dsprintf(Texto_Formato(Idioma_GPS, 24, "s", "The %s coordinate is empty."), eje);
  return t;
}

void Error(const DString& texto) {
  Muestra_Mensaje(Ventana_Padre_Dialogos(), texto.c_str(), Idioma_GPS[1], MSG_OK | MSG_ICONO_ERROR);
}

// Null when there is no projection list, so callers test the result before using it.
TProyeccionVirtual* Proyeccion(EProyeccion tipo) {
  TListaProyecciones* l = Lista_Proyecciones();
  return l ? l->Proyeccion_Tipo(tipo) : nullptr;
}

}  // namespace

// The row.

int TCampoCoordDlg::Sistema() const { return sistema < 0 ? static_cast<int>(config_global.Sistema) : sistema; }

// A label given by the caller wins over the axis name. The axis flag is true for latitude or y and
// false for longitude or x.
void TCampoCoordDlg::Pon_Etiquetas() {
  if (!ventana) return;
  const bool geo = Sistema() == PROY_LATLON;
  const char* nombre = geo ? (eje ? "LAT" : "LON") : (eje ? "y:" : "x:");
  ventana->SetDlgItemText(id_nombre, etiqueta ? etiqueta : nombre);
  ventana->SetDlgItemText(id_unidad, geo ? "" : "m");
}

DString TCampoCoordDlg::Lee_Texto() const {
  return ventana ? DString(kd::LeeTexto(*ventana, id_edit, 100).c_str()) : DString();
}

// Leaves a custom label from an earlier call in place, whereas Pon_Valor replaces it, even with
// null.
void TCampoCoordDlg::Pon_Texto(bool eje_, const char* texto, int sistema_) {
  eje = eje_;
  sistema = sistema_;
  Pon_Etiquetas();
  if (ventana) ventana->SetDlgItemText(id_edit, texto ? texto : "");
}

void TCampoCoordDlg::Pon_Valor(bool eje_, double valor, bool relleno, int sistema_, const char* etiqueta_) {
  eje = eje_;
  sistema = sistema_;
  etiqueta = etiqueta_;
  Pon_Etiquetas();
  // Without a value only the labels change and the edit box keeps its old text, so a caller that
  // wants it blank must clear it.
  if (!relleno || !ventana) return;
  DString texto;
  if (Sistema() == PROY_LATLON) {
    // The sign moves into the letter and the angle is written positive: -3.5 on the longitude axis
    // becomes 3.5 with 'W'. Zero takes 'N' or 'E'.
    const char letra = eje ? (valor < 0 ? 'S' : 'N') : (valor < 0 ? 'W' : 'E');
    Formatea_Angulo(eje, texto, valor < 0 ? -valor : valor, letra, -1);
  } else if (std::isfinite(valor) && std::fabs(valor) < 1e15) {
    // Plus a half, truncated.
    texto.Dsprintf("%.0f", std::trunc(valor + 0.5) + 0.0);  // + 0.0: no "-0"
  }
  // A projected value that is not finite, or of 1e15 and more in size, leaves the text empty and
  // so blanks the box.
  ventana->SetDlgItemText(id_edit, texto.c_str());
}

// Use valor only after a true result. With informa false, failures are silent.
bool TCampoCoordDlg::Lee_Angulo(double& valor, bool informa) {
  const DString texto = Lee_Texto();
  if (texto.IsEmpty()) {
    if (informa) Error(Texto_Vacio(eje ? "Y" : "X"));
    return false;
  }
  // A copy, so that nothing done to it while parsing can change the row's axis.
  bool latitud = eje;
  DString error;
  if (Lee_LatLon_Str(texto.c_str(), latitud, valor, error)) return true;
  if (informa) Error(DString(Idioma_GPS[25]) + error);
  return false;
}

bool TCampoCoordDlg::Lee_Texto_Obligatorio(DString& texto, bool informa) {
  texto = Lee_Texto();
  if (texto.IsEmpty() && informa) Error(Texto_Vacio(eje ? "Y" : "X"));
  return !texto.IsEmpty();
}

// The form.

void TForm_DialogUTM::MsgError(int, int codigo, const char* extra) {
  switch (codigo) {
    case 0: Error(Texto_Vacio("X")); break;
    case 1: Error(Texto_Vacio("Y")); break;
    case 2: Error(DString(Idioma_GPS[26])); break;
    case 3: Error(DString(Idioma_GPS[25]) + (extra ? extra : "")); break;
    default: Error(DString("Error indet. en TForm_DialogUTM::MsgError")); break;
  }
}

void TForm_DialogUTM::Pon_Altura() {
  if (!ventana) return;
  // Unknown altitudes are held as -9999, which fails this test and leaves the box empty.
  if (punto.altura > -1000.0f) {
    char b[48];
    std::snprintf(b, sizeof b, "%.7g", Unidades().Convierte_a_Usuario(punto.altura, MAG_ALTURA));
    ventana->SetDlgItemText(kAltura, b);
  } else {
    ventana->SetDlgItemText(kAltura, "");
  }
  const char* unidad = Unidades().Nombre_Unidad_Mag(MAG_ALTURA);
  ventana->SetDlgItemText(1059, unidad ? unidad : "");
}

// Needs ventana set. The system is copied from the settings here and Lee_Campos uses that copy, so
// the fields are read in the system they were shown in, even if the setting changes meanwhile.
void TForm_DialogUTM::Rellena() {
  kd::TDialogo& d = *ventana;
  kd::PonTitulo(d, Idioma_GPS[106]);
  sistema = static_cast<EProyeccion>(static_cast<int>(config_global.Sistema));
  TProyeccionVirtual* proy = Proyeccion(sistema);
  usa_zonas = proy && proy->Usa_Str_Zonas();
  usa_ns = proy && proy->Usa_NS_Zona();
  d.ShowItem(kZona, usa_zonas);
  d.ShowItem(1056, usa_zonas);
  d.ShowItem(kHemisferio, usa_zonas && usa_ns);
  const bool relleno = punto.Rellenado();
  fila1.ventana = fila2.ventana = &d;
  if (sistema == PROY_LATLON) {
    TPuntoGrados g;
    punto.A_Grados(g, -1);
    // Latitude goes in the first row here, while the other systems put x first; Lee_Campos reads
    // the rows in the same order.
    fila1.Pon_Valor(true, g.y, relleno, sistema, nullptr);
    fila2.Pon_Valor(false, g.x, relleno, sistema, nullptr);
  } else if (sistema != PROY_UTM) {
    vector3D v;
    TPuntoProyZona z;
    // The chain stops at the first failure, so z is used as a value only when both conversions
    // worked.
    const bool ok = relleno && proy && proy->Coords_a_Proyeccion(TPuntoCoordE(punto), v, -1) &&
                    proy->Proyeccion_a_ProyZona(v, z);
    fila1.Pon_Valor(false, z.x, ok, sistema, nullptr);
    fila2.Pon_Valor(true, z.y, ok, sistema, nullptr);
    // Pon_Valor does not touch the boxes when told there is no value, so old text is removed here.
    if (!ok) {
      d.SetDlgItemText(fila1.id_edit, "");
      d.SetDlgItemText(fila2.id_edit, "");
    }
    d.SetDlgItemText(kZona, ok ? z.zona.c_str() : "");
  } else {
    TPuntoUTM u;
    if (relleno) punto.A_UTM(u, -1);
    TControlLista* lista = d.Lista(kHemisferio);
    lista->Vacia();
    // The order matters: entry 0 is north and entry 1 south, both when selecting below and in the
    // code that reads the list.
    kd::AnadeTexto(*lista, "N");
    kd::AnadeTexto(*lista, "S");
    // An x of 1 or less, or a zone number under 1, is taken as no usable UTM position and leaves
    // both rows blank.
    if (!relleno || u.x <= 1.0 || u.zona.numero < 1) {
      fila1.Pon_Texto(false, "", sistema);
      fila2.Pon_Texto(true, "", sistema);
    } else {
      DString t;
      u.X_a_String(t);
      fila1.Pon_Texto(false, t.c_str(), sistema);
      u.Y_a_String(t);
      fila2.Pon_Texto(true, t.c_str(), sistema);
    }
    DString zona;
    if (relleno) u.zona.A_Str(zona);
    if (zona.strlen() >= 3) {
      d.SetDlgItemText(kZona, zona.c_str());
      lista->Selecciona(u.zona.Es_Sur() ? 1 : 0);
    } else {
      d.SetDlgItemText(kZona, "");
    }
  }
  d.SetDlgItemText(1056, kd::SinAmpersand(Idioma_GPS[12]));
  d.SetDlgItemText(1057, Idioma_GPS[20]);
  Pon_Altura();
  d.SetDlgItemText(1147, Idioma_GPS[57]);
  TListaProyecciones* l = Lista_Proyecciones();
  const int pos = l ? l->PosVec_EProyeccion(sistema) : -1;
  d.SetDlgItemText(1091, pos >= 0 ? (std::string(Idioma_Opciones[8]) + l->NomProyeccion(pos)).c_str() : "");
  DString datum;
  if (Lista_Datums().Existe(TListaDatums::Indice_Configurado())) Lista_Datums().Obten_Str(datum, -1);
  d.SetDlgItemText(1025, (std::string(Idioma_Opciones[15]) + ": " + datum.c_str()).c_str());
}

// The stored point changes only once the coordinates have been accepted, so a false result leaves
// it as it was. The altitude is taken last, for all systems alike.
bool TForm_DialogUTM::Lee_Campos() {
  if (!ventana) return false;
  DString zona(kd::LeeTexto(*ventana, kZona, 10).c_str());
  if (sistema == PROY_LATLON) {
    double lat = 0, lon = 0;
    // Both rows are read before either result is tested, so two bad rows each get their message.
    const bool a = fila1.Lee_Angulo(lat, true);
    const bool b = fila2.Lee_Angulo(lon, true);
    if (!a || !b) return false;
    punto.x = lon;
    punto.y = lat;
  } else if (sistema != PROY_UTM) {
    DString tx, ty;
    const bool a = fila1.Lee_Texto_Obligatorio(tx, true);
    const bool b = fila2.Lee_Texto_Obligatorio(ty, true);
    if (!a || !b) return false;
    TProyeccionVirtual* proy = Proyeccion(sistema);
    TPuntoProyZona z;
    z.x = Datof(tx.c_str());
    z.y = Datof(ty.c_str());
    z.zona = zona;
    vector3D v;
    // Converted into a copy, so a failed projection does not disturb the stored point; only x and
    // y are taken from it.
    TPuntoCoord p = punto;
    if (!proy || !proy->ProyZona_a_Proyeccion(z, v) || !proy->Proyeccion_a_Coords(v, p, -1)) return false;
    punto.x = p.x;
    punto.y = p.y;
  } else {
    DString tx, ty;
    const bool a = fila1.Lee_Texto_Obligatorio(tx, true);
    const bool b = fila2.Lee_Texto_Obligatorio(ty, true);
    if (!a || !b) return false;
    const int sel = ventana->Lista(kHemisferio)->Seleccionado();
    // A two-character zone gets a letter that settles the hemisphere: "30" becomes "30T" with N
    // selected and "30E" with S. A single digit such as "5" is not completed and ends in the zone
    // message below.
    if (zona.strlen() == 2 && sel >= 0) zona += sel == 0 ? "T" : "E";
    if (zona.strlen() != 3) {
      MsgError(0, 2, nullptr);
      return false;
    }
    TPuntoUTM u;
    DString error;
    if (!u.Lee_Str_Verificado(tx.c_str(), ty.c_str(), zona.c_str(), error)) {
      kp::Pitido_Aviso();
      MsgError(0, 3, error.c_str());
      return false;
    }
    // Assigning the UTM point replaces the whole point, so the altitude is kept aside and put
    // back.
    const float altura = punto.altura;
    punto = u;
    punto.altura = altura;
  }
  const std::string alt = kd::LeeTexto(*ventana, kAltura, 20);
  punto.altura = alt.empty() ? -9999.0f
                             : static_cast<float>(Unidades().Convierte_a_Metrico(Datof(alt.c_str()), MAG_ALTURA));
  return true;
}

// Rebuilds the zone text from its first two characters and a letter worked out from y and the
// chosen hemisphere, so "30T" keeps its 30 and only the letter can change. Without a zone number
// or a y there is nothing to work from.
void TForm_DialogUTM::Cambio_Hemisferio() {
  const std::string zona = kd::LeeTexto(*ventana, kZona, 10);
  const DString y = fila2.Lee_Texto();
  if (zona.size() < 2 || y.IsEmpty()) return;
  const int numero = std::atoi(zona.substr(0, 2).c_str());
  TPuntoUTM u;
  u.Calcula_Letra_Zona(Datof(y.c_str()), ventana->Lista(kHemisferio)->Seleccionado() == 0);
  DString texto;
  TZona(numero, u.zona.letra).A_Str(texto);
  ventana->SetDlgItemText(kZona, texto.c_str());
}

void TForm_DialogUTM::Altura_Suelo() {
  // The fields are read first, so the ground altitude belongs to the coordinates now typed; if
  // they are bad, Lee_Campos reports it and the altitude stays.
  if (!documento || !Lee_Campos()) return;
  punto.altura = static_cast<float>(documento->Altura_Suelo(punto, -9999.0));
  Pon_Altura();
}

intptr_t TForm_DialogUTM::Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kd::kWmInitDialog:
      // Must come before Rellena, which uses the window without testing it.
      ventana = &d;
      kd::Inicia_Dialogo(d);
      Rellena();
      return 1;
    case kd::kWmNotify: {
      // Leaving the page reads it; its result does not stop the change.
      const auto* n = reinterpret_cast<const kd::NotificacionControl*>(l);
      if (n && n->codigo == kd::kPsnKillActive) Lee_Campos();
      return 0;
    }
    case kp::kWmCommand: {
      // The low 16 bits hold the control and the rest the notification: 0x000103F9 is control 1017
      // with code 1.
      const int id = static_cast<int>(w & 0xFFFF), codigo = static_cast<int>(w >> 16);
      if (codigo == kd::kSelChange && id == kHemisferio) {
        Cambio_Hemisferio();
        return 0;
      }
      if (codigo != kd::kBnClicked) return 0;
      if (id == kd::kIdOk) {
        // The dialog stays open when a field is rejected, so the user can correct it.
        if (Lee_Campos()) d.EndDialog(kd::kIdOk);
        return 1;
      }
      if (id == kd::kIdCancel) {
        d.EndDialog(kd::kIdCancel);
        return 1;
      }
      if (id == 1147) Altura_Suelo();
      return 0;
    }
    default:
      return 0;
  }
}

bool TDialogosKartovel::Ejecuta_Dlg_Coordenadas(TPuntoCoord& punto) {
  Form_DialogUTM.punto = punto;
  // The lambda captures nothing and reaches the form through the global object, so one such dialog
  // can run at a time.
  const int fin = kd::Lanza_Dialogo(145, [](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    return Form_DialogUTM.Procedimiento(d, m, w, l);
  });
  // The form outlives the dialog, so its window pointers are cleared; the row methods test for
  // null.
  Form_DialogUTM.ventana = nullptr;
  Form_DialogUTM.fila1.ventana = Form_DialogUTM.fila2.ventana = nullptr;
  // Leaving the page or asking for the ground altitude may already have changed the form's point;
  // on cancel that copy is not handed back.
  if (fin != kd::kIdOk) return false;
  punto = Form_DialogUTM.punto;
  return true;
}
