// The code of a data field: the catalogue's built-in codes (0 to 2801, in
// groups by the kind of element that answers them) and the fields registered
// at run time (10000 upwards). The catalogue functions are in Campos.hpp.
#pragma once

typedef int TEnumCampo;

// First code of the fields registered at run time.
constexpr TEnumCampo CAMPO_PRIMER_REGISTRADO = 10000;
