/*
 * Reads and writes the profile as a fixed sequence of lines without keys, so a value is known only
 * by its place and both directions must keep the same order. The reader goes by the version line
 * and takes later sections only from files new enough to hold them. The writer produces the newest
 * layout whatever version was read, after dropping entries with missing files from the caller's
 * own object.
 */
#include "document/Perfil.hpp"

#include <cstdlib>
#include <string>

#include "base/StringNomFitx.hpp"
#include "base/FicheroQOR.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoUTM.hpp"

namespace {

// Written to new files and also the highest version the reader accepts; a further section needs a
// higher number and its own version test in the reader.
constexpr int kVersion = 8;

bool Extension_Perfil(const TStringNomFitx& nombre, DString& error) {
  if (nombre.es_extension("CJT") || nombre.es_extension("PRF")) return true;
  error = "Unknown file format: ";
  error << nombre.c_str();
  return false;
}

// The text up to its first LF.
std::string Hasta_LF(const DString& s) {
  const std::string t(s.c_str());
  return t.substr(0, t.find('\n'));
}

// The next file name, a ';' in it kept; false at the end of the file
// (nothing more to read).
bool Linea(TFicheroQOR& f, DString& linea) {
  f.get_linea_nombres(linea);
  return !(linea.IsEmpty() && f.eof());
}

int Cuenta(TFicheroQOR& f) {
  DString linea;
  f.get_linea(linea);
  // A line without a number gives 0, which makes an empty list.
  return std::atoi(linea.c_str());
}

// A counted list of names; empty names are kept unless `salta_vacios`.
// Stops at the end of the file whatever the count says.
void Lee_Lista(TFicheroQOR& f, VectorP<TStringNomFitx>& lista, bool salta_vacios) {
  const int n = Cuenta(f);
  DString linea;
  for (int i = 0; i < n; ++i) {
    if (!Linea(f, linea)) return;
    // A skipped name still uses up one of the count: 3 over A, empty, B gives two entries.
    if (salta_vacios && linea.IsEmpty()) continue;
    lista.Inserta_En_VectorP(new TStringNomFitx(Hasta_LF(linea).c_str()), -1);
  }
}

bool Lee_Esquina(TFicheroQOR& f, TPuntoCoord& out) {
  DString x, y, zona, error;
  // All three lines are taken before any is checked, so a corner that fails to parse still leaves
  // the file at the next value.
  f.get_linea(x);
  f.get_linea(y);
  f.get_linea(zona);
  TPuntoUTM u;
  if (!u.Lee_Str_Verificado(x.c_str(), y.c_str(), zona.c_str(), error)) return false;
  TPuntoCoordE e;
  e = u;
  return e.A_PuntoCoord(out);
}

void Escribe(TFicheroQOR& f, const char* texto) {
  // An empty line would be skipped on reading and shift the later values by one place.
  f.fprintf("%s\r\n", texto && texto[0] ? texto : "VOID");
}

void Escribe_Lista(TFicheroQOR& f, const VectorP<TStringNomFitx>& lista) {
  f.fprintf("%d\r\n", lista.Numero());
  for (int i = 0; i < lista.Numero(); ++i) Escribe(f, lista[i].c_str());
}

void Escribe_Esquina(TFicheroQOR& f, const TPuntoCoordE& p) {
  TPuntoUTM u;
  p.A_UTM(u, -1);
  DString x, y, zona;
  u.X_a_String(x);
  u.Y_a_String(y);
  u.zona.A_Str(zona);
  Escribe(f, x.c_str());
  Escribe(f, y.c_str());
  Escribe(f, zona.c_str());
}

template <class T, class F>
void Purga(VectorP<T>& lista, F nombre_de, bool remotos) {
  // Runs downwards so that removing entry i leaves the indexes still to visit unchanged.
  for (int i = lista.Numero() - 1; i >= 0; --i) {
    const TStringNomFitx nombre(nombre_de(lista[i]));
    if (remotos && (Dstrncmpi(nombre.c_str(), "http://", 7) == 0 || Dstrncmpi(nombre.c_str(), "ecwp://", 7) == 0))
      continue;
    if (!nombre.Verifica_Existencia_Archivo()) lista.Elimina(&lista[i]);
  }
}

}  // namespace

TPerfil::TPerfil() = default;

void TPerfil::Elimina_Inexistentes() {
  Purga(mapas, [](const TFitxPerfil& m) { return m.nombre.c_str(); }, true);
  auto nombre = [](const TStringNomFitx& s) { return s.c_str(); };
  Purga(vuelos, nombre, false);
  Purga(balizas, nombre, false);
  Purga(relieves, nombre, false);
  Purga(rutas, nombre, false);
}

bool Lee_Fichero_Perfil(TPerfil& perfil, const TStringNomFitx& nombre, DString& error) {
  if (!Extension_Perfil(nombre, error)) return false;
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_TEXT)) {
    const std::string formato(Idioma_GPS[50]);
    const size_t p = formato.find("%s");
    error = (p == std::string::npos ? formato : formato.substr(0, p) + Nombre_Mostrado(nombre.c_str()).c_str() + formato.substr(p + 2)).c_str();
    return false;
  }
  DString linea;
  f.get_linea_nombres(linea);
  // The single map line of the oldest layout; files written here hold VOID in it and list their
  // maps further down.
  if (!linea.IsEmpty()) perfil.mapas.Inserta_En_VectorP(new TFitxPerfil(Hasta_LF(linea).c_str()), -1);
  Lee_Lista(f, perfil.vuelos, false);
  Lee_Lista(f, perfil.relieves, false);
  f.get_linea(linea);
  // Without a version line the file ends here, which counts as success.
  if (linea.IsEmpty()) return true;
  const int version = std::atoi(linea.c_str());
  if (version > kVersion) {
    error = Idioma_GPS[49];
    return false;
  }
  TPuntoCoord a, b;
  const bool ok_a = Lee_Esquina(f, a);
  // Read in a statement of its own: joined by && to the first, a bad first corner would leave
  // three lines in the way of the route count.
  const bool ok_b = Lee_Esquina(f, b);
  if (ok_a && ok_b) {
    perfil.rect_vista.p1 = TPuntoCoordE(a);
    perfil.rect_vista.p2 = TPuntoCoordE(b);
    perfil.rect_vista.rellenado = true;
    perfil.hay_vista = true;
  }
  if (version >= 2) Lee_Lista(f, perfil.rutas, false);
  if (version >= 3) {
    const int n = Cuenta(f);
    for (int i = 0; i < n; ++i) {
      if (!Linea(f, linea)) break;
      if (!linea.IsEmpty()) perfil.mapas.Inserta_En_VectorP(new TFitxPerfil(Hasta_LF(linea).c_str()), -1);
    }
  }
  if (version >= 4) {
    f.get_linea(linea);
    if (!linea.IsEmpty()) perfil.reservado1 = Hasta_LF(linea).c_str();
    f.get_linea(linea);
    if (!linea.IsEmpty()) perfil.reservado2 = Hasta_LF(linea).c_str();
  }
  // Versions 4 to 6 hold one waypoint file as a bare line, version 7 on a counted list; a count
  // read from a version 6 file would take the name itself.
  if (version >= 4 && version <= 6) {
    f.get_linea_nombres(linea);
    if (!linea.IsEmpty()) perfil.balizas.Inserta_En_VectorP(new TStringNomFitx(linea.c_str()), -1);
  } else if (version >= 7) {
    Lee_Lista(f, perfil.balizas, true);
  }
  if (version >= 5) {
    f.get_linea(linea);
    perfil.reservado3 = linea;
  }
  if (version >= 6) Lee_Lista(f, perfil.extras, true);
  if (version >= 8) {
    f.get_linea(linea);
    perfil.reservado4 = linea;
  }
  return true;
}

bool Graba_Fichero_Perfil(TPerfil& perfil, const TStringNomFitx& nombre, DString& error) {
  perfil.Elimina_Inexistentes();
  if (!Extension_Perfil(nombre, error)) return false;
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_TEXT | FQ_SAFE_SAVE)) return false;
  f.separador = 0;
  // Keeps the place of the old single map line, which the reader takes before the first count.
  Escribe(f, "VOID");
  Escribe_Lista(f, perfil.vuelos);
  Escribe_Lista(f, perfil.relieves);
  f.fprintf("%d\r\n", kVersion);
  Escribe_Esquina(f, perfil.rect_vista.p1);
  Escribe_Esquina(f, perfil.rect_vista.p2);
  Escribe_Lista(f, perfil.rutas);
  f.fprintf("%d\r\n", perfil.mapas.Numero());
  for (int i = 0; i < perfil.mapas.Numero(); ++i) Escribe(f, perfil.mapas[i].nombre.c_str());
  Escribe(f, perfil.reservado1.c_str());
  Escribe(f, perfil.reservado2.c_str());
  Escribe_Lista(f, perfil.balizas);
  Escribe(f, perfil.reservado3.c_str());
  Escribe_Lista(f, perfil.extras);
  Escribe(f, perfil.reservado4.c_str());
  // Asked while the file is still open; the writes above are not checked one by one.
  const bool ok = !f.Error_Escritura();
  f.Cierra();
  return ok;
}
