// Waypoint data fields: the values it reports, the fields it accepts and its
// property list.
#include "base/ErrorQOR.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/bitmaps/CacheDib.hpp"

namespace {

// Moves a waypoint's data between its members and numbered fields, as text, number or pointer. A
// read fills a cleared value in Retorna_Val_Campo_Global, which sends the fields Formatea names
// through Texto_Valor_Campo. A write comes back as text to Modifica_Campo_Global2, which undoes
// the units and fixed wordings the read applied, so a change to one needs the matching change in
// the other. The display flags pass through Bit_De_Campo in both directions.
TEnumCampo Campo_Vista() { return Registra_Campo("Wpt:View", Idioma_Menu[32], 0); }
TEnumCampo Campo_Base_Datos() { return Registra_Campo("Wpt:databaseid", "databaseid", 0); }

// Fields whose value goes through the field-value text routine.
bool Formatea(TEnumCampo c) {
  switch (c) {
    case 701: case 702: case 704: case 706: case 707: case 708: case 713: case 717: case 718: case 719:
    case 720: case 721: case 722: case 723: case 724: case 1306: case 1401:
      return true;
    default:
      return false;
  }
}

// Whether the text begins, after blanks, with a number.
bool Tiene_Numero(const char* text) {
  while (*text == ' ' || *text == '\t') text++;
  // One sign and one point may come before the digit: "-5" and "+.5" pass, while "--" fails
  // because its second dash is no digit.
  if (*text == '+' || *text == '-') text++;
  if (*text == '.') text++;
  return *text >= '0' && *text <= '9';
}

// The fields don't follow the bit order: 720 is the altitude (bit 3) and 721 the icon (bit 2). Any
// other field gives -1, which callers use as the test for a flag field.
int Bit_De_Campo(TEnumCampo c) {
  switch (c) {
    case 718: return 0;
    case 719: return 1;
    case 720: return 3;
    case 721: return 2;
    case 723: return 4;
    case 724: return 5;
    default: return -1;
  }
}

}  // namespace

bool TBaliza::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  try {
    bool respuesta = true;
    bool formatea = Formatea(campo);
    switch (campo) {
      case 701: v.texto = nom; break;
      case 702: v.texto = descripcion; break;
      case 703:
        if (icono.IsEmpty()) {
          v.texto = Idioma_Balizas[26];
        } else {
          TStringNomFitx f;
          const TStringNomFitx junto = padre ? padre->nombre : TStringNomFitx();
          Busca_Archivo_Imagen(icono.c_str(), f, padre ? &junto : nullptr);
          v.texto = f;
          // The image stays the cache's; the value only borrows the pointer.
          if (Verifica_Carga_DIB()) v.dib = dib;
        }
        break;
      case 704: v.texto = icono; break;
      case 705:
        pos.Coord_a_String(v.texto, false);
        // Points at the waypoint's own position, not a copy, so it is good only while the waypoint
        // lives.
        v.registro = &pos;
        break;
      case 706:
        // A limit of zero or below means always shown, so a fixed wording replaces the number and
        // the result is false.
        if (visibilidad < 0.0001f) {
          v.texto = Idioma_GPS[143];
          return false;
        }
        // Held in metres per 100 pixels, given out per pixel: 500 is reported as 5.
        v.numero = visibilidad * 0.01;
        break;
      case 707:
        v.numero = pos.altura;
        // Formatting is switched off here so that the "--" isn't replaced by the text of -9999.
        if (!Altura_Conocida(pos.altura)) {
          v.texto = WPT_TEXTO_SIN_ALTURA;
          formatea = false;
        }
        break;
      case 708: v.numero = color; break;
      case 709:
        if (texto_transp) {
          v.texto = Idioma_GPS[54];
          formatea = false;
        } else {
          v.numero = color_fondo;
          // Formatea leaves 709 out because only an opaque background has a colour to format.
          formatea = true;
        }
        break;
      case 711:
        if (pos_texto >= 0 && pos_texto <= 4) v.texto = Idioma_Balizas[18 + pos_texto];
        v.numero = pos_texto;
        break;
      case 713: v.numero = dist_proximidad; break;
      case 714:
        pos.Coord_a_String_X(v.texto);
        return false;
      case 715:
        pos.Coord_a_String_Y(v.texto);
        return false;
      case 717:
        if (contenedor && contenedor->Numero() > 0) contenedor->Descripcion(v.texto);
        v.registro = contenedor;
        break;
      case 722: v.texto = link; break;
      case 1306: v.numero = velocidad; break;
      case 1401: v.numero = radio; break;
      default:
        if (Bit_De_Campo(campo) >= 0) {
          // With the default flags 39 (bits 0, 1, 2 and 5), fields 718, 719, 721 and 724 report 1,
          // and 720 and 723 report 0.
          v.numero = (flags_presentacion >> Bit_De_Campo(campo)) & 1;
        } else if (campo == Campo_Vista()) {
          // The heading over the display flags has no value of its own.
          formatea = false;
        } else {
          v.texto = "Internal Error";
          return false;
        }
        break;
    }
    if (formatea) Texto_Valor_Campo(campo, v, metrico, con_unidad);
    return respuesta;
  } catch (const TErrorQOR&) {
    // Program errors go on to the caller; any other exception ends here as a text and false.
    throw;
  } catch (...) {
    v.texto = "Undef. error in TBaliza::Retorna_Val_Campo_Global";
    return false;
  }
}

bool TBaliza::Campo_Global_Editable(TEnumCampo campo) const {
  switch (campo) {
    case 701: case 702: case 703: case 705: case 706: case 707: case 708: case 709: case 711: case 1401:
      return true;
    default:
      return campo >= 716 && campo <= 724;
  }
}

bool TBaliza::Modifica_Campo_Global2(TEnumCampo campo, TValCampo& v, DString&) {
  const char* text = v.texto.c_str();
  const double numero = Datof(text);
  switch (campo) {
    case 701: nom = text; break;
    case 702: descripcion = text; break;
    case 703:
    case 704:
      // The wording that Retorna_Val_Campo_Global gives for "no icon" clears the name; any other
      // text is cut to a bare file name.
      if (DString(Idioma_Balizas[26]) == text) {
        icono.Vacia();
      } else {
        TStringNomFitx f(text);
        icono = f.nom_fitx_sinext();
      }
      // Must come before the load: Verifica_Carga_DIB returns at once while dib or icono_fallido
      // still holds the old icon's state.
      Resetea_Icono();
      Verifica_Carga_DIB();
      break;
    case 705:
      // The position comes as the point the field gives out (with its
      // altitude); a value without one leaves the position.
      if (v.registro) pos = *static_cast<const TPuntoCoord*>(v.registro);
      break;
    // Back from metres per pixel to metres per 100 pixels: "5" is held as 500.
    case 706: visibilidad = static_cast<float>(numero * 100.0); break;
    case 707:
      // A text without a number (emptied, or the unknown altitude's "--"
      // left as it was shown) leaves no altitude, not 0 m.
      pos.altura = Tiene_Numero(text)
                       ? static_cast<float>(Unidades().Convierte_a_Metrico(numero, MAG_ALTURA))
                       : WPT_SIN_ALTURA;
      break;
    // Going through a signed 64-bit integer gives a negative number a defined result: -1 becomes
    // 0xFFFFFFFF.
    case 708: color = static_cast<uint32_t>(static_cast<long long>(numero)); break;
    case 709:
      if (DString(Idioma_GPS[54]) == text) {
        texto_transp = true;
      } else {
        texto_transp = false;
        color_fondo = static_cast<uint32_t>(static_cast<long long>(numero));
      }
      break;
    case 711:
      // The index of the matching text is the position itself; a text that matches none leaves the
      // position alone.
      for (int i = 0; i <= 4; ++i)
        if (DString(Idioma_Balizas[18 + i]) == text) pos_texto = i;
      break;
    case 716:
      if (!fuente && v.registro) fuente = new TLogFont(*static_cast<const TLogFont*>(v.registro));
      break;
    case 717:
      // The value's container is copied: the caller keeps its own.
      if (v.registro && v.registro != contenedor) {
        if (!contenedor) contenedor = new TContenedor(this);
        *contenedor = *static_cast<const TContenedor*>(v.registro);
      }
      break;
    case 722: link = text; break;
    case 1401:
      radio = static_cast<float>(Unidades().Convierte_a_Metrico(numero, Tipo_Unidad_Campo(1401)));
      break;
    default: {
      const int bit = Bit_De_Campo(campo);
      if (bit >= 0) {
        // Only the field's own bit changes: switching 720 on turns 39 into 47.
        if (numero != 0)
          flags_presentacion = static_cast<uint8_t>(flags_presentacion | (1u << bit));
        else
          flags_presentacion = static_cast<uint8_t>(flags_presentacion & ~(1u << bit));
      }
      break;
    }
  }
  TeModifique();
  return true;
}

void TBaliza::Obten_Campos_Props(TCampos& c) {
  c.Anyade(701);
  c.Anyade(702);
  c.Anyade(722);
  // The flags hang under this heading as subfields instead of standing in the main list.
  TDatosCampo* vista = c.Anyade(Campo_Vista());
  for (TEnumCampo sub : {718, 719, 720, 721, 723, 724}) vista->Anyade_Sub(sub);
  for (TEnumCampo f : {703, 705, 706, 707, 708, 709, 711, 713, 1401, 717}) c.Anyade(f);
  c.Anyade(Campo_Base_Datos());
}

bool TBaliza::Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& lista) {
  if (campo == 703) {
    Lista_Iconos_BMP(lista);
    return true;
  }
  if (campo == 711) {
    // Offers the same five texts that Modifica_Campo_Global2 compares with, each numbered by its
    // position.
    for (int i = 0; i <= 4; ++i) lista.Inserta_En_VectorP(new TValCampo(i, Idioma_Balizas[18 + i], nullptr), -1);
    return true;
  }
  return false;
}
