/*
 * Resolves symbol names to BMP files and keeps each bitmap read in a cache searched from front to
 * back. Busca_Archivo_Imagen can supply the full name that Busca_Dib_Cache looks up or loads;
 * after that Busca_En_Cache_Dib finds the same bitmap by its short name. The folder setting is
 * read anew on each call, so a change affects later lookups but not bitmaps already cached.
 */
#include "graphics/bitmaps/CacheDib.hpp"

#include "base/IteradorFitx.hpp"
#include "base/VectorI.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// Built empty by the library's static initialisers, freed with them.
VectorP<TElemDibCache> cache_global(32, 32, true);

bool Existe(const TStringNomFitx& n) { return n.Verifica_Existencia_Archivo(); }

}  // namespace

VectorP<TElemDibCache>& Cache_Dib_Global() { return cache_global; }

TStringNomFitx Carpeta_Iconos_Balizas() {
  const DString valor = config_global.IconosBalizas_Combo_2.Copia();
  TStringNomFitx carpeta(valor.c_str());
  if (carpeta.Path_Absoluto()) return carpeta;
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  if (exe.IsEmpty()) return carpeta;
  TStringNomFitx base;
  // "x" just fills the file part; npath() below takes the folder alone, after cd has entered the
  // one from the setting.
  base.Set_Path_y_Fitx(exe.c_str(), "x");
  base.cd(valor.c_str());
  return TStringNomFitx(base.npath().c_str());
}

bool Busca_Archivo_Imagen(const char* nombre, TStringNomFitx& salida, const TStringNomFitx* junto) {
  if (!nombre || !*nombre) return false;
  const TStringNomFitx n(nombre);
  const TStringNomFitx carpeta = Carpeta_Iconos_Balizas();
  TStringNomFitx candidato;
  if (n.Path_Absoluto()) {
    if (Existe(n)) {
      salida = n;
      return true;
    }
    // A missing absolute file is looked for by its file part alone, whereas a relative name is
    // passed on whole. "C:\a\flag.png" becomes flag.BMP in the symbols folder.
    candidato.Set_Path_y_Fitx(carpeta.c_str(), n.nom_fitx_ext());
  } else {
    candidato.Set_Path_y_Fitx(carpeta.c_str(), nombre);
  }
  candidato.Cambia_Ext("BMP");
  if (Existe(candidato)) {
    salida = candidato;
    return true;
  }
  if (!junto) return false;
  TStringNomFitx al_lado;
  al_lado.Set_Path_y_Fitx(junto->npath().c_str(), n.nom_fitx_ext());
  al_lado.Cambia_Ext("BMP");
  if (!Existe(al_lado)) return false;
  salida = al_lado;
  return true;
}

TDibIGyMask* Busca_En_Cache_Dib(VectorP<TElemDibCache>& cache, const char* corto) {
  if (!corto) return nullptr;
  for (int i = 0; i < cache.Numero(); ++i)
    if (cache[i].nombre_corto == corto) return &cache[i].dib;
  return nullptr;
}

TDibIGyMask* Busca_Dib_Cache(VectorP<TElemDibCache>& cache, const TStringNomFitx& nombre) {
  for (int i = 0; i < cache.Numero(); ++i)
    if (cache[i].nombre == nombre) return &cache[i].dib;
  auto* e = new TElemDibCache();
  DString error;
  // A failed read adds nothing to the cache, so the next call for that name tries the file again.
  if (!e->dib.Lee(nombre, error)) {
    delete e;
    return nullptr;
  }
  e->nombre = nombre;
  e->nombre_corto = nombre.nom_fitx_sinext();
  cache.Inserta_En_VectorP(e, cache.Numero());
  return &e->dib;
}

void Lista_Iconos_BMP(VectorP<TValCampo>& lista) {
  lista.Inserta_En_VectorP(new TValCampo(0, Idioma_Balizas[26], nullptr), lista.Numero());
  TStringNomFitx patron;
  patron.Set_Path_y_Fitx(Carpeta_Iconos_Balizas().c_str(), "*.BMP");
  TIteradorFitx it(patron);
  for (int valor = 1; it.Siguiente();) {
    // Folders are skipped before `valor` advances, so the numbers stay consecutive.
    if (it.es_carpeta) continue;
    lista.Inserta_En_VectorP(new TValCampo(valor++, it.nom.nom_fitx_sinext().c_str(), nullptr), lista.Numero());
  }
}
