#include "platform/SystemColors.hpp"

namespace kt_platform {
namespace {

// The classic scheme, indexes 0 to 24: scroll bar, desktop, active and
// inactive captions, menu, window, window frame, menu text, window text,
// caption text, active and inactive borders, application workspace,
// selected item, selected text, button face, button shadow, grey text,
// button text, inactive caption text, button highlight, 3D dark shadow, 3D
// light, tooltip text, tooltip background.
constexpr ColorRef kEsquema[] = {
    RGBref(192, 192, 192), RGBref(0, 128, 128),   RGBref(0, 0, 128),     RGBref(128, 128, 128),
    RGBref(192, 192, 192), RGBref(255, 255, 255), RGBref(0, 0, 0),       RGBref(0, 0, 0),
    RGBref(0, 0, 0),       RGBref(255, 255, 255), RGBref(192, 192, 192), RGBref(192, 192, 192),
    RGBref(128, 128, 128), RGBref(0, 0, 128),     RGBref(255, 255, 255), RGBref(192, 192, 192),
    RGBref(128, 128, 128), RGBref(128, 128, 128), RGBref(0, 0, 0),       RGBref(192, 192, 192),
    RGBref(255, 255, 255), RGBref(0, 0, 0),       RGBref(223, 223, 223), RGBref(0, 0, 0),
    RGBref(255, 255, 225)};

}  // namespace

ColorRef ColorSistema(int indice) {
  const int i = indice & ~kIndiceColorSistema;
  if (i < 0 || i >= static_cast<int>(sizeof kEsquema / sizeof kEsquema[0])) return 0;
  return kEsquema[i];
}

}  // namespace kt_platform
