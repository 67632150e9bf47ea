/*
 * Loads a strip bitmap and copies single cells of it to a drawing context. Loading empties the
 * list first, so a failed load leaves a count of 0 and drawing then does nothing. The shared
 * small-icon list is loaded on first use and again when the resource folder changes.
 */
#include "dialogs/toolkit/ListaImagenes.hpp"

#include <filesystem>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DeviceContext.hpp"

namespace kt_dialogos {

TListaImagenes::TListaImagenes() = default;
TListaImagenes::~TListaImagenes() = default;

bool TListaImagenes::Carga(const std::string& fichero, int ancho) {
  dib_.reset();
  cuenta_ = 0;
  if (ancho <= 0) return false;
  auto dib = std::make_unique<TDibIG>();
  DString error;
  if (!dib->ReadFile_BMP(TStringNomFitx(fichero.c_str()), error, nullptr)) return false;
  if (dib->AHeight() < ancho || dib->Width() < ancho) return false;
  ancho_ = ancho;
  // Whole cells only: a strip 100 pixels wide with cells of 16 gives 6, and its last 4 columns are
  // not drawn.
  cuenta_ = dib->Width() / ancho;
  dib_ = std::move(dib);
  return true;
}

bool TListaImagenes::Carga_Recurso(int numero, int ancho) {
  const std::string carpeta = Carpeta_Recursos();
  if (carpeta.empty()) return false;
  return Carga((std::filesystem::path(carpeta) / (std::to_string(numero) + ".bmp")).string(), ancho);
}

void TListaImagenes::Dibuja(IDC& dc, int i, int x, int y) const {
  if (!dib_ || i < 0 || i >= cuenta_) return;
  dc.StretchDIBits(TRectIG(x, y, x + ancho_, y + ancho_), TRectIG(i * ancho_, 0, (i + 1) * ancho_, ancho_), *dib_,
                   kt_platform::kSrcCopy);
}

std::shared_ptr<TListaImagenes> Iconos_Pequenos() {
  static std::shared_ptr<TListaImagenes> lista;
  static std::string carpeta;
  if (!lista || carpeta != Carpeta_Recursos()) {
    auto nueva = std::make_shared<TListaImagenes>();
    nueva->Carga_Recurso(126, 16);
    // Replaces only the static pointer; callers still holding the earlier list keep it alive.
    lista = nueva;
    carpeta = Carpeta_Recursos();
  }
  return lista;
}

}  // namespace kt_dialogos
