// The engine's global objects of the raster cells, defined with the other
// globals in their construction order (document/Globales.cpp): the shared
// default bitmap of the pyramid viewers (null until the first viewer makes
// it), the cell-blocking lock, the multi-threaded and the single-threaded
// cell caches.
#pragma once

#include <memory>

class TCacheCeldas;
class TCacheCeldas_GENERAL;
class TCriticalSectionQOR;
class TDibIG;

extern std::unique_ptr<TDibIG> Dib_Defecto_Visor_Raster;
extern TCriticalSectionQOR Lock_Bloqueo_Celdas;
extern TCacheCeldas_GENERAL Cache_Celdas_Multi;
extern TCacheCeldas Cache_Celdas_Simple;
