// The file calls of the plug-in list: map calibration texts, elevation
// models, tracks, waypoints and map downloads.
#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/PlugInInternal.hpp"

namespace {

// The data tree's waypoint callback behind the loader record a plug-in
// calls.
int Anyade_Punto_Loader(TWptLoaderPlugIn* loader, TTrackPointPlugIn* punto) {
  if (!loader || !punto) return 0;
  // The loader's opaque `fichero` word holds the TCallbackPuntosPlugIn that the callback form of
  // Lee_Wpts stored there, so this cast must match the type written by that method.
  TCallbackPuntosPlugIn* cb = static_cast<TCallbackPuntosPlugIn*>(loader->fichero);
  // A null record or a null function inside it gives 0, which tells the plug-in that the point was
  // not added.
  return cb && cb->funcion && cb->funcion(cb->contexto, *punto) ? 1 : 0;
}

// A track or waypoint read by a plug-in: its loader form when it has one,
// else its text form; false with the plug-in's error text when it fails.
// `copia_texto`: the text form's result replaces `texto`.
template <class Lector2, class Lector, class Loader>
bool Lee_Con_PlugIn(const TStringNomFitx& fichero, Lector2 lector2, Lector lector, Loader& loader,
                    const char* sin_lector, bool copia_texto, DString& texto, DString& error) {
  // Both records live on this stack for one call. The loader form is handed just `e`, so `t` keeps
  // its initial empty text on that path.
  kt_plugins::TextoCallback t, e;
  const std::string ruta = kt_plugins::Ruta_PlugIn(fichero);
  int resultado;
  try {
    // The loader form wins when the plug-in exports both. The text form is the fallback, and with
    // neither of them no plug-in code runs and `sin_lector` becomes the error.
    if (lector2) {
      resultado = lector2(ruta.c_str(), &loader, &e.registro);
    } else if (lector) {
      resultado = lector(ruta.c_str(), &t.registro, &e.registro);
    } else {
      error = sin_lector;
      return false;
    }
  } catch (const TErrorQOR&) {
    // This handler must stand before the catch-all, which would otherwise turn a TErrorQOR into an
    // ordinary failed read.
    throw;
  } catch (...) {
    // Another exception counts as a result of 0, so `error` receives whatever text the plug-in had
    // set before it threw.
    resultado = 0;
  }
  if (!resultado) {
    error = e.texto;
    return false;
  }
  if (copia_texto) texto = t.texto;
  return true;
}

}  // namespace

bool TListaMapasPlugIn::GetCalibracionMapa(const TStringNomFitx& fichero, DString& texto, DString& error) {
  // A plug-in found by the map search is preferred, and the raster search runs when that one gives
  // a negative index.
  int n = Busca_PlugInMapa(fichero);
  if (n < 0) n = Busca_PlugInRaster(fichero, false);
  if (n < 0) {
    error = kNoHayPlugIn;
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  if (!plugin.Ptr_VantoPlugIn_Lee_Calibracion) {
    error = "VantoPlugIn_Lee_Calibracion not present";
    return false;
  }
  kt_plugins::TextoCallback mapa, e;
  int resultado;
  try {
    resultado = plugin.Ptr_VantoPlugIn_Lee_Calibracion(kt_plugins::Ruta_PlugIn(fichero).c_str(), &mapa.registro,
                                                       &e.registro);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = "Exception in VantoPlugIn_Lee_Calibracion";
    return false;
  }
  // The calibration text and the error text are copied independently of the result, so a
  // successful read can still bring back a message in `error`.
  if (!mapa.texto.is_null()) texto = mapa.texto;
  if (!e.texto.is_null()) error = e.texto;
  if (!resultado && error.is_null()) error = "Error in VantoPlugIn_Lee_Calibracion";
  return resultado != 0;
}

// Runs the plug-in's elevation reader and hands the grid block to the caller through `grid`, who
// then frees it with delete[]. The output texts and `*grid` are written just on success; a failed
// call leaves them as they were.
bool TListaMapasPlugIn::Lee_DEM(const TStringNomFitx& fichero, DString& cabecera, DString& proyeccion, char** grid,
                                DString& error, bool con_grid, TMonitorProc* monitor) {
  const int n = Busca_PlugInDEM(fichero);
  if (n < 0) {
    error = kNoHayPlugIn;
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  if (!plugin.Ptr_VantoPlugIn_Lee_DEM) {
    error = "VantoPlugIn_Lee_DEM not present";
    return false;
  }
  kt_plugins::TextoCallback cab, proy, e;
  // The grid starts null, so the delete[] calls below do nothing when the plug-in reserved no
  // block. Blocks come from Reserva_Memoria_PlugIn, which uses new char[], hence the cast to char*
  // before each delete[].
  TDemLoaderPlugIn loader{&cab.registro, &proy.registro, nullptr, Reserva_Memoria_PlugIn};
  TMonitorProcessPlugInPriv progreso(monitor);
  int resultado;
  try {
    resultado = plugin.Ptr_VantoPlugIn_Lee_DEM(kt_plugins::Ruta_PlugIn(fichero).c_str(), &loader, &e.registro,
                                               &progreso, con_grid ? 1 : 0);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    delete[] static_cast<char*>(loader.grid);
    error = "Exception in VantoPlugIn_Lee_DEM";
    return false;
  }
  if (!resultado) {
    delete[] static_cast<char*>(loader.grid);
    error = e.texto;
    return false;
  }
  cabecera = cab.texto;
  proyeccion = proy.texto;
  // Ownership passes on when the grid was asked for and there is a place to put it. Otherwise a
  // block the plug-in reserved anyway is freed here.
  if (con_grid && grid) *grid = static_cast<char*>(loader.grid);
  else delete[] static_cast<char*>(loader.grid);
  return true;
}

bool TListaMapasPlugIn::Lee_DEM(const TStringNomFitx& fichero, DString& cabecera, DString& proyeccion, char** grid,
                                int64_t& bytes_grid, DString& error, bool con_grid, TMonitorProc* monitor) {
  // The byte count is kept per thread across calls. Clearing it first keeps the size of an earlier
  // model from being reported for a plug-in that reserves nothing.
  Olvida_Bytes_Reservados_PlugIn();
  char* bloque = nullptr;
  const bool ok = Lee_DEM(fichero, cabecera, proyeccion, &bloque, error, con_grid, monitor);
  // The count belongs to the last reservation on this thread. After one request for 4000 bytes and
  // a successful read with the grid, `bytes_grid` is 4000; on failure or without a block it is 0.
  bytes_grid = ok && bloque ? Bytes_Reservados_PlugIn() : 0;
  // Unlike the other form, this one writes `*grid` on failure too, and it is then null because
  // `bloque` was left untouched.
  if (grid) {
    *grid = bloque;
  } else {
    delete[] bloque;
  }
  return ok;
}

bool TListaMapasPlugIn::Lee_Track(const TStringNomFitx& fichero, DString& texto, DString& error,
                                  TTrackLoaderPlugIn& loader) {
  const int n = Busca_PlugInTrack(fichero);
  if (n < 0) {
    error = kNoHayPlugIn;
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  // The loader form hands the points over itself and leaves the text as it was.
  return Lee_Con_PlugIn(fichero, plugin.Ptr_VantoPlugIn_Read_Track2, plugin.Ptr_VantoPlugIn_Read_Track, loader,
                        "VantoPlugIn_Read_Track not present", !plugin.Ptr_VantoPlugIn_Read_Track2, texto, error);
}

bool TListaMapasPlugIn::Lee_Wpts(const TStringNomFitx& fichero, DString& texto, DString& error,
                                 TWptLoaderPlugIn& loader) {
  const int n = Busca_PlugInWpts(fichero);
  if (n < 0) {
    error = kNoHayPlugIn;
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  // The text is copied for both forms. With Read_Wpts2 the points go through `loader` and `texto`
  // ends up empty; with Read_Wpts the points are in `texto` and `loader` is not used.
  return Lee_Con_PlugIn(fichero, plugin.Ptr_VantoPlugIn_Read_Wpts2, plugin.Ptr_VantoPlugIn_Read_Wpts, loader,
                        "VantoPlugIn_Read_Wpts not present", true, texto, error);
}

bool TListaMapasPlugIn::Lee_Wpts(const TStringNomFitx& fichero, DString& texto, DString& error,
                                 TCallbackPuntosPlugIn* callback) {
  // Wraps the engine callback in the record a plug-in understands. Each point then travels from
  // the plug-in to Anyade_Punto_Loader and on to `callback->funcion` with its context.
  TWptLoaderPlugIn loader{static_cast<int32_t>(sizeof(TWptLoaderPlugIn)), callback, Anyade_Punto_Loader};
  return Lee_Wpts(fichero, texto, error, loader);
}

bool TListaMapasPlugIn::Descarga_Mapa_PlugIn(const char* nombre_dll, const char* a, TGeoRectPlugInData& rect,
                                             const char* b, DString& resultado1, TMonitorProc* monitor,
                                             DString& error, DString& resultado2) {
  // The plug-in is picked by its library name, since there is no file yet whose type could choose
  // one.
  const int n = BuscaPlugInNombre(nombre_dll);
  if (n < 0) {
    error = "There is No plugIn for this...";
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  if (!plugin.Ptr_VantoPlugIn_Download_Map) {
    error = "This plugIn does not have a download function";
    return false;
  }
  // This word has to be written before the call, because the plug-in receives `rect` itself; the
  // other fields pass through as the caller filled them.
  rect.num_descarga = config_global.Num_Map_Download.GetValor();
  kt_plugins::TextoCallback r1, r2, e;
  TMonitorProcessPlugInPriv progreso(monitor);
  int resultado;
  try {
    // Null texts are replaced by empty ones, so the plug-in gets valid strings for both. The error
    // record sits between the two result records in the argument order.
    resultado = plugin.Ptr_VantoPlugIn_Download_Map(a ? a : "", &rect, b ? b : "", &r1.registro, &e.registro,
                                                    &progreso, &r2.registro);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    resultado = 0;
  }
  if (!resultado) {
    error = e.texto;
    return false;
  }
  resultado1 = r1.texto;
  resultado2 = r2.texto;
  return true;
}
