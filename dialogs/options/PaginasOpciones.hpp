// Pages of the options sheet that bind controls to settings: maps (148),
// start-up and view (153), relief (182), language and units (121),
// coordinates (122) and communications (123), plus the advanced port
// settings the communications page opens (158). Every page stores a change
// in its setting the moment the user makes it (settings write through to
// the store), so closing the sheet with Cancel undoes nothing.
//
// Each page procedure takes the dialog messages of the toolkit; the sheet
// hands it kWmInitDialog when the page is first shown.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

namespace kt_dialogos {
class TDialogo;
}

KT_API intptr_t Dlg_Opciones_Mapas(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Vista(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Relieve(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Idioma(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Coordenadas(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Comunicaciones(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
// The advanced port settings of the first port record, over the current
// dialog window: the end code (1 OK, 2 Cancel, -1 not shown).
KT_API int Ejecuta_Dlg_Puerto_Avanzado();
