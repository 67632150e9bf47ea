/*
 * Keeps a clip rectangle inside the bounds of a 16-bit pixel surface and creates such surfaces
 * after checking their pixel layout.
 */
#include "platform/SuperficieGapi.hpp"

#include <algorithm>

namespace kt_platform {

void SuperficieGapi::SetClipper(const Rect* r) {
  hay_clip_ = r != nullptr;
  if (!r) return;
  // Swapped edges are put in order before clamping: left 50 and right 10 on a surface 40 wide give
  // 10 to 40.
  clip_.left = std::clamp(std::min(r->left, r->right), 0, pixeles_.width);
  clip_.right = std::clamp(std::max(r->left, r->right), 0, pixeles_.width);
  clip_.top = std::clamp(std::min(r->top, r->bottom), 0, pixeles_.height);
  clip_.bottom = std::clamp(std::max(r->top, r->bottom), 0, pixeles_.height);
}

Rect SuperficieGapi::Clip() const { return hay_clip_ ? clip_ : Rect{0, 0, pixeles_.width, pixeles_.height}; }

KitGapi* KitGapi::Proceso() {
  static KitGapi* kit = new KitGapi();
  return kit;
}

std::unique_ptr<SuperficieGapi> KitGapi::CreaSuperficie(const PixelBuffer& p) const {
  if (!p.Valido() || p.bits != 16 || p.bottom_up || p.stride < p.width * 2) return nullptr;
  return std::unique_ptr<SuperficieGapi>(new SuperficieGapi(p));
}

}  // namespace kt_platform
