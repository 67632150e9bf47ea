// The mouse wheel's window message: the high word of wParam is the signed
// turn in 1/120 of a notch (positive away from the user), lParam the
// pointer's client point (low word x, high word y).
#pragma once

#include <cstdint>

namespace kt_platform {

constexpr uint32_t kWmMouseWheel = 0x020A;
constexpr int kWheelDelta = 120;

}  // namespace kt_platform
