// The distance sphere of the tests (radius 6 371 000 m, distance method 1),
// where lengths along meridians and the equator are easy to state.
#pragma once

namespace kt_test {

// Metres of one degree of a great circle on that sphere.
inline constexpr double kMetrosGrado = 6371000.0 * 3.14159265358979323846 / 180.0;

}  // namespace kt_test
