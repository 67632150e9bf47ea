// Colours of the drawing-context tests as a 16-bit (5-6-5) back buffer gives
// them back: each channel keeps its upper bits.
#pragma once

#include "platform/Rect.hpp"

namespace kt_test {

inline constexpr kt_platform::ColorRef kRojo = 0x0000F8, kAzul = 0xF80000, kVerde = 0x00FC00, kBlanco = 0xF8FCF8,
                                       kNegro = 0;

}  // namespace kt_test
