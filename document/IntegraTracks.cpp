// What becomes of the tracks a device download brought: empty ones and
// those of a failed download go, the rest are split at time gaps and
// trimmed of their stationary ends on the user's word, named for the
// download without clashing with open tracks or files of the track folder,
// and added to the open tracks unsaved.
//
// User-interface thread only; nothing is written to disk.
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

// Message-box flags and answers.
constexpr unsigned kInformacion = 64;
constexpr unsigned kSiNo = 4;
constexpr int kSi = 6;
constexpr int kNo = 7;
// The highest day number a download name tries.
constexpr int kNumeroMaximo = 98;

const char* Linea(TIdiomaSeccion& seccion, int n) { return seccion.Numero_Lineas() > n ? seccion[n] : ""; }

// Removes entry i; deletes the track when the list owns it.
void Quita(VectorP<TVolGPS>& lista, int i, bool borra) {
  TVolGPS* t = lista.Extrae(i);
  if (borra) delete t;
}

// Whether the download name of `track` is taken: by an open track, or
// (completed with the track folder when it has none) by an open track or an
// existing file.
bool Nombre_Ocupado(TDatos_Kartovel& datos, const TVolGPS& track) {
  if (datos.vuelos.Busca_Archivo(track.nombre) >= 0) return true;
  if (track.nombre.Path_Absoluto()) return false;
  TStringNomFitx completo = track.nombre;
  completo.Set_Path(config_global.Vuelos.Copia().c_str());
  if (datos.vuelos.Busca_Archivo(completo) >= 0) return true;
  return completo.Verifica_Existencia_Archivo();
}

}  // namespace

void TVisor_Kartovel_Comun::Integra_Tracks_Descargados(bool ok, VectorP<TVolGPS>& descargados) {
  const bool propia = descargados.Propietario();
  // 1-2: what cannot be used goes.
  for (int i = descargados.Numero() - 1; i >= 0; --i) {
    if (!descargados.Ocupado(i)) {
      descargados.Quita(i);
      continue;
    }
    if (!ok || descargados[i].Numero_Puntos() == 0) Quita(descargados, i, propia);
  }
  if (descargados.Numero() == 0 || !datos) {
    descargados.Vacia(propia);
    Invalidate(nullptr);
    return;
  }
  const char* titulo = Linea(Idioma_GPS, 1);
  // 3: the invalid-dates notice, once.
  for (int i = 0; i < descargados.Numero(); ++i) {
    if (descargados[i].tiempos_invalidos) {
      datos->MessageBoxGPS(Linea(Idioma_Vuelos, 224), titulo, kInformacion);
      break;
    }
  }
  // 4: offsets, no file yet, gaps.
  bool hay_saltos = false;
  for (int i = 0; i < descargados.Numero(); ++i) {
    TVolGPS& t = descargados[i];
    t.descargado = 0;
    if (!t.tiene_dif_horaria) t.Set_Dif_Horaria(hora_local_global);
    t.Pon_Flag(ELEM_SIN_FICHERO);
    if (t.Tiene_Salto_Tiempo()) hay_saltos = true;
  }
  // 5: split?
  bool separar = false, rehusado = false;
  if (hay_saltos) {
    separar = datos->MessageBoxGPS(Linea(Idioma_Vuelos, 53), titulo, kSiNo) == kSi;
    rehusado = !separar;
  }
  // 6: the working list, from the last downloaded track to the first.
  VectorP<TVolGPS> trabajo(4, 4, false);
  for (int i = descargados.Numero() - 1; i >= 0; --i) {
    if (separar) {
      descargados[i].Separa_Tracks(0, trabajo, -1);
      Quita(descargados, i, propia);
    } else {
      trabajo.Inserta_En_VectorP(descargados.Extrae(i), -1);
    }
  }
  descargados.Vacia(propia);
  // 7: names with day numbers.
  for (int i = 0; i < trabajo.Numero(); ++i) {
    TVolGPS& t = trabajo[i];
    int n = 1;
    if (i > 0 && Mismo_Dia(t.Tiempo_Inicio_Local(), trabajo[i - 1].Tiempo_Inicio_Local())) n = 2;
    // Each try names from the name the track came with: a retry must not
    // pile one download text onto the last.
    const TStringNomFitx original = t.nombre;
    bool ocupado;
    do {
      t.nombre = original;
      t.Pon_Nombre_Descarga(n, nullptr);
      ocupado = Nombre_Ocupado(*datos, t);
      ++n;
    } while (ocupado && n <= kNumeroMaximo);
  }
  // 8: the stationary ends.
  bool recortar = false;
  for (int i = 0; i < trabajo.Numero() && !recortar; ++i)
    recortar = !trabajo[i].Tiene_Registro_G() && trabajo[i].Elimina_Parados_Ambos();
  if (recortar && !rehusado) recortar = datos->MessageBoxGPS(Linea(Idioma_Vuelos, 122), titulo, kSiNo) != kNo;
  if (recortar) {
    for (int i = 0; i < trabajo.Numero(); ++i)
      if (!trabajo[i].Tiene_Registro_G()) trabajo[i].Elimina_Parados(false);
  }
  // 9: single points go.
  for (int i = trabajo.Numero() - 1; i >= 0; --i)
    if (trabajo[i].Numero_Puntos() < 2) delete trabajo.Extrae(i);
  // 10-11: the security-record state, then into the document.
  for (int i = 0; i < trabajo.Numero(); ++i) {
    TVolGPS* t = &trabajo[i];
    if (t->registro_g.strlen() == 0) t->Marca_Registro_G();
    TBloqueoFlota flota(datos->control_flota);
    datos->vuelos.Anyade(t, -1);
  }
  trabajo.Vacia(false);
  // 12: the data-extent update.
  TRectCoord r;
  Incre_Extremos(r, false);
  Modificado_Objetos(r, false, nullptr);
}
