// The track's popup commands, with entries for the files linked to the
// point under the pen (or to the segment that holds it).
#include <initializer_list>

#include "base/CriticalSectionQOR.hpp"
#include "data/elements/Contenedor.hpp"
#include "services/VectorComandas.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

void Comanda(TVectorComandas& c, int id, bool marcada = false) { c.Anyade_Comanda(id, marcada, nullptr, nullptr); }

// The popup of the given commands under a title.
void Popup(TVectorComandas& c, const char* titulo, std::initializer_list<int> ids) {
  TVectorComandas* sub = new TVectorComandas;
  if (!sub) return;
  for (int id : ids) Comanda(*sub, id);
  c.Anyade_Popup(titulo, sub);
}

// One command per linked file: checked with the file's name when the
// container holds exactly one, else a popup listing them all.
void Ficheros(TVectorComandas& c, const TContenedor& ficheros) {
  const char* titulo = Idioma_GPS[137];
  if (ficheros.Numero() == 1) {
    DString texto;
    texto << titulo << ficheros.Nombre_Fitx_Tipo(5).nom_fitx_ext();
    c.Anyade_Comanda(150, true, texto.c_str(), nullptr);
    return;
  }
  TVectorComandas* sub = new TVectorComandas;
  if (!sub) return;
  for (int k = 0; k < ficheros.Numero(); ++k) {
    if (!ficheros.Ocupado(k)) continue;
    const TStringNomFitx& nombre = ficheros[k].nombre;
    sub->Anyade_Comanda(150, false, nombre.nom_fitx_ext(), nombre.c_str());
  }
  c.Anyade_Popup(titulo, sub);
}

}  // namespace

bool TVolGPS::SetMenuPopup(TVectorComandas& c, bool primero, bool segunda, int punto) {
  Comanda(c, 751, true);
  Comanda(c, 750);
  Comanda(c, 758);
  if (segunda) Comanda(c, 786);
  Comanda(c, 759);
  Comanda(c, 753);
  {
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    if (punto >= 0 && puntos.Existe(punto)) {
      const TContenedor* ficheros_punto = puntos[punto].ficheros;
      if (!ficheros_punto) {
        const int inicio = Inicio_Tramo(punto);
        if (puntos.Existe(inicio) && puntos[inicio].tramo) ficheros_punto = puntos[inicio].tramo->ficheros;
      }
      if (ficheros_punto) Ficheros(c, *ficheros_punto);
    }
  }
  Comanda(c, COMANDA_SEPARADOR);
  Comanda(c, 755);
  Comanda(c, segunda ? 123 : 761);
  for (int k = 0; k < 3; ++k) Comanda(c, COMANDA_SEPARADOR);
  Popup(c, Idioma_GPS[96], {756});
  if (!primero && !segunda) Popup(c, Idioma_Vuelos[216], {767, 768, 769, COMANDA_SEPARADOR});
  Comanda(c, COMANDA_SEPARADOR);
  if (segunda)
    Popup(c, Idioma_Menu[150], {2206, 2207, 2209, 754});
  else
    Popup(c, Idioma_Menu[150], {786, 2206, 2207, 2209, 754});
  return true;
}
