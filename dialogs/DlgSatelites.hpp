// The satellite map the sky view (dialog 131) reads the sentences into and
// paints; it lives as long as the engine and is emptied at every start of
// the dialog.
#pragma once

#include "platform/Export.hpp"

class TMapaSatelites;

KT_API TMapaSatelites& Mapa_Satelites_Dialogo();
