// Writes the command-list layout files from their readable text form:
//   kt_listas_comandas <output folder> <layout.txt>...
// writes <output folder>/<name>.vnx for each <name>.txt through
// TVectorComandas::Guarda.
//
// Text form, one item a line ("#" starts a comment):
//   <id> [name="caption"] [param="text"] [key=<code>] [default]
//   menu "Caption"      a heading (id -1) whose sub-list is the lines up to
//   end                 the matching end
// Codes are decimal or 0x hexadecimal. Key lists must pass the key check.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/VectorComandas.hpp"
#include "platform/Paths.hpp"

namespace {

[[noreturn]] void Falla(const std::string& fichero, int linea, const std::string& texto) {
  std::fprintf(stderr, "%s:%d: %s\n", fichero.c_str(), linea, texto.c_str());
  std::exit(1);
}

// The quoted text at `pos` (after the opening quote); pos ends after the
// closing quote.
bool Entre_Comillas(const std::string& s, size_t& pos, std::string& out) {
  // There is no escape for a quote inside the text. When the closing quote is missing, pos and out
  // stay as they were.
  const size_t fin = s.find('"', pos);
  if (fin == std::string::npos) return false;
  out = s.substr(pos, fin - pos);
  pos = fin + 1;
  return true;
}

bool Numero(const std::string& t, int& v) {
  if (t.empty()) return false;
  char* fin = nullptr;
  // Base 0 lets strtol take the 0x prefix; any character left after the number rejects the word,
  // so "12x" fails and v is not touched.
  const long n = std::strtol(t.c_str(), &fin, 0);
  if (*fin) return false;
  v = static_cast<int>(n);
  return true;
}

void Lee_Texto(const std::string& fichero, TVectorComandas& raiz) {
  std::ifstream in(fichero);
  if (!in) Falla(fichero, 0, "cannot be read");
  // The open lists, innermost last: new items go to pila.back(), and raiz stays at the bottom
  // because "end" is refused when it is alone.
  std::vector<TVectorComandas*> pila{&raiz};
  std::string linea;
  int n = 0;
  while (std::getline(in, linea)) {
    ++n;
    // A '#' counts as a comment only before the first quote, so a caption may contain one. Without
    // any quote, find gives npos, which is greater than c, and the line is cut.
    if (const size_t c = linea.find('#'); c != std::string::npos && linea.find('"') > c) linea.erase(c);
    std::istringstream palabras(linea);
    std::string primera;
    if (!(palabras >> primera)) continue;
    if (primera == "end") {
      if (pila.size() < 2) Falla(fichero, n, "end without menu");
      pila.pop_back();
      continue;
    }
    if (primera == "menu") {
      size_t pos = linea.find('"');
      std::string titulo;
      if (pos == std::string::npos || !Entre_Comillas(linea, ++pos, titulo)) Falla(fichero, n, "menu needs a caption");
      auto* sub = new TVectorComandas;
      // The sub-list is attached while still empty; the following lines fill it through the same
      // pointer until "end" pops it.
      pila.back()->Anyade_Popup(titulo.c_str(), sub);
      pila.push_back(sub);
      continue;
    }
    int id = 0;
    if (!Numero(primera, id)) Falla(fichero, n, "a command id, menu or end expected: " + primera);
    TVectorComandas& l = *pila.back();
    bool defecto = false;
    std::string nombre, parametro;
    int tecla = 0;
    // Only blanks can precede the first word, so the first match is the word itself.
    size_t pos = linea.find(primera) + primera.size();
    while (pos < linea.size()) {
      if (linea[pos] == ' ' || linea[pos] == '\t' || linea[pos] == '\r') {
        ++pos;
        continue;
      }
      // For the last word fin is npos: substr stops at the end of the line, and pos = npos then
      // ends the loop. In "500 key=0x41 default", "key" stops at '=', its value at the blank, and
      // "default" runs to npos.
      const size_t fin = linea.find_first_of(" \t\r=", pos);
      const std::string clave = linea.substr(pos, fin - pos);
      pos = fin;
      if (clave == "default") {
        defecto = true;
        continue;
      }
      if (pos == std::string::npos || linea[pos] != '=') Falla(fichero, n, "unknown word: " + clave);
      ++pos;
      if (clave == "key") {
        const size_t f = linea.find_first_of(" \t\r", pos);
        // With "key=" at the end of the line the value is empty, which Numero rejects.
        if (!Numero(linea.substr(pos, f - pos), tecla)) Falla(fichero, n, "bad key");
        pos = f;
      } else if ((clave == "name" || clave == "param") && pos < linea.size() && linea[pos] == '"') {
        ++pos;
        if (!Entre_Comillas(linea, pos, clave == "name" ? nombre : parametro)) Falla(fichero, n, "unclosed text");
      } else {
        Falla(fichero, n, "unknown word: " + clave);
      }
    }
    // An empty name="" or param="" is passed as null, the same as leaving it out.
    l.Anyade_Comanda(id, defecto, nombre.empty() ? nullptr : nombre.c_str(),
                     parametro.empty() ? nullptr : parametro.c_str());
    // The key is set afterwards on the last item, which must be the command just added.
    l[l.Numero() - 1].tecla = tecla;
  }
  if (pila.size() != 1) Falla(fichero, n, "menu without end");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output folder> <layout.txt>...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string fichero = argv[i];
    TVectorComandas lista;
    Lee_Texto(fichero, lista);
    bool teclas = false;
    // Only top-level items are looked at; with no key among them the key check is skipped.
    for (int k = 0; k < lista.Numero(); ++k) teclas = teclas || lista[k].tecla != 0;
    DString error;
    if (teclas && !lista.Verifica_Teclas_Ok(error)) Falla(fichero, 0, error.c_str());
    // Without a '/', npos + 1 wraps to 0 and the whole name is kept. Only the last extension goes:
    // "in/a.b.txt" gives "a.b.vnx".
    std::string base = fichero.substr(fichero.find_last_of('/') + 1);
    base = base.substr(0, base.rfind('.'));
    const std::string salida = std::string(argv[1]) + "/" + base + ".vnx";
    lista.Guarda(TStringNomFitx(kt_platform::FromSystemPath(salida).c_str()));
    TVectorComandas leida;
    // Reads the written file back to prove that Lee accepts it; the items are not compared with
    // lista.
    if (!leida.Lee(TStringNomFitx(kt_platform::FromSystemPath(salida).c_str()), error)) Falla(salida, 0, error.c_str());
  }
  return 0;
}
