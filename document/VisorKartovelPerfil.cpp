// Profiles in the common view: what goes into a profile file, how one is
// reopened, and the import of mixed GPX, KML and KMZ files through the
// same entry.
#include <memory>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/containers/VecBalizas.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/exchange/LeeKML.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/Perfil.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

constexpr int kIconoError = 16;

// The read of a mixed file, held by its task too (a read the user gives up
// waiting for outlives the caller); it frees the elements nobody took.
struct TLecturaKML {
  TStringNomFitx nombre;
  // The destructor below deletes the elements by hand, so the list itself must not own them.
  VectorP<TElementoGPS> elementos{10, 10, false};
  ~TLecturaKML() {
    for (int i = 0; i < elementos.Numero(); ++i) delete &elementos[i];
  }
};

// Runs as the slow task's body. The untyped pointer has to be a TLecturaKML, which is what
// Abrir_Perfil hands over; the elements and the error text come back through it and the reference.
bool Lee_KML_Lento(void* datos, DString& error, TMonitorProc*) {
  auto* l = static_cast<TLecturaKML*>(datos);
  return Lee_KML(l->nombre, l->elementos, error);
}

// The name completed with the folder when it is not an absolute path.
TStringNomFitx En_Carpeta(const TStringNomFitx& nombre, const char* carpeta) {
  TStringNomFitx n(nombre.c_str());
  if (!n.Path_Absoluto()) n.Set_Path(carpeta);
  return n;
}

}  // namespace

// Collects names, not contents: the view rectangle, then maps, tracks, waypoint files, reliefs and
// routes, written in a single call at the end. With no document or no view rectangle it returns
// false and leaves the error text as it was.
bool TVisor_Kartovel_Comun::Guarda_Perfil(const TStringNomFitx& fichero, DString& error) {
  if (!datos) return false;
  TPerfil perfil;
  if (!Obten_Rect_Pantalla(perfil.rect_vista, 1.0)) return false;
  TCjtoCharts& charts = datos->charts;
  for (int i = 0; i < charts.abiertos.Numero(); ++i) {
    TMapa& m = charts.abiertos[i];
    if (!m.Esta_Vacio()) perfil.mapas.Inserta_En_VectorP(new TFitxPerfil(m.nombre.c_str()), -1);
  }
  // An element with no file behind it has nothing a later opening could load, so it stays out of
  // the profile. Mixed imports set this flag below.
  auto anyade = [](VectorP<TStringNomFitx>& lista, TElementoGPS& e) {
    if (!e.Tiene_Flag(ELEM_SIN_FICHERO)) lista.Inserta_En_VectorP(new TStringNomFitx(e.nombre.c_str()), -1);
  };
  {
    // A port thread adds a new mobile's track under the fleet lock.
    TBloqueoFlota flota(datos->control_flota);
    for (int i = 0; i < datos->vuelos.vuelos.Numero(); ++i) anyade(perfil.vuelos, datos->vuelos.vuelos[i]);
  }
  for (int i = 0; i < datos->balizas.ficheros.Numero(); ++i) anyade(perfil.balizas, datos->balizas.ficheros[i]);
  for (int i = 0; i < datos->relieves.Numero_Relieves(); ++i)
    if (datos->relieves.Obten_Relieve_Si_Existe(i)) anyade(perfil.relieves, *datos->relieves.Obten_Relieve(i));
  for (int i = 0; i < datos->rutas.rutas.Numero(); ++i) anyade(perfil.rutas, datos->rutas.rutas[i]);
  return Graba_Fichero_Perfil(perfil, fichero, error);
}

// GPX, KMZ and KML files are added to the open document; other files are taken as profiles and
// need Clear_All_b first. mostrar_errores only decides whether a message box appears, not the
// result.
bool TVisor_Kartovel_Comun::Abrir_Perfil(const TStringNomFitx& fichero, bool mostrar_errores) {
  if (!datos) return false;
  DString error;
  if (fichero.es_extension("gpx") || fichero.es_extension("kmz") || fichero.es_extension("kml")) {
    auto propia = std::make_shared<TLecturaKML>();
    TLecturaKML& lectura = *propia;
    lectura.nombre = fichero;
    const std::string formato(Idioma_GPS[82]);
    const size_t p = formato.find("%s");
    const std::string mostrado(Nombre_Mostrado(fichero.c_str()).c_str());
    // The name is spliced in by hand, so a percent sign in it is not read as a conversion here.
    // "Reading %s..." with "a.kml" finds p = 8, keeps 8 characters, adds the name and resumes at
    // 10: "Reading a.kml...".
    const std::string texto =
        p == std::string::npos ? formato : formato.substr(0, p) + mostrado + formato.substr(p + 2);
    bool abandonada = false;
    // After a false return the read may still be running with its own share of the data, so this
    // branch leaves the elements alone.
    if (!Ejecuta_Proceso_Lento_Propio(Lee_KML_Lento, propia, error, Idioma_GPS[1], texto.c_str(), true,
                                      abandonada)) {
      if (!error.IsEmpty() && mostrar_errores) datos->MessageBoxGPS(error, Idioma_GPS[1], kIconoError);
      return false;
    }
    // The elements are the document's or deleted from here on.
    VectorP<TElementoGPS> leidos(10, 10, false);
    for (int i = 0; i < lectura.elementos.Numero(); ++i) leidos.Inserta_En_VectorP(&lectura.elementos[i], -1);
    // Emptied without deleting: the pointers now sit in leidos, and the destructor would otherwise
    // free them a second time.
    lectura.elementos.Vacia(false);
    const int n = leidos.Numero();
    bool alguno = false;
    for (int i = 0; i < n; ++i) {
      TElementoGPS* e = &leidos[i];
      // A lone element stands for the whole file, so it takes the file's name and can be saved in
      // a profile. With three elements none of them matches the file, and all three are flagged to
      // stay out.
      if (n == 1) {
        e->nombre = fichero;
        e->Quita_Flag(ELEM_SIN_FICHERO);
      } else {
        e->Pon_Flag(ELEM_SIN_FICHERO);
      }
      // True passes ownership to the document; on false the element is still ours and is deleted.
      if (datos->Anyade_Objeto(e))
        alguno = true;
      else
        delete e;
    }
    // One notice after the loop covers all the additions. The result is true even when nothing was
    // added.
    if (alguno) Modificado_Objetos(false, nullptr);
    return true;
  }
  if (!Clear_All_b(false)) return false;
  TPerfil perfil;
  if (!Lee_Fichero_Perfil(perfil, fichero, error)) {
    if (!error.IsEmpty() && mostrar_errores) datos->MessageBoxGPS(error, Idioma_GPS[1], kIconoError);
    return false;
  }
  return Abrir_Perfil(perfil);
}

// Single openings that fail do not change the result, which is true here.
bool TVisor_Kartovel_Comun::Abrir_Perfil(TPerfil& perfil) {
  if (!datos) return true;
  // Chosen once from the total: with three maps each opens with 1, the first included; a lone map
  // opens with 2.
  const int modo = perfil.mapas.Numero() > 1 ? 1 : 2;
  for (int i = 0; i < perfil.mapas.Numero(); ++i) Abrir_Chart(perfil.mapas[i].nombre.c_str(), modo, true, nullptr);
  for (int i = 0; i < perfil.vuelos.Numero(); ++i)
    Anyadir_Vuelo_GPS(En_Carpeta(perfil.vuelos[i], config_global.Vuelos).c_str(), nullptr);
  for (int i = 0; i < perfil.balizas.Numero(); ++i) {
    if (perfil.balizas[i].IsEmpty()) continue;
    Abre_Balizas(En_Carpeta(perfil.balizas[i], config_global.Balizas).c_str());
  }
  for (int i = 0; i < perfil.relieves.Numero(); ++i) {
    if (perfil.relieves[i].IsEmpty()) continue;
    TRelieve* r = datos->AbrirRelieve(En_Carpeta(perfil.relieves[i], config_global.Relieves), true);
    if (r && r->Modelo() && r->Modelo()->Mapa()) r->Modelo()->Mapa()->contexto_aviso = &dc;
  }
  for (int i = 0; i < perfil.rutas.Numero(); ++i) {
    const TStringNomFitx& r = perfil.rutas[i];
    // A name without a dot is passed over: "casa" is skipped, "casa.gpx" is opened. This also
    // drops empty names.
    if (std::string(r.c_str()).find('.') == std::string::npos) continue;
    datos->Abrir_Ruta(En_Carpeta(r, config_global.Rutas).c_str());
  }
  // Applied last, so that no opening above can move the view away from the saved rectangle.
  if (perfil.rect_vista.rellenado) dc.Zoom_A_Rect(perfil.rect_vista, false);
  return true;
}
