// Writing IGC flight records: the header records (A, H and the program's
// own L keys), the task, the I record, the points' B records with their own
// L records, the version line and, for a signed file, the own G line
// (FirmaTrack.hpp) over every byte before it. Lines end with CR LF; the G
// line has no line end.
//
// The date is written once as an H record, in the header (HFDTE): other
// readers of IGC files take the day from it and carry it on when the B
// record times wrap past midnight; our own reader also reads the own L date
// records among the fixes (PuntVolIGC.cpp), and the own L records that mark
// a fix's 0 altitude as none. Line ends in the header texts are written as
// blanks.
#include <cstdio>

#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "data/tracks/LineasIGC.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Text.hpp"

namespace {

const char kVersion[] = "6.4.h";
const char kSinTiempos[] =
    "This track has no times: an IGC file dates every fix, so it cannot be saved as IGC";

// A text as one line of an IGC record: IGC files are for other programs,
// so a kept character (platform/Text.hpp) is '?'.
DString Texto_IGC(const DString& valor) { return kt_platform::DeviceText(Una_Linea(valor).c_str()).c_str(); }

void Si_Hay(DString& out, const char* clave, const DString& valor) {
  if (!valor.is_null()) out << clave << Texto_IGC(valor) << "\r\n";
}

// The date of the header: the track's start, else the time of its first
// point that has one; false when no point has a time.
bool Fecha_Cabecera(TVolGPS& t, TTempsUTC& fecha) {
  fecha = t.Tiempo_Inicio();
  if (fecha.Es_Valido()) return true;
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  for (int i = 0; i < t.puntos.Numero(); i++) {
    if (!t.puntos.Existe(i) || !t.puntos[i].tiempo.Es_Valido()) continue;
    fecha = t.puntos[i].tiempo;
    return true;
  }
  return false;
}

}  // namespace

bool TVolGPS::Guarda_IGC_Fichero(DString& error, bool firmar, TMonitorProc* monitor) {
  // "x.igc" is kept as typed (another file than "x.IGC" on Linux).
  if (!nombre.es_extension("IGC")) {
    TStringNomFitx igc(nombre);
    igc.Cambia_Ext("IGC");
    Cambia_Nombre(igc);
  }
  TCriticalSectionQOREntra fichero(bloqueo_fichero);
  TTempsUTC ultimo;
  return ficheros_track::Guarda_Entero(*this, true, firmar, -1, error, monitor, ultimo);
}

bool TVolGPS::Guarda_IGC(TFicheroQOR& f, DString& error, bool firmar) {
  try {
    f.separador = 0;
    if (!texto_fichero.empty()) {
      if (firmar) {
        // Every byte as read, NUL bytes too.
        f.GuardaBytes(texto_fichero.data(), static_cast<int>(texto_fichero.size()));
        TeGuarde();
        return true;
      }
      return Guarda_IGC_2(f, error);
    }
    if (!firmar) return Guarda_IGC_2(f, error);
    TContextoMD5* contexto = Crea_Contexto_Firma();
    f.Set_Hook_Escritura(Anyade_Datos_Firma_Fichero, contexto);
    const bool ok = Guarda_IGC_2(f, error);
    f.Set_Hook_Escritura(nullptr, nullptr);
    if (ok) {
      DString linea;
      Firma_Track(contexto, linea);
      f << linea.c_str();
      registro_g = linea;
      tiene_g = 1;
      firma_propia = 1;
    }
    delete contexto;
    return ok;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    f.Set_Hook_Escritura(nullptr, nullptr);
    error = "Undef error in TVolGPS::Guarda_IGC";
    return false;
  }
}

bool TVolGPS::Guarda_IGC_2(TFicheroQOR& f, DString& error) {
  int paso = 1;
  try {
    DString out;
    paso = 2;
    if (registro_a.is_null()) {
      paso = 3;
      registro_a << "AXQK" << Texto_IGC(id_registrador) << Texto_IGC(descripcion_registrador);
      if (!serie_registrador.is_null()) registro_a << "|" << Texto_IGC(serie_registrador);
      registro_a << "\r\n";
    }
    paso = 41;
    out << registro_a;
    paso = 42;
    TTempsUTC inicio;
    if (!Fecha_Cabecera(*this, inicio) && Numero_Puntos() > 0) {
      error = kSinTiempos;
      return false;
    }
    lineas_igc::Registro_Fecha(inicio, out);
    DString linea;
    paso = 5;
    out << "HFPLTPilot:" << Texto_IGC(piloto) << "\r\n";
    out << "HFTZOTimezone:" << -Dif_Horaria().Horas() << "\r\n";
    paso = 6;
    out << "HFSITSite:" << Texto_IGC(despegue) << "\r\n";
    out << "HPGTYGliderType:" << Texto_IGC(tipo_planeador) << "\r\n";
    out << "HPGIDGliderID:" << Texto_IGC(id_planeador) << "\r\n";
    out << "HFDTM100DATUM:WGS-1984\r\n";
    out << "HFCIDCOMPETITIONID:" << Texto_IGC(id_concurso) << "\r\n";
    out << "HFCCLCOMPETITIONCLASS:" << Texto_IGC(clase_concurso) << "\r\n";
    Si_Hay(out, "HFSCMSecondCrewMember:", segundo_piloto);
    Si_Hay(out, "HFPRSPRESSALTSENSOR:", sensor_presion);
    out << registros_h << registro_h2;
    Si_Hay(out, "LXQK     ICON:", fichero_icono);
    Si_Hay(out, "LXQK     3DICON:", fichero_icono_3d);
    linea.Dsprintf("LXQK     COLOR:%03d%03d%03d\r\n", static_cast<int>(color & 0xFF),
                   static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
    out << linea;
    if (ancho_linea != 2) out << "LXQK     WIDTH:" << ancho_linea << "\r\n";
    if (ancho_linea_m > 0) {
      linea.Dsprintf("LXQK     WIDT_M:%f\r\n", ancho_linea_m);
      out << linea;
    }
    Si_Hay(out, "LXQK     EMAIL:", email);
    Si_Hay(out, "LXQK     USERID:", id_usuario);
    Si_Hay(out, "LXQK     POLAR:", polar);
    Si_Hay(out, "LXQK     LANDING:", aterrizaje);
    Si_Hay(out, "LXQK     SHORTNAME:", nombre_corto);
    paso = 7;
    Vector<DString> piezas(8, 8);
    descripcion.Separa_En_Palabras("\r\n", piezas, -1, false);
    for (int i = 0; i < piezas.Numero(); i++) out << "L" << piezas[i] << "\r\n";
    if (tarea) tarea->Guarda_Tarea_IGC(out, Tiempo_Inicio_Local());
    paso = 8;
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    const int n = puntos.Numero();
    // The B records written (a point without a time has none), and the
    // altitude fields they fill.
    int con_tiempo = 0;
    unsigned dadas = 0;
    for (int i = 0; i < n; i++) {
      if (!puntos.Existe(i) || !puntos[i].tiempo.Es_Valido()) continue;
      ++con_tiempo;
      dadas |= puntos[i].Alturas_Dadas_IGC();
    }
    out << "LXQK POINTSCOUNT:" << con_tiempo << "\r\n";
    // A track without points has no extent: a box would give it one.
    TRectCoord r;
    if (Incre_Extremos(r) && r.rellenado) {
      double x1, y1, x2, y2;
      r.Obten_Limites_Grados(x1, y1, x2, y2);
      linea.Dsprintf("LXQK COORDBOX:%.6f,%.6f,%.6f,%.6f\r\n", x1, y1, x2, y2);
      out << linea;
    }
    DString lineas_i;
    ficheros_track::Lineas_Registro_I(*this, lineas_i);
    out << lineas_i;
    f << out.c_str();
    out.Vacia();
    TTempsUTC anterior = inicio;
    for (int i = 0; i < n; i++) {
      paso = 1000 + i;
      if (!puntos.Existe(i)) continue;
      DString registro;
      if (!puntos[i].Guarda_IGC(registro, layout, anterior, &error, dadas)) {
        error << " >>np=" << i;
        return false;
      }
      paso = 100000 + i;
      out << registro;
      if (out.strlen() > 60000) {
        f << out.c_str();
        out.Vacia();
      }
    }
    paso = -10;
    out << "LXQK     VERSION:" << kVersion << "\r\n";
    f << out.c_str();
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = "Undef Error in TVolGPS::Guarda_IGC_2 tr=";
    error << paso;
    return false;
  }
}
