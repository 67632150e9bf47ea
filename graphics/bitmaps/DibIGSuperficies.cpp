// The kit surfaces of TDibIG: made once when a bitmap is first blitted
// through the kit, rebound when the pixel memory changes hands, freed with
// the bitmap (the memory stays the bitmap's).
#include <memory>

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/SuperficieGapi.hpp"

bool CGapiSurfaceQOR::Attach(const TDibIG& dib, int p1, int p2) {
  palabra1 = p1 == -1 ? 1 : p1;
  palabra2 = p2 == -1 ? 258 : p2;
  if (dib.Bits_Per_Pixel() != 16 || !Ata(dib.Buffer_Pixeles())) return false;
  pitch = dib.LineSizeBytes() / 2;
  tam_imagen = static_cast<long>(dib.BitsSize());
  return true;
}

bool CGapiSurfaceAQOR::Attach(const TDibIG& dib, int p) {
  palabra = p == -1 ? 320 : p;
  if (dib.Bits_Per_Pixel() != 32 || !Ata(dib.Buffer_Pixeles())) return false;
  pitch = dib.LineSizeBytes() / 4;
  tam_imagen = static_cast<long>(dib.BitsSize());
  return true;
}

bool TDibIG::CreateSurfaceGDW(const TColorIG* clave, int palabra1, int palabra2) {
  if (superficie_ || superficie_alfa_) return true;
  if (Bits_Per_Pixel() == 32) {
    CreateSurfaceGDWa(true, palabra1, palabra2);
    return true;
  }
  ConvertDIB_Bits(16);
  if (!IDC::GetCGapiDraw()) return true;
  auto s = std::make_unique<CGapiSurfaceQOR>();
  // A bitmap that cannot be brought to 16 bits keeps no surface, so the
  // callers take their platform road for it.
  if (!s->Attach(*this, palabra1, palabra2)) return true;
  if (clave) s->SetColorKey(clave->Word() & 0xFFFFFF);
  superficie_ = s.release();
  return true;
}

bool TDibIG::CreateSurfaceGDWa(bool convierte, int palabra1, int) {
  if (superficie_alfa_) return true;
  if (Bits_Per_Pixel() != 32 || !bits_) return false;
  if (convierte) {
    for (int y = 0; y < AHeight(); ++y) {
      uint8_t* p = Fila(y);
      for (int x = 0; x < Width(); ++x, p += 4) {
        const uint16_t c = static_cast<uint16_t>((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
        kt_dib::Pon32(p, kt_platform::PalabraAlfa(c, p[3]));
      }
    }
  }
  if (!IDC::GetCGapiDraw()) return false;
  auto s = std::make_unique<CGapiSurfaceAQOR>();
  if (!s->Attach(*this, palabra1)) return false;
  superficie_alfa_ = s.release();
  return true;
}

void TDibIG::ReataSuperficies() {
  if (superficie_ && !superficie_->Attach(*this, superficie_->palabra1, superficie_->palabra2)) {
    delete superficie_;
    superficie_ = nullptr;
  }
  if (superficie_alfa_ && !superficie_alfa_->Attach(*this, superficie_alfa_->palabra)) {
    delete superficie_alfa_;
    superficie_alfa_ = nullptr;
  }
}

void TDibIG::LiberaSuperficies() {
  delete superficie_;
  superficie_ = nullptr;
  delete superficie_alfa_;
  superficie_alfa_ = nullptr;
}
