// Language texts: sections of user-interface lines read from the language
// definition file ("idioma.def") in the chosen language, with a binary cache
// ("IDIOMA.FST") that later starts read instead.
//
// Definition file grammar (one token is, as a rule, one whole line; ";"
// starts a comment; "@" at the start of a token takes the next byte as is):
//     [Title]                 section head, in the order of the section list
//     numero=N                number of lines of the section
//     Title                   optional entry title (checks file against program)
//     "text" ...              one quoted text per language, or VOID
//     FINIDIOMA               end of the entry
// The first section ("Idiomas") lists the languages as "Name | code" lines
// up to FINIDIOMA.
//
// The definition is read once at start-up (and again on a language change)
// on the calling thread; no lock is taken.
#pragma once

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TIdiomaSeccion;
class TFicheroIdioma;

// One line of a section: its text in the current language and the title the
// definition file gives it (a title beginning with "%" makes it a macro).
class KT_API TIdiomaLinea {
public:
  TIdiomaLinea(const char* text, TIdiomaSeccion& section);
  ~TIdiomaLinea();
  TIdiomaLinea(const TIdiomaLinea&) = delete;
  TIdiomaLinea& operator=(const TIdiomaLinea&) = delete;

  operator const char*() const { return texto.c_str(); }
  // Replaces every occurrence of old_text (case-sensitive, inside words too).
  void Sustituye(const char* old_text, const char* new_text);
  // Picks the language variants "<k/...>" for sub-language sub.
  void Sustituye_SubIdioma(int sub);

  DString texto;
  DString titulo;

private:
  friend class TIdiomaSeccion;
  void Lee(TFicheroIdioma& file, int language);
};

class KT_API TIdiomaSeccion {
public:
  // title is kept by pointer: it must outlive the section.
  TIdiomaSeccion(const char* title, char letter);
  virtual ~TIdiomaSeccion();
  TIdiomaSeccion(const TIdiomaSeccion&) = delete;
  TIdiomaSeccion& operator=(const TIdiomaSeccion&) = delete;

  // Reads the section from the definition file; add_lines false forbids
  // growing the section to the file's line count.
  virtual void Lee(TFicheroIdioma& file, int language, bool add_lines);

  // The text of a line; "_???_" (and a language error) when it is missing.
  const char* operator[](int line);
  void Modifica_Linea(int line, const char* text);

  int Numero_Lineas() const { return lineas.Numero(); }
  TIdiomaLinea& Linea(int i) { return lineas[i]; }
  const char* Titulo() const { return titulo_; }
  char Letra() const { return letra_; }

  VectorP<TIdiomaLinea> lineas;  // owns its lines; line number = position

protected:
  void Lee_Titulo(TFicheroIdioma& file);

private:
  void Error_Idioma(int line);

  const char* titulo_;
  char letra_;
};

// The languages section: one line per language, rebuilt on every read.
class KT_API TIdiomaIdiomas : public TIdiomaSeccion {
public:
  TIdiomaIdiomas();
  void Lee(TFicheroIdioma& file, int language, bool add_lines) override;

  DString nom_curt;  // short code of the current language ("eng" by default)
};

// Standard button captions, built in.
class KT_API TIdiomaWindows : public TIdiomaSeccion {
public:
  TIdiomaWindows();

  TIdiomaLinea* Aceptar;
  TIdiomaLinea* Cancelar;
  TIdiomaLinea* Nuevo;
  TIdiomaLinea* Modificar;
  TIdiomaLinea* Cerrar;
  TIdiomaLinea* Copiar;
  TIdiomaLinea* Eliminar;
  TIdiomaLinea* Si;
  TIdiomaLinea* No;
  TIdiomaLinea* Siguiente;
  TIdiomaLinea* Atras;
  TIdiomaLinea* Terminar;
  TIdiomaLinea* Parar;
  TIdiomaLinea* Explorar;
  TIdiomaLinea* Agregar;
  TIdiomaLinea* Quitar;
  TIdiomaLinea* SelectUnselect;
};

class KT_API TIdiomaPrinter : public TIdiomaSeccion {
public:
  TIdiomaPrinter() : TIdiomaSeccion("Printer", 'C') {}
};

class KT_API TIdiomaMapas : public TIdiomaSeccion {
public:
  TIdiomaMapas() : TIdiomaSeccion("Mapas", 'K') {}
};

// A text macro: every occurrence of nombre in the texts becomes texto.
struct KT_API TMacroIdiomaDef {
  DString nombre;
  DString texto;
};

// Sets (or adds) the macro of that name (exact comparison).
KT_API void Pon_Macro_Idioma(VectorP<TMacroIdiomaDef>& macros, const char* name, const char* text);
// Replaces every macro name, in list order, by its text.
KT_API void Sustituye_Macros_Texto(VectorP<TMacroIdiomaDef>& macros, DString& text);

// The tokenizer of the definition file. Its counter of tokens read
// (num_linea) is what error messages call the line.
class KT_API TFicheroIdioma : public TFicheroQOR {
public:
  TFicheroIdioma();
  ~TFicheroIdioma() override;

  // The next token (see the grammar above); empty at the end of the file.
  void Lee_Token(DString& out);
  // The next token up to the first separator outside double quotes; the
  // rest is pushed back.
  void Lee_Palabra(DString& out);
  // The texts of one entry up to FINIDIOMA: out is the text of language
  // `language`, or the first text when that one is empty or missing.
  void Lee_Textos(DString& out, int language);

  // True once the end of the file has been reached.
  bool Final() { return eof(); }
};

class KT_API TIdiomaDef {
public:
  explicit TIdiomaDef(const char* file_name);
  virtual ~TIdiomaDef();
  TIdiomaDef(const TIdiomaDef&) = delete;
  TIdiomaDef& operator=(const TIdiomaDef&) = delete;

  virtual bool Init2(int language, DString& unused, int sub_language);
  // Reads the texts (cache first, else the definition file, then writes the
  // cache). False with the error text when neither can be read.
  virtual bool Lee(DString& error, bool add_lines);
  virtual const char* NomCurtIdioma2() { return "XX"; }
  // Lets a subclass set its own macros before they are replaced in texts.
  virtual void Define_Macros(VectorP<TMacroIdiomaDef>& macros);

  void Cambia_Idioma(int language);
  const char* Nombre_Idioma(int language) { return idiomas[language]; }
  int Numero_Idiomas() const { return idiomas.Numero_Lineas(); }
  // "{#}" becomes the language number, "{" letter number "}" the text of
  // that line; anything else is left unchanged.
  void Sustituye_Id_Idioma(DString& text);
  // Empties the section list (the sections themselves are left alone).
  void Fin();

  // Appends a section at the end of the list: position i has letter 'A' + i.
  void Anyade_Seccion(TIdiomaSeccion& section) { secciones.Inserta_En_VectorP(&section, -1); }

  TIdiomaIdiomas idiomas;
  VectorP<TIdiomaSeccion> secciones;  // does not own them
  int sub_idioma;
  int idioma;
  TStringNomFitx nombre_fichero;

protected:
  void Sustituye_Macros();
  void Sustituye_SubIdioma();

private:
  // The cache "IDIOMA.FST" in the executable folder.
  bool Lee_Fast(bool definition_missing);
  bool Grava_Fast(DString& error);
  TStringNomFitx Nombre_Definicion() const;
  static TStringNomFitx Nombre_Cache();
};

// True when the printf format holds exactly the conversions given, in order
// ("s", "ds"...), besides "%%": a language text used as a format is checked
// with it before use. Flags, widths and precisions are allowed; "*" and "n"
// are not, nor length modifiers.
KT_API bool Formato_Valido(const char* fmt, const char* conversions);
// The text of a line used as a format, or `fallback` when it does not hold
// exactly those conversions.
KT_API const char* Texto_Formato(TIdiomaSeccion& section, int line, const char* conversions,
                                 const char* fallback);
