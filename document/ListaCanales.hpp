// The channel list of the broadcast live-tracking service (plain text,
// lines ended by CR LF):
//   channel_list_version=2
//   fecha=<server time, whole seconds since 1970-01-01 UTC>
//   <name shown>|<channel id>[|further fields, ignored]
// A channel line with fewer than two fields is skipped.
#pragma once

#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class DString;

// Reads the list into names and ids (same order) when its header is right
// and the server's clock lies within 300 s of `ahora` [whole seconds since
// 1970, UTC]; false with the error text otherwise.
KT_API bool Lee_Lista_Canales(const DString& texto, double ahora, Vector<DString>& nombres, Vector<DString>& ids,
                              DString& error);
