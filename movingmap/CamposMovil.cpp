// The data fields of a mobile: one table of {field, answer} rows, the
// fields it lists, the ones the user may edit and the edits, its name and
// icon. Fields are read on the user-interface thread under the fleet lock.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "base/ErrorQOR.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/EnvioPuntosMLP.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "movingmap/ModelosTerreno.hpp"
#include "platform/Reloj.hpp"

// The field table's way to the glide walk, which is private to the mobile.
struct TFilasCampoMovil {
  static void Calcula_Planeos(TDatosMovilMovingMap& m) { m.Calcula_Planeos_DEM(); }
};

namespace {

using TMovil = TDatosMovilMovingMap;

// How a row answered: through the unit formatting, with "--" (no data), or
// with the value and text as they stand.
enum class TRespuesta { Formato, Sin_Datos, Tal_Cual };

constexpr double kSegundosDia = 86400.0;
constexpr int kTextoDias = 120;  // "MovingMap" line of the days text

// What the rows read: the newest buffered fix (a copy) and the last fix's
// validity.
struct TContexto {
  TPuntVol ultimo;
  bool fix_valido;
  bool metrico;
  bool con_unidad;
};

using TFuncionCampo = TRespuesta (*)(TMovil& m, TValCampo& v, const TContexto& c);

// One field number and the function that answers it. The lambdas of the table capture nothing,
// which is what lets them convert to this plain pointer; whatever they need has to come through
// the mobile or the context.
struct TFilaCampo {
  TEnumCampo campo;
  TFuncionCampo respuesta;
};

// Sets only the number; the answer Formato leaves the text to Texto_Valor_Campo, which gets the
// caller's unit choices.
TRespuesta Numero(TValCampo& v, double x) {
  v.SetDouble(x);
  return TRespuesta::Formato;
}

TRespuesta Texto(TValCampo& v, const char* t) {
  v.SetString(t);
  return TRespuesta::Formato;
}

// Number and text, written as they are.
TRespuesta Entero(TValCampo& v, int n) {
  // The text is emptied before the number is streamed into it, since the value may still hold an
  // earlier answer.
  v.SetDouble(n);
  v.texto = "";
  v.texto << n;
  return TRespuesta::Tal_Cual;
}

// The number stays in seconds while the text is a ready lapse, so Tal_Cual keeps the unit
// formatting away from it.
TRespuesta Lapso(TValCampo& v, double segundos) {
  v.SetDouble(segundos);
  TDifTemps(segundos).A_str_Hora(v.texto, true, true, true);
  return TRespuesta::Tal_Cual;
}

// A time estimate [s] as hours and minutes; no data unless above 0.
TRespuesta Tiempo_Estimado(TValCampo& v, double segundos) {
  // Written as a negated test so that a NaN estimate also ends as no data.
  if (!(segundos > 0)) return TRespuesta::Sin_Datos;
  v.SetDouble(segundos);
  TDifTemps(segundos).A_str_Hora(v.texto, true, true, false);
  return TRespuesta::Formato;
}

// The local clock time after `segundos`, as hours and minutes.
TRespuesta Llegada(TValCampo& v, double segundos) {
  if (!(segundos > 0)) return TRespuesta::Sin_Datos;
  TTempsLocal t;
  t.Set_Ahora();
  t += TDifTemps(segundos);
  // The number is the time still to go in seconds; only the text is the clock time of arrival.
  v.SetDouble(segundos);
  t.A_str_Hora(v.texto, true, true, false);
  return TRespuesta::Formato;
}

// Negative values count as unknown, while 0 is a real answer and is shown.
TRespuesta Si_Positivo(TValCampo& v, double x) { return x < 0 ? TRespuesta::Sin_Datos : Numero(v, x); }

// The wind direction [rad] of fields 69 and 2611: the relative angle of a
// fix that carries relative wind, the direction of one that carries true
// wind only, else the mobile's own estimate.
double Direccion_Viento(const TMovil& m) {
  if (m.ultimo_dato.Hay_Viento_Rel) return m.ultimo_dato.Viento_Rel_Angulo;
  if (m.ultimo_dato.Hay_Viento) return m.ultimo_dato.Viento_Direccion;
  return m.viento_direccion;
}

double Altura_Objetivo(const TMovil& m) { return m.baliza_objetivo ? m.baliza_objetivo->pos.altura : 0.0; }

// Glide ratio over `distancia` with the altitude difference d [m].
TRespuesta Planeo(TValCampo& v, double distancia, double d) {
  // Below 1 m of difference the ratio is fixed at 100, which also avoids dividing by zero. 5000 m
  // with 250 m of height in hand gives 20; with the target 250 m above the mobile it gives -20.
  return Numero(v, std::fabs(d) < 1.0 ? 100.0 : distancia / d);
}

// Shows the time of the newest fix, or dashes when it has none. The number is the UTC second count
// in both variants; only the text moves to local time.
TRespuesta Hora_Fix(TValCampo& v, const TContexto& c, bool local) {
  if (c.ultimo.tiempo.Es_NULL()) return Texto(v, "--:--:--");
  TTemps t = c.ultimo.tiempo;
  // The offset is subtracted, so -3600 s moves 12:00 to 13:00.
  if (local) t -= TDifTemps(static_cast<double>(kt_platform::Desfase_Local_Actual()));
  TTempsUTC ahora;
  ahora.Set_Ahora();
  v.SetDouble(c.ultimo.tiempo.Segs1970());
  // A fix at least one day old shows its date too, since the hour alone would look like one of
  // today.
  if (ahora.Segs1970() - c.ultimo.tiempo.Segs1970() >= kSegundosDia)
    t.A_str_aaaa_mm_dd_hora(v.texto);
  else
    t.A_str_Hora(v.texto, true, true, true);
  return TRespuesta::Tal_Cual;
}

// The track writes number and text itself, units included, so its answer is not formatted again.
// Without a track the field is a formatted 0.
TRespuesta Campo_Track(TMovil& m, TEnumCampo campo, TValCampo& v, const TContexto& c) {
  if (!m.vuelo) return Numero(v, 0);
  m.vuelo->Retorna_Val_Campo_Global(campo, v, c.metrico, c.con_unidad);
  return TRespuesta::Tal_Cual;
}

double Segundos(const TDifTemps& d) { return d.segundos; }

// The ground altitude under the mobile; -9999 where no model has data.
double Suelo(TMovil& m) { return Altura_Suelo_Modelos(m.datos, m.Ultimo(), -9999.0); }

// Longitude 200 marks the empty position.
bool Posicion_Llena(const TPuntoCoord& p) { return p.x < 200.0; }

// Each row fills v and says how its text is finished. Retorna_Val_Campo_Global sets the number to
// 0 before calling a row, so a row that writes only text leaves 0 there. Fila takes the first row
// with the number asked for, so a second row for the same field would not be reached.
const TFilaCampo kFilas[] = {
    {0, [](TMovil& m, TValCampo& v, const TContexto&) {
       m.pos_referencia.Coord_a_String(v.texto, false);
       // The coordinates are written straight into the text, so the type has to be set by hand,
       // which Texto leaves to SetString.
       v.tipo = TValCampo::VALOR_TEXTO;
       return TRespuesta::Formato;
     }},
    {17, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.acel_longitudinal); }},
    {18, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The reference position stays empty: nothing to measure to.
       if (!Posicion_Llena(m.pos_referencia)) {
         v.texto = "";
         v.SetDouble(0);
         return TRespuesta::Tal_Cual;
       }
       double d = m.Ultimo().Distancia(m.pos_referencia, 1);
       TEnumUnidades unidad;
       Unidades().Convierte_a_Longitud_Oportuna(d, unidad, v.texto, true, 0, true);
       v.SetDouble(d);
       return TRespuesta::Tal_Cual;
     }},
    {19, [](TMovil& m, TValCampo& v, const TContexto&) {
       if (!m.ultimo_dato.Posicion_Valida) return TRespuesta::Sin_Datos;
       m.Ultimo().Coord_a_String(v.texto, false);
       v.tipo = TValCampo::VALOR_TEXTO;
       return TRespuesta::Formato;
     }},
    {20, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, m.Ultimo().Calcula_Rumbo(m.pos_referencia));
     }},
    {21, [](TMovil& m, TValCampo& v, const TContexto& c) {
       if (!c.fix_valido) return TRespuesta::Sin_Datos;
       // Reading this field changes the mobile: a negative speed is put to 0 in the mobile itself,
       // not just in the answer.
       if (m.velocidad < 0) m.velocidad = 0;
       return Numero(v, m.velocidad);
     }},
    {22, [](TMovil& m, TValCampo& v, const TContexto& c) {
       return c.fix_valido ? Numero(v, m.rumbo) : TRespuesta::Sin_Datos;
     }},
    {25, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.radio_giro); }},
    {37, [](TMovil& m, TValCampo& v, const TContexto& c) {
       const double g = Suelo(m);
       const double a = c.ultimo.Altitud_Preferida();
       // Height above ground needs the ground model, a valid fix and an altitude; if one is
       // missing there is no answer. The limit -9998 catches the -9999 mark without comparing
       // doubles for equality. An altitude of 1200 over ground at 850 gives 350.
       if (g < -9998.0 || !c.fix_valido || a < -9998.0) return TRespuesta::Sin_Datos;
       return Numero(v, a - g);
     }},
    {39, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.acel_lateral); }},
    {41, [](TMovil&, TValCampo& v, const TContexto& c) {
       const double a = c.ultimo.Altitud_Preferida();
       // The limit is tighter here than for the height above ground: an altitude under -200 is
       // taken as no data.
       return (a < -200.0 || !c.fix_valido) ? TRespuesta::Sin_Datos : Numero(v, a);
     }},
    {46, [](TMovil& m, TValCampo& v, const TContexto&) {
       if (m.lugar) m.lugar->A_StrTot(v.texto);
       v.tipo = TValCampo::VALOR_TEXTO;
       return TRespuesta::Formato;
     }},
    {49, [](TMovil& m, TValCampo& v, const TContexto&) {
       // Works on a copy, so that appending the GSA sentence leaves the stored GSV text as it was.
       DString t = m.ultimo_dato.Sentencias_GSV;
       t += m.ultimo_dato.Sentencia_GSA;
       return Texto(v, t.c_str());
     }},
    {57, [](TMovil& m, TValCampo& v, const TContexto&) {
       const double g = Suelo(m);
       return g < -9998.0 ? TRespuesta::Sin_Datos : Numero(v, g);
     }},
    {58, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.Calcula_Fineza_Inst()); }},
    {59, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.Calcula_Pendiente()); }},
    {61, [](TMovil& m, TValCampo& v, const TContexto&) {
       // Covers the whole buffer, from its first point to its last.
       return Numero(v, m.buffer.Potencia(0, m.buffer.Numero_Puntos() - 1));
     }},
    {62, [](TMovil& m, TValCampo& v, const TContexto& c) {
       if (!c.fix_valido) {
         v.SetDouble(0);
         return TRespuesta::Sin_Datos;
       }
       return Numero(v, m.Vario());
     }},
    {63, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The glide walk runs first because the contact distance read next is its result; a
       // negative distance ends as no data.
       TFilasCampoMovil::Calcula_Planeos(m);
       return Si_Positivo(v, m.corte.distancia_contacto);
     }},
    {64, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.odometro_total); }},
    {65, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.odometro_parcial); }},
    {68, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The wind carried by the fix comes before the mobile's own estimate. Field 2604 has no
       // such fallback and gives 0.
       return Numero(v, m.ultimo_dato.Hay_Viento ? m.ultimo_dato.Viento_Velocidad : m.viento_velocidad);
     }},
    {69, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, Direccion_Viento(m));
     }},
    {70, [](TMovil& m, TValCampo& v, const TContexto&) {
       v.SetDouble(m.estado_giro);
       // Only 1 and -1 have a sign; another state shows a blank, while the number keeps the state
       // itself.
       v.texto = m.estado_giro == 1 ? "+" : m.estado_giro == -1 ? "-" : " ";
       return TRespuesta::Tal_Cual;
     }},
    {71, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.altura_maxima); }},
    {72, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The track may hold a higher speed than the mobile has seen, so the larger of the two
       // counts.
       return Numero(v, m.vuelo ? std::max(m.velocidad_maxima, m.vuelo->velocidad_max) : m.velocidad_maxima);
     }},
    {73, [](TMovil&, TValCampo& v, const TContexto&) { return Entero(v, 0); }},
    {74, [](TMovil&, TValCampo& v, const TContexto& c) {
       return c.ultimo.temperatura > -1.0f ? Numero(v, c.ultimo.temperatura) : TRespuesta::Sin_Datos;
     }},
    {75, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.Calcula_Velocidad_Aire()); }},
    {77, [](TMovil&, TValCampo& v, const TContexto&) { return Texto(v, "3.2v"); }},
    {79, [](TMovil& m, TValCampo& v, const TContexto&) {
       int n = 0;
       if (m.vuelo) {
         TTempsLocal hoy;
         hoy.Set_Ahora();
         // Only a track begun today, by local date, gives its points; an older one, or none, gives
         // 0.
         if (Mismo_Dia(m.vuelo->Tiempo_Inicio_Local(), hoy)) n = m.vuelo->Numero_Puntos();
       }
       return Numero(v, n);
     }},
    {81, [](TMovil&, TValCampo& v, const TContexto&) {
       DString t("Off");
       // The global pointer is read once into e, so the test and the calls use the same thread
       // object. The text stays Off unless sending is enabled or the sender has an error to tell,
       // so an error shows even with sending switched off.
       if (TThreadEnvioPuntosMLP* e = Thread_Envio_Puntos_MLP)
         if (config_global.GPRS_Sending_Enabled || e->Texto_Error().strlen() > 0) e->Texto_Estado(t);
       return Texto(v, t.c_str());
     }},
    {82, [](TMovil& m, TValCampo& v, const TContexto&) { return Entero(v, m.ultimo_dato.Diagnostico_Lectura); }},
    {83, [](TMovil& m, TValCampo& v, const TContexto&) {
       return m.vuelo ? Lapso(v, Segundos(m.vuelo->tiempo_parado)) : Numero(v, 0);
     }},
    {84, [](TMovil& m, TValCampo& v, const TContexto&) {
       return m.vuelo ? Lapso(v, Segundos(m.vuelo->Duracion())) : Numero(v, 0);
     }},
    {85, [](TMovil& m, TValCampo& v, const TContexto&) {
       v.texto = "";
       // Without a track the text is empty and the number is the 0 set beforehand, unlike the two
       // fields above, which format a 0.
       if (!m.vuelo) return TRespuesta::Tal_Cual;
       // Time in motion is the duration less the time stopped: 3600 s with 900 s stopped gives
       // 2700 s. It is held at 0 should the stopped time be the larger.
       return Lapso(v, std::max(0.0, Segundos(m.vuelo->Duracion()) - Segundos(m.vuelo->tiempo_parado)));
     }},
    {87, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.fichero_foto.c_str()); }},
    {89, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.ultimo_dato.Diferencial ? "YES" : "NO"); }},
    {90, [](TMovil&, TValCampo& v, const TContexto& c) { return Numero(v, c.ultimo.satelites); }},
    {91, [](TMovil&, TValCampo& v, const TContexto& c) {
       return (c.ultimo.altura_gps < -300.0f || !c.fix_valido) ? TRespuesta::Sin_Datos : Numero(v, c.ultimo.altura_gps);
     }},
    {92, [](TMovil&, TValCampo& v, const TContexto& c) {
       return (c.ultimo.altura_baro < -300.0f || !c.fix_valido) ? TRespuesta::Sin_Datos
                                                                 : Numero(v, c.ultimo.altura_baro);
     }},
    {93, [](TMovil&, TValCampo& v, const TContexto&) { return Texto(v, ""); }},
    {95, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.lugar ? m.lugar->carretera.c_str() : ""); }},
    {96, [](TMovil& m, TValCampo& v, const TContexto&) {
       if (m.lugar) m.lugar->A_StrPk(v.texto);
       v.tipo = TValCampo::VALOR_TEXTO;
       return TRespuesta::Formato;
     }},
    {99, [](TMovil& m, TValCampo& v, const TContexto&) {
       // A negative speed at the place means that none is known; 0 is passed on as a value.
       return m.lugar && m.lugar->velocidad >= 0 ? Numero(v, m.lugar->velocidad) : TRespuesta::Sin_Datos;
     }},
    {110, [](TMovil& m, TValCampo& v, const TContexto& c) { return Campo_Track(m, 110, v, c); }},
    {111, [](TMovil& m, TValCampo& v, const TContexto& c) { return Campo_Track(m, 111, v, c); }},
    {151, [](TMovil&, TValCampo& v, const TContexto&) { return Texto(v, ""); }},
    {152, [](TMovil& m, TValCampo& v, const TContexto&) { return Numero(v, m.ultimo_dato.HDOP); }},
    {300, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.distancia_objetivo); }},
    {301, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.distancia_total); }},
    {302, [](TMovil& m, TValCampo& v, const TContexto&) { return Tiempo_Estimado(v, m.tiempo_objetivo); }},
    {303, [](TMovil& m, TValCampo& v, const TContexto&) { return Tiempo_Estimado(v, m.tiempo_fin_ruta); }},
    {304, [](TMovil& m, TValCampo& v, const TContexto&) { return Llegada(v, m.tiempo_objetivo); }},
    {305, [](TMovil& m, TValCampo& v, const TContexto&) { return Llegada(v, m.tiempo_fin_ruta); }},
    {306, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.velocidad_aproximacion); }},
    {307, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.rumbo_objetivo); }},
    {308, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Texto(v, m.baliza_objetivo ? m.baliza_objetivo->nom.c_str() : "");
     }},
    {309, [](TMovil& m, TValCampo& v, const TContexto&) { return Si_Positivo(v, m.distancia_en_ruta); }},
    {310, [](TMovil& m, TValCampo& v, const TContexto&) {
       v.SetDouble(m.indice_tramo_ruta);
       v.texto = "";
       v.texto << m.indice_tramo_ruta;
       return TRespuesta::Tal_Cual;
     }},
    {311, [](TMovil& m, TValCampo& v, const TContexto&) {
       const double l = m.ruta_navegada ? m.ruta_navegada->Longitud() : 0.0;
       // Without a route, or with one of no real length, there is no percentage; this also guards
       // the division below.
       if (!(l > 0.001)) return TRespuesta::Sin_Datos;
       // The cast cuts the fraction off: 1250 of 5000 gives 25, and 4999 of 5000 gives 99, so 100
       // appears only at the full length.
       const int p = static_cast<int>(m.distancia_en_ruta / l * 100.0);
       v.SetDouble(p);
       v.texto = "";
       v.texto << p << "%";
       return TRespuesta::Tal_Cual;
     }},
    {312, [](TMovil& m, TValCampo& v, const TContexto& c) {
       if (!m.baliza_objetivo) return TRespuesta::Sin_Datos;
       return Numero(v, c.ultimo.Altitud_Preferida() - Altura_Objetivo(m));
     }},
    {313, [](TMovil& m, TValCampo& v, const TContexto&) {
       // With no target this field answers the number -100, where its neighbours answer no data.
       if (!m.baliza_objetivo) return Numero(v, -100.0);
       return Numero(v, Diferencia_Rumbos(m.rumbo_objetivo, m.rumbo + 2 * M_PI));
     }},
    {314, [](TMovil& m, TValCampo& v, const TContexto&) {
       v.texto = "";
       // The order matters: the target must exist and its picture must have been asked for before
       // dib is tested, and only then is the name read. If one step fails, the text stays empty.
       if (m.baliza_objetivo && m.baliza_objetivo->Verifica_Carga_DIB() && m.baliza_objetivo->dib)
         v.texto = m.baliza_objetivo->dib->nombre().c_str();
       v.tipo = TValCampo::VALOR_TEXTO;
       return TRespuesta::Formato;
     }},
    {315, [](TMovil& m, TValCampo& v, const TContexto& c) {
       if (!m.baliza_objetivo) return TRespuesta::Sin_Datos;
       return Planeo(v, m.distancia_objetivo, c.ultimo.Altitud_Preferida() - Altura_Objetivo(m));
     }},
    {316, [](TMovil& m, TValCampo& v, const TContexto& c) {
       if (!m.baliza_objetivo) return TRespuesta::Sin_Datos;
       double destino = Altura_Objetivo(m);
       // The distance runs to the end of the route, so the height is taken at its last point. With
       // fewer than two points the target's own altitude is used.
       if (m.ruta_navegada && m.ruta_navegada->Numero_Balizas() >= 2)
         destino = m.ruta_navegada->Punto(m.ruta_navegada->Numero_Balizas() - 1).pos.altura;
       return Planeo(v, m.distancia_total, c.ultimo.Altitud_Preferida() - destino);
     }},
    {330, [](TMovil& m, TValCampo& v, const TContexto&) {
       const TDatosGPSActual& d = m.ultimo_dato;
       // The receiver states are tested before the position, so a position flag still set cannot
       // give 5 when there is no data or no connection. 4 is left for a receiver that delivers
       // data without a valid position.
       const double n = d.Estado == ESTADO_GPS_SIN_DATOS       ? 3.0
                        : d.Estado == ESTADO_GPS_SIN_CONEXION ? 2.0
                        : d.Posicion_Valida                  ? 5.0
                                                             : 4.0;
       return Numero(v, n);
     }},
    {605, [](TMovil& m, TValCampo& v, const TContexto&) {
       // Only the primary mobile among several shows the configured user name; alone, or for
       // another mobile, the identifier is shown.
       if (m.EsPrimario() && m.VariosMoviles()) return Texto(v, config_global.GPRS_User_Name.Copia().c_str());
       return Texto(v, m.identificador.c_str());
     }},
    {606, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.mensaje.c_str()); }},
    {607, [](TMovil&, TValCampo& v, const TContexto& c) {
       if (c.ultimo.tiempo.Es_NULL()) {
         v.texto = "--:--:--";
         return TRespuesta::Tal_Cual;
       }
       TTempsUTC ahora;
       ahora.Set_Ahora();
       const double s = ahora.Segs1970() - c.ultimo.tiempo.Segs1970();
       // The factor is 1/86400, so n counts whole days. 100000 s gives 1 and is still shown as a
       // lapse; 200000 s gives 2 and is shown as a number with the days text. The number stays in
       // seconds either way.
       const int n = static_cast<int>(s * 1.1574074074074073e-05);
       if (n <= 1) return Lapso(v, s);
       v.SetDouble(s);
       v.texto = "";
       v.texto << n << " " << Idioma_MovingMap[kTextoDias];
       return TRespuesta::Tal_Cual;
     }},
    {608, [](TMovil&, TValCampo& v, const TContexto& c) { return Hora_Fix(v, c, false); }},
    {609, [](TMovil&, TValCampo& v, const TContexto& c) { return Hora_Fix(v, c, true); }},
    {611, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.canal.c_str()); }},
    {612, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.flota.c_str()); }},
    {903, [](TMovil& m, TValCampo& v, const TContexto&) {
       v.texto = m.fichero_icono.c_str();
       // The value gets a pointer to the mobile's own icon, not a copy, so it must not be used
       // once the mobile is gone.
       v.dib = &m.icono;
       return TRespuesta::Tal_Cual;
     }},
    {904, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The primary shows the configured nick even when it is the only mobile; the others show
       // their own name.
       if (m.EsPrimario()) return Texto(v, config_global.GPRS_Sending_Nick.Copia().c_str());
       return Texto(v, m.nombre_mostrado.c_str());
     }},
    {905, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.matricula.c_str()); }},
    {906, [](TMovil& m, TValCampo& v, const TContexto&) {
       // A double holds each 32-bit colour exactly, so the number can be turned back without loss.
       return Numero(v, m.vuelo ? static_cast<double>(m.vuelo->color) : 0.0);
     }},
    {907, [](TMovil& m, TValCampo& v, const TContexto&) { return Texto(v, m.email.c_str()); }},
    {2601, [](TMovil& m, TValCampo& v, const TContexto&) {
       // This and the next water and wind fields answer 0 when the fix lacks the value, so the
       // number alone does not tell a real 0 from a missing one. Field 2609 answers no data
       // instead.
       return Numero(v, m.ultimo_dato.Hay_Velocidad_Agua ? m.ultimo_dato.Velocidad_Agua : 0.0);
     }},
    {2602, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, m.ultimo_dato.Hay_Temperatura_Agua ? m.ultimo_dato.Temperatura_Agua : 0.0);
     }},
    {2603, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, m.ultimo_dato.Hay_Profundidad ? m.ultimo_dato.Profundidad : 0.0);
     }},
    {2604, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, m.ultimo_dato.Hay_Viento ? m.ultimo_dato.Viento_Velocidad : 0.0);
     }},
    {2605, [](TMovil& m, TValCampo& v, const TContexto&) {
       // The difference is passed on as it comes: a direction of 0.5 with a course of 2 gives
       // -1.5.
       return Numero(v, m.ultimo_dato.Hay_Viento ? m.ultimo_dato.Viento_Direccion - m.Rumbo_Aparente() : 0.0);
     }},
    {2607, [](TMovil&, TValCampo& v, const TContexto&) {
       v.SetDouble(3333.0);
       v.texto = "!!!!";
       return TRespuesta::Tal_Cual;
     }},
    {2608, [](TMovil&, TValCampo& v, const TContexto&) {
       v.SetDouble(3333.0);
       v.texto = "!!!!";
       return TRespuesta::Tal_Cual;
     }},
    {2609, [](TMovil& m, TValCampo& v, const TContexto&) {
       return m.ultimo_dato.Hay_Rumbo_Proa ? Numero(v, m.ultimo_dato.Rumbo_Proa) : TRespuesta::Sin_Datos;
     }},
    {2610, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, m.ultimo_dato.Hay_Viento ? m.ultimo_dato.Viento_Direccion : 0.0);
     }},
    {2611, [](TMovil& m, TValCampo& v, const TContexto&) {
       return Numero(v, Direccion_Viento(m));
     }},
};

// Null tells the caller that no row exists, which sends the field on to the extra fields and then
// to the track.
const TFilaCampo* Fila(TEnumCampo campo) {
  for (const TFilaCampo& f : kFilas)
    if (f.campo == campo) return &f;
  return nullptr;
}

}  // namespace

// False means an inactive mobile, with v left untouched, or an unexpected exception. An unknown
// field still gives true, even when neither the extra fields nor the track had an answer.
bool TDatosMovilMovingMap::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico,
                                                    bool con_unidad) {
  if (!activo) return false;
  try {
    v.numero = 0.0;
    const TFilaCampo* fila = Fila(campo);
    if (!fila) {
      // The extra fields are asked first and end the search if they know the field; the track is
      // asked only after that.
      if (campos_extra && campos_extra->Retorna_Val_Campo_Global(campo, v, metrico, con_unidad)) return true;
      if (vuelo) vuelo->Retorna_Val_Campo_Global(campo, v, metrico, con_unidad);
      return true;
    }
    // The context is taken once per call, so the altitude, time and validity that a row compares
    // belong to one moment. A fix is valid only when the receiver delivers data and the position
    // is marked good.
    const TContexto c{UltimoV(), ultimo_dato.Estado != ESTADO_GPS_SIN_DATOS && ultimo_dato.Posicion_Valida,
                      metrico, con_unidad};
    switch (fila->respuesta(*this, v, c)) {
      // Only the text is replaced here; the number stays as the row left it.
      case TRespuesta::Sin_Datos: v.texto = "--"; break;
      case TRespuesta::Formato: Texto_Valor_Campo(campo, v, metrico, con_unidad); break;
      case TRespuesta::Tal_Cual: break;
    }
    return true;
  } catch (const TErrorQOR&) {
    // Handlers are tried in order, so this one has to stand before the catch-all; otherwise the
    // program's own errors would end as the text below.
    throw;
  } catch (...) {
    v.texto = "Undef Error in TDatosMovilMovingMap::Retorna_Val_Campo_Global";
    return false;
  }
}

// Lists the fields in a fixed order, with the extra ones placed before the marine block. The list
// says nothing about data: a listed field may still answer with dashes.
void TDatosMovilMovingMap::Obten_Campos_Props(TCampos& campos) {
  for (TEnumCampo c : {605, 904, 903, 907, 905, 906, 46, 606, 19, 41, 65, 21, 306, 72, 79}) campos.Anyade(c);
  // The age of the last fix is listed only for mobiles other than the primary.
  if (!EsPrimario()) campos.Anyade(607);
  for (TEnumCampo c : {84, 85, 83, 110, 111, 608, 609}) campos.Anyade(c);
  if (campos_extra) campos_extra->Obten_Campos_Props(campos);
  // 2606 and 170 have no row in the table, so their answers come from the extra fields or from the
  // track.
  for (TEnumCampo c : {2609, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 2608, 170, 87, 611}) campos.Anyade(c);
}

// Modifica_Campo_Global does not ask this itself, so a caller has to check here first; otherwise
// fields 905 and 907 would also change on a mobile that is not the primary.
bool TDatosMovilMovingMap::Campo_Global_Editable(TEnumCampo campo) const {
  switch (campo) {
    case 87: case 170: case 611: case 612: case 903: case 904: case 906: return true;
    case 905: case 907: return EsPrimario();
    default: return false;
  }
}

// Takes the new value from the text, with null read as empty. The number valor is used only for
// field 170, which is handed to the track; unknown fields are ignored.
void TDatosMovilMovingMap::Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) {
  const char* t = text ? text : "";
  switch (campo) {
    case 87: {
      fichero_foto = t;
      // The name is already stored at this point and stays even if the file does not exist.
      if (!fichero_foto.Verifica_Existencia_Archivo()) return;
      if (!foto) foto = new TDibIGformat;
      DString error;
      if (!foto->Lee(fichero_foto, error, nullptr)) {
        // A failed read drops the picture object, so that a photo which could not be read leaves a
        // null pointer and not a half-filled picture.
        delete foto;
        foto = nullptr;
      }
      return;
    }
    case 170:
      if (vuelo) vuelo->Modifica_Campo_Global(170, t, valor);
      return;
    case 611: canal = t; return;
    case 612: flota = t; return;
    case 903: fichero_icono = t; return;
    case 904:
      nombre_mostrado = t;
      // The name always goes to the mobile and, if there is one, to its track as the pilot. The
      // configured nick follows only for the primary among several mobiles.
      if (EsPrimario() && VariosMoviles()) config_global.GPRS_Sending_Nick = t;
      if (vuelo) vuelo->piloto = t;
      return;
    case 905: matricula = t; return;
    case 906:
      // The colour is read from the text as a decimal number; text that does not start with one
      // gives 0. Without a track the edit has no effect.
      if (vuelo) vuelo->color = static_cast<uint32_t>(std::atoi(t));
      return;
    case 907: email = t; return;
    default: return;
  }
}

void TDatosMovilMovingMap::Nom__Elemento(DString& text) {
  if (!EsPrimario()) {
    // A mobile without a name of its own is shown by its identifier, so the list entry is not
    // blank.
    text = nombre_mostrado.strlen() > 0 ? nombre_mostrado : identificador;
    return;
  }
  if (VariosMoviles()) {
    text = "ZeVUR: ";
    text += config_global.GPRS_Sending_Nick.Copia();
    return;
  }
  // The primary on its own needs no nick to tell it from others.
  text = "GPS";
}

void TDatosMovilMovingMap::GetIcon(int& icono_, TStringNomFitx& fichero) {
  // The number becomes -1 whatever the caller passed in; the icon is told by its file name alone.
  icono_ = -1;
  fichero = fichero_icono;
}
