/*
 * Gives the language sections their out-of-line destructors and gathers the global section objects
 * into one list for the language definition. TIdiomaDefGPS::Init2 adds its own "Idiomas" section
 * first and then calls the gatherer, so the list is complete before Lee reads the file.
 */
#include "services/IdiomaGPS.hpp"

TIdiomaGPS::TIdiomaGPS() : TIdiomaSeccion("DodadEDI", 'E') {}

TIdiomaGPS::~TIdiomaGPS() = default;

TIdiomaVanto::~TIdiomaVanto() = default;
TIdiomaOpciones::~TIdiomaOpciones() = default;
TIdiomaMenu::~TIdiomaMenu() = default;
TIdiomaVuelos::~TIdiomaVuelos() = default;
TIdiomaRutas::~TIdiomaRutas() = default;
TIdiomaBalizas::~TIdiomaBalizas() = default;
TIdiomaComm::~TIdiomaComm() = default;
TIdiomaRelieves::~TIdiomaRelieves() = default;
TIdiomaRace::~TIdiomaRace() = default;
TIdiomaOLC::~TIdiomaOLC() = default;
TIdiomaTrackServer::~TIdiomaTrackServer() = default;
TIdiomaMovingmap::~TIdiomaMovingmap() = default;
TIdiomaGraficas::~TIdiomaGraficas() = default;
TIdiomaQuivetVantoComm::~TIdiomaQuivetVantoComm() = default;
TIdiomaCapas::~TIdiomaCapas() = default;
TIdioma3D::~TIdioma3D() = default;
TIdiomaFotos::~TIdiomaFotos() = default;
TIdiomaVideo::~TIdiomaVideo() = default;

// Clears nothing first, since Init2 relies on "Idiomas" staying ahead of these entries. The
// pointers are to global objects, so they must not be deleted through the vector.
void Secciones_Idioma_Motor(VectorP<TIdiomaSeccion>& out) {
  TIdiomaSeccion* const secciones[] = {
      &Idioma_Windows,  &Idioma_Printer,    &Idioma_Macros,   &Idioma_GPS,
      &Idioma_Competicion, &Idioma_Opciones, &Idioma_Menu,    &Idioma_Vuelos,
      &Idioma_Rutas,    &Idioma_Mapas,      &Idioma_Balizas,  &Idioma_Comm,
      &Idioma_Relieves, &Idioma_Race,       &Idioma_OLC,      &Idioma_TrackServer,
      &Idioma_MovingMap, &Idioma_Graficas,  &Idioma_QuivetVantoComm, &Idioma_Capas,
      &Idioma_3D,       &Idioma_Fotos,      &Idioma_Video};
  for (TIdiomaSeccion* s : secciones) out.Inserta_En_VectorP(s, -1);
}
