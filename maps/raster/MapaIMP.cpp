// The calibration text (.imp): the sectioned form the engine writes and
// reads, and the older form of bare lines it still reads.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/StringNomFitx.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/DocumentoXML.hpp"
#include "base/IdiomaDef.hpp"
#include "base/ItemXML.hpp"
#include "base/VectorI.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Turns a map's image name, size, projection, datum, control points and outline into calibration
// text and back. Saving goes through Guarda_IMP, which opens the file and lets Graba_IMP fill it.
// Loading starts in Lee_IMP, which picks a reader by the first line. The sectioned reader collects
// points and outline while it scans, and only afterwards sets the datum, converts projected
// points, fits the projection and moves the outline to pixels, because each of these steps uses
// the one before. Nested files and layers go back through Lee under a shared depth count.
constexpr const char* kPrimeraLinea = "Kartovel MAP File";
// The program's version number against ReqVersion (version text "2.52.g").
constexpr int kVersionPrograma = 252;
// Nested calibration files ("File" lines) read at most this deep.
constexpr int kMaxAnidado = 8;
// Shared by the "File" lines and the HiperMapLayers files, raised just before a nested Lee and
// lowered just after it. The test comes before the raise, so eight levels below the outermost file
// are read and a ninth is refused; a file that names itself ends in an error instead of endless
// recursion. Each thread keeps its own count.
thread_local int anidado = 0;

// The section Lee_IMP2 is in, which decides the keys it accepts. Layers and HiperMapLayers need no
// value here, since their readers consume the whole element at once.
enum TSeccion { SEC_NINGUNA, SEC_HEADER, SEC_MAP, SEC_CALIBRATION, SEC_POLI_PIXEL, SEC_POLI_COORDS };

// The format attribute makes the compiler check the arguments against the format string: fmt is
// parameter 2 and its values start at parameter 3.
void Linea(TFicheroQOR& f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Linea(TFicheroQOR& f, const char* fmt, ...) {
  // At its own length: a long file name is written whole.
  DString linea;
  va_list ap;
  va_start(ap, fmt);
  linea.Dvsprintf(fmt, ap);
  va_end(ap);
  f.PonTexto(linea.c_str());
  f.PonTexto("\r\n");
}

// The name relative to the folder of `base` when it lies inside it.
void Relativo_A(TStringNomFitx& nom, const TStringNomFitx& base) {
  if (base.IsEmpty()) return;
  nom.Quita_Path_ifposible(base);
}

// A name that is already absolute is kept; a relative one takes the folder of the file that
// mentions it, not the working directory.
TStringNomFitx Absoluto(const DString& valor, const TStringNomFitx& base) {
  TStringNomFitx n(valor.c_str());
  if (!n.Path_Absoluto()) n.Set_Path_del_Fitx(base);
  return n;
}

// A line of the Map section that names a file the writer puts there (the
// image, the vector map): the key before its first '=', blanks around it
// ignored.
bool Linea_De_Nombre(const DString& linea, TSeccion seccion) {
  // The section is tested first, so a "Bitmap" key anywhere else is an ordinary line and loses its
  // comment. Key matching is exact apart from the blanks around it.
  if (seccion != SEC_MAP) return false;
  DString clave, valor;
  if (!linea.Separa_Por_Asignacion(clave, valor)) return false;
  clave.Saca_Espacios_AntesDespues();
  return clave == "Bitmap" || clave == "VectorMap";
}

// Language line 50 (a file that cannot be read) with the name.
void Texto_No_Abre(const DString& nombre, DString& error) {
  // The text comes from a language table, so it is checked to take exactly one string before it
  // serves as a format; otherwise the name is simply appended.
  const char* formato = Idioma_GPS[50];
  if (Formato_Valido(formato, "s")) {
    error.Dsprintf(formato, Nombre_Mostrado(nombre.c_str()).c_str());
  } else {
    error = formato;
    error << Nombre_Mostrado(nombre.c_str());
  }
}

}  // namespace

// Writes the value of one P line with five fields in both forms. Geographic points carry a plain
// "A" where UTM points carry their zone, so that Lee_Punto_IMP finds the coordinates in fields 3
// and 4 either way, as in "10.00000000,20.00000000,A,2.50000000,41.00000000". The coordinates are
// given in the map's datum, the one the Datum line names.
void TMapa::Texto_Punto_IMP(int i, bool geografico, DString& out) const {
  const TPuntoUnion& p = puntos[i];
  // At its own length: a pixel far off the image is written whole too.
  if (!geografico) {
    TPuntoUTM u;
    p.coord.A_UTM(u, datum);
    DString zona;
    u.zona.A_Str(zona);
    out.Dsprintf("%.8f,%.8f,%s,%.8f,%.8f", p.pixel.x, p.pixel.y, zona.c_str(), u.x, u.y);
  } else {
    TPuntoGrados g;
    p.coord.A_Grados(g, datum);
    out.Dsprintf("%.8f,%.8f,A,%.8f,%.8f", p.pixel.x, p.pixel.y, g.x, g.y);
  }
}

// Writes the sections in the order the reader depends on: Coordinates and Datum come in the
// header, ahead of the P and M lines they govern. The return value says nothing about failed
// writes; Guarda_IMP asks the file itself for those.
bool TMapa::Graba_IMP(TFicheroQOR& f, DString&) {
  f.separador = 0;
  Linea(f, "%s", kPrimeraLinea);
  Linea(f, "<Header>");
  Linea(f, "Version=2");
  Linea(f, "VerKartovel=6.4.h");
  DString proy;
  proyeccion.Guarda_IMP(proy);
  Linea(f, "Projection=%s", proy.c_str());
  // The first point decides for the whole list, and Texto_Punto_IMP converts the others to that
  // kind. With no points the line says 0, the UTM form.
  const bool geografico = puntos.Numero() > 0 && puntos[0].coord.GetTipo() == PROY_LATLON;
  Linea(f, "Coordinates=%d", geografico ? 1 : 0);
  DString nom_datum;
  Lista_Datums().Obten_Str(nom_datum, datum);
  Linea(f, "Datum=%s", nom_datum.c_str());
  // A level above -0.5 counts as set, and one set level is enough for both lines: a maximum of 4
  // with a minimum of -1 writes "MinZoomLevel=-1.000".
  if (zoom_max > -0.5f || zoom_min > -0.5f) {
    Linea(f, "MaxZoomLevel=%.3f", static_cast<double>(zoom_max));
    Linea(f, "MinZoomLevel=%.3f", static_cast<double>(zoom_min));
  }
  Linea(f, "</Header>");
  if (capas && capas->mapas.Numero() > 0) return true;
  Linea(f, "<Map>");
  if (!nombre_imagen.IsEmpty()) {
    // This changes the member itself, not a copy. It is relative to nombre, which therefore has to
    // hold the destination file already.
    Relativo_A(nombre_imagen, nombre);
    Linea(f, "Bitmap=%s", nombre_imagen.c_str());
    Linea(f, "BitsPerPixel=%d", static_cast<int>(bits_pixel));
  }
  if (!nombre_vectorial.IsEmpty()) {
    Relativo_A(nombre_vectorial, nombre);
    Linea(f, "VectorMap=%s", nombre_vectorial.c_str());
    double mpix = 0.0;
    if (vectorial && vectorial->ScaleMpix(mpix)) Linea(f, "ScaleMpix=%.8f", mpix);
  }
  Linea(f, "BitmapWidth=%d", static_cast<int>(ancho));
  Linea(f, "BitmapHeight=%d", static_cast<int>(alto));
  // -1 stands for no transparent colour, and then the tolerance is left out as well.
  if (color_transparente != -1) {
    Linea(f, "TransparentColor=%u", static_cast<unsigned>(color_transparente));
    Linea(f, "TolTransparentColor=%d", static_cast<int>(tol_transparente));
  }
  if (periodo_recarga > 1.0) Linea(f, "ReloadTime=%.1f", periodo_recarga);
  Calcula_Flags_Tipo();
  Linea(f, "Type=%u", static_cast<unsigned>(flags_tipo));
  Linea(f, "</Map>");
  if (!nombre_imagen.IsEmpty() || !nombre_vectorial.IsEmpty()) {
    Linea(f, "<Calibration>");
    DString texto;
    for (int i = 0; i < puntos.Numero(); ++i) {
      Texto_Punto_IMP(i, geografico, texto);
      Linea(f, "P%d=%s", i, texto.c_str());
    }
    // An offset within a millionth on both axes is treated as zero and not written.
    if (std::fabs(offset.x) > 1e-6 || std::fabs(offset.y) > 1e-6) Linea(f, "Offset=%.8f,%.8f", offset.x, offset.y);
    Linea(f, "</Calibration>");
  }
  // Only one outline is written. The pixel one is preferred, but for a map with a vector file it
  // is passed over and the coordinate outline is used if it has points.
  if (!poligono_pixels.empty() && nombre_vectorial.IsEmpty()) {
    Linea(f, "<MainPolygonBitmap>");
    for (size_t i = 0; i < poligono_pixels.size(); ++i)
      Linea(f, "M%d=%.1f,%.1f", static_cast<int>(i), poligono_pixels[i].x, poligono_pixels[i].y);
    Linea(f, "</MainPolygonBitmap>");
  } else if (poligono_coords.Numero_Puntos() > 0) {
    Linea(f, "<MainPolygonCoords>");
    for (int i = 0; i < poligono_coords.Numero_Puntos(); ++i) {
      // Works on a copy, so the stored outline keeps its own datum (-1) while the text gets the
      // map's. Lee_IMP2 makes the opposite conversion when it reads the M lines.
      TPuntoCoord p = poligono_coords.puntos[i];
      p.Convierte_Datum(-1, datum);
      Linea(f, "M%d=%.7f,%.7f", i, p.x, p.y);
    }
    Linea(f, "</MainPolygonCoords>");
  }
  TeGuarde();
  return true;
}

// Puts nombre at the new file before writing, because Graba_IMP shortens the image and vector
// names against it. If the file reports a write error, the former nombre comes back and the result
// is false.
bool TMapa::Guarda_IMP(const TStringNomFitx& fichero, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(fichero, FQ_WRITE | FQ_TEXT | FQ_SAFE_SAVE)) {
    error = "Error writing file: ";
    error << fichero;
    return false;
  }
  const TStringNomFitx antes = nombre;
  nombre = fichero;
  Graba_IMP(f, error);
  const bool mal = f.Error_Escritura();
  f.Cierra();
  if (mal) {
    nombre = antes;
    error = "Error writing file: ";
    error << fichero;
    return false;
  }
  return true;
}

// Splits "pixel x,pixel y,zone,a,b" and refuses fewer than five fields. Type -1 only stores the
// projected pair, since the projection and datum may not be final yet; Paso_Coordenadas_IMP
// converts it later. Type 0 is UTM, and any other number is taken as degrees.
bool TMapa::Lee_Punto_IMP(TPuntoUnion& p, const DString& valor, int tipo_coords) {
  Vector<DString> c(6, 4);
  valor.Separa_En_Palabras(",", c, -1, true);
  if (c.Numero() < 5) return false;
  p.pixel = vector2D(Datof(c[0].c_str()), Datof(c[1].c_str()));
  const double a = Datof(c[3].c_str()), b = Datof(c[4].c_str());
  if (tipo_coords == -1) {
    p.proyectado_dado = vector2D(a, b);
  } else if (tipo_coords == 0) {
    TPuntoUTM u;
    u.x = a;
    // A negative northing counts down from the equator and is shifted by the southern false
    // northing: -4500000 becomes 5500000.
    u.y = b < 0 ? b + 10000000.0 : b;
    u.zona.Lee_Str(c[2].c_str());
    p.coord = u;
  } else {
    p.coord = TPuntoGrados(a, b);
  }
  return true;
}

// Turns projected points into coordinates and fits the projection, so proyeccion and datum must be
// set before the call. A map that holds map layers has no fit of its own here: each layer runs its
// own pass, and one failure makes the result false without stopping the rest.
bool TMapa::Paso_Coordenadas_IMP(DString& error) {
  if (capas && capas->mapas.Numero() > 0) {
    bool ok = true;
    for (int i = 0; i < capas->mapas.Numero(); ++i) {
      TMapa& m = capas->mapas[i];
      m.contexto_aviso = contexto_aviso;
      if (!m.Paso_Coordenadas_IMP(error)) ok = false;
    }
    return ok;
  }
  if (puntos_proyectados) {
    for (int i = 0; i < puntos.Numero(); ++i) {
      TPuntoCoord c;
      if (!proyeccion.Proyeccion_a_Coords2D(puntos[i].proyectado_dado, c, datum)) {
        error = "Error calculating coordinate point: ";
        // The number shown is the index in puntos, which starts at 0.
        error << i;
        return false;
      }
      puntos[i].coord = c;
    }
  }
  return Ajusta_Proyeccion(error);
}

bool TMapa::Lee_IMP(const TStringNomFitx& fichero, DString& error) {
  TFicheroQOR f;
  // Sizes the file does not give stay at -1.
  ancho = alto = -1;
  if (!f.Abre(fichero, FQ_READ | FQ_TEXT)) {
    nombre_imagen.Vacia();
    Texto_No_Abre(nombre, error);
    return false;
  }
  DString linea;
  f.get_linea(linea);
  bool ok;
  if (linea == kPrimeraLinea) {
    bool resultado = true;
    // Two results are combined: the return value is false when reading had to stop, while
    // resultado is false when the projection or datum was not understood but the rest was still
    // read.
    ok = Lee_IMP2(fichero, f, error, resultado) && resultado;
  } else {
    // Without the signature, the first line is already data, so the file is read again from its
    // start. Pushed-back text belongs to the old position and is dropped first.
    f.unget_str.Vacia();
    f.Posicionate(0);
    ok = Lee_IMP_Antiguo(fichero, f, error);
  }
  // Checked last because a broken read can look like a normal end of file to the readers; it
  // overrides whatever they returned.
  if (f.Error_Lectura()) {
    Texto_No_Abre(nombre, error);
    return false;
  }
  return ok;
}

// Same reader over text held in memory, which must outlive f. The signature line is optional here:
// if absent, the text is rewound and read as sections anyway. resultado goes back to the caller,
// and nombre is set even when it is false.
bool TMapa::Lee_IMP2_Texto(const TStringNomFitx& fichero, const DString& texto, DString& error, bool& resultado) {
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(texto.c_str()), texto.strlen());
  DString primera;
  f.get_linea(primera);
  if (primera != kPrimeraLinea) {
    f.unget_str.Vacia();
    f.Posicionate(0);
  }
  const bool ok = Lee_IMP2(fichero, f, error, resultado);
  if (ok) nombre = fichero;
  return ok;
}

// Scans line by line with the current section as its state, keeping datum, point kind and outline
// in locals until the end. It returns false where reading cannot go on; a bad projection or datum
// only clears resultado, so names and sizes are still collected.
bool TMapa::Lee_IMP2(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error, bool& resultado) {
  resultado = true;
  poligono_pixels.clear();
  TSeccion seccion = SEC_NINGUNA;
  int tipo_coords = 0, datum_leido = -1, num_p = 0;
  int tipo_puntos = 0;  // the kind the P lines were read with
  bool poligono_leido = false;
  std::vector<TPuntoCoord> poli;
  DString linea;
  for (;;) {
    // Emptied before each read, so that a read at the end of the file leaves nothing in it and
    // ends the loop.
    linea.Vacia();
    // The file names the writer puts in the Map section ("Bitmap=red;1.png")
    // hold any ';'; on every other line a ';' starts a comment
    // ("Datum=WGS 84 ; from the receiver").
    f.get_linea_nombres(linea);
    if (!Linea_De_Nombre(linea, seccion)) TFicheroQOR::Quita_Comentario(linea);
    if (linea.IsEmpty()) break;
    const int cr = linea.strchr('\r');
    if (cr >= 0) linea = linea.SubString(0, cr);
    const int lf = linea.strchr('\n');
    if (lf >= 0) linea = linea.SubString(0, lf);
    if (linea.c_str()[0] == '<') {
      if (linea == "<Header>") seccion = SEC_HEADER;
      else if (linea == "<Map>") seccion = SEC_MAP;
      else if (linea == "<Calibration>") seccion = SEC_CALIBRATION;
      else if (linea == "<MainPolygonBitmap>") seccion = SEC_POLI_PIXEL;
      else if (linea == "<MainPolygonCoords>") seccion = SEC_POLI_COORDS;
      else if (linea == "<Layers>") {
        Crea_Vectorial();
        if (!vectorial) return false;
        TCapasPolilineas* set = vectorial->Capas();
        if (!set) return false;
        const DString carpeta = fichero.npath();
        // Takes its lines straight from f, so the loop resumes after the element. seccion is left
        // as it was.
        TCapasPolilineas::Lee_Capas_XML(*set, f, carpeta.c_str());
      } else if (linea == "<HiperMapLayers>") {
        if (!Lee_Capas_Hipermapa(fichero, f, error)) return false;
      } else if (linea == "<ContextMenu>") {
        error = "Err: <ContextMenu>";
        return false;
      } else {
        // Closing tags such as "</Map>" land here too, which is why "File" lines are recognised
        // only between sections.
        seccion = SEC_NINGUNA;
      }
      continue;
    }
    // The key up to the first '=', the value all the rest: a name that
    // ends in '=' ("Bitmap=a=") keeps it.
    DString clave, valor;
    // A key with no value is skipped, so "Bitmap=" leaves the name as it was. Only the key is
    // trimmed; blanks stay in the value.
    if (!linea.Separa_Por_Asignacion(clave, valor) || valor.IsEmpty()) continue;
    clave.Saca_Espacios_AntesDespues();
    switch (seccion) {
      case SEC_NINGUNA:
        if (clave == "File") {
          const TStringNomFitx sub = Absoluto(valor, fichero);
          DString error_sub;
          bool ok;
          if (anidado >= kMaxAnidado) {
            error_sub = "calibration files nested too deep";
            ok = false;
          } else {
            ++anidado;
            // Reads into this same map, not into a new layer.
            ok = Lee(sub, error_sub, nullptr);
            --anidado;
          }
          if (!ok) {
            error = "Error reading submap: ";
            error << error_sub;
            return false;
          }
        }
        break;
      case SEC_HEADER:
        if (clave == "Projection") {
          // If the whole value is not understood, the part after its first comma is tried as an
          // ECW projection: for "A,B" that is "B". Only when both fail is the map marked bad, and
          // reading continues.
          if (!proyeccion.Lee_IMP(valor, error)) {
            const int coma = valor.strchr(',');
            DString error_ecw;
            if (!(coma > 0 && proyeccion.Lee_ECW(DString(valor.c_str() + coma + 1), error_ecw))) resultado = false;
          }
        } else if (clave == "Datum") {
          // The table holds no name beginning with a blank ("Datum = x").
          const char c0 = valor.c_str()[0];
          datum_leido = c0 == ' ' || c0 == '\t' ? -1 : Lista_Datums().Obten_Datum_Str(valor.c_str());
          if (datum_leido < 0) {
            error = Idioma_GPS[56];
            error << valor;
            resultado = false;
          }
        } else if (clave == "ProjectionToView") {
          if (!proy_vista) proy_vista = new TProyeccion();
          if (!proy_vista->Lee_IMP(valor, error)) {
            // Freed and set to null before leaving, so no half-read view projection stays in the
            // map.
            delete proy_vista;
            proy_vista = nullptr;
            return false;
          }
        } else if (clave == "Coordinates") {
          // Applies to the P lines that follow it; tipo_puntos remembers what they were actually
          // read with.
          tipo_coords = valor.atoi();
        } else if (clave == "MaxZoomLevel") {
          zoom_max = static_cast<float>(Datof(valor.c_str()));
        } else if (clave == "MinZoomLevel") {
          zoom_min = static_cast<float>(Datof(valor.c_str()));
        } else if (clave == "ReqVersion") {
          const double r = Datof(valor.c_str());
          // "2.52" gives 252 and passes, "2.53" gives 253 and is refused. The added 0.0001 keeps a
          // decimal stored slightly low from being truncated to the number below.
          if (static_cast<int>((r + 0.0001) * 100) > kVersionPrograma) {
            error = "m2 ";
            error << Idioma_GPS[49];
            return false;
          }
        } else if (clave == "Type") {
          flags_tipo = static_cast<uint32_t>(valor.atoi());
        }
        break;
      case SEC_MAP:
        // Names are stored as written, with no folder added. The tolerance keeps only its low
        // byte, so 300 becomes 44.
        if (clave == "Bitmap") nombre_imagen = valor.c_str();
        else if (clave == "BitmapWidth") ancho = valor.atoi();
        else if (clave == "BitmapHeight") alto = valor.atoi();
        else if (clave == "BitsPerPixel") bits_pixel = valor.atoi();
        else if (clave == "MemoryUse") memoria_uso = valor.atoi();
        else if (clave == "Remote") remoto = valor.atoi() != 0;
        else if (clave == "VectorMap") nombre_vectorial = valor.c_str();
        else if (clave == "TransparentColor") color_transparente = valor.atoi();
        else if (clave == "TolTransparentColor") tol_transparente = static_cast<unsigned char>(valor.atoi() & 0xFF);
        else if (clave == "ReloadTime") periodo_recarga = static_cast<double>(valor.atoi());
        break;
      case SEC_CALIBRATION:
        // Any key starting with P counts, and its number is not read: points fill puntos from
        // index 0 in line order, replacing those already there.
        if (clave.c_str()[0] == 'P') {
          while (puntos.Numero() <= num_p) puntos.Anyade();
          if (!Lee_Punto_IMP(puntos[num_p], valor, tipo_coords)) {
            error = "Error reading calibration point IMP2";
            return false;
          }
          ++num_p;
          tipo_puntos = tipo_coords;
        } else if (clave == "Offset") {
          Vector<DString> c(4, 4);
          valor.Separa_En_Palabras(",", c, -1, true);
          if (c.Numero() >= 2) offset = vector2D(Datof(c[0].c_str()), Datof(c[1].c_str()));
        }
        break;
      case SEC_POLI_PIXEL:
        if (clave.c_str()[0] == 'M') {
          Vector<DString> c(4, 4);
          valor.Separa_En_Palabras(",", c, -1, true);
          if (c.Numero() >= 2) poligono_pixels.emplace_back(Datof(c[0].c_str()), Datof(c[1].c_str()));
        }
        break;
      case SEC_POLI_COORDS:
        if (clave.c_str()[0] == 'M') {
          Vector<DString> c(4, 4);
          valor.Separa_En_Palabras(",", c, -1, true);
          if (c.Numero() >= 2) {
            TPuntoCoord p(Datof(c[0].c_str()), Datof(c[1].c_str()));
            // Uses the datum read so far, so the Datum line has to come before the outline. The
            // points wait in poli until the calibration is done.
            p.Convierte_Datum(datum_leido, -1);
            poli.push_back(p);
            poligono_leido = true;
          }
        }
        break;
    }
  }
  // An image, a vector map or at least one layer of either kind is enough.
  if (nombre_imagen.IsEmpty() && nombre_vectorial.IsEmpty() && !(capas && capas->mapas.Numero() + capas->elementos.Numero() > 0)) {
    error = "Map does not specify a image file name.";
    return false;
  }
  // Must precede Paso_Coordenadas_IMP, which converts and fits with this datum.
  datum = datum_leido;
  // A Coordinates line after the P lines does not turn them into projected ones.
  puntos_proyectados = (num_p > 0 ? tipo_puntos : tipo_coords) == -1 ? 1 : 0;
  // With a projection or datum that was not understood there is nothing to fit, so the step is
  // skipped and the caller learns it from resultado.
  if (resultado) {
    DString error_coords;
    if (!Paso_Coordenadas_IMP(error_coords)) {
      // A failed fit is fatal except for a map with a vector file and no image. There error is
      // filled but the result is still true, so callers must go by the result and not by the text.
      if (!(nombre_imagen.IsEmpty() && !nombre_vectorial.IsEmpty())) {
        error = error_coords;
        return false;
      }
      error = "Map does not specify a image file name.";
    }
  }
  if (poligono_leido) {
    poligono_coords.Vacia_Puntos();
    poligono_coords.puntos.Reserva(static_cast<int>(poli.size()), true);
    for (const TPuntoCoord& p : poli) *poligono_coords.puntos.Nuevo() = p;
    poligono_coords.Calcula_Extremos();
    // The matrix has to exist before the outline can be turned into pixels, and it depends on the
    // fit made above.
    Crea_Matriz_Transformacion();
    Poligono_Coords_a_Pixel();
  }
  return true;
}

// Here meaning comes from line order alone: image, two points of four lines each, an unused line,
// size and zone, datum, projection, second zone, then a level that may add more points. Missing
// trailing lines are tolerated by testing eof after each read, except the datum, without which the
// reading fails.
bool TMapa::Lee_IMP_Antiguo(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error) {
  DString l;
  // Each call overwrites the shared l and returns a reference to it, so a value must be taken
  // before the next call. Separate statements keep the reads in file order.
  auto Siguiente = [&]() -> DString& {
    l.Vacia();
    f.get_linea(l);
    return l;
  };
  // The image's name, whole ("red;1.bmp").
  f.get_linea_nombres(l);
  if (l.IsEmpty()) {
    error = "Map does not specify a image file name.";
    return false;
  }
  nombre_imagen = Absoluto(l, fichero);
  while (puntos.Numero() < 2) puntos.Anyade();
  TPuntoUTM u[2];
  for (int i = 0; i < 2; ++i) {
    const double x = Siguiente().atoi();
    const double y = Siguiente().atoi();
    u[i].x = Siguiente().atoi();
    u[i].y = Siguiente().atoi();
    puntos[i].pixel = vector2D(x, y);
  }
  Siguiente();  // not used
  Siguiente();
  if (!f.eof()) {
    ancho = l.atoi();
    alto = Siguiente().atoi();
    u[0].zona.Lee_Str(Siguiente().c_str());
  }
  // The second point shares the first one's zone unless a later line gives its own, so the
  // coordinates are stored only after that line has been read.
  u[1].zona = u[0].zona;
  bool hay_datum = false;
  Siguiente();
  if (!f.eof()) {
    const int d = l.atoi();
    if (d >= 0) {
      datum = d;
      hay_datum = true;
    }
  }
  Siguiente();
  if (!f.eof()) {
    if (!proyeccion.Lee_IMP(l, error)) return false;
  } else {
    proyeccion.SetTipo(PROY_UTM);
  }
  Siguiente();
  if (!f.eof() && !l.IsEmpty()) u[1].zona.Lee_Str(l.c_str());
  for (int i = 0; i < 2; ++i) puntos[i].coord = u[i];
  Siguiente();
  if (!f.eof()) {
    const int nivel = l.atoi();
    // Level 3 and above is refused. Levels 1 and 2 bring a counted list of points, and level 2
    // adds the bits per pixel after it.
    if (nivel >= 3) {
      error = "m1 ";
      error << Idioma_GPS[49];
      return false;
    }
    if (nivel >= 1) {
      const int n = Siguiente().atoi();
      // Five lines per point, starting again at puntos[0], so the list replaces the two points
      // read above. The eof test ends the loop when the count exceeds what the file holds.
      for (int i = 0; i < n && !f.eof(); ++i) {
        while (puntos.Numero() <= i) puntos.Anyade();
        const double x = Siguiente().atoi();
        const double y = Siguiente().atoi();
        TPuntoUTM p;
        p.x = Siguiente().atoi();
        p.y = Siguiente().atoi();
        p.zona.Lee_Str(Siguiente().c_str());
        puntos[i].pixel = vector2D(x, y);
        puntos[i].coord = p;
      }
      if (nivel == 2) bits_pixel = Siguiente().atoi();
    }
  }
  // Uses the zone from the head of the file, even when the point list brought other zones.
  proyeccion.Set_Zona_UTM(u[0].zona);
  if (!hay_datum) {
    error = Idioma_GPS[56];
    return false;
  }
  return Ajusta_Proyeccion(error);
}

// The "<HiperMapLayers>" element (its opening line already read): each
// HLayer's File becomes a layer of this map, read through its own Lee.
bool TMapa::Lee_Capas_Hipermapa(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error) {
  // The opening line was consumed by the caller, so it is put back to give the XML parser a
  // complete element.
  DString texto = "<HiperMapLayers>\r\n";
  DString linea;
  for (;;) {
    linea.Vacia();
    // An entity reference ("&amp;") holds a ';'.
    f.get_linea_nombres(linea);
    if (linea.IsEmpty()) break;
    texto << linea << "\r\n";
    // Only this copy is trimmed, to recognise the closing tag despite indentation; the parser gets
    // the line as read.
    DString limpia = linea;
    limpia.Saca_Espacios_AntesDespues();
    if (limpia == "</HiperMapLayers>") break;
  }
  TFicheroQORdatos memoria(FQ_READ | FQ_TEXT, const_cast<char*>(texto.c_str()), texto.strlen());
  TItemXML raiz("");
  TDocumentoXML documento;
  if (!documento.Lee_Raiz_XML(memoria, raiz, error)) return false;
  if (raiz.nombre != "HiperMapLayers") return false;
  const TStringNomFitx mapa_nombre = nombre.IsEmpty() ? fichero : nombre;
  for (int i = 0; i < Numero_Items(raiz); ++i) {
    const TItemXML& capa = *Hijo_XML(raiz, i);
    if (capa.nombre != "HLayer") continue;
    // The map that following zoom lines apply to. It starts null in each HLayer and a track or
    // waypoint file clears it, so a zoom line placed before the map's File is ignored.
    TMapa* ultima_con_zoom = nullptr;
    for (int j = 0; j < Numero_Items(capa); ++j) {
      const TItemXML& hijo = *Hijo_XML(capa, j);
      if (hijo.nombre == "File") {
        const TStringNomFitx archivo = Absoluto(hijo.valor, fichero);
        const int tipo_capa = Tipo_Objeto_Archivo(archivo.c_str());
        TElementoGPS* elemento = nullptr;
        // For map layers this points to the same object as elemento; null means the layer goes
        // into the list of other elements.
        TMapa* mapa = nullptr;
        if (tipo_capa == TIPO_VUELO) {
          elemento = new TVolGPS(this);
        } else if (tipo_capa == TIPO_BALIZAS) {
          elemento = new TBalizas(this, BALIZAS_NORMAL);
        } else if (tipo_capa == TIPO_MAPA) {
          elemento = mapa = new TMapa(this);
        } else if (tipo_capa == TIPO_RELIEVE) {
          elemento = mapa = new TRelieve(this);
        } else {
          error = "Hipermap layer cannot be created: ";
          error << mapa_nombre << " unknown file type: " << archivo;
          return false;
        }
        bool ok;
        if (anidado >= kMaxAnidado) {
          error = "Error reading submap: ";
          error << "calibration files nested too deep";
          ok = false;
        } else {
          ++anidado;
          ok = elemento->Lee(archivo, error, nullptr);
          --anidado;
        }
        if (!ok) {
          // Until it is inserted in capas the new element belongs to this method, so a failed read
          // has to delete it here.
          delete elemento;
          return false;
        }
        // Created only once a layer has been read, so a failure on the first one leaves capas
        // untouched.
        if (!capas) capas = new TCapasHipermapa();
        elemento->Pon_Flag(ELEM_BIT_4);
        if (mapa) {
          capas->mapas.Inserta_En_VectorP(mapa, -1);
          ultima_con_zoom = mapa;
        } else {
          capas->elementos.Inserta_En_VectorP(elemento, -1);
          ultima_con_zoom = nullptr;
        }
      } else if (ultima_con_zoom && hijo.nombre == "MaxZoomLevel") {
        ultima_con_zoom->zoom_max = std::strtof(hijo.valor.c_str(), nullptr);
      } else if (ultima_con_zoom && hijo.nombre == "MinZoomLevel") {
        ultima_con_zoom->zoom_min = std::strtof(hijo.valor.c_str(), nullptr);
      }
    }
  }
  return true;
}
