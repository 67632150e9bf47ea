#include "movingmap/ControlFlota.hpp"

#include "engine/Config.hpp"

TControlFlota::TControlFlota(TElementoGPS* padre_) : TElementoGPS(TIPO_CONTROL_FLOTA, padre_) {}

TControlFlota::~TControlFlota() = default;

bool TControlFlota::Incre_Extremos(TRectCoord&) { return false; }

bool TControlFlota::Retorna_Val_Campo_Global(TEnumCampo, TValCampo&, bool, bool) { return false; }

bool TControlFlota::AnyadePuntos(int, const TDatosGPSActual&) { return false; }

void TControlFlota::NuevoEstadoGPS(const TDatosGPSActual&) {}

bool TControlFlota::EstaGravandoTrack() const { return config_global.GravarTrack_MovingMap; }
