// External control, the engine's side: reading a request and writing its
// reply (KartovelAPI.cpp). User-interface thread only.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

// Reads one request: lParam 3 from the request queue (made with the reply
// queue on first use, waiting at most 3000 ms), else from the request file
// of the executable folder. At most 200 bytes, cut at the first line feed
// and split at the first '|'. False when nothing was read or the text has
// fewer than two fields.
KT_API bool Lee_Comanda_API(uint32_t wParam, int32_t lParam, DString& letra, DString& texto);
// Sends the reply: lParam 3 into the reply queue (waiting at most 3000
// ms), else into the reply file, then sets the event. A reply file that
// cannot be created shows its full name under "Falla abriendo..." and the
// event is not set. True when the reply went out.
KT_API bool Envia_Respuesta_API(const DString& respuesta, int32_t lParam);
