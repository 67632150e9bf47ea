// Property fields, hint and defaults of a polyline.
#include <cstdint>

#include "base/IteradorFitx.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/context/IDC.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

bool Es_Area(signed char t) { return t == POLI_AREA || t == POLI_CUADRILATEROS; }

void Anyade_Valor(VectorP<TValCampo>& lista, double numero, const char* texto) {
  lista.Inserta_En_VectorP(new TValCampo(numero, texto, nullptr), -1);
}

// The default entry goes first with number -1, the value that the drawing takes as unset; each
// name then carries its index, so picking the second name stores 1.
void Anyade_Nombres(VectorP<TValCampo>& lista, const Vector<DString>& nombres) {
  Anyade_Valor(lista, -1.0, Idioma_Mapas[164]);
  for (int i = 0; i < nombres.Numero(); ++i) Anyade_Valor(lista, i, nombres[i].c_str());
}

// A colour text: its decimal integer kept in 32 bits, or unset for the
// "default" text.
uint32_t Color_De_Texto(const char* text) {
  // The text is matched against the same table entry that Anyade_Nombres lists as the default, and
  // 0xFFFFFFFF is what the drawing treats as an unset colour.
  if (DString(Idioma_Mapas[164]) == text) return 0xFFFFFFFF;
  // The 64-bit step is needed because a negative floating value has no defined direct conversion
  // to an unsigned type; this way -1 becomes 0xFFFFFFFF.
  return static_cast<uint32_t>(static_cast<long long>(Datof(text)));
}

// The layer of a category code: the parent's choice list for field 2313
// (a layer set lists its layers, each value carrying the layer in its record
// pointer), the last entry whose number is the code.
TCapaPolilineas* Capa_De_Categoria(TElementoGPS* padre, int codigo) {
  // Without a parent, or with one that offers no categories, capa ends up null and Pinta takes no
  // style from a layer.
  if (!padre) return nullptr;
  VectorP<TValCampo> lista(100, 100, true);
  if (!padre->Get_Lista_Campo(CAMPO_POLI_CATEGORIA, lista)) return nullptr;
  TCapaPolilineas* capa = nullptr;
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista.Ocupado(i) && lista[i].AsInteger() == codigo) capa = static_cast<TCapaPolilineas*>(lista[i].registro);
  return capa;
}

}  // namespace

// The fields offered follow the present state: a new kind, subtype or line style changes which
// ones belong here, so a list gathered earlier may no longer fit.
void TPolilineaCoords::Obten_Campos_Props(TCampos& c) {
  // Under a grandparent with the SHP extension none of the own fields is offered, only those of
  // atributos_extra; a missing parent or grandparent counts as not SHP.
  const bool shp = padre && padre->padre && padre->padre->nombre.es_extension("SHP");
  if (!shp) {
    c.Anyade(CAMPO_POLI_NOMBRE);
    c.Anyade(CAMPO_POLI_TIPO);
    c.Anyade(CAMPO_POLI_CATEGORIA);
    if (subtipo < 255) c.Anyade(CAMPO_POLI_SUBTIPO);
    c.Anyade(CAMPO_POLI_COLOR_BORDE);
    // A line uses the fill colour only from style 6 on, where Pinta sets a brush with it.
    if (atributos && (Es_Area(tipo_poli) || atributos->estilo_linea >= 6)) c.Anyade(CAMPO_POLI_COLOR_RELLENO);
    if (Es_Area(tipo_poli)) c.Anyade(CAMPO_POLI_TIPO_RELLENO);
    if (tipo_poli == POLI_PUNTO) {
      c.Anyade(CAMPO_POLI_SIMBOLO);
      c.Anyade(CAMPO_POLI_2320);
    }
    c.Anyade(CAMPO_POLI_MAX_M_PIXEL);
    if (!Es_Area(tipo_poli) && tipo_poli != POLI_PUNTO) c.Anyade(CAMPO_POLI_FLAG_LINEA);
    if (tipo_poli != POLI_PUNTO) {
      c.Anyade(CAMPO_POLI_ANCHO_MIN);
      c.Anyade(CAMPO_POLI_ANCHO_M);
      c.Anyade(CAMPO_POLI_2318);
      c.Anyade(CAMPO_POLI_2316);
      c.Anyade(CAMPO_POLI_2314);
      if (Es_Area(tipo_poli)) c.Anyade(CAMPO_POLI_2315);
    }
  }
  if (atributos_extra) atributos_extra->Obten_Campos_Props(c);
}

bool TPolilineaCoords::Campo_Global_Editable(TEnumCampo campo) const {
  // These four codes are refused whatever atributos_extra says; the others are left to it and are
  // editable when there is none.
  if (campo == CAMPO_POLI_2314 || campo == CAMPO_POLI_2315 || campo == CAMPO_POLI_2316 || campo == CAMPO_POLI_2320)
    return false;
  return atributos_extra ? atributos_extra->Campo_Global_Editable(campo) : true;
}

bool TPolilineaCoords::Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& lista) {
  Vector<DString> nombres(12, 4);
  switch (campo) {
    case CAMPO_POLI_TIPO:
      if (puntos.Numero() > 0) Anyade_Valor(lista, POLI_PUNTO, "Point");
      Anyade_Valor(lista, POLI_AREA, Idioma_Mapas[127]);
      Anyade_Valor(lista, POLI_LINEA, Idioma_Mapas[126]);
      return true;
    case CAMPO_POLI_TIPO_RELLENO:
      IDC::RetornaStringTexturas(nombres);
      Anyade_Nombres(lista, nombres);
      return true;
    case CAMPO_POLI_ESTILO:
      IDC::RetornaStringTipoLineas(nombres);
      Anyade_Nombres(lista, nombres);
      return true;
    case CAMPO_POLI_SIMBOLO: {
      TStringNomFitx patron;
      patron.Set_Path_y_Fitx(Carpeta_Iconos_Balizas().c_str(), "*.BMP");
      TIteradorFitx it(patron);
      // Folders use up no number. The number is only a place in this listing:
      // Modifica_Campo_Global finds the symbol by its text.
      for (int valor = 0; it.Siguiente();)
        if (!it.es_carpeta) Anyade_Valor(lista, valor++, it.nom.nom_fitx_sinext().c_str());
      return true;
    }
    case CAMPO_POLI_CATEGORIA:
    case CAMPO_POLI_SUBTIPO:
      return padre ? padre->Get_Lista_Campo(campo, lista) : false;
    case CAMPO_POLI_MAX_M_PIXEL:
      return false;
    default:
      return atributos_extra ? atributos_extra->Get_Lista_Campo(campo, lista) : false;
  }
}

// Each own field reads just one of the two inputs: name, colours and symbol the text, the others
// the number. TeModifique runs at the end for every code, also for CAMPO_POLI_2318, which stores
// nothing.
void TPolilineaCoords::Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) {
  if (!text) text = "";
  // A code whose case writes through atributos has to be covered by this test or call
  // Crea_Atributos itself, as the symbol does; otherwise the record may still be null.
  if ((campo >= 2303 && campo <= 2307) || (campo >= 2309 && campo <= 2312) || campo == CAMPO_POLI_ESTILO)
    Crea_Atributos();
  switch (campo) {
    case CAMPO_POLI_NOMBRE: nombre = text; break;
    case CAMPO_POLI_TIPO: tipo_poli = static_cast<signed char>(valor); break;
    case CAMPO_POLI_COLOR_BORDE: atributos->color_borde = Color_De_Texto(text); break;
    case CAMPO_POLI_COLOR_RELLENO: atributos->color_relleno = Color_De_Texto(text); break;
    case CAMPO_POLI_TIPO_RELLENO: atributos->tipo_relleno = static_cast<signed char>(valor); break;
    case CAMPO_POLI_OPACIDAD: atributos->opacidad = static_cast<float>(valor); break;
    case CAMPO_POLI_MAX_M_PIXEL: atributos->max_m_pixel = static_cast<float>(valor); break;
    case CAMPO_POLI_FLAG_LINEA: flag_linea = valor != 0; break;
    case CAMPO_POLI_ALTITUD2: atributos->altitud2 = static_cast<float>(valor); break;
    case CAMPO_POLI_ALTITUD: atributos->altitud = static_cast<float>(valor); break;
    case CAMPO_POLI_ANCHO_MIN: atributos->ancho_minimo = static_cast<int32_t>(valor); break;
    case CAMPO_POLI_ANCHO_M: atributos->ancho_m = static_cast<float>(valor); break;
    case CAMPO_POLI_CATEGORIA:
      categoria = static_cast<int32_t>(valor);
      capa = Capa_De_Categoria(padre, categoria);
      break;
    case CAMPO_POLI_ESTILO: atributos->estilo_linea = static_cast<int16_t>(valor); break;
    case CAMPO_POLI_2318: break;
    case CAMPO_POLI_SIMBOLO: {
      Crea_Atributos();
      // Cleared first, so that both the fixed text tested next and a file that is not found leave
      // no symbol instead of the old one.
      atributos->simbolo = nullptr;
      if (DString(Idioma_Balizas[26]) == text) break;
      TStringNomFitx fichero;
      if (Busca_Archivo_Imagen(text, fichero, nullptr))
        atributos->simbolo = Busca_Dib_Cache(Cache_Dib_Global(), fichero);
      break;
    }
    case CAMPO_POLI_SUBTIPO: subtipo = static_cast<unsigned char>(valor); break;
    default:
      if (atributos_extra) atributos_extra->Modifica_Campo_Global(campo, text, valor);
      break;
  }
  TeModifique();
}

// Copies through the field lists, not the members, so the two elements may be of different kinds.
// A value the origin cannot give is skipped, and each error text is dropped, so one refused field
// does not stop the rest.
void TPolilineaCoords::Copia_Valores_Campos(TElementoGPS& destino, TElementoGPS& origen) {
  TCampos campos;
  origen.Obten_Campos_Props(campos);
  campos.Cancela_Forma_Arbol();
  for (int i = 0; i < campos.Numero(); ++i) {
    if (!campos.Existe(i)) continue;
    TValCampo v;
    if (!origen.Retorna_Val_Campo_Global(campos[i].codigo, v, true, false)) continue;
    DString error;
    destino.Modifica_Campo_Global2(campos[i].codigo, v, error);
  }
}

void TPolilineaCoords::Hint_Elemento(DString& text, int) {
  text = nombre;
  const double h = Altitud();
  // Altitudes of -0.5 and below count as unknown and leave only the name.
  if (h <= -0.5) return;
  if (!text.IsEmpty()) text += "  ";
  text << static_cast<int>(Unidades().Convierte_a_Usuario(h, MAG_ALTURA));
  text << " " << Unidades().Nombre_Unidad_Mag(MAG_ALTURA);
}

void TPolilineaCoords::Nom__Elemento(DString& text) { text = nombre; }

void TPolilineaCoords::Predeterminar() {
  if (!atributos) return;
  config_global.Tipo_Relleno = atributos->tipo_relleno;
  config_global.Color_Extremo = static_cast<int>(atributos->color_borde);
  config_global.Color_Relleno = static_cast<int>(atributos->color_relleno);
}
