// The binary layer-set record of a map made by kt_mpvf, written by the
// engine's own layer-set writer from the source's LAYER and POILAYER lines.
#pragma once

#include <string>

#include "FuenteMapa.hpp"

namespace kt_mpvf {

std::string Bytes_Capas_Fuente(const FuenteMapa& f);

}  // namespace kt_mpvf
