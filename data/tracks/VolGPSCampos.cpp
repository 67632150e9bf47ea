// The track's property field tree (groups of fields, each group a
// registered field whose title is a line of the language file), the values
// of its whole-track fields and the choice list of its line style.
#include <cmath>
#include <initializer_list>

#include "base/CriticalSectionQOR.hpp"
#include "base/ErrorQOR.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/tracks/VolGPSInternal.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/IDC.hpp"

namespace {

// Obten_Campos_Props asks this before offering the statistics of an extension field. An empty
// layout gives false, so those fields are then left out.
bool Layout_Tiene(const TLayoutIGC& layout, int campo) {
  for (int i = 0; i < layout.Numero(); ++i) {
    if (layout[i].campo == campo) return true;
  }
  return false;
}

// Registers the key and title as a field, adds that field to campos as a group, then adds the ids
// in the order given. The group is returned so that the caller can append fields that depend on
// the track.
TDatosCampo* Grupo(TCampos& campos, const char* clave, const char* titulo, std::initializer_list<int> ids) {
  TDatosCampo* g = campos.Anyade(Registra_Campo(clave, titulo, 0));
  for (int id : ids) g->Anyade_Sub(id);
  return g;
}

}  // namespace

// The ids are the numbers that Retorna_Val_Campo_Global switches on, so an id added here needs a
// case there to get a value from it. The groups are added in the order of the calls.
void TVolGPS::Obten_Campos_Props(TCampos& campos) {
  Grupo(campos, "Trk:Track Data", Idioma_Opciones[90], {133, 101, 106, 102, 173, 113, 185});
  Grupo(campos, "Trk:Time", Idioma_Vuelos[251], {109, 110, 111, 108, 103, 161, 162, 163});
  Grupo(campos, "Trk:Points", Idioma_Vuelos[252], {116, 117, 171});
  Grupo(campos, "Trk:View", Idioma_Menu[32], {160, 172, 169, 175, 149, 170});
  Grupo(campos, "Trk:GPS", "GPS", {114, 157, 115, 139});
  Grupo(campos, "Trk:Dist", Idioma_Vuelos[250], {112, 153, 107, 164});
  TDatosCampo* vels = Grupo(campos, "Trk:Vels", Idioma_Vuelos[248], {127, 126, 165});
  if (Layout_Tiene(layout, 94)) {  // RPM
    vels->Anyade_Sub(180);
    vels->Anyade_Sub(181);
  }
  Grupo(campos, "Trk:Alts", Idioma_Vuelos[249],
        {118, 119, 121, 137, 138, 125, 122, 123, 124, 186, 104, 105, 158, 159});
  Grupo(campos, "Trk:igc", "IGC", {128, 129, 141, 142});
  TDatosCampo* energia = Grupo(campos, "Trk:energy", Idioma_Vuelos[296], {178, 179, 174, 176, 177});
  if (Layout_Tiene(layout, 56)) {  // PUL
    energia->Anyade_Sub(182);
    energia->Anyade_Sub(183);
  }
}

// --- whole-track field values ---

namespace {

// dd/mm/yyyy
void Texto_Fecha(const TTemps& t, DString& s) { s.Dsprintf("%02d/%02d/%04d", t.dia, t.mes, t.anyo); }

// Time of day when both times fall on the same day, else date and time.
void Texto_Hora_O_Fecha(const TTemps& t, const TTemps& otro, DString& s) {
  // Example: for a track from 23:50 on the 4th to 00:10 on the 5th both ends carry their date,
  // because the time alone would not tell the days apart. The comparison uses day, month and year
  // of the times as passed, so the caller decides whether they are local.
  DString hora;
  t.A_str_Hora(hora);
  if (t.dia == otro.dia && t.mes == otro.mes && t.anyo == otro.anyo) {
    s = hora;
    return;
  }
  Texto_Fecha(t, s);
  s << " " << hora;
}

// The conversion goes through TValCampo, so the digits follow its AsInteger. The text is emptied
// first because << appends.
void Texto_Entero(double v, DString& s) {
  TValCampo tmp;
  tmp.numero = v;
  s.Vacia();
  s << tmp.AsInteger();
}

// a / b when |b| is above the limit, else 0.
double Cociente(double a, double b, double limite) { return std::fabs(b) > limite ? a / b : 0.0; }

// The language's yes or no caption without its "&".
DString Si_No(bool si) {
  DString s = static_cast<const char*>(si ? *Idioma_Windows.Si : *Idioma_Windows.No);
  s.Elimina_Caracteres_Todos("&");
  return s;
}

}  // namespace

// Most cases fill v.numero, v.texto or both and break, which leads to Texto_Valor_Campo at the
// end. A case that returns true itself keeps its text exactly as set. False means that the field
// has no case here or that an exception other than TErrorQOR was caught.
bool TVolGPS::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  // The caller may reuse v, and several cases append to the text with <<, so both number and text
  // must start clean.
  v.SetDouble(0);
  v.texto.Vacia();
  try {
    // The lock lives inside the try block: it is released before Texto_Valor_Campo runs and before
    // either handler is entered.
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    const int n = puntos.Numero();
    // Slots can be empty, so a count of two is not enough: both end points must exist before a
    // case may read puntos[0] and puntos[n - 1].
    const bool dos = n >= 2 && puntos.Existe(0) && puntos.Existe(n - 1);
    const TTempsLocal inicio(Tiempo_Inicio(), Dif_Horaria());
    const TTempsLocal final_(Tiempo_Final(), Dif_Horaria());
    // In seconds. It can be zero or tiny, so the cases that divide by it first check that it is
    // above 1.0 and otherwise give 0.
    const double duracion = (final_ - inicio).segundos;
    // Drops the fraction and does not check the slot, so callers test Existe or dos first.
    auto alt = [&](int i) { return static_cast<int>(puntos[i].Altitud_Preferida()); };
    // The first (paso 1) or last (paso -1) point with an altitude, for the
    // differences: a point without one (-9999) takes no part.
    auto alt_extremo = [&](int paso) {
      // The double bound serves both directions: with n = 5, paso -1 visits 4, 3, 2, 1, 0 and
      // stops at -1. An empty track, or one where no point has an altitude, ends in the 0 below.
      for (int i = paso > 0 ? 0 : n - 1; i >= 0 && i < n; i += paso)
        if (puntos.Existe(i) && volgps::Altitud_Conocida(puntos[i].Altitud_Preferida())) return alt(i);
      return 0;
    };
    // A maximum or minimum entered by the user wins when it is above 0; zero or a negative value
    // counts as not entered and the computed one is used, without its fraction.
    const int alt_max = altura_max_usuario > 0 ? altura_max_usuario : static_cast<int>(altura_max);
    const int alt_min = altura_min_usuario > 0 ? altura_min_usuario : static_cast<int>(altura_min);
    const bool con_alturas = Tiene_Alturas();
    const char* falta = Idioma_Vuelos[20];  // the value needs two points
    DString& s = v.texto;
    switch (campo) {
      case 100: s = nombre; break;
      case 101:
        s = Nombre_Piloto();
        if (s.IsEmpty()) s = nombre_mostrado;
        break;
      case 102: s = despegue; break;
      case 103:
        if (tiene_dif_horaria) {
          dif_horaria.A_str_Hora(s);
        } else {
          DString global;
          hora_local_global.A_str_Hora(global);
          s << " " << Idioma_Vuelos[29] << global << " ";
        }
        break;
      case 104:
      case 105:
        v.SetDouble(campo == 104 ? Vario_Maximo() : Vario_Minimo());
        Texto_Entero(v.numero, s);
        break;
      case 106: s = segundo_piloto; break;
      case 107:
        if (!dos) {
          s = falta;  // a number would overwrite it
          return true;
        }
        // A user distance above 0.5 replaces the straight distance between the two end points. The
        // length along the track is field 112.
        v.SetDouble(distancia_usuario > 0.5 ? distancia_usuario
                                            : puntos[0].coord.Distancia(puntos[n - 1].coord, DIST_ESFERA));
        s.Dsprintf("%03f", v.numero);
        break;
      case 108:
        v.SetDouble(duracion);
        TDifTemps(duracion).A_str_Hora(s);
        break;
      case 109:
        if (sin_tiempos) {
          s = Idioma_Vuelos[102];
          break;
        }
        v.SetDouble(inicio.Segs1970());
        Texto_Fecha(inicio, s);
        break;
      case 110: Texto_Hora_O_Fecha(inicio, final_, s); break;
      case 111: Texto_Hora_O_Fecha(final_, inicio, s); break;
      case 112: v.SetDouble(Longitud()); break;
      case 113: s = descripcion; break;
      case 114: s = descripcion_registrador; break;
      case 115: s = serie_registrador; break;
      case 116:
        v.SetDouble(n);
        s << n;
        break;
      case 117:
        v.SetDouble(intervalo_medio);
        // Short intervals keep one decimal, since it matters there: 1.5 shows as "1.5", while 10.0
        // goes through the integer text.
        if (v.numero < 2.5)
          s.Dsprintf("%.1f", v.numero);
        else
          Texto_Entero(v.numero, s);
        break;
      case 118: s = Si_No(con_alturas && con_extension); break;
      case 119:
        v.SetDouble(alt_max);
        s << alt_max;
        break;
      case 121:
        v.SetDouble(alt_min);
        s << alt_min;
        break;
      case 122:
        if (!dos) {
          s = falta;  // a number would overwrite it
          return true;
        }
        // Last minus first, so the sign tells the direction: a start at 500 and an end at 800 give
        // 300, the reverse gives -300.
        v.SetDouble(alt_extremo(-1) - alt_extremo(1));
        Texto_Entero(v.numero, s);
        break;
      case 123:
        v.SetDouble(alt_max - alt_min);
        Texto_Entero(v.numero, s);
        break;
      case 124:
      case 186:
        // The two fields differ only in the flag passed, true for 124 and false for 186. The
        // fraction is cut toward zero, so 1234.8 becomes 1234.
        v.SetDouble(std::trunc(Desnivel_Acumulado(0, n - 1, campo == 124)));
        Texto_Entero(v.numero, s);
        break;
      case 125:
      case 137:
      case 138:
        // 137 is the first known altitude, 138 the last, and 125 the maximum above the first: a
        // maximum of 1500 and a first altitude of 600 give 900. A track without altitudes shows
        // "0".
        if (!dos) {
          s = falta;
          return true;
        } else if (!con_alturas) {
          s = "0";
        } else {
          // The first or last point that has an altitude: one without it
          // (-9999) has no altitude to show.
          v.SetDouble(campo == 125 ? alt_max - alt_extremo(1) : alt_extremo(campo == 138 ? -1 : 1));
          Texto_Entero(v.numero, s);
        }
        break;
      case 126: v.SetDouble(velocidad_max); break;
      // Mean speed along the track: a length of 36000 in 3600 s gives 10.
      case 127: v.SetDouble(duracion > 1.0 ? Longitud() / duracion : 0.0); break;
      case 128: s = tipo_planeador; break;
      case 129: s = id_planeador; break;
      case 132: s << valor_campo_132; break;
      case 133: s = nombre.nom_fitx_ext(); break;
      case 135: s = Si_No(con_alturas); break;
      case 136: s = Si_No(con_extension); break;
      case 139:
        s = Si_No(Tiene_Registro_G());
        if (firma_propia) s << "     (Kartovel)";
        break;
      case 140: s = polar; break;
      case 141: s = id_concurso; break;
      case 142: s = clase_concurso; break;
      case 143: {
        // A task made by the route layer is a route as well.
        auto* ruta = dynamic_cast<TTrackRutaBase*>(tarea);
        // The cast yields null both for a track without a task and for a task that is not a route;
        // either way the length is 0.
        v.SetDouble(ruta ? ruta->Longitud() : 0.0);
        s.Dsprintf("%03f", v.numero);
        break;
      }
      case 145: v.SetDouble(paso_medio); break;
      case 147: Texto_Fecha(Tiempo_Final_Local(), s); break;
      case 153: v.SetDouble(Distancia_Total()); break;
      case 157: s = sensor_presion; break;
      case 158: v.SetDouble(pendiente_max); break;
      case 159: v.SetDouble(pendiente_min); break;
      case 160:
        v.SetDouble(ancho_linea);
        s << ancho_linea;
        break;
      case 161:
      case 162:
      case 163: {
        // 162 is the time in motion, the duration less the stopped time: 3600 s with 600 s stopped
        // gives 3000 s.
        const TDifTemps t = campo == 161   ? tiempo_parado
                            : campo == 162 ? TDifTemps(duracion - tiempo_parado.segundos)
                                           : tiempo_subida;
        v.SetDouble(t.segundos);
        t.A_str_Hora(s);
        break;
      }
      case 164: v.SetDouble(std::fabs(Area())); break;
      case 169: v.SetDouble(static_cast<double>(color)); break;
      // Returns at once, so the file name does not pass through Texto_Valor_Campo.
      case 170: s = fichero_icono_3d; return true;
      case 171:
        for (int k = 0; k < layout.Numero(); ++k) {
          DString nombre_campo;
          Nombre_Campo(layout[k].campo, nombre_campo);
          s << nombre_campo << ", ";
        }
        break;
      case 172: v.SetDouble(ancho_linea_m); break;
      case 173: s = aterrizaje; break;
      case 174: v.SetDouble(energia_usuario > 0 ? energia_usuario : energia_total); break;
      case 175: {
        v.SetDouble(estilo_linea);
        VectorP<TValCampo> estilos(16, 16, true);
        // The style's name comes from the same list that is offered as choices, so the two agree.
        // A style number not found in it breaks out with only the number set.
        Get_Lista_Campo(175, estilos);
        for (int k = 0; k < estilos.Numero(); ++k) {
          if (estilos.Ocupado(k) && estilos[k].AsInteger() == estilo_linea) {
            s = estilos[k].texto;
            return true;
          }
        }
        break;
      }
      case 176: {
        // Mean power, energy over the whole duration: 360000 in 3600 s gives 100. As in field 174,
        // an energy entered by the user replaces the computed one when above 0.
        const double energia = energia_usuario > 0 ? energia_usuario : energia_total;
        v.SetDouble(duracion > 1.0 ? energia / duracion : 0.0);
        break;
      }
      case 177:
        // Uses the climbing energy and climbing time only; the user's energy has no part in it.
        v.SetDouble(tiempo_subida.segundos > 1.0 ? energia_subida / tiempo_subida.segundos : 0.0);
        break;
      case 178: v.SetDouble(masa); break;
      case 179: v.SetDouble(resistencia); break;
      // Two statistics per extension field (RPM 94, pulse 56).
      case 180:
      case 181: v.SetDouble(media_campo_94); break;
      case 182:
      case 183: v.SetDouble(media_campo_56); break;
      case 184: s = nombre_corto; break;
      case 200:
        if (!dos) {
          s = falta;  // a number would overwrite it
          return true;
        }
        v.SetDouble(duracion > 1.0 ? (alt(n - 1) - alt(0)) / duracion : 0.0);
        Texto_Entero(v.numero, s);
        break;
      case 201:
      case 202:
      case 203: s = "x"; break;
      case 208:
      case 209:
      case 214: {
        if (!dos) {
          s = falta;  // a number would overwrite it
          return true;
        }
        // Positive when the track ends lower than it starts. With a length of 10000 and a drop of
        // 1000, field 208 gives 10 and field 214 gives -0.1. A drop or climb of 1 or less gives
        // ratio 0 in 208 and 209, which avoids dividing by almost nothing.
        const double caida = alt(0) - alt(n - 1);
        if (campo == 208) v.SetDouble(Cociente(Longitud(), caida, 1.0));
        if (campo == 209)
          v.SetDouble(Cociente(puntos[0].coord.Distancia(puntos[n - 1].coord, DIST_ESFERA), caida, 1.0));
        if (campo == 214) v.SetDouble(Cociente(-caida, Longitud(), 1.0));
        break;
      }
      case 213: v.SetDouble(Potencia(0, n - 1)); break;
      default: return false;
    }
  } catch (const TErrorQOR&) {
    // The program's own errors go on to the caller, which must be ready for them; anything else
    // becomes a text in v and a false result.
    throw;
  } catch (...) {
    v.texto = "Undef. error in TVolGPS::Retorna_Val_Campo_Global";
    return false;
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

// Only the line style has a choice list here. Each entry pairs the style's index as number with
// its name as text, and Retorna_Val_Campo_Global finds the current style by that number.
bool TVolGPS::Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) {
  if (campo != 175) return false;
  Vector<DString> estilos(16, 16);
  IDC::RetornaStringTipoLineas(estilos);
  for (int k = 0; k < estilos.Numero(); ++k) {
    valores.Inserta_En_VectorP(new TValCampo(k, estilos[k].c_str(), nullptr), -1);
  }
  return true;
}
