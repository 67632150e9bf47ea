// Opening a map by the kind of its file, saving it under a name and changing
// its datums. Every reader fills the element; the matrices, the polygons and
// the flags are completed the same way for all of them.
#include <cmath>

#include "base/StringNomFitx.hpp"
#include "base/IdiomaDef.hpp"
#include "base/MonitorProc.hpp"
#include "base/VectorI.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/RectCoord.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorECW.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "base/FicheroQOR.hpp"

namespace {

// Brings a map to a usable state in two stages. Lee picks a reader by file kind, and the reader
// leaves names, size and calibration points in the element; the pixel matrices are then built, and
// the polygon and the world test follow because they convert through them. Carga comes later and
// brings in the image or the vector data, or recurses into the layers of a layered map. Layered
// and vector maps have no calibration points of their own, so Calibra_Dos_Esquinas makes two from
// their extent. The element's nombre is shared state: image, vector and layer-style files are
// looked for in its folder.
bool Es_Vectorial_Fichero(const TStringNomFitx& n) {
  for (const char* e : {"mpv", "dbx", "txt", "gml", "mpvf", "vmap"})
    if (n.es_extension(e)) return true;
  return false;
}

}  // namespace

// A map whose reader gave no polygon gets the whole image as its outline, clockwise from the top
// left: 800 by 600 gives (0,0), (800,0), (800,600), (0,600). If the reader gave coordinates but no
// pixels, both this step and the conversion leave them as they are.
void TMapa::Completa_Poligonos() {
  if (poligono_coords.Numero_Puntos() == 0 && poligono_pixels.empty()) {
    poligono_pixels = {vector2D(0, 0), vector2D(ancho, 0), vector2D(ancho, alto), vector2D(0, alto)};
  }
  Poligono_Pixel_a_Coords();
}

bool TMapa::Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  // Clears what an earlier reading left. The size of -1 marks "not given", which Lee_RMAP tests
  // before taking the size from the file itself.
  poligono_coords.Vacia_Puntos();
  ancho = alto = -1;
  bool ok;
  if (name.es_extension("imp")) {
    ok = Lee_IMP(name, error);
  } else if (name.es_extension("map")) {
    ok = Lee_OZI(name, error);
  } else if (name.es_extension("ecw") || name.es_extension("jp2")) {
    ok = Lee_ECW_Calibracion(name, error);
  } else if (name.es_extension("hmap")) {
    ok = Lee_Hipermapa(name, error);
  } else if (EsFicheroMapa_PlugIn(name)) {
    // Plug-ins are asked before the rmap and vector extensions, so a plug-in that claims such a
    // file wins. Both the returned value and resultado must be true for the reading to count.
    bool resultado = true;
    ok = Lee_Calibracion_PlugIn(name, error, resultado) && resultado;
  } else if (name.es_extension("rmap")) {
    ok = Lee_RMAP(name, error);
  } else if (Es_Vectorial_Fichero(name)) {
    ok = Lee_Vectorial(name, error, monitor);
    if (ok) {
      // Among the vector formats, mpv alone clears the flag; the others set it, whatever the
      // vector reader decided before.
      if (name.es_extension("mpv"))
        Quita_Flag(ELEM_SIN_FICHERO);
      else
        Pon_Flag(ELEM_SIN_FICHERO);
    }
  } else {
    error = Idioma_Mapas[24];
    error << " " << name;
    ok = false;
  }
  if (!ok) return false;
  // For an hmap the nested Lee has already set nombre to the mainfile.imp inside the folder.
  // Overwriting it with the folder would make relative names resolve one level too high.
  if (!name.es_extension("hmap")) nombre = name;
  // Without a matrix an image cannot be placed, so the reading fails; a map that names no image is
  // still accepted.
  if (!Crea_Matriz_Transformacion() && !nombre_imagen.IsEmpty()) {
    error = "Error creating transformation matrix for this map";
    return false;
  }
  // These steps convert pixels to coordinates, so they must come after the matrix and its inverse.
  Completa_Poligonos();
  Detecta_Mundo();
  Calcula_Flags_Tipo();
  return true;
}

// An ECW or JPEG 2000 image: a calibration text naming it, else its own
// header, else a calibration text or an OziExplorer file beside it.
bool TMapa::Lee_ECW_Calibracion(const TStringNomFitx& fichero, DString& error) {
  // Nombre_Imagen resolves a relative image name against the folder of nombre, so it needs a value
  // before the first attempt.
  nombre = fichero;
  TStringNomFitx imp = fichero;
  imp.Cambia_Ext("imp");
  DString error_imp;
  // The error of this attempt goes to a local text, so a failed side file does not reach the
  // caller.
  if (imp.Verifica_Existencia_Archivo() && Lee_IMP(imp, error_imp)) {
    TStringNomFitx resuelto;
    // The text counts only if it leads back to this same image: a photo.imp that names photo.bmp
    // does not calibrate photo.ecw here.
    if (Nombre_Imagen(resuelto) && resuelto == fichero) return true;
  }
  bool con_calibracion = false;
  const bool ok = Lee_ECW(fichero, error, con_calibracion);
  Pon_Flag(ELEM_SIN_FICHERO);
  if (ok && con_calibracion) return true;
  // The attempts below can overwrite the image name, so the name and the error left by the image's
  // own reader are kept for the failure path.
  const DString error_ecw = error;
  const TStringNomFitx imagen_ecw = nombre_imagen;
  nombre = fichero;
  DString error_otro;
  if (imp.Verifica_Existencia_Archivo() && Lee_IMP(imp, error_otro) && nombre_imagen == fichero) return true;
  TStringNomFitx map = fichero;
  map.Cambia_Ext("map");
  if (map.Verifica_Existencia_Archivo() && Lee_OZI(map, error_otro) && nombre_imagen == fichero) return true;
  // When nothing calibrates the image, the caller gets the reason found in the image header, not
  // the one from the last side file tried.
  nombre_imagen = imagen_ecw;
  error = error_ecw;
  return false;
}

// Two results come back. True with con_calibracion false means the header was read but its datum
// or projection is unknown: size, points and names are filled, error holds the reason, and the
// caller goes on to look for a side file.
bool TMapa::Lee_ECW(const TStringNomFitx& fichero, DString& error, bool& con_calibracion) {
  con_calibracion = true;
  TInfoFicheroECW info;
  if (!TVisorECW::Lee_Info_Fichero(fichero, info, error)) return false;
  ancho = info.ancho;
  alto = info.alto;
  // An image counts as uncalibrated when both origins are practically zero and the projection is
  // RAW; RAW with a real origin goes on.
  if (std::fabs(info.origen_x) < 1e-7 && std::fabs(info.origen_y) < 1e-7 && info.proyeccion == "RAW") {
    con_calibracion = false;
    error = "This ECW map has no calibration information on it";
    return false;
  }
  const int d = Lista_Datums().Obten_Datum_Str(info.datum.c_str());
  if (d < 0) {
    error = Idioma_GPS[56];
    error << info.datum;
    con_calibracion = false;
  } else {
    datum = d;
  }
  if (info.unidades < 1 || info.unidades > 3) {
    error = " ECW with invalid eCellSizeUnits ";
    error << info.unidades;
    return false;
  }
  DString error_proyeccion;
  if (!proyeccion.Lee_ECW(info.proyeccion, error_proyeccion)) {
    error = error_proyeccion;
    con_calibracion = false;
  }
  // The points carry projected coordinates only; their coord is not set here, and
  // Paso_Coordenadas_IMP runs after them.
  puntos_proyectados = 1;
  puntos.Vacia();
  const double w = info.ancho, h = info.alto;
  // Top left, bottom right, top right. The first two are opposite corners, the longest base for
  // Calcula_Escala, and the third is the one Calcula_Error_Calibracion measures. With origin
  // (500000, 4600000), increments 10 and -10 and 2000 by 1000 pixels, they fall at (500000,
  // 4600000), (520000, 4590000) and (520000, 4600000).
  const vector2D pixeles[3] = {vector2D(0.0, 0.0), vector2D(w, h), vector2D(w, 0.0)};
  const vector2D proyectados[3] = {
      vector2D(info.origen_x, info.origen_y),
      vector2D(info.origen_x + w * info.incremento_x, info.origen_y + h * info.incremento_y),
      vector2D(info.origen_x + w * info.incremento_x, info.origen_y)};
  for (int i = 0; i < 3; ++i) {
    TPuntoUnion& p = puntos.Anyade();
    p.pixel = pixeles[i];
    p.proyectado_dado = proyectados[i];
    p.proyectado = proyectados[i];
  }
  nombre_imagen = fichero;
  nombre = fichero;
  // With an unknown datum or projection there is nothing to convert with, so the step is skipped
  // and the flag tells the caller.
  if (con_calibracion && !Paso_Coordenadas_IMP(error)) return false;
  return true;
}

bool TMapa::Lee_RMAP(const TStringNomFitx& fichero, DString& error) {
  TVisorKartovelFormat visor;
  DString texto;
  if (!visor.Abre(fichero, error, true) || !visor.Lee_Datos_Extra(texto, error)) return false;
  bool resultado = true;
  if (!Lee_IMP2_Texto(fichero, texto, error, resultado) || !resultado) return false;
  // One file holds both the calibration text and the pixels, so both names point to it, whatever
  // image the text named.
  nombre = fichero;
  nombre_imagen = fichero;
  // A calibration text without the image size takes the file's.
  if (ancho < 1 || alto < 1) {
    ancho = visor.Width();
    alto = visor.AHeight();
  }
  return true;
}

// Re-enters Lee with the calibration text inside the folder, so the matrix, polygon and flags are
// completed there and once more by the outer call.
bool TMapa::Lee_Hipermapa(const TStringNomFitx& carpeta, DString& error) {
  DString texto = carpeta;
  texto << "\\mainfile.imp";
  const TStringNomFitx principal(texto.c_str());
  return Lee(principal, error, nullptr);
}

// The element takes the file's name only after the text has been parsed; the image name is left to
// what the text says.
bool TMapa::Lee_Calibracion_PlugIn(const TStringNomFitx& fichero, DString& error, bool& resultado) {
  DString texto;
  if (!GetCalibracionMapa_PlugIn(fichero, texto, error)) return false;
  const bool ok = Lee_IMP2_Texto(fichero, texto, error, resultado);
  if (ok && resultado) nombre = fichero;
  return ok && resultado;
}

// Gives the place where the image should be, not a promise that it exists: apart from a stored
// absolute path, nothing is checked, and Carga_Imagen does that later.
bool TMapa::Nombre_Imagen(TStringNomFitx& fichero) const {
  if (nombre_imagen.IsEmpty()) return false;
  // Remote addresses and top50 names are not disk paths to be moved, so they are returned as
  // stored.
  if (nombre_imagen.strncmp("ecwp://", 7) == 0 || nombre_imagen.strncmp("http://", 7) == 0 ||
      nombre_imagen.es_extension("top50")) {
    fichero = nombre_imagen;
    return true;
  }
  fichero = nombre_imagen;
  if (fichero.Path_Absoluto() && fichero.Verifica_Existencia_Archivo()) return true;
  // An absolute path that no longer exists is cut to its file name and looked for beside the map:
  // D:\maps\a.bmp named by C:\gps\b.imp becomes C:\gps\a.bmp.
  if (fichero.Path_Absoluto()) fichero = TStringNomFitx(nombre_imagen.nom_fitx_ext());
  fichero.Set_Path_del_Fitx(nombre);
  return true;
}

// Compares addresses, not names, and looks at the direct layers without going down into theirs.
TMapa* TMapa::Busca_Submapa(const TElementoGPS* elemento) const {
  if (!capas) return nullptr;
  for (int i = 0; i < capas->mapas.Numero(); ++i)
    if (&capas->mapas[i] == elemento) return &capas->mapas[i];
  return nullptr;
}

bool TMapa::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  // A map with vector data is refused here without touching error.
  if (vectorial) return false;
  if (!name.es_extension("imp")) {
    error = Idioma_Mapas[50];
    return false;
  }
  return Guarda_IMP(name, error);
}

// The two indexes serve the vector data alone. The calibration points are converted to the
// configured datum by Ajusta_Proyeccion, so that setting must already hold the new datum. The
// order matters: projected points, then matrix, then polygon.
void TMapa::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  if (vectorial) vectorial->Cambia_Datums_Todo(datum_origen, datum_destino);
  DString error;
  Ajusta_Proyeccion(error);
  Crea_Matriz_Transformacion();
  Completa_Poligonos();
}

// Fits the rectangle into a box of w by h pixels keeping its proportions, so one side may come out
// shorter than asked. Both points are taken to be in the configured datum.
bool TMapa::Calibra_Dos_Esquinas(const TRectCoord& rect, double w, double h, const TProyeccion* proy) {
  escalas_separadas = 1;
  datum = TListaDatums::Indice_Configurado();
  while (puntos.Numero() < 2) puntos.Anyade();
  puntos[0].coord = rect.p1;
  puntos[1].coord = rect.p2;
  TPuntoUTM u1, u2;
  rect.p1.A_UTM(u1, datum);
  rect.p2.A_UTM(u2, datum);
  const bool polar = std::fabs(u1.y) > 8000000.0 || std::fabs(u2.y) > 8000000.0;
  // The caller's projection is used unless it is Mercator and the extent reaches a northing beyond
  // 8 000 000 m; Mercator stretches without limit towards the poles, so latitude and longitude
  // take its place.
  if (!proy || (proy->GetTipo() == PROY_MERCATOR && polar))
    proyeccion.SetTipo(polar ? PROY_LATLON : PROY_MERCATOR);
  else
    proyeccion = *proy;
  puntos[0].pixel = puntos[1].pixel = vector2D(0, 0);
  DString error;
  if (!Ajusta_Proyeccion(error)) return false;
  float dx = static_cast<float>(puntos[1].proyectado.x - puntos[0].proyectado.x);
  float dy = static_cast<float>(puntos[1].proyectado.y - puntos[0].proyectado.y);
  // An extent with no width or height would divide by zero below.
  if (std::fabs(dx) < 0.0001f) dx = 0.0001f;
  if (std::fabs(dy) < 0.0001f) dy = 0.0001f;
  // Pixels per projected unit on each axis; the smaller one rules so that both sides fit. An
  // extent of 20000 by 10000 in a box of 1000 by 1000 gives 0.05 and 0.1, so the map is 1000 wide
  // and 1000 * 0.05 / 0.1 = 500 high, with p1 at pixel (0, 500) and p2 at (1000, 0).
  const double rx = w / std::fabs(dx), ry = h / std::fabs(dy);
  if (rx < ry) {
    if (ry < 1e-8) return false;
    puntos[0].pixel = vector2D(0, h * rx / ry);
    puntos[1].pixel = vector2D(w, 0);
    ancho = static_cast<int32_t>(w);
    alto = static_cast<int32_t>(h * rx / ry);
  } else {
    if (rx < 1e-8) return false;
    puntos[0].pixel = vector2D(0, h);
    puntos[1].pixel = vector2D(w * ry / rx, 0);
    ancho = static_cast<int32_t>(w * ry / rx);
    alto = static_cast<int32_t>(h);
  }
  // Without layers the element becomes an unloaded map with a generic name and no image.
  // Calibra_Vectorial puts the name and the loaded state back after the call.
  if (!(capas && capas->mapas.Numero() > 0)) {
    no_cargado = 1;
    nombre = Idioma_Mapas[143];
    nombre_imagen.Vacia();
  }
  return Crea_Matriz_Transformacion();
}

namespace {

struct TDatosCargaImagen {
  TDibIGformat* imagen;
  TStringNomFitx fichero;
};

bool Tarea_Lee_Imagen(void* datos, DString& error, TMonitorProc* monitor) {
  auto* d = static_cast<TDatosCargaImagen*>(datos);
  return d->imagen->Lee(d->fichero, error, monitor);
}

// The format comes from the language texts, so it is checked to take one string before it reaches
// Dsprintf; otherwise the value is simply appended.
void Con_Formato(DString& out, const char* formato, const char* valor) {
  if (Formato_Valido(formato, "s")) {
    out.Dsprintf(formato, valor);
  } else {
    out = formato;
    out << valor;
  }
}

}  // namespace

bool TMapa::Carga(int peticion, DString& error, unsigned char& falta_fichero, bool cancelable, TMonitorProc* monitor) {
  ultimo_uso.Set_Ahora();
  if (capas && capas->mapas.Numero() > 0) {
    TRectCoord extension;
    bool todas = true;
    for (int i = 0; i < capas->mapas.Numero(); ++i) {
      TMapa& capa = capas->mapas[i];
      // Handed down before the layer loads, so that the layer works with the parent's context
      // during its own Carga.
      capa.contexto_aviso = contexto_aviso;
      if (!capa.Carga(peticion, error, falta_fichero, cancelable, monitor)) {
        todas = false;
        break;
      }
      capa.Incre_Extremos(extension);
    }
    if (!todas) {
      // The missing file belongs to a layer, not to this map: the caller sees a plain failure with
      // the layer's error text.
      falta_fichero = 0;
      return false;
    }
    // Needs the joined extent of the loaded layers, so it comes after the loop; the first layer's
    // projection serves the whole map.
    const bool ok = Calibra_Dos_Esquinas(extension, 10000.0, 10000.0, &capas->mapas[0].proyeccion);
    no_cargado = 0;
    return ok;
  }
  if (!nombre_imagen.IsEmpty() && !Carga_Imagen(peticion, error, cancelable, falta_fichero, monitor)) return false;
  if (!nombre_vectorial.IsEmpty() && !Carga_Vectorial(peticion, error, cancelable, monitor)) return false;
  if (peticion & 4) capas_cargadas = 1;
  return true;
}

bool TMapa::Carga_Imagen(int, DString& error, bool cancelable, unsigned char& falta_fichero, TMonitorProc* monitor) {
  falta_fichero = 0;
  TStringNomFitx fichero;
  if (!Nombre_Imagen(fichero)) return false;
  // Both pointers may hold the same object, which must be deleted once. They are cleared at once,
  // so the early returns below leave no dangling pointer.
  if (imagen_pintada != imagen) delete imagen_pintada;
  delete imagen;
  imagen_pintada = nullptr;
  imagen = nullptr;
  error.Vacia();
  // Remote and special names cannot be looked up on disk, so they count as present and a failure
  // shows up when reading.
  const bool presente = fichero.Verifica_Existencia_Archivo() || fichero.es_extension("top50") ||
                        (fichero.strncmp("ecwp://", 7) == 0 && fichero.es_extension("ecw")) ||
                        fichero.strncmp("http://", 7) == 0 || fichero.strncmp("vzfile:", 7) == 0;
  if (!presente && !fichero.Verifica_Existencia_Carpeta()) {
    falta_fichero = 1;
    Con_Formato(error, Idioma_GPS[50], Nombre_Mostrado(nombre_imagen.c_str()).c_str());
    return false;
  }
  if (!(fichero.es_extension("ecw") || fichero.es_extension("jp2") || fichero.es_extension("bmp") ||
        fichero.es_extension("RMAP") ||
        fichero.es_extension("vdem") || fichero.es_extension("GIF") || EsFicheroRaster_PlugIn(fichero))) {
    error = Idioma_Mapas[138];
    return false;
  }
  DString progreso;
  Con_Formato(progreso, Idioma_GPS[82], fichero.nom_fitx_ext());
  auto* nueva = new TDibIGformat();
  if (!monitor) {
    // The task gets a pointer to this local, so it is valid only until Ejecuta_Proceso_Lento
    // returns.
    TDatosCargaImagen datos{nueva, fichero};
    DString error_lector;
    (void)cancelable;  // the slow-process page offers its own cancel
    if (Ejecuta_Proceso_Lento(Tarea_Lee_Imagen, &datos, error_lector, Idioma_GPS[1], progreso.c_str())) {
      imagen = nueva;
    } else {
      delete nueva;
      if (fichero.es_extension("jpg")) {
        error = Idioma_Mapas[138];
      } else {
        Con_Formato(error, Idioma_Mapas[26], Nombre_Mostrado(nombre_imagen.c_str()).c_str());
        error << " " << error_lector;
      }
    }
  } else {
    monitor->texto_proceso = progreso;
    // With a monitor the image is reachable from the map while it is being read, so a failure must
    // reset both pointers along with the delete.
    imagen = nueva;
    imagen_pintada = nueva;
    if (!nueva->Lee(fichero, error, monitor)) {
      delete nueva;
      imagen = nullptr;
      imagen_pintada = nullptr;
    }
  }
  return imagen != nullptr;
}

// --- vector maps ---

namespace {

void Texto_Datum_No_Valido(DString& error, int datum) {
  DString nombre_datum;
  Lista_Datums().Obten_Str(nombre_datum, datum);
  error = Idioma_Mapas[200];
  error << ": " << nombre_datum;
}

bool Tarea_Lee_Vectorial(void* datos, DString& error, TMonitorProc* monitor) {
  auto* mapa = static_cast<TMapa*>(datos);
  TStringNomFitx fichero = mapa->nombre_vectorial;
  // Same search as for images: a stored absolute path if it exists, else the same file name in the
  // map's folder.
  if (!(fichero.Path_Absoluto() && fichero.Verifica_Existencia_Archivo())) {
    if (fichero.Path_Absoluto()) fichero = TStringNomFitx(mapa->nombre_vectorial.nom_fitx_ext());
    fichero.Set_Path_del_Fitx(mapa->nombre);
  }
  // Layer styles for roads.mpv come from roads.vlay beside it, else from default.vlay in that
  // folder. Having neither is no error.
  TStringNomFitx capas = mapa->nombre;
  capas.Cambia_Ext("vlay");
  if (!capas.Verifica_Existencia_Archivo()) {
    capas.Set_nom_fitx_ext("default.vlay");
  }
  if (capas.Verifica_Existencia_Archivo()) {
    TFicheroQOR f;
    TCapasPolilineas* set = mapa->vectorial->Capas();
    if (set && f.Abre(capas, FQ_READ | FQ_TEXT)) {
      const DString carpeta = capas.npath();
      TCapasPolilineas::Lee_Capas_XML(*set, f, carpeta.c_str());
    }
  }
  if (!mapa->vectorial->Lee(fichero, mapa->proyeccion, mapa->datum, error, monitor)) return false;
  if (!mapa->Calibra_Vectorial()) {
    error = "Error, the vector map has no elements";
    return false;
  }
  // Keeps the name the vector map reports after reading, so later loads start from it.
  mapa->nombre_vectorial = mapa->vectorial->Nombre_Fichero();
  return true;
}

}  // namespace

bool TMapa::Lee_Vectorial(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor) {
  if (!vectorial) {
    // Crea_Vectorial takes no argument, so the name is stored in the element before the call.
    nombre_vectorial = fichero;
    Crea_Vectorial();
    if (!vectorial) {
      error = "Format not supported: ";
      error << fichero.nom_fitx_ext();
      return false;
    }
  }
  if (!vectorial->Lee_Mapa(fichero, error, monitor, &poligono_coords, false)) {
    // Dropping the object lets a later call create a fresh one instead of reusing a half-read map.
    delete vectorial;
    vectorial = nullptr;
    return false;
  }
  if (vectorial->Tiene_Flag(ELEM_SIN_FICHERO)) Pon_Flag(ELEM_SIN_FICHERO);
  flags_tipo = vectorial->atributos;
  Calcula_Flags_Tipo();
  const int configurado = TListaDatums::Indice_Configurado();
  // The data must be in the configured datum or accept it; the error names the datum of the data.
  if (vectorial->datum != configurado && !vectorial->Admite_Datum(configurado)) {
    Texto_Datum_No_Valido(error, vectorial->datum);
    return false;
  }
  flag_vectorial = vectorial->Flag();
  if (!Calibra_Vectorial()) {
    error = "Error 1 opening the MPV file";
    return false;
  }
  nombre = fichero;
  nombre_vectorial = fichero;
  return true;
}

bool TMapa::Carga_Vectorial(int peticion, DString& error, bool cancelable, TMonitorProc* monitor) {
  if (peticion == 2) {
    TRectCoord r;
    if (!(nombre.es_extension("mpv") && Incre_Extremos(r))) cancelable = true;
  }
  if (nombre_vectorial.es_extension("sdf")) cancelable = false;
  // Checked before the vector object is created, so a map in another datum fails without reading
  // anything.
  if (datum != TListaDatums::Indice_Configurado()) {
    Texto_Datum_No_Valido(error, datum);
    return false;
  }
  Crea_Vectorial();
  if (!vectorial) return false;
  DString progreso;
  Con_Formato(progreso, Idioma_GPS[82], nombre_vectorial.nom_fitx_ext());
  if (monitor) {
    monitor->texto_proceso = progreso;
    return Tarea_Lee_Vectorial(this, error, monitor);
  }
  (void)cancelable;  // the slow-process page offers its own cancel
  return Ejecuta_Proceso_Lento(Tarea_Lee_Vectorial, this, error, Idioma_GPS[1], progreso.c_str());
}

bool TMapa::Calibra_Vectorial() {
  if (!vectorial) return false;
  TRectCoord extension;
  if (!vectorial->Incre_Extremos(extension)) return false;
  double s = 0.0;
  if (!vectorial->ScaleMpix(s)) s = 0.0;
  // A single point or a very thin extent is widened so that it yields a usable scale.
  if (extension.Ancho() < 50.0 || extension.Alto() < 50.0) extension.Amplia(50.0);
  double w = 1000.0, h = 1000.0;
  // With a known scale the box follows the data: 20000 by 10000 at 5 per pixel gives 4000 by 2000.
  // Otherwise it stays at 1000 by 1000.
  if (s > 1e-6) {
    w = extension.Ancho() / s;
    h = extension.Alto() / s;
  }
  // A projection chosen for the view goes before the one of the data.
  const TProyeccion* proy = proy_vista ? proy_vista : vectorial->Proyeccion();
  // Calibra_Dos_Esquinas renames a map without layers and marks it as not loaded; the name is
  // saved here, and both effects are undone after the call.
  const TStringNomFitx guardado = nombre;
  const bool ok = Calibra_Dos_Esquinas(extension, w, h, proy);
  no_cargado = 0;
  nombre = guardado;
  return ok;
}
