/*
 * Supplies the base's do-nothing answers, so that a derived panel overrides only the optional
 * operations it supports.
 */
#include "movingmap/panels/FramePoliv.hpp"

TFramePoliv::~TFramePoliv() = default;

bool TFramePoliv::ZoomDins() { return false; }

bool TFramePoliv::ZoomFora() { return false; }

bool TFramePoliv::Activado() { return true; }

void TFramePoliv::Retorna_Comandas_Popup(const TPointIG&, TVectorComandas&) {}

bool TFramePoliv::EjecutaComanda(TComandasKartovel) { return false; }
