/*
 * Fixes the section name and letter handed to the TIdiomaSeccion base.
 */
#include "engine/IdiomaGPS.hpp"

TIdiomaGPS::TIdiomaGPS() : TIdiomaSeccion("DodadEDI", 'E') {}

TIdiomaGPS::~TIdiomaGPS() = default;
