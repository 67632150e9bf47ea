#include "base/IteradorFitx.hpp"

#include <vector>

#include "platform/FileSystem.hpp"

struct TIteradorFitx::Busqueda {
  std::vector<kt_platform::DirEntry> entradas;
  size_t siguiente = 0;
};

TIteradorFitx::TIteradorFitx(const TStringNomFitx& pattern) : patron(pattern) {}
TIteradorFitx::TIteradorFitx(const TIteradorFitx& other) = default;
TIteradorFitx& TIteradorFitx::operator=(const TIteradorFitx& other) = default;
TIteradorFitx::~TIteradorFitx() = default;

bool TIteradorFitx::Siguiente() {
  if (!busqueda_) {
    auto nueva = std::make_shared<Busqueda>();
    nueva->entradas = kt_platform::ListDirectory(patron.c_str());
    if (nueva->entradas.empty()) return false;
    busqueda_ = std::move(nueva);
  }
  if (busqueda_->siguiente >= busqueda_->entradas.size()) {
    busqueda_.reset();
    return false;
  }
  const kt_platform::DirEntry& e = busqueda_->entradas[busqueda_->siguiente++];
  nom = e.name.c_str();
  // A pattern without folder lists the working folder: its matches stay
  // relative (placing them in the folder of such a pattern would make them
  // root names).
  if (patron.strchr('\\') >= 0) nom.Set_Path_del_Fitx(patron);
  TTemps f;
  if (nom.Obten_Fecha(f)) fecha = f;
  es_carpeta = e.info.is_directory;
  tamanyo = es_carpeta ? 0 : e.info.size;
  return true;
}
