// OziExplorer map files (.map): the image name, datum, projection and
// calibration points of another map program's calibration text. Lines 1-8
// are read in order; the projection lines, the Point lines and the IWH,
// MMPXY and MMPLL lines are found by three further passes over the file.
// The engine never writes this format.
#include <cmath>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "base/VectorI.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "graphics/context/IDCvar.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

// The error of a map file that cannot be opened or read.
constexpr const char* kNoEncontrado = "Map file not found.";

// Rewinds a text file for another pass.
void Rebobina(TFicheroQOR& f) {
  f.unget_str.Vacia();
  f.Posicionate(0);
}

// Grid projections whose Point lines give a position in their own zone.
bool Es_Proyeccion_Zona(EProyeccion t) {
  switch (t) {
    case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 14: return true;
    default: return false;
  }
}

DString Sin_Espacios(const DString& s) {
  DString r = s;
  r.Saca_Espacios_AntesDespues();
  return r;
}

}  // namespace

bool Lee_Punto_OZI(const DString& linea, TPuntoUnion& punto, const TProyeccion& proyeccion, int datum,
                   double escala) {
  Vector<DString> c(20, 8);
  linea.Separa_En_Palabras(",", c, -1, true);
  const int n = c.Numero();
  if (n < 16) return false;
  const DString px = Sin_Espacios(c[2]), py = Sin_Espacios(c[3]);
  if (px.IsEmpty() || py.IsEmpty()) return false;
  punto.pixel = vector2D(Datof(px.c_str()) / escala, Datof(py.c_str()) / escala);
  const DString lat_g = Sin_Espacios(c[6]);
  if (!lat_g.IsEmpty()) {
    double lat = Datof(lat_g.c_str()) + Datof(Sin_Espacios(c[7]).c_str()) / 60.0;
    double lon = Datof(Sin_Espacios(c[9]).c_str()) + Datof(Sin_Espacios(c[10]).c_str()) / 60.0;
    if (c[8].c_str()[0] == 'S') lat = -lat;
    if (c[11].c_str()[0] == 'W') lon = -lon;
    punto.coord = TPuntoGrados(lon, lat);
    return true;
  }
  if (Es_Proyeccion_Zona(proyeccion.GetTipo())) {
    TPuntoProyZona z;
    z.x = Datof(Sin_Espacios(c[14]).c_str());
    z.y = Datof(Sin_Espacios(c[15]).c_str());
    z.zona = Sin_Espacios(c[13]);
    TPuntoCoord p;
    if (!proyeccion.ProyZona_a_Coords(z, p, datum)) return false;
    punto.coord = p;
    return true;
  }
  if (n > 17) return false;
  const DString zona = Sin_Espacios(c[13]);
  const int zona_num = zona.IsEmpty() ? 0 : zona.atoi();
  const bool sur = n > 16 && Sin_Espacios(c[16]).c_str()[0] == 'S';
  TPuntoUTM u;
  u.Lee_Str(Sin_Espacios(c[14]).c_str(), Sin_Espacios(c[15]).c_str(), zona_num, sur ? 'S' : 'N');
  if (zona_num < 1 || std::fabs(u.x) < 0.5) return false;
  punto.coord = u;
  return true;
}

bool TMapa::Lee_Puntos_Calibracion(TFicheroQOR& f, DString& error, int datum_fichero, double escala) {
  Rebobina(f);
  puntos.Vacia();
  DString linea;
  while (!f.eof()) {
    linea.Vacia();
    f.get_linea(linea);
    if (linea.strncmp("Point", 5) != 0) continue;
    TPuntoUnion p;
    if (Lee_Punto_OZI(linea, p, proyeccion, datum_fichero, escala)) puntos.Anyade() = p;
  }
  if (puntos.Numero() < 2) {
    error = "Error: Could not read 2 calibration points.";
    return false;
  }
  return true;
}

bool TMapa::Lee_Proyeccion_OZI(TFicheroQOR& f, DString& error) {
  Rebobina(f);
  DString linea, proy, setup;
  while (!f.eof()) {
    linea.Vacia();
    f.get_linea(linea);
    if (linea.strncmp("Map Projection,", 15) == 0) proy = linea;
    else if (linea.strncmp("Projection Setup,", 17) == 0) setup = linea;
  }
  return proyeccion.Lee_OZI(proy, setup, error);
}

bool TMapa::Lee_Poligonos_OZI(TFicheroQOR& f, DString&, int datum_fichero, double escala) {
  Rebobina(f);
  ancho = alto = -1;
  poligono_pixels.clear();
  std::vector<TPuntoCoord> grados;
  DString linea;
  Vector<DString> c(8, 8);
  while (!f.eof()) {
    linea.Vacia();
    f.get_linea(linea);
    c.Borra_Todo(true);
    linea.Separa_En_Palabras(",", c, -1, false);
    if (c.Numero() < 4) continue;
    const DString clave = Sin_Espacios(c[0]);
    if (clave == "IWH") {
      const int w = Pixel_Truncado(c[2].atoi() / escala), h = Pixel_Truncado(c[3].atoi() / escala);
      if (w > ancho) ancho = w;
      if (h > alto) alto = h;
    } else if (clave == "MMPXY") {
      const int x = Pixel_Truncado(c[2].atoi() / escala), y = Pixel_Truncado(c[3].atoi() / escala);
      if (x > ancho) ancho = x;
      if (y > alto) alto = y;
      poligono_pixels.emplace_back(x, y);
    } else if (clave == "MMPLL") {
      TPuntoCoord p(Datof(Sin_Espacios(c[2]).c_str()), Datof(Sin_Espacios(c[3]).c_str()));
      p.Convierte_Datum(datum_fichero, -1);
      grados.push_back(p);
    }
  }
  if (grados.size() >= 4) {
    poligono_coords.Vacia_Puntos();
    poligono_coords.puntos.Reserva(static_cast<int>(grados.size()), true);
    for (const TPuntoCoord& p : grados) *poligono_coords.puntos.Nuevo() = p;
    poligono_coords.Calcula_Extremos();
  }
  if (ancho < 0) {
    // A pixel of the file is any decimal text ("1" and 130 zeros): held
    // inside the 32-bit range before it becomes a size.
    for (int i = 0; i < puntos.Numero(); ++i) {
      const int x = Pixel_Truncado(puntos[i].pixel.x), y = Pixel_Truncado(puntos[i].pixel.y);
      if (x > ancho) ancho = x;
      if (y > alto) alto = y;
    }
  }
  return true;
}

// Projection fit, matrices, whole-world flag and calibration error.
bool TMapa::Calibra_OZI(DString& error) {
  if (!Ajusta_Proyeccion(error)) {
    if (error.IsEmpty()) error = "Error: Could not read 2 calibration points.";
    return false;
  }
  Crea_Matriz_Transformacion();
  Detecta_Mundo();
  return Calcula_Error_Calibracion(error);
}

bool TMapa::Lee_OZI(const TStringNomFitx& fichero, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(fichero, FQ_READ | FQ_TEXT)) {
    nombre_imagen.Vacia();
    error = kNoEncontrado;
    return false;
  }
  nombre = fichero;
  DString linea;
  f.get_linea_CR(linea);
  if (f.Error_Lectura()) {
    error = kNoEncontrado;
    return false;
  }
  if (linea.strstr("OziExplorer") < 0) {
    error = "This .MAP seems not to be an OziExplorer map file";
    return false;
  }
  linea.Vacia();
  f.get_linea_CR(linea);
  linea.Vacia();
  f.get_linea_CR(linea);
  TStringNomFitx imagen_nom(linea.c_str());
  // OziExplorer writes the image's Windows path ("C:\Maps\x.bmp"): a
  // drive of another system, so its file is looked for beside the .map.
  const bool con_unidad = imagen_nom.strlen() >= 2 && imagen_nom.c_str()[1] == ':';
  if (imagen_nom.Path_Absoluto() || con_unidad) {
    const bool otra_unidad = con_unidad || imagen_nom.c_str()[0] != fichero.c_str()[0];
    if (otra_unidad || !imagen_nom.Verifica_Existencia_Archivo()) {
      TStringNomFitx aqui(imagen_nom.nom_fitx_ext());
      aqui.Set_Path_del_Fitx(fichero);
      if (aqui.Verifica_Existencia_Archivo()) imagen_nom = aqui;
    }
  }
  if (!imagen_nom.Path_Absoluto() && !con_unidad) imagen_nom.Set_Path_del_Fitx(fichero);
  nombre_imagen = imagen_nom;
  linea.Vacia();
  f.get_linea_CR(linea);
  linea.Vacia();
  f.get_linea_CR(linea);
  DString nombre_datum = linea;
  const int coma = nombre_datum.strchr(',');
  if (coma >= 0) nombre_datum = nombre_datum.SubString(0, coma);
  const int datum_fichero = Lista_Datums().Obten_Datum_Str(nombre_datum.c_str());
  if (datum_fichero < 0) {
    error = Idioma_GPS[56];
    error << nombre_datum;
    return false;
  }
  double escala = 1.0;
  linea.Vacia();
  f.get_linea_CR(linea);
  if (linea.strncmp("MSF,", 4) == 0) {
    escala = Datof(linea.c_str() + 4);
    if (!(escala >= 0.01)) escala = 1.0;
  }
  for (int i = 0; i < 2; ++i) {
    linea.Vacia();
    f.get_linea_CR(linea);
  }
  const bool leido = Lee_Proyeccion_OZI(f, error) && Lee_Puntos_Calibracion(f, error, datum_fichero, escala) &&
                     Lee_Poligonos_OZI(f, error, datum_fichero, escala);
  // A read error ends every loop above early: the file is reported as
  // unreadable, whatever those readers made of the part they saw.
  if (f.Error_Lectura()) {
    error = kNoEncontrado;
    return false;
  }
  if (!leido) return false;
  const EProyeccion tipo_proyeccion = proyeccion.GetTipo();
  escalas_separadas = tipo_proyeccion == PROY_LATLON || tipo_proyeccion == PROY_MERCATOR ? 1 : 0;
  datum = datum_fichero;
  if (!Calibra_OZI(error)) return false;
  if (error_calibracion * 100.0 > 5.0 && proyeccion.GetTipo() == PROY_LATLON) {
    // Too far off for a plate carree image: try UTM; when that cannot be
    // fitted, the first fit stands.
    const TProyeccion antes = proyeccion;
    const int separadas = escalas_separadas;
    proyeccion.SetTipo(PROY_UTM);
    DString error_utm;
    if (Ajusta_Proyeccion(error_utm)) {
      Crea_Matriz_Transformacion();
      Detecta_Mundo();
      return Calcula_Error_Calibracion(error);
    }
    proyeccion = antes;
    escalas_separadas = separadas;
    return Calibra_OZI(error);
  }
  return true;
}
