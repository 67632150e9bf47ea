// Route fields, point fields, field edits, the popup menu and the hint.
#include <cmath>
#include <cstdlib>

#include "base/ErrorQOR.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Unidades.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// Labels of the FAI kinds (field 1207).
constexpr const char* kTextosFAI[] = {"No FAI route", "FAI Triangle"};

// Turn-point radii of an FAI triangle [m].
constexpr float kRadioFAIExtremos = 2500.0f;
constexpr float kRadioFAIIntermedio = 400.0f;

// The hint's leg codes: -1 - leg; this one is no leg.
constexpr int kHintSinTramo = -30000;

// Popup commands.
enum : int {
  CMD_SEPARADOR = 10,
  CMD_PROPIEDADES_VISOR = 123,
  CMD_EDITA = 850,
  CMD_PROPIEDADES = 851,
  CMD_CIERRA = 852,
  CMD_NAVEGA = 853,
  CMD_INVIERTE = 854,
  CMD_ENVIA_GPS = 855,
  CMD_INSERTA_PUNTO = 856,
  CMD_GUARDA = 860,
  CMD_A_TRACK = 861,
  CMD_862 = 862,
  CMD_GUARDA_COMO = 866,
  CMD_CALCULA_GUIA = 870,
  CMD_871 = 871,
  CMD_COMBUSTIBLE = 872,
};

}  // namespace

// The numbers 119 to 124 are the height fields worked out in Campo_Global. The FAI distance is
// offered only once the route has an FAI kind, so this list depends on the current value of field
// 1207.
void TRuta::Obten_Campos_Props(TCampos& c) {
  for (int campo : {1201, 1202, 1203, 1204, 1205, 1206, 119, 121, 122, 123, 124, 1207}) c.Anyade(campo);
  if (tipo_fai != RUTA_NO_FAI) c.Anyade(CAMPO_RUTA_DISTANCIA_FAI);
}

// These are the same three fields that Modifica_Campo_Global handles; a field added here needs a
// case there too, or its edit is dropped without effect.
bool TRuta::Campo_Global_Editable(TEnumCampo campo) const {
  return campo == CAMPO_RUTA_COLOR || campo == CAMPO_RUTA_ANCHO || campo == CAMPO_RUTA_FAI;
}

// The position i in the list is also the value stored in tipo_fai, so the order of kTextosFAI has
// to follow the RUTA_ constants.
bool TRuta::Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) {
  if (campo != CAMPO_RUTA_FAI) return false;
  for (int i = 0; i < 2; ++i) valores.Inserta_En_VectorP(new TValCampo(i, kTextosFAI[i], nullptr), -1);
  return true;
}

// A TErrorQOR travels on to the caller; any other exception ends here as a false result with a
// message in v.texto.
bool TRuta::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  try {
    return Campo_Global(campo, v, metrico, con_unidad);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    v.texto = "Undef. error in TRuta::Retorna_Val_Campo_Global";
    return false;
  }
}

bool TRuta::Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  // Cleared first because v may come in with an earlier value, and some paths return without
  // setting both parts.
  v.texto.Vacia();
  v.numero = 0;
  const int n = puntos->Numero();
  switch (campo) {
    case 119: v.SetDouble(Altura_Maxima()); break;
    case 121: v.SetDouble(Altura_Minima()); break;
    // Height of the last point minus that of the first: negative for a route that ends lower, 0
    // for an empty one.
    case 122: v.SetDouble(n > 0 ? static_cast<double>((*puntos)[n - 1].pos.altura) - (*puntos)[0].pos.altura : 0); break;
    // An unknown altitude counts as -9999, so points at 500 m and at an unknown height give 10499.
    case 123: v.SetDouble(Altura_Maxima() - Altura_Minima()); break;
    case 124: v.SetDouble(Desnivel_Acumulado()); break;
    case CAMPO_RUTA_FICHERO: v.SetString(nombre.nom_fitx_ext()); break;
    case CAMPO_RUTA_LONGITUD: v.SetDouble(Longitud()); break;
    case CAMPO_RUTA_AREA: v.SetDouble(Area()); break;
    case CAMPO_RUTA_COLOR: v.SetDouble(static_cast<double>(color)); break;
    case CAMPO_RUTA_ANCHO: v.SetDouble(ancho_linea); break;
    case CAMPO_RUTA_VALOR_TRAMO: v.SetDouble(valor_tramo); break;
    case CAMPO_RUTA_FAI:
      v.SetDouble(tipo_fai);
      // The test keeps the index inside the two labels; another kind still returns its number,
      // with an empty text. Returning here keeps the label from going through Texto_Valor_Campo.
      if (tipo_fai == RUTA_NO_FAI || tipo_fai == RUTA_FAI_TRIANGULO) v.texto = kTextosFAI[tipo_fai];
      return true;
    case CAMPO_RUTA_DISTANCIA_FAI: v.SetDouble(Distancia_FAI()); break;
    default: v.texto = "Internal Error"; return false;
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

bool TRuta::Retorna_Val_Campo_Baliza(int punto, TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  try {
    return Campo_Baliza(punto, campo, v, metrico, con_unidad);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    v.texto = "Undef. error in TRuta::Retorna_Val_Campo_Baliza";
    return false;
  }
}

// The index i is not checked, so the caller must pass an existing point.
bool TRuta::Campo_Baliza(int i, TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  TBaliza& b = (*puntos)[i];
  bool respuesta = true;
  switch (campo) {
    case 6: v.SetDouble(b.pos.altura); break;
    case CAMPO_PUNTO_RUTA_TRAMO:
      // Point 0 has no leg before it: false, with v left empty.
      if (i == 0) return false;
      v.SetDouble(Distancia_Entre(i - 1, i));
      break;
    case CAMPO_PUNTO_RUTA_DESDE_INICIO: v.SetDouble(Distancia_Entre(0, i)); break;
    case CAMPO_PUNTO_RUTA_RUMBO:
      if (i == 0) return false;
      v.SetDouble(Rumbo_Tramo(i));
      break;
    case CAMPO_PUNTO_RUTA_NUMERO:
      v.SetDouble(i + 1);
      v.texto.Dsprintf("%d", i + 1);
      return false;
    case CAMPO_PUNTO_RUTA_NOMBRE: v.SetString(b.nom.c_str()); break;
    case CAMPO_PUNTO_RUTA_PLANEO: {
      double planeo = 0;
      if (i > 0) {
        // Heights are cut to whole metres before subtracting, and a difference of 1 m or less
        // gives 0, which also avoids dividing by zero. A 5000 m leg from 600 m down to 350 m gives
        // 5000 / -250 = -20; a climb gives a positive ratio.
        const double dz = std::trunc(static_cast<double>(b.pos.altura)) -
                          std::trunc(static_cast<double>((*puntos)[i - 1].pos.altura));
        if (std::fabs(dz) > 1.0) planeo = Distancia_Entre(i - 1, i) / dz;
      }
      v.SetDouble(planeo);
      break;
    }
    // Other codes are answered by the waypoint itself, and its result is returned without the
    // formatting below.
    default:
      v.texto = "Internal Error";
      return b.Retorna_Val_Campo_Global(campo, v, metrico, con_unidad);
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return respuesta;
}

// The colour is taken from text, the width and the FAI kind from valor. A handled field ends in
// TeModifique; an unknown one leaves the route untouched.
void TRuta::Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) {
  const int n = puntos->Numero();
  switch (campo) {
    case CAMPO_RUTA_COLOR:
      // Parsed as 64 bits and then cut to 32, so the signed and unsigned spellings of a colour
      // agree: -16776961 and 4278190335 both give 0xFF0000FF. A null text gives 0.
      color = static_cast<uint32_t>(std::strtoll(text ? text : "0", nullptr, 10));
      for (int i = 0; i < n; ++i)
        if (TPolilineaCoords* t = Polilinea_Tramo(i)) {
          // Leg polylines carry their own colour and width, so a change to the route's fields
          // alone would not reach them.
          t->Crea_Atributos();
          t->atributos->color_borde = color;
        }
      break;
    case CAMPO_RUTA_ANCHO: {
      TValCampo v(valor, nullptr, nullptr);
      ancho_linea = v.AsInteger();
      for (int i = 0; i < n; ++i)
        if (TPolilineaCoords* t = Polilinea_Tramo(i)) {
          t->Crea_Atributos();
          t->atributos->ancho_minimo = ancho_linea;
        }
      break;
    }
    case CAMPO_RUTA_FAI: {
      TValCampo v(valor, nullptr, nullptr);
      tipo_fai = v.AsInteger();
      // Choosing an FAI kind overwrites the radius of every point: four points get 2500, 400, 400
      // and 2500 m, which takes 2500 + 800 + 800 + 2500 = 6600 m off the length in Distancia_FAI.
      // Going back to no FAI leaves the radii as they are.
      if (tipo_fai != RUTA_NO_FAI)
        for (int i = 0; i < n; ++i)
          (*puntos)[i].radio = i == 0 || i == n - 1 ? kRadioFAIExtremos : kRadioFAIIntermedio;
      break;
    }
    default: return;
  }
  TeModifique();
}

// With vista the menu offers the viewer properties and leaves out editing and point insertion.
// Exactly one entry is marked: CMD_PROPIEDADES with vista, CMD_EDITA without.
bool TRuta::SetMenuPopup(TVectorComandas& c, bool, bool vista, int) {
  auto comanda = [&c](int id, bool marca = false) { c.Anyade_Comanda(id, marca, nullptr, nullptr); };
  comanda(CMD_PROPIEDADES, vista);
  comanda(CMD_GUARDA);
  comanda(CMD_GUARDA_COMO);
  comanda(CMD_CIERRA);
  comanda(CMD_SEPARADOR);
  if (vista) comanda(CMD_PROPIEDADES_VISOR);
  comanda(CMD_SEPARADOR);
  if (!vista) comanda(CMD_EDITA, true);
  comanda(CMD_871);
  comanda(CMD_SEPARADOR);
  {
    TVectorComandas* sub = new TVectorComandas;
    sub->Anyade_Comanda(CMD_ENVIA_GPS, false, nullptr, nullptr);
    c.Anyade_Popup(Idioma_GPS[96], sub);
  }
  {
    TVectorComandas* sub = new TVectorComandas;
    for (int id : {CMD_INVIERTE, CMD_A_TRACK, CMD_862, CMD_CALCULA_GUIA, CMD_COMBUSTIBLE})
      sub->Anyade_Comanda(id, false, nullptr, nullptr);
    if (!vista) sub->Anyade_Comanda(CMD_INSERTA_PUNTO, false, nullptr, nullptr);
    c.Anyade_Popup(Idioma_Menu[150], sub);
  }
  comanda(CMD_SEPARADOR);
  comanda(CMD_NAVEGA);
  return true;
}

void TRuta::Hint_Elemento(DString& text, int modo) {
  text = nombre.nom_fitx_ext();
  const int n = puntos->Numero();
  // Mode -1 - leg selects a leg: -1 is leg 0, -3 is leg 2, from point 2 to point 3. The last leg
  // is n - 2; a code beyond it falls through to the route's total length.
  if (modo < 0 && modo != kHintSinTramo) {
    const int i = -modo - 1;
    if (i >= 0 && i <= n - 2) {
      text << "\r\n";
      Texto_Tramo_Ruta((*puntos)[i], (*puntos)[i + 1], text);
      return;
    }
  }
  double longitud = Longitud();
  TEnumUnidades unidad = -1;
  DString texto_longitud;
  Unidades().Convierte_a_Longitud_Oportuna(longitud, unidad, texto_longitud, true, 1, true);
  text << "  " << texto_longitud;
}
