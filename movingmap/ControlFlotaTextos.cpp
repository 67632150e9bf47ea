// What the fleet control tells others: its global data fields, the
// coordinate texts of the satellite page, the replies to the external
// control's "F" requests and the GPS status box.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/DString.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/EnvioPuntosMLP.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// These are case labels of Retorna_Val_Campo_Global; a field number that is not listed here goes
// to the selected mobile instead.
constexpr TEnumCampo CAMPO_HORA = 86;
constexpr TEnumCampo CAMPO_SATELITES_GSV = 49;
constexpr TEnumCampo CAMPO_NUM_SATELITES = 90;
constexpr TEnumCampo CAMPO_ESTADO_GPS = 330;
constexpr TEnumCampo CAMPO_TIEMPO_SIN_PAQUETES = 601;
constexpr TEnumCampo CAMPO_MOVIL_SELECCIONADO = 602;

// The value of field 330.
enum : int {
  // Estado_GPS_Campo picks among these values, and no case gives 1.
  ESTADO_CAMPO_INACTIVO = 0,
  ESTADO_CAMPO_CONECTANDO = 2,
  ESTADO_CAMPO_SIN_CONEXION = 3,
  ESTADO_CAMPO_SIN_POSICION = 4,
  ESTADO_CAMPO_POSICION = 5,
  ESTADO_CAMPO_SIMULACION = 6,
};

// The integer at the start of the text (after blanks, with a sign); 0 when
// there is none. Out of range values are clamped.
int Entero_Argumento(const char* s) {
  errno = 0;
  char* fin = nullptr;
  // Reading stops at the first character that is no digit, so "12abc" gives 12.
  const long v = std::strtol(s, &fin, 10);
  if (fin == s) return 0;
  // Where long has 64 bits a larger value would not fit the int, so 3000000000 becomes 2147483647.
  // The lower limit is written as a subtraction because 2147483648 does not fit a 32-bit long.
  return static_cast<int>(std::clamp<long>(v, -2147483647L - 1, 2147483647L));
}

// Row k of three, counted from 0 at the top. The division drops the remainder: a box 50 high gives
// rows of 16, and its last 2 units belong to no row.
TRectIG Fila(const TRectIG& caja, int k) {
  const int h = (caja.bottom - caja.top) / 3;
  return TRectIG(caja.left, caja.top + k * h, caja.right, caja.top + (k + 1) * h);
}

// A row filled with its colour, the text in black over it.
void Pinta_Fila(IDC& dc, const TRectIG& fila, const TColorIG& color, const char* texto) {
  // The pen takes the fill's colour so that the rectangle shows no outline.
  dc.SetPen(color, 1, 0);
  dc.SetBrush(color);
  dc.Rectangle(fila);
  dc.SetBkColor(color);
  dc.SetFont("Arial", 11, 0, 0, 0, 0, false, false, 0.0);
  dc.SetTextColor(TColoresIG::F_Black());
  TRectIG r(fila.left + 1, fila.top, fila.right, fila.bottom - 1);
  // DrawText clips to its rectangle (ours does not): the text stays in its
  // row.
  dc.SelectClipRect(fila);
  dc.DrawTextW(texto, -1, r, 8);
  dc.Fin_SelectClipRgn();
  dc.RestoreFont();
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace

// --- global fields ---

int TControlFlota::Estado_GPS_Campo() {
  // The lock is recursive, so Retorna_Val_Campo_Global can call this while it already holds it.
  TBloqueoFlota guarda(*this);
  // The replay is tested first and hides whatever the ports report.
  if (simulador_ >= 0) return ESTADO_CAMPO_SIMULACION;
  if (!EsActivo()) return ESTADO_CAMPO_INACTIVO;
  // A running port 0 thread gives its own present state; without one, the state last kept by
  // NuevoEstadoGPS serves. Either way d is a copy, so the tests below all see the same reading.
  const TDatosGPSActual d = hilos_[0] ? hilos_[0]->Copia_Dato_Actual() : *estado_gps_;
  // The names do not pair up: the receiver's SIN_DATOS becomes field value 3, and its SIN_CONEXION
  // becomes 2, connecting.
  if (d.Estado == ESTADO_GPS_SIN_DATOS) return ESTADO_CAMPO_SIN_CONEXION;
  if (d.Estado == ESTADO_GPS_SIN_CONEXION) return ESTADO_CAMPO_CONECTANDO;
  return d.Posicion_Valida ? ESTADO_CAMPO_POSICION : ESTADO_CAMPO_SIN_POSICION;
}

bool TControlFlota::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) {
  TBloqueoFlota guarda(*this);
  switch (campo) {
    case CAMPO_TIEMPO_SIN_PAQUETES: {
      DString t;
      // Before the first fix there is no time to subtract from, so dashes stand in for the elapsed
      // time.
      if (ultimo_fix.Es_NULL()) {
        t = "--:--:--";
      } else {
        TTempsUTC ahora;
        ahora.Set_Ahora();
        TDifTemps(ahora.Segs1970() - ultimo_fix.Segs1970()).A_str_Hora(t, true, true, true);
      }
      valor.SetString(t.c_str());
      return true;
    }
    case CAMPO_HORA: {
      TTempsLocal ahora;
      ahora.Set_Ahora();
      DString t;
      ahora.A_str_Hora(t, true, true, true);
      valor.SetString(t.c_str());
      return true;
    }
    case CAMPO_MOVIL_SELECCIONADO:
      // Without a valid selection valor stays as the caller passed it, and the answer is still
      // true.
      if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) valor.SetString(m->identificador.c_str());
      return true;
    case CAMPO_SATELITES_GSV: {
      // The sentences are joined in a local string so that the kept GPS state is not altered.
      DString t = estado_gps_->Sentencias_GSV;
      t += estado_gps_->Sentencia_GSA;
      valor.SetString(t.c_str());
      return true;
    }
    case CAMPO_NUM_SATELITES: {
      // A count left from earlier is not shown once the receiver gives no data; the field then
      // reads 0.
      const int n = estado_gps_->Estado != ESTADO_GPS_SIN_DATOS ? estado_gps_->Num_Satelites : 0;
      valor.SetDouble(n);
      valor.texto = "";
      valor.texto << n;
      return true;
    }
    case CAMPO_ESTADO_GPS: {
      const int n = Estado_GPS_Campo();
      valor.SetDouble(n);
      valor.texto << n;
      return true;
    }
    default:
      if (TDatosMovilMovingMap* m = Seleccionado_Guardado())
        return m->Retorna_Val_Campo_Global(campo, valor, metrico, con_unidad);
      return false;
  }
}

// --- texts ---

void TControlFlota::GetStringCoords(DString& proyeccion, DString& etiqueta_x, DString& etiqueta_y, DString& valor_x,
                                    DString& valor_y) {
  TListaProyecciones* lista = Lista_Proyecciones();
  TProyeccionVirtual* p = lista ? lista->Proyeccion_Config() : nullptr;
  {
    TBloqueoFlota guarda(*this);
    if (TDatosMovilMovingMap* m = MovilPropio()) {
      DString texto;
      m->Ultimo().Coord_a_String(texto, true);
      std::string t = texto.c_str();
      // In UTM the first tab belongs to the x part, so it becomes a blank and the split below
      // falls on the second one: "a, tab, b, tab, c" gives x "a b" and y "c".
      if (p && p->GetTipo() == PROY_UTM) {
        const size_t tab = t.find('\t');
        if (tab != std::string::npos) t[tab] = ' ';
      }
      const size_t tab = t.find('\t');
      // With no tab, or nothing before it, both values stay as the caller passed them.
      if (tab != std::string::npos && tab > 0) {
        valor_y = t.substr(tab + 1).c_str();
        valor_x = t.substr(0, tab).c_str();
      }
    }
  }
  etiqueta_x = "X";
  etiqueta_y = "Y";
  // Without a projection the labels remain X and Y, and proyeccion is not touched.
  if (!p) return;
  proyeccion = p->Nombre_Largo();
  if (p->GetTipo() == PROY_LATLON) {
    etiqueta_x = "LAT";
    etiqueta_y = "LON";
  }
}

void TControlFlota::MensajeKartovelAPI_F(const char* peticion, DString& respuesta) {
  const std::string p = peticion ? peticion : "";
  const size_t coma = p.find(',');
  // Without a comma the whole text is the command. "3,12" splits into command "3" and argument
  // "12".
  const std::string orden = p.substr(0, coma);
  const std::string argumento = coma == std::string::npos ? std::string() : p.substr(coma + 1);
  // Held to the end, so the mobile found below cannot be removed while its reply is composed.
  TBloqueoFlota guarda(*this);
  if (orden == "2") {
    respuesta = "";
    respuesta << moviles_.Numero();
    return;
  }
  if (orden != "3") {
    respuesta = "Error: command unknown:";
    respuesta += p.c_str();
    return;
  }
  // A missing or unreadable argument counts as 0, so a bare "3" asks for mobile 0.
  const int n = Entero_Argumento(argumento.c_str());
  if (!moviles_.Ocupado(n)) {
    respuesta = "Error:No existe el movil";
    return;
  }
  TDatosMovilMovingMap& m = moviles_[n];
  const TPuntoCoord u = m.Ultimo();
  TPuntoGrados g;
  // When the conversion to degrees fails, a default point is sent in place of a half-filled one.
  if (!u.A_Grados(g, 0)) g = TPuntoGrados();
  respuesta = "";
  // The coordinates go out with precision 8, and the altitude after them with 1.
  respuesta.SetPrecision_Floats(8);
  respuesta << g.x << "," << g.y << ",";
  respuesta.SetPrecision_Floats(1);
  respuesta << static_cast<double>(u.altura) << "," << m.identificador << "," << m.mensaje;
}

// --- the GPS status box ---

void TControlFlota::Pinta_Estado_GPS_Icono(IDC& dc, const TRectIG& caja, const TDatosGPSActual& d, int fila) {
  std::string t = d.Hay_Vario ? "V" : "";
  if (d.Diferencial) {
    std::string p = d.Protocolo.c_str();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    t += "D" + p;
  } else {
    t += d.Protocolo.c_str();
  }
  // The cut comes before the satellite count is added, so the count is never lost. With a vario,
  // differential, protocol "NMEA" and 8 satellites, "VDnmea" becomes "VDnm" and then "VDnm8".
  t = t.substr(0, 4);
  // Red remains when the receiver gives no data; the branches below replace it in the other
  // states.
  TColorIG color = TColoresIG::F_LtRed();
  if (d.Estado == ESTADO_GPS_SIN_CONEXION) {
    color = TColoresIG::F_White();
  } else if (d.Estado != ESTADO_GPS_SIN_DATOS) {
    color = d.Posicion_Valida ? TColoresIG::F_LtGreen() : TColoresIG::F_Yellow();
    // A negative count is left out of the text.
    if (d.Num_Satelites >= 0) t += std::to_string(d.Num_Satelites);
  }
  Pinta_Fila(dc, Fila(caja, fila), color, t.c_str());
}

void TControlFlota::Pinta_Texto_Icono(IDC& dc, const TRectIG& caja, const DString& texto, const DString& error) {
  const TColorIG color = error.strlen() > 0 ? TColoresIG::F_LtRed() : TColoresIG::F_LtCyan();
  Pinta_Fila(dc, Fila(caja, 2), color, texto.c_str());
}

void TControlFlota::Pinta_Icono_Estado(IDC& dc, const TRectIG& caja) {
  bool simulacion = false, hilo0 = false, otro = false, alguno = false;
  // The states are copied under the lock and drawn after it is released, so painting does not hold
  // up the port threads. The thread pointers must not be used beyond that block.
  TDatosGPSActual fila0, fila1;
  {
    TBloqueoFlota guarda(*this);
    if (!EsActivo()) return;
    simulacion = simulador_ >= 0;
    hilo0 = hilos_[0] != nullptr;
    alguno = hilo0 || hilos_[1] || hilos_[2];
    fila0 = hilo0 ? hilos_[0]->Copia_Dato_Actual() : *estado_gps_;
    // Ports 1 and 2 share the middle row, and port 1 wins when both run.
    TThreadTiempoReal* h = hilos_[1] ? hilos_[1] : hilos_[2];
    otro = h != nullptr;
    if (h) fila1 = h->Copia_Dato_Actual();
  }
  // During a replay only the top row is painted, with no text.
  if (simulacion) {
    const TColorIG azul = TColoresIG::F_LtBlue();
    dc.SetPen(azul, 1, 0);
    dc.SetBrush(azul);
    dc.Rectangle(Fila(caja, 0));
    dc.RestoreBrush();
    dc.RestorePen();
    return;
  }
  if (TThreadEnvioPuntosMLP* envio = Thread_Envio_Puntos_MLP) {
    const DString error = envio->Texto_Error();
    // An error is shown even when sending is switched off.
    if (config_global.GPRS_Sending_Enabled || error.strlen() > 0) {
      DString estado;
      envio->Texto_Estado(estado);
      Pinta_Texto_Icono(dc, caja, estado, error);
    }
  }
  // With only port 1 or 2 running, the top row is left unpainted; with no port running, it shows
  // the kept state.
  if (hilo0 || !alguno) Pinta_Estado_GPS_Icono(dc, caja, fila0, 0);
  if (!alguno) return;
  if (otro) Pinta_Estado_GPS_Icono(dc, caja, fila1, 1);
}
