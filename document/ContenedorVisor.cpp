// The files linked to an element, played or shown by the view, and the map
// change of the moving map.
//
// A linked file comes from a waypoint, track or map file, that is from
// outside. Sounds are played by our sound thread and pictures shown by our
// viewer; any other file would be handed to an outside program, which may
// run what the file holds. That happens only when the user asked for the
// file, never for the proximity alarm (kind 2), which fires by itself.
//
// User-interface thread only.
#include "base/StringNomFitx.hpp"
#include "data/elements/Contenedor.hpp"
#include "document/DatosKartovel.hpp"
#include "document/VisorKartovelComun.hpp"
#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

// Kind of the proximity alarm: no file goes to an outside program.
constexpr int kTipoProximidad = 2;
// Kind that shows no picture or video of the whole container.
constexpr int kTipoSinImagen = 6;

// Extensions of programs, launchers and scripts: never opened from a link.
const char* const kExtensionesPeligrosas[] = {"desktop", "sh", "bash", "csh", "zsh", "py", "pl", "rb", "exe",
                                              "com", "bat", "cmd", "msi", "jar", "appimage", "run", "bin",
                                              "so", "dll", "ps1", "vbs", "js", "lnk", "scr", "php"};

bool Es_Ejecutable(const TStringNomFitx& fichero) {
  for (const char* e : kExtensionesPeligrosas)
    if (fichero.es_extension(e)) return true;
  return kt_platform::EsEjecutable(fichero.c_str());
}

bool Es_Imagen(const TStringNomFitx& f) { return f.es_extension("jpg") || f.es_extension("bmp") || f.es_extension("png"); }

// Queued on the sound thread (or whatever sound queue is registered).
void Suena(const TStringNomFitx& f) {
  TListaSonidos lista(1, 1);
  lista.Inserta(&f, -1);
  Reproduce_Sonidos(lista);
}

}  // namespace

void TVisor_Kartovel_Comun::Ejecuta_Archivo_Externo(const char* archivo) {
  if (!archivo || !*archivo) return;
  DString texto(archivo);
  if (archivo[0] != '\\') {
    texto = "\\";
    texto << archivo;
  }
  const TStringNomFitx fichero(texto.c_str());
  if (Es_Ejecutable(fichero)) {
    DString aviso("Not opened (a program or script): ");
    aviso << Nombre_Mostrado(fichero.c_str());
    Registra_Log_Global(aviso.c_str());
    return;
  }
  kt_platform::Abre_Documento(kt_platform::ToSystemPath(fichero.c_str()));
}

void TVisor_Kartovel_Comun::Abre_Externo(const TStringNomFitx& f, int tipo) {
  if (tipo == kTipoProximidad) return;
  Ejecuta_Archivo_Externo(f.c_str());
}

void TVisor_Kartovel_Comun::Ejecuta_Contenedor(TContenedor& contenedor, int tipo, int indice, const TDifTemps*,
                                               const char* texto) {
  if (indice >= 0) {
    if (indice >= contenedor.Numero() || !contenedor.Ocupado(indice)) return;
    const TStringNomFitx fichero = contenedor[indice].nombre;
    if (fichero.es_extension("wav")) Suena(fichero);
    else if (Es_Imagen(fichero)) Ejecuta_Visor_Fotos_Contenedor(fichero, texto);
    else Abre_Externo(fichero, tipo);
    return;
  }
  const TStringNomFitx sonido = contenedor.Filtro_Tipo(FITX_SONIDO);
  if (!sonido.is_null()) Suena(sonido);
  if (tipo != kTipoSinImagen) {
    for (int clase : {FITX_IMAGEN, FITX_VIDEO}) {
      const TStringNomFitx f = contenedor.Filtro_Tipo(clase);
      if (!f.is_null() && f.Verifica_Existencia_Archivo()) Ejecuta_Visor_Fotos_Contenedor(f, texto);
    }
  }
  const TStringNomFitx documento = contenedor.Filtro_Tipo(FITX_DOCUMENTO);
  if (!documento.is_null()) Abre_Externo(documento, tipo);
}

bool TVisor_Kartovel_Comun::Cambio_Mapa_Posicion(const TPuntoCoord& p, int modo) {
  return Cambio_de_Plano(p, 2, true, nullptr, modo);
}
