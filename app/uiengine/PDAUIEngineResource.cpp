/*
 * Finds skin texts and images on disk, the current skin before "default", and keeps the images in
 * a page's cache. LoadImageResource hands a bracketed reference to GetImageListItem, which calls
 * it back with the plain name to get the whole list, so list and slice are both cached, each under
 * its own name. Until Add takes an image a unique_ptr holds it, so the early returns leak nothing.
 * The pointers handed out stay the cache's, and callers must not delete them.
 */
#include "app/uiengine/PDAUIEngineResource.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/uiengine/PDAUIEngine.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "graphics/context/GeometriaIG.hpp"

namespace {

// False means that the file could not be opened. An empty file counts as found and ends the search
// in ReadSkinFile.
bool LeeTexto(const DString& ruta, DString& texto) {
  TFicheroQOR f;
  if (!f.Abre(TStringNomFitx(ruta), FQ_READ)) return false;
  f.Lee_Todo_Str(texto);
  f.Cierra();
  return true;
}

DString Carpeta(const TPDAUIEngine& engine, const char* skin) { return engine.skinsFolder + "\\" + skin + "\\"; }

std::unique_ptr<TDibIG> LeeImagen(const DString& ruta) {
  auto dib = std::make_unique<TDibIGformat>();
  DString error;
  // An image without width or height counts as unreadable, so that the code after it can rely on
  // positive sizes.
  if (!dib->Lee(TStringNomFitx(ruta), error, nullptr) || dib->Width() <= 0 || dib->AHeight() <= 0) return nullptr;
  TVisorGrandesBitmaps* visor = dib->Visor();
  if (!visor) return dib;
  // A picture the reader keeps for reading by parts (a long image list):
  // skin images are small, so it is rendered whole once.
  auto entera = std::make_unique<TDibIGformat>();
  if (!entera->Crea(visor->Width(), visor->AHeight(), 24, 0, nullptr) || !visor->Pinta_Entero(*entera)) return nullptr;
  // The reader renders its rows bottom first: they are put back in order.
  const size_t bytes = static_cast<size_t>(visor->Width()) * 3;
  // Swaps rows in pairs from the outside in; with an odd height the middle row stays. The row
  // length of 3 bytes a pixel goes with the 24 bits asked for in Crea.
  for (int y = 0, z = entera->AHeight() - 1; y < z; y++, z--) std::swap_ranges(entera->Fila(y), entera->Fila(y) + bytes, entera->Fila(z));
  return entera;
}

// A new bitmap of the size and the source's depth and colour table, with the
// source rectangle stretched over all of it; null when it cannot be made.
std::unique_ptr<TDibIG> Estira(const TDibIG& fuente, const TRectIG& origen, int ancho, int alto) {
  int n = 0;
  std::unique_ptr<uint32_t[]> paleta(fuente.GetPalete(n));
  auto dib = std::make_unique<TDibIG>();
  if (!dib->Crea(ancho, alto, fuente.Bits_Per_Pixel(), n, n > 0 ? paleta.get() : nullptr)) return nullptr;
  // alto may be negative, as callers pass on the sign of the source's Height, so the target
  // rectangle takes AHeight instead.
  if (!dib->StretchDIBits(TRectIG(0, 0, ancho, dib->AHeight()), origen, fuente)) return nullptr;
  return dib;
}

// "index,width,height": exactly three integers.
bool LeeTresEnteros(const DString& texto, int v[3]) {
  const char* s = texto.c_str();
  for (int i = 0; i < 3; i++) {
    char* fin = nullptr;
    const long x = std::strtol(s, &fin, 10);
    if (fin == s || x < -0x7FFFFFFFL || x > 0x7FFFFFFFL) return false;
    v[i] = static_cast<int>(x);
    while (*fin == ' ') fin++;
    // A comma must follow the first two numbers and the end of the text the third: "2,16,24"
    // passes, "2,16" and "2,16,24,1" do not.
    if (*fin != (i < 2 ? ',' : '\0')) return false;
    s = fin + 1;
  }
  return true;
}

}  // namespace

// Defined here because the header only declares TDibIG, and delete needs the complete class to run
// its destructor.
TPDAUIEngineResource::~TPDAUIEngineResource() { delete image; }

TDibIG* TPDAUIEngineResourceCache::Find(const DString& name) const {
  for (int i = 0; i < resources.Numero(); i++) {
    if (resources[i].name == name) return resources[i].image;
  }
  return nullptr;
}

// Does not look for an entry of the same name; Find would go on returning the older one, so
// callers try Find first.
TDibIG* TPDAUIEngineResourceCache::Add(const DString& name, TDibIG* image) {
  resources.Inserta_En_VectorP(new TPDAUIEngineResource(name, image), -1);
  return image;
}

DString ReadSkinFile(TPDAUIEngineResourceCache& cache, const DString& file_name) {
  DString texto;
  if (!cache.engine) return texto;
  const TStringNomFitx nombre(file_name);
  const DString apaisado = nombre.nom_fitx_sinext() + "Landscape." + nombre.extension();
  const DString skin = Carpeta(*cache.engine, cache.engine->skinName.c_str());
  const DString defecto = Carpeta(*cache.engine, "default");
  if (UIEngineLandscape && LeeTexto(skin + apaisado, texto)) return texto;
  // Comes before the landscape file of "default": a skin with only the plain file uses its own in
  // landscape too.
  if (LeeTexto(skin + file_name, texto)) return texto;
  if (UIEngineLandscape && LeeTexto(defecto + apaisado, texto)) return texto;
  if (LeeTexto(defecto + file_name, texto)) return texto;
  return DString();
}

TDibIG* LoadImageResource(TPDAUIEngineResourceCache* cache, const DString& name) {
  if (!cache || !cache->engine || name.is_null()) return nullptr;
  const int corchete = name.strchr('[');
  if (corchete >= 0) {
    int v[3];
    // For "icons.png[2,16,24]" the text between the brackets gives index 2, width 16 and height
    // 24, and the list is "icons.png".
    if (!LeeTresEnteros(name.SubString(corchete + 1, name.strlen() - 1), v)) return nullptr;
    return GetImageListItem(cache, name.SubString(0, corchete), v[0], v[1], v[2]);
  }
  if (TDibIG* hecha = cache->Find(name)) return hecha;
  const TPDAUIEngine& engine = *cache->engine;
  const bool absoluta = name[0] == '\\';
  std::unique_ptr<TDibIG> dib = LeeImagen(absoluta ? name : Carpeta(engine, engine.skinName.c_str()) + name);
  if (!dib) {
    // The skin "default" has been looked in already.
    if (engine.skinName == "default") return nullptr;
    // A name starting with a backslash brings its own separator, so "\a.png" becomes
    // "\default\a.png" under the skins folder.
    dib = LeeImagen(engine.skinsFolder + (absoluta ? "\\default" : "\\default\\") + name);
    if (!dib) return nullptr;
  }
  const int f = UIEngineScreenFactor;
  if (f != 1) {
    // Height, unlike AHeight, keeps its sign, so the enlarged image has the same row order as the
    // one read.
    dib = Estira(*dib, TRectIG(0, 0, dib->Width(), dib->AHeight()), dib->Width() * f, dib->Height() * f);
    if (!dib) return nullptr;
  }
  return cache->Add(name, dib.release());
}

TDibIG* GetImageListItem(TPDAUIEngineResourceCache* cache, const DString& name, int index, int slice_width,
                         int slice_height) {
  if (!cache || index < 0 || slice_width < 1 || slice_height < 1) return nullptr;
  DString clave = name + "_";
  clave << index;
  // The key holds the name and the index but not the slice size, so within a page a list must
  // always be cut to the same size.
  if (TDibIG* hecha = cache->Find(clave)) return hecha;
  const TDibIG* lista = LoadImageResource(cache, name);
  if (!lista) return nullptr;
  // 64 bits keep a large index from overflowing. With slices of 16 and a list 48 wide, index 2
  // covers 32 to 48 and fits; index 3 would end at 64 and gives null.
  const int64_t desde = static_cast<int64_t>(index) * slice_width;
  if (desde + slice_width > lista->Width()) return nullptr;
  const int x = static_cast<int>(desde);
  std::unique_ptr<TDibIG> trozo = Estira(*lista, TRectIG(x, 0, x + slice_width, slice_height), slice_width,
                                         lista->Height() < 0 ? -slice_height : slice_height);
  if (!trozo) return nullptr;
  return cache->Add(clave, trozo.release());
}
