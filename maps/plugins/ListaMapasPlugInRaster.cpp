// The raster calls of the plug-in list: opening, zones, closing, place
// texts and routes; and the engine callbacks a plug-in calls during them.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "base/vector2D.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/PlugInInternal.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

void Pon_Texto_PlugIn(TTextoCallbackPlugIn* registro, const char* texto) {
  // A null `texto` is stored as an empty text, and a record without a target is ignored.
  if (!registro || !registro->destino) return;
  *static_cast<DString*>(registro->destino) = texto ? texto : "";
}

int Crea_Dib_PlugIn(TPeticionZonaPlugIn* p) {
  if (!p || !p->dib) return 0;
  TDibIG* dib = static_cast<TDibIG*>(p->dib);
  // The palette words are read here as the plug-in filled them, before `tam_paleta` may be
  // overwritten below.
  if (!dib->Crea(p->ancho, p->alto, p->bits_pixel, p->tam_paleta, p->paleta)) {
    p->pixeles = nullptr;
    return 0;
  }
  // The plug-in writes its rows through these two words, so they are taken from the bitmap after
  // it exists. Rows are `bytes_fila` apart, which may differ from width times pixel size.
  p->pixeles = dib->GetBits();
  p->bytes_fila = dib->LineSizeBytes();
  // For 16-bit bitmaps the palette size word doubles as an answer: 565 tells the plug-in to write
  // RGB565 pixels.
  if (p->bits_pixel == 16) p->tam_paleta = 565;
  return 1;
}

namespace {
// One count per thread, so model reads running at the same time on different threads do not
// overwrite each other's size.
thread_local int64_t bytes_reservados = 0;
}

void* Reserva_Memoria_PlugIn(int32_t bytes) {
  // Resetting before the checks makes a refused request leave 0. A request for 100 bytes followed
  // by one for -1 ends with a count of 0, not 100.
  bytes_reservados = 0;
  if (bytes <= 0) return nullptr;
  // The nothrow form reports lack of memory as null, so no allocation exception has to travel
  // through the plug-in's C code.
  char* bloque = new (std::nothrow) char[static_cast<size_t>(bytes)];
  if (bloque) bytes_reservados = bytes;
  return bloque;
}

int64_t Bytes_Reservados_PlugIn() { return bytes_reservados; }
void Olvida_Bytes_Reservados_PlugIn() { bytes_reservados = 0; }

namespace kt_plugins {

TextoCallback::TextoCallback() : texto("") {
  // The record points at this object's own `texto`, which is why copying is deleted: a copied
  // record would still write into the first object.
  registro.pon_texto = Pon_Texto_PlugIn;
  registro.destino = &texto;
}

std::string Ruta_PlugIn(const TStringNomFitx& fichero) { return kt_platform::ResolvePath(fichero.c_str()); }

}  // namespace kt_plugins

namespace {

// The file a plug-in left, internal form.
std::string Fichero_Zona(const TPeticionZonaPlugIn& p) {
  // strnlen bounds the read to the array, so a path that fills all 512 bytes without a terminator
  // is still read within it.
  return kt_platform::FromSystemPath(std::string(p.fichero, strnlen(p.fichero, sizeof p.fichero)));
}

}  // namespace

namespace kt_plugins {

bool Es_Pagina_HTML(const std::string& fichero, DString& error) {
  FILE* f = kt_platform::OpenFile(fichero, "rb");
  if (!f) return false;
  char inicio[6];
  const size_t n = std::fread(inicio, 1, sizeof inicio, f);
  const std::string cabeza(inicio, n);
  bool pagina = false;
  // Either a '<' as the very first byte or "<h" somewhere in the first 6 bytes counts as a page;
  // the second test lets a few leading bytes precede the tag.
  if (n > 0 && (cabeza[0] == '<' || cabeza.find("<h") != std::string::npos)) {
    char salto[8];
    const size_t saltados = std::fread(salto, 1, sizeof salto, f);
    char texto[40];
    // The excerpt starts after 6 + 8 = 14 bytes. A 30-byte page gives 16 characters, and one
    // shorter than 14 bytes gives just the prefix.
    const size_t leidos = saltados == sizeof salto ? std::fread(texto, 1, sizeof texto, f) : 0;
    error = "html error: ";
    error += std::string(texto, leidos).c_str();
    pagina = true;
  }
  std::fclose(f);
  return pagina;
}

}  // namespace kt_plugins

bool TListaMapasPlugIn::Valido(const TDatosDibPlugIn& raster) const {
  // CierraRaster sets the number to -1, so a closed raster fails this test and the other calls
  // return early instead of indexing the list.
  return raster.numero_plugin >= 0 && raster.numero_plugin < plugins.Numero();
}

bool TListaMapasPlugIn::AbreRaster(const TStringNomFitx& fichero, TDatosDibPlugIn& raster,
                                   TAdvancedDatosDibPlugIn& avanzados, DString& error) {
  const int n = Busca_PlugInRaster(fichero, false);
  if (n < 0) {
    error = kNoHayPlugIn;
    return false;
  }
  TFormatMapaPlugIn& plugin = plugins[n];
  if (!plugin.Ptr_VantoPlugIn_Abre_Raster) {
    error = "VantoPlugIn_Abre_Raster not present";
    return false;
  }
  // The number ties the raster to its plug-in: zones, closing, place texts and routes find the
  // entry points again through it.
  raster.numero_plugin = n;
  kt_plugins::TextoCallback opciones, e;
  // The options record lives on this stack, so the pointer is cleared on the normal path and
  // before a rethrow; left in place it would dangle in a raster that outlives the call.
  raster.opciones = &opciones.registro;
  int resultado;
  try {
    resultado = plugin.Ptr_VantoPlugIn_Abre_Raster(kt_plugins::Ruta_PlugIn(fichero).c_str(), &raster, &e.registro);
  } catch (const TErrorQOR&) {
    raster.opciones = nullptr;
    throw;
  } catch (...) {
    // The message goes into the plug-in's error text, so that the copy below delivers it like any
    // other error.
    e.texto = "Exception in VantoPlugIn_Abre_Raster";
    resultado = 0;
  }
  raster.opciones = nullptr;
  if (!e.texto.is_null()) error = e.texto;
  Lee_Opciones_Raster_PlugIn(opciones.texto.c_str(), avanzados);
  return resultado != 0;
}

bool TListaMapasPlugIn::AbreZona(TDatosDibPlugIn& raster, const TRectIG& zona, int& ancho, int& alto,
                                 TDibIG* dib, bool, TMonitorProc* monitor, DString& error, double& escala,
                                 const TStringNomFitx* guarda_como, bool& guardado) {
  // Set before any exit, since LeeFicheroZona relies on it: there a false `guardado` means the
  // temporary file must still be deleted.
  guardado = false;
  if (!Valido(raster)) return false;
  TFormatMapaPlugIn& plugin = plugins[raster.numero_plugin];
  if (!plugin.Ptr_VantoPlugIn_Abre_Zona) return false;
  TPeticionZonaPlugIn peticion{};
  peticion.tamanyo = sizeof peticion;
  peticion.dib = dib;
  peticion.crea_dib = Crea_Dib_PlugIn;
  peticion.tam_paleta = 0;
  peticion.paleta = nullptr;
  peticion.pixeles = nullptr;
  // -1 stands for a scale the plug-in did not report, and it reaches `escala` unchanged if the
  // plug-in leaves it alone.
  peticion.escala = -1.0f;
  peticion.fichero[0] = '\0';
  kt_plugins::TextoCallback e;
  TMonitorProcessPlugInPriv progreso(monitor);
  error = "";
  int resultado;
  try {
    resultado = plugin.Ptr_VantoPlugIn_Abre_Zona(&raster, zona.left, zona.right, zona.top, zona.bottom, &ancho, &alto,
                                                 &peticion, &e.registro, &progreso);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = "Exception in AbreZona";
    resultado = 0;
  }
  // Forces an end on the path before it is tested and used, whatever the plug-in wrote into the
  // array.
  peticion.fichero[sizeof peticion.fichero - 1] = '\0';
  // Result 1 has two meanings: with a file name the image is still to be read from disk, without
  // one the plug-in has already drawn through `crea_dib`.
  if (resultado == 1 && peticion.fichero[0])
    return LeeFicheroZona(Fichero_Zona(peticion).c_str(), peticion, dib, monitor, error, guarda_como, guardado);
  if (resultado == 1) {
    escala = peticion.escala;
    return true;
  }
  // Result 2 yields a plain light grey tile of 10 by 10 pixels and counts as success, provided
  // there is a bitmap to fill.
  if (resultado == 2) {
    ancho = alto = 10;
    if (!dib || !dib->Crea(10, 10, 24)) return false;
    dib->SetAllPixels(TColoresIG::F_LtGray());
    escala = peticion.escala;
    return true;
  }
  if (resultado == 0) {
    // The text set by the exception handler takes precedence over the one the plug-in sent.
    if (error.is_null()) error = e.texto;
    return false;
  }
  escala = peticion.escala;
  return false;
}

bool TListaMapasPlugIn::LeeFicheroZona(const DString& fichero, TPeticionZonaPlugIn& peticion, TDibIG* dib,
                                       TMonitorProc* monitor, DString& error, const TStringNomFitx* guarda_como,
                                       bool& guardado) {
  // Zone files are the plug-in's temporary files: only those inside the
  // temporary folder are read, moved or deleted.
  if (!kt_platform::DentroDeCarpeta(config_global.Temporal.Copia().c_str(), fichero.c_str())) {
    error = "Zone file outside the temporary folder: ";
    error += fichero;
    return false;
  }
  const TStringNomFitx zona(fichero.c_str());
  TDibIGformat leido;
  // The order matters: without a target bitmap the file is not read at all, and an image that
  // reports itself as dynamic is refused even though it was read.
  bool ok = dib && leido.Lee(zona, error, monitor) && !leido.EsDinamico();
  // A download may have left a web page in place of the image. In that case the start of the page
  // replaces the reader's error, which says more about the cause.
  if (!ok) kt_plugins::Es_Pagina_HTML(fichero.c_str(), error);
  if (ok) {
    // The row order is set on the freshly read image before the swap, because afterwards `leido`
    // holds the old contents of `dib`.
    if (peticion.alto == -1) leido.SetYDirection(false);
    dib->Swap(leido);
  }
  if (ok && guarda_como) {
    TStringNomFitx destino(*guarda_como);
    // The kept file takes the extension of the zone file, so its name matches the format the
    // plug-in really delivered.
    destino.Cambia_Ext(zona.extension());
    guardado = kt_platform::MoveFile(fichero.c_str(), destino.c_str());
  }
  // Runs for failed reads and failed moves as well, so the temporary file does not pile up; after
  // a successful move there is nothing left to delete.
  if (!guardado) kt_platform::DeleteFile(fichero.c_str());
  return ok;
}

void TListaMapasPlugIn::CierraRaster(TDatosDibPlugIn& raster) {
  if (!Valido(raster)) return;
  TFormatMapaPlugIn& plugin = plugins[raster.numero_plugin];
  try {
    if (plugin.Ptr_VantoPlugIn_Cierra_Raster) plugin.Ptr_VantoPlugIn_Cierra_Raster(&raster);
  } catch (const TErrorQOR&) {
    // The raster is marked closed even when the error travels on, so a second close returns at
    // once and does not call the plug-in again.
    raster.numero_plugin = -1;
    throw;
  } catch (...) {
    char texto[400];
    std::snprintf(texto, sizeof texto, "Exception in %s VantoPlugIn_Cierra_Raster", plugin.nombre_dll.c_str());
    Envia_Mensaje_Motor(9001, texto, 1);
  }
  raster.numero_plugin = -1;
}

bool TListaMapasPlugIn::Coords_a_Geocode(TDatosDibPlugIn* raster, const TPuntoCoord& punto, double,
                                         DString& texto_lugar, int) {
  if (!raster || !Valido(*raster)) return false;
  TFormatMapaPlugIn& plugin = plugins[raster->numero_plugin];
  if (!plugin.Ptr_VantoPlugIn_GetLocalizacion) return false;
  TPuntoGrados g;
  punto.A_Grados(g, 0);
  // The record is on this stack and is reachable from the raster during the call alone, so each
  // way out resets the pointer to null.
  TLocalizacionPlugIn transitorio{10, g.y};
  raster->localizacion = &transitorio;
  char buffer[1010] = {};
  kt_plugins::TextoCallback e;
  bool ok;
  try {
    // The plug-in is told 1000 bytes while the buffer has 1010, and the last byte is zeroed
    // afterwards so that the text has an end.
    ok = plugin.Ptr_VantoPlugIn_GetLocalizacion(raster, g.x, g.y, 0, 0, buffer, 1000, &e.registro) != 0;
    buffer[sizeof buffer - 1] = '\0';
    if (ok) {
      texto_lugar = buffer;
    } else {
      // On failure the place text itself carries the message, so a caller must look at the
      // returned value before treating it as a place.
      texto_lugar = "Err1 ";
      texto_lugar += e.texto;
    }
  } catch (const TErrorQOR&) {
    raster->localizacion = nullptr;
    throw;
  } catch (...) {
    texto_lugar = "Err2 T-PlugIn::Coords_a_Geocode";
    ok = false;
  }
  raster->localizacion = nullptr;
  return ok;
}

bool TListaMapasPlugIn::CalculaRuta(TDatosDibPlugIn& raster, const vector2D& desde, const vector2D& hasta,
                                    DString& resultado) {
  if (!Valido(raster)) return false;
  TFormatMapaPlugIn& plugin = plugins[raster.numero_plugin];
  if (!plugin.Ptr_VantoPlugIn_CalculaRuta) return false;
  kt_plugins::TextoCallback r, e;
  int valor;
  try {
    valor = plugin.Ptr_VantoPlugIn_CalculaRuta(&raster, desde.x, desde.y, hasta.x, hasta.y, &r.registro, &e.registro);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
  // `resultado` is written just after a non-zero answer; a failure or a caught exception leaves
  // the caller's text as it was.
  if (!valor) return false;
  resultado = r.texto;
  return valor != 0;
}
