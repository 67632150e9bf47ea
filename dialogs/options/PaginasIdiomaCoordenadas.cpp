// The language and units page and the coordinates page of the options
// sheet.
#include <cctype>
#include <string>

#include "dialogs/TextosDialogo.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ControlLista.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

int Codigo(uintptr_t w) { return static_cast<int>(w >> 16); }

// The unit lists of the language page: label, its text, list, kind.
struct FilaUnidad {
  // 1028 to 1037 are dialog control ids, while the second column is an index into Idioma_Opciones.
  // The same row serves both filling and reading, so label, list and kind can't drift apart.
  int etiqueta;
  int texto;
  int lista;
  TEnumTipoMagnitudes tipo;
};
constexpr FilaUnidad kFilasUnidades[] = {
    {1028, 9, 1032, MAG_DISTANCIA},   {1029, 45, 1033, MAG_ALTURA},         {1030, 46, 1020, MAG_VELOCIDAD},
    {1031, 62, 1027, MAG_DISTANCIA_CORTA}, {1035, 95, 1034, MAG_ACELERACION}, {1036, 47, 1018, MAG_VARIO},
    {1037, 102, 1019, MAG_AREA},
};

// A language's name as listed: cut before the first "|", without "&" and
// trailing blanks.
std::string Nombre_Lista_Idioma(const char* nombre) {
  // The "&" marks go first, then the cut, then the blanks: "Engl&ish |x" becomes "English |x",
  // then "English ", then "English". A name without "|" is kept whole, since find then answers
  // npos.
  std::string s = kd::SinAmpersand(nombre);
  s = s.substr(0, s.find('|'));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// The start message fills the lists from the settings; a later selection change reads the lists
// back. Other messages answer 0.
intptr_t Dlg_Opciones_Idioma(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1021, Idioma_Opciones[3]);
    TControlLista* idiomas = d.Lista(1017);
    idiomas->Vacia();
    if (TIdiomaDefGPS* def = Idioma_Def_GPS)
      for (int i = 0; i < def->Numero_Idiomas(); i++) kd::AnadeTexto(*idiomas, Nombre_Lista_Idioma(def->Nombre_Idioma(i)).c_str());
    // The position in the list doubles as the language number, so the names are added in the order
    // of Nombre_Idioma and selected after the list is filled. With no language definitions the
    // list is empty and nothing ends up selected.
    idiomas->Selecciona(config_global.num_idioma);
    for (const FilaUnidad& f : kFilasUnidades) {
      d.SetDlgItemText(f.etiqueta, Idioma_Opciones[f.texto]);
      Unidades().Rellena_Combo(*d.Lista(f.lista), f.tipo, -1);
    }
    return 1;
  }
  if (m != kp::kWmCommand || Codigo(w) != kd::kSelChange) return 0;
  const int idioma = d.Lista(1017)->Seleccionado();
  // No selection (-1) leaves the setting alone, and an unchanged language isn't assigned again,
  // because an assignment writes through to the store.
  if (idioma >= 0 && idioma != config_global.num_idioma) config_global.num_idioma = idioma;
  // The message's control id isn't looked at: a change in one list makes the page read the unit
  // lists together.
  for (const FilaUnidad& f : kFilasUnidades) Unidades().Lee_Combo(*d.Lista(f.lista), f.tipo, true);
  return 0;
}

namespace {

// The entry of a list that begins with `prefijo` (ignoring case); -1 none.
int Busca_Prefijo(const TControlLista& lista, const char* prefijo) {
  // A null prefix counts as empty and so matches the first entry, if there is one.
  const std::string p = prefijo ? prefijo : "";
  wchar_t b[2];
  // The two-place buffer serves just to ask whether entry i exists; Texto answers false past the
  // end and that stops the loop.
  for (int i = 0; lista.Texto(i, b, 2); i++) {
    const std::string t = kd::TextoEntrada(lista, i);
    // A shorter entry can't match, and skipping it keeps t[k] below within the string.
    if (t.size() < p.size()) continue;
    bool igual = true;
    for (size_t k = 0; k < p.size() && igual; k++)
      igual = std::tolower(static_cast<unsigned char>(t[k])) == std::tolower(static_cast<unsigned char>(p[k]));
    if (igual) return i;
  }
  return -1;
}

// Stores the page's three choices. The system comes first because it can move the datum selection,
// which is read at the end.
void Aplica_Coordenadas(kd::TDialogo& d) {
  TControlLista* sistemas = d.Lista(1017);
  TControlLista* datums = d.Lista(1026);
  const int s = sistemas->Seleccionado();
  if (s >= 0) {
    // The list leaves out some projections, so a position says nothing about the type; the type is
    // kept as the entry's data.
    const int tipo = static_cast<int>(d.GetItemData(1017, s));
    config_global.Sistema = tipo;
    d.ShowItem(1023, tipo == PROY_LATLON);
    TListaProyecciones* l = Lista_Proyecciones();
    const TProyeccionVirtual* p = l ? l->Proyeccion_Tipo(tipo) : nullptr;
    // The preferred datum must be non-negative and known before it's used as an index. It's
    // selected in the list here, so the read below stores the same datum the user sees.
    if (p && p->Datum_Preferido() >= 0 && Lista_Datums().Existe(p->Datum_Preferido())) {
      const int i = Busca_Prefijo(*datums, Lista_Datums()[p->Datum_Preferido()].nombre.c_str());
      if (i >= 0) datums->Selecciona(i);
    }
  }
  const int grados = d.Lista(1023)->Seleccionado();
  if (grados >= 0) config_global.Modo_Grados_Min_Seg = grados;
  const int datum = TListaDatums::Lee_Combo(*datums);
  if (datum >= 0) config_global.Datum = datum;
}

}  // namespace

intptr_t Dlg_Opciones_Coordenadas(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) {
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(1022, Idioma_Opciones[8]);
    d.SetDlgItemText(1025, Idioma_Opciones[15]);
    Lista_Datums().Rellena_Combo(*d.Lista(1026), config_global.Datum);
    TControlLista* sistemas = d.Lista(1017);
    sistemas->Vacia();
    // Stays -1 when the stored system isn't among the listed ones, and the list then starts
    // without a selection.
    int elegido = -1;
    if (TListaProyecciones* l = Lista_Proyecciones()) {
      for (int i = 0; i < l->Numero(); i++) {
        if (!l->Proyeccion_Con_Sistema_Publico(i)) continue;
        const int pos = kd::AnadeTexto(*sistemas, l->NomProyeccion(i));
        // Aplica_Coordenadas reads this type back through GetItemData.
        d.SetItemData(1017, pos, l->GetEProyeccion(i));
        if (l->GetEProyeccion(i) == config_global.Sistema) elegido = pos;
      }
    }
    sistemas->Selecciona(elegido);
    const std::string grado = Idioma_GPS[97];
    TControlLista* grados = d.Lista(1023);
    grados->Vacia();
    // The order is the meaning of Modo_Grados_Min_Seg: 0 decimal degrees, 1 degrees and minutes, 2
    // degrees, minutes and seconds, 3 the "gr" form. A new format belongs at the end, or stored
    // settings would change meaning.
    for (const std::string& t : {"dd.dddddd" + grado, "dd" + grado + " mm.mmm'", "dd" + grado + " mm'ss.s\"",
                                 std::string("gr, France Decimal Degrees")})
      kd::AnadeTexto(*grados, t.c_str());
    grados->Selecciona(config_global.Modo_Grados_Min_Seg);
    d.ShowItem(1023, config_global.Sistema == PROY_LATLON);
    return 1;
  }
  if (m == kp::kWmCommand && Codigo(w) == kd::kSelChange) Aplica_Coordenadas(d);
  return 0;
}
