/*
 * Holds one process-wide pointer to the plug-in list and forwards questions about files to it. The
 * free functions load the pointer into a local and either call the matching virtual method or give
 * the negative answer themselves. The base-class methods give that same negative answer, so a
 * caller sees no difference between a missing list and one that leaves a method alone.
 * Registration keeps no hold on the object, so it has to outlive any query still running on
 * another thread.
 */
#include "data/elements/PlugInsMapas.hpp"

#include <atomic>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"

namespace {
// Atomic because queries may come from any thread while another registers or removes the list. It
// covers the pointer alone, not the life of the object behind it.
std::atomic<TConsultaPlugInsMapas*> lista_registrada{nullptr};
}

TConsultaPlugInsMapas::~TConsultaPlugInsMapas() = default;

void Set_Consulta_PlugIns_Mapas(TConsultaPlugInsMapas* lista) { lista_registrada = lista; }

TConsultaPlugInsMapas* Consulta_PlugIns_Mapas() { return lista_registrada; }

bool TConsultaPlugInsMapas::EsFicheroMapa(const TStringNomFitx&) { return false; }
bool TConsultaPlugInsMapas::EsFicheroDEM(const TStringNomFitx&) { return false; }

// Sets only the size and the error; both header texts and the grid pointer keep what the caller
// had in them.
bool TConsultaPlugInsMapas::Lee_DEM(const TStringNomFitx&, DString&, DString&, char**, int64_t& bytes_grid,
                                    DString& error, bool, TMonitorProc*) {
  bytes_grid = 0;
  error = "There is No plugIn for this extension";
  return false;
}

bool Lee_DEM_PlugIn(const TStringNomFitx& nombre, DString& cabecera, DString& proyeccion, char** grid,
                    int64_t& bytes_grid, DString& error, bool con_grid, TMonitorProc* monitor) {
  // One load serves both the test and the call, so a removal in between cannot turn the tested
  // pointer into null.
  TConsultaPlugInsMapas* l = lista_registrada;
  if (l) return l->Lee_DEM(nombre, cabecera, proyeccion, grid, bytes_grid, error, con_grid, monitor);
  bytes_grid = 0;
  error = "There is No plugIn for this extension";
  return false;
}
bool TConsultaPlugInsMapas::EsFicheroRaster(const TStringNomFitx&) { return false; }
bool TConsultaPlugInsMapas::GetCalibracionMapa(const TStringNomFitx&, DString&, DString&) { return false; }
// The empty bodies leave both the list and the filter text as they were, which keeps their entries
// in step.
void TConsultaPlugInsMapas::GetListaFormatosMapas(TVecDatosSubtipo&, DString&) {}
void TConsultaPlugInsMapas::GetListaFormatosDEM(TVecDatosSubtipo&, DString&) {}
void TConsultaPlugInsMapas::GetListaFormatosTrack(TVecDatosSubtipo&, DString&) {}
void TConsultaPlugInsMapas::GetListaFormatosWpts(TVecDatosSubtipo&, DString&) {}
void TConsultaPlugInsMapas::GetListaFormatosMapasVectImport(TVecDatosSubtipo&, DString&) {}
void TConsultaPlugInsMapas::GetListaFormatosRaster(TVecDatosSubtipo&, DString&, bool) {}

bool EsFicheroRaster_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroRaster(nombre);
}

bool GetCalibracionMapa_PlugIn(const TStringNomFitx& nombre, DString& texto, DString& error) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->GetCalibracionMapa(nombre, texto, error);
}

bool EsFicheroMapa_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroMapa(nombre);
}

bool EsFicheroDEM_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroDEM(nombre);
}

bool EsFicheroTrack_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroTrack(nombre);
}

bool TConsultaPlugInsMapas::EsFicheroWpts(const TStringNomFitx&) { return false; }

bool TConsultaPlugInsMapas::Lee_Wpts(const TStringNomFitx& nombre, DString&, DString& error, TCallbackPuntosPlugIn*) {
  // The name follows the fixed text, so "a.xyz" gives "Unknown file format: a.xyz".
  error = "Unknown file format: ";
  error += nombre.c_str();
  return false;
}

bool EsFicheroWpts_PlugIn(const TStringNomFitx& nombre) {
  TConsultaPlugInsMapas* l = lista_registrada;
  return l && l->EsFicheroWpts(nombre);
}

bool Lee_Wpts_PlugIn(const TStringNomFitx& nombre, DString& texto, DString& error, TCallbackPuntosPlugIn* callback) {
  TConsultaPlugInsMapas* l = lista_registrada;
  if (l) return l->Lee_Wpts(nombre, texto, error, callback);
  // Same wording as the base-class Lee_Wpts; keep the two alike.
  error = "Unknown file format: ";
  error += nombre.c_str();
  return false;
}
