/*
 * Parses the text of a dialog template into a PlantillaDialogo, stopping at the first error.
 * CargaPlantilla reads the file and hands its text to LeePlantilla, which takes it line by line:
 * Trocea cuts a line into words and a final text, then the first word picks the statement, whose
 * numbers go through Numero. Both loaders fill a local template and move it out at the end, so the
 * caller's object is untouched on failure.
 */
#include "dialogs/toolkit/PlantillaDialogo.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kt_dialogos {

namespace {

struct Tipo {
  const char* nombre;
  TipoControl tipo;
};
// Serves the name lookup in both directions. TipoControl::Propio has no entry, so no template word
// yields it and NombreTipo answers its fallback "static" for it.
constexpr Tipo kTipos[] = {
    {"static", TipoControl::Static},    {"button", TipoControl::Boton},   {"ownerbutton", TipoControl::BotonPropio},
    {"check", TipoControl::Casilla},    {"radio", TipoControl::Radio},    {"group", TipoControl::Grupo},
    {"edit", TipoControl::Edicion},     {"combo", TipoControl::Desplegable}, {"list", TipoControl::Lista},
    {"progress", TipoControl::Progreso}, {"listview", TipoControl::VistaLista}, {"treeview", TipoControl::VistaArbol},
};

// Splits a line into words and an optional final quoted text.
bool Trocea(const std::string& linea, std::vector<std::string>& palabras, std::string& texto, bool& con_texto,
            std::string& error) {
  size_t i = 0;
  con_texto = false;
  while (i < linea.size()) {
    const char c = linea[i];
    // '\r' counts as a blank because lines are split at '\n' only and the file is opened in binary
    // mode: with CRLF endings every line still carries one.
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    if (c == '"') {
      i++;
      std::string t;
      bool cerrado = false;
      while (i < linea.size()) {
        const char d = linea[i++];
        if (d == '"') {
          cerrado = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last character leaves the text open, so it is reported below as a
          // missing closing quote.
          if (i >= linea.size()) break;
          const char e = linea[i++];
          if (e == 'n') t += '\n';
          else if (e == '"' || e == '\\') t += e;
          else {
            error = "unknown escape \\" + std::string(1, e);
            return false;
          }
        } else {
          t += d;
        }
      }
      if (!cerrado) {
        error = "text without its closing quote";
        return false;
      }
      while (i < linea.size() && (linea[i] == ' ' || linea[i] == '\t' || linea[i] == '\r')) i++;
      if (i != linea.size()) {
        error = "words after the text";
        return false;
      }
      // Measured after the escapes are resolved: \n written in the file counts as one byte.
      if (t.size() > static_cast<size_t>(kMaxTexto)) {
        error = "text longer than " + std::to_string(kMaxTexto) + " bytes";
        return false;
      }
      texto = std::move(t);
      con_texto = true;
      return true;
    }
    // A quote ends a word too, so a text may follow a word with no blank between them.
    const size_t fin = linea.find_first_of(" \t\r\"", i);
    palabras.push_back(linea.substr(i, fin == std::string::npos ? std::string::npos : fin - i));
    i = fin == std::string::npos ? linea.size() : fin;
  }
  return true;
}

bool Numero(const std::string& w, int minimo, int maximo, const char* que, int& v, std::string& error) {
  errno = 0;
  char* fin = nullptr;
  const long n = std::strtol(w.c_str(), &fin, 10);
  // Each test catches something different: an empty word would otherwise read as 0, *fin finds
  // trailing characters as in "12x", and errno tells of a value too big for long. v is written
  // only on success.
  if (w.empty() || *fin != '\0' || errno != 0 || n < minimo || n > maximo) {
    error = std::string(que) + " \"" + w + "\" is not a number from " + std::to_string(minimo) + " to " +
            std::to_string(maximo);
    return false;
  }
  v = static_cast<int>(n);
  return true;
}

bool Tiene(const std::vector<std::string>& v, const char* w) { return std::find(v.begin(), v.end(), w) != v.end(); }

}  // namespace

bool ControlPlantilla::TieneEstilo(const char* w) const { return Tiene(estilos, w); }
bool PlantillaDialogo::TieneEstilo(const char* w) const { return Tiene(estilos, w); }

const char* NombreTipo(TipoControl t) {
  for (const Tipo& k : kTipos)
    if (k.tipo == t) return k.nombre;
  return "static";
}

bool TipoDeNombre(const std::string& w, TipoControl& t) {
  for (const Tipo& k : kTipos)
    if (w == k.nombre) {
      t = k.tipo;
      return true;
    }
  return false;
}

bool LeePlantilla(const std::string& texto, const std::string& fichero, PlantillaDialogo& plantilla,
                  std::string& error) {
  PlantillaDialogo p;
  bool cabecera = false;
  std::istringstream in(texto);
  std::string linea;
  int n = 0;
  // Captures n by reference, so the message carries the line being read at the time of the call.
  // It returns false so that callers can report and leave in one statement.
  auto falla = [&](const std::string& que) {
    error = fichero + " line " + std::to_string(n) + ": " + que;
    return false;
  };
  while (std::getline(in, linea)) {
    n++;
    std::vector<std::string> w;
    std::string t, e;
    bool con_texto = false;
    // A comment is skipped whole (quotes in it are no texts).
    const size_t inicio = linea.find_first_not_of(" \t\r");
    if (inicio != std::string::npos && linea[inicio] == '#') continue;
    if (!Trocea(linea, w, t, con_texto, e)) return falla(e);
    // No words means a blank line, or a quoted text standing alone, which is an error.
    if (w.empty()) {
      if (con_texto) return falla("a text without a statement");
      continue;
    }
    if (w[0][0] == '#') continue;
    const std::string& k = w[0];
    if (!cabecera && k != "dialog") return falla("the first statement must be \"dialog\"");
    if (k == "dialog") {
      if (cabecera) return falla("a second \"dialog\" statement");
      if (w.size() != 4 || con_texto) return falla("\"dialog\" takes a number, a width and a height");
      if (!Numero(w[1], 1, 65535, "dialog number", p.numero, e) ||
          !Numero(w[2], 1, kMaxCoordenada, "width", p.ancho, e) ||
          !Numero(w[3], 1, kMaxCoordenada, "height", p.alto, e))
        return falla(e);
      cabecera = true;
    } else if (k == "style") {
      if (con_texto) return falla("\"style\" takes words only");
      // Repeated "style" lines add up, whereas a later "font" or "caption" replaces the earlier
      // one.
      p.estilos.insert(p.estilos.end(), w.begin() + 1, w.end());
    } else if (k == "font") {
      if (w.size() != 2 || !con_texto) return falla("\"font\" takes a size and a quoted face");
      if (!Numero(w[1], 4, 72, "font size", p.puntos_fuente, e)) return falla(e);
      if (t.empty()) return falla("empty font face");
      p.fuente = t;
    } else if (k == "caption") {
      if (w.size() != 1 || !con_texto) return falla("\"caption\" takes a quoted text");
      p.titulo = t;
    } else if (k == "control") {
      // Seven words are the least, counting "control" itself: control 5 button 10 20 50 14 hidden
      // "OK" has eight, so "hidden" becomes the only style and OK the text. Style words are stored
      // without checking them against a list, and the text may be missing.
      if (w.size() < 7)
        return falla("\"control\" takes an id, a kind, x, y, width, height, style words and a quoted text");
      if (p.controles.size() >= static_cast<size_t>(kMaxControles))
        return falla("more than " + std::to_string(kMaxControles) + " controls");
      ControlPlantilla c;
      if (!Numero(w[1], -1, kMaxIdControl, "control id", c.id, e)) return falla(e);
      if (!TipoDeNombre(w[2], c.tipo)) return falla("unknown control kind \"" + w[2] + "\"");
      if (!Numero(w[3], 0, kMaxCoordenada, "x", c.x, e) || !Numero(w[4], 0, kMaxCoordenada, "y", c.y, e) ||
          !Numero(w[5], 0, kMaxCoordenada, "width", c.ancho, e) ||
          !Numero(w[6], 0, kMaxCoordenada, "height", c.alto, e))
        return falla(e);
      c.estilos.assign(w.begin() + 7, w.end());
      c.texto = t;
      p.controles.push_back(std::move(c));
    } else {
      return falla("unknown statement \"" + k + "\"");
    }
  }
  if (!cabecera) {
    error = fichero + ": no \"dialog\" statement";
    return false;
  }
  plantilla = std::move(p);
  return true;
}

bool CargaPlantilla(const std::string& carpeta, int numero, PlantillaDialogo& plantilla, std::string& error) {
  const std::string ruta = carpeta + "/" + std::to_string(numero) + ".dlg";
  std::ifstream f(ruta, std::ios::binary);
  if (!f) {
    error = ruta + ": cannot be read";
    return false;
  }
  std::ostringstream s;
  s << f.rdbuf();
  // The limit is 1048576 bytes, and a file of exactly that size still passes.
  if (s.str().size() > 1u << 20) {
    error = ruta + ": larger than 1 MB";
    return false;
  }
  PlantillaDialogo p;
  if (!LeePlantilla(s.str(), ruta, p, error)) return false;
  // Catches a template copied or renamed under another number; the parser itself cannot see the
  // mismatch.
  if (p.numero != numero) {
    error = ruta + ": holds dialog " + std::to_string(p.numero);
    return false;
  }
  plantilla = std::move(p);
  return true;
}

}  // namespace kt_dialogos
