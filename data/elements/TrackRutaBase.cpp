// Neutral point queries of waypoint files, routes and tracks.
#include "data/elements/TrackRutaBase.hpp"

TTrackRutaBase::TTrackRutaBase(TTipoObjetoGPS tipo_, TElementoGPS* padre_) : TElementoGPS(tipo_, padre_) {}

TTrackRutaBase::~TTrackRutaBase() = default;

int TTrackRutaBase::Numero_Puntos() { return 0; }
// -1 cannot be mistaken for the first index, 0.
int TTrackRutaBase::Punto_En_Tiempo(const TTempsUTC&) { return -1; }
bool TTrackRutaBase::Existe_Punto(int) { return false; }
// Leaves minimo and maximo unwritten, so callers must test the result before using them.
bool TTrackRutaBase::Rango_Campo(TEnumCampo, double&, double&, bool, int, int) { return false; }
bool TTrackRutaBase::Sin_Tiempos() { return true; }
TTempsLocal TTrackRutaBase::Tiempo_Local_Punto(int) { return TTempsLocal(); }
TTempsUTC TTrackRutaBase::Tiempo_UTC_Punto(int) { return TTempsUTC(); }
// Goes through the virtual Tiempo_UTC_Punto, so a class that overrides only that one answers here
// with the same time; the first argument is ignored.
TTempsUTC TTrackRutaBase::Tiempo_UTC_Punto2(int, int i) { return Tiempo_UTC_Punto(i); }
double TTrackRutaBase::Longitud() { return 0.0; }
double TTrackRutaBase::Distancia_En_Indice(int) { return 0.0; }
// Follows an override of Distancia_En_Indice in the same way, again ignoring the first argument.
double TTrackRutaBase::Distancia_En_Punto(int, int indice) { return Distancia_En_Indice(indice); }
const char* TTrackRutaBase::Nombre_Punto(int) { return nullptr; }
int TTrackRutaBase::Cuenta_Auxiliar() { return 1; }
int TTrackRutaBase::Indice_A_Distancia(double) { return -1; }
// punto and offset keep the caller's values when this returns false.
bool TTrackRutaBase::Punto_De_Indice(int, int&, int&) { return false; }
bool TTrackRutaBase::Valor_Campo_Punto(TEnumCampo, int, int, TValCampo&, bool, bool) { return false; }
bool TTrackRutaBase::Sin_Datos_OnRoad() { return true; }
bool TTrackRutaBase::Tiene_Datos_Grafica() { return true; }
