/*
 * Runs the file chooser dialog and the work around it. Get_Nombre_Archivo_Dlg looks up the formats
 * of a file kind, fills a TPeticionArchivo and passes it to Ejecuta_Selector_Archivos, which keeps
 * an Estado on its stack, points `estado` at it and starts the dialog. Procedimiento and its
 * helpers work through that pointer, so they need a running chooser. Llena_Lista rebuilds
 * `entradas` and the visible list from the current folder and format, and list items refer back to
 * `entradas` by index. Acepta writes the chosen path into the request; Get_Nombre_Archivo_Dlg then
 * adds an extension and remembers the folder.
 */
#include "dialogs/files/DialogoArchivos.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/IdiomaDef.hpp"
#include "base/IteradorFitx.hpp"
#include "base/Mensaje.hpp"
#include "base/VectorI.hpp"
#include "dialogs/files/SelectorCarpetas.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

constexpr int kDialogo = 156;
// The control numbers must match the resource of dialog 156; Procedimiento tells its messages
// apart by them.
constexpr int kRotuloCarpeta = 1101, kRotuloNombre = 1102, kRotuloFormato = 1103;
constexpr int kCarpeta = 1046, kNombre = 1053, kFormatos = 1017, kLista = 1045;
constexpr int kArriba = 1104, kElegirCarpeta = 1100, kTeclado = 1193;

// Compares ignoring case. The loop ends at the first NUL of either text, so the final test holds
// only when both end together: "map" against "mapx" compares NUL with 'x' and fails. The casts
// keep bytes above 127 from reaching tolower as negative values, which it does not accept.
bool Igual(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The chooser's state: one chooser at a time, set before it runs.
struct Estado {
  // The caller's request, not owned. The chosen format and path are written straight into it while
  // the dialog runs.
  TPeticionArchivo* peticion = nullptr;
  // May be null. Slot i goes with format i, so it is indexed with the 0-based list selection, not
  // with indice_filtro.
  TVecDatosSubtipo* subtipos = nullptr;
  TFiltroArchivos filtro = nullptr;
  void* usuario = nullptr;
  DString carpeta;
  bool guardar = false;
  // Null until kWmInitDialog finds the control; Entrada and the notification code check for that.
  TListView* lista = nullptr;
  bool teclado = false;
  // Filled in pairs, so entry i of one belongs to entry i of the other. A pattern text may hold
  // several patterns separated by ';'.
  std::vector<std::string> descripciones, patrones;
};
Estado* estado = nullptr;
// The entries of the list, kept until the list is filled again or the next
// chooser starts.
VectorP<TFileItems> entradas(100, 100, true);

// `linea` counts from 0. A section that is too short and an empty line both give `defecto`, so a
// label has text even without a translation.
const char* Texto(TIdiomaSeccion& s, int linea, const char* defecto) {
  const char* t = s.Numero_Lineas() > linea ? s[linea] : nullptr;
  return t && *t ? t : defecto;
}

// Folders keep an empty nombre_completo and a size of 0: the filter sees no name for them, and
// sorting by size puts them before files with content.
void Anyade_Entrada(const TIteradorFitx& it) {
  auto* e = new TFileItems;
  e->carpeta = it.es_carpeta;
  e->nombre = it.nom.nom_fitx_ext();
  e->fecha = it.fecha;
  if (!e->carpeta) {
    e->nombre_completo = it.nom;
    e->extension = it.nom.extension();
    e->tamano = it.tamanyo;
  }
  entradas.Inserta_En_VectorP(e, -1);
}

// Replaces the entries, so a pointer obtained from Entrada must not be used after this call.
void Llena_Lista(TDialogo& d) {
  Estado& s = *estado;
  kp::CursorEspera(true);
  d.SetDlgItemText(kCarpeta, kp::ToSystemPath(s.carpeta.c_str()).c_str());
  // The save form keeps the name box, so a typed name survives a change of folder or format.
  if (!s.guardar) d.SetDlgItemText(kNombre, "");
  s.lista->DeleteAllItems();
  entradas.Vacia(true);
  DString busqueda(s.carpeta);
  if (!busqueda.IsEmpty() && busqueda.Ultimo_Caracter() != '\\') busqueda += '\\';
  // Files by pattern, in the order of the patterns; then the folders. A
  // file matched by two patterns, or a folder matched by a pattern, is
  // listed once, in its place.
  std::set<std::string> vistos;
  // indice_filtro is 1-based. An index outside the formats leaves the pattern text empty, and then
  // only folders are listed.
  const int f = s.peticion->indice_filtro - 1;
  const std::string patrones = f >= 0 && f < static_cast<int>(s.patrones.size()) ? s.patrones[f] : std::string();
  size_t a = 0;
  // With "*.trk;*.plt" (11 characters) the first round finds ';' at 5 and takes "*.trk"; the
  // second starts at 6, finds no ';', takes "*.plt" and sets a to 12, which ends the loop.
  while (a <= patrones.size() && !patrones.empty()) {
    size_t b = patrones.find(';', a);
    if (b == std::string::npos) b = patrones.size();
    const std::string patron = patrones.substr(a, b - a);
    a = b + 1;
    if (patron.empty()) continue;
    DString p(busqueda);
    p += patron.c_str();
    TIteradorFitx it{TStringNomFitx(p.c_str())};
    while (it.Siguiente()) {
      const char* corto = it.nom.nom_fitx_ext();
      if (it.es_carpeta || !strcmp(corto, ".") || !strcmp(corto, "..")) continue;
      if (!vistos.insert(it.nom.c_str()).second) continue;
      Anyade_Entrada(it);
    }
  }
  DString todo(busqueda);
  todo += "*.*";
  TIteradorFitx it{TStringNomFitx(todo.c_str())};
  while (it.Siguiente()) {
    const char* corto = it.nom.nom_fitx_ext();
    if (!it.es_carpeta || !strcmp(corto, ".") || !strcmp(corto, "..")) continue;
    Anyade_Entrada(it);
  }
  if (s.filtro) {
    // Holds pointers to the names inside the entries, so the filter edits the entries themselves.
    // It drops a file by leaving a full name that starts with '*'.
    VectorP<TStringNomFitx> nombres(std::max(1, entradas.Numero()), 100, false);
    for (int i = 0; i < entradas.Numero(); i++) nombres.Inserta_En_VectorP(&entradas[i].nombre_completo, -1);
    s.filtro(s.usuario, nombres);
    // Runs backwards so that a removal shifts only entries already checked.
    for (int i = entradas.Numero() - 1; i >= 0; i--)
      if (entradas[i].nombre_completo.c_str()[0] == '*') entradas.Quita(i);
  }
  for (int i = 0; i < entradas.Numero(); i++) {
    const TFileItems& e = entradas[i];
    // The last argument stores the index in `entradas` as the item's parameter. Sorting moves
    // items but not parameters, so Entrada still finds the right entry; `entradas` itself must
    // keep its order until the next refill.
    const int k = s.lista->InsertItem(i, e.nombre.c_str(), Icono_Archivo(e), i);
    if (e.carpeta) continue;
    s.lista->SetItemText(k, 1, Texto_Tamano(e.tamano).c_str());
    DString fecha;
    e.fecha.A_str_aaaa_mm_dd_hora(fecha);
    s.lista->SetItemText(k, 2, fecha.c_str());
  }
  kp::CursorEspera(false);
}

// The name joined to the current folder, or an absolute name as it is.
TStringNomFitx Completo(const char* nombre) {
  TStringNomFitx completo(nombre);
  if (!completo.Path_Absoluto()) completo.Set_Path_y_Fitx(estado->carpeta.c_str(), nombre);
  return completo;
}

// The name into the request; false (and the chooser stays) when it does
// not fit the buffer.
bool Acepta(TDialogo& d, const char* nombre) {
  Estado& s = *estado;
  const TStringNomFitx completo = Completo(nombre);
  // The buffer has 300 characters including the NUL, so 299 is the longest path the strcpy below
  // may copy.
  if (completo.strlen() >= kMaxNombreArchivo) return false;
  std::strcpy(s.peticion->archivo, completo.c_str());
  d.EndDialog(1);
  return true;
}

// From list position to entry, through the item's parameter. Null when nothing is selected (-1),
// when there is no list, or when the parameter is out of range.
const TFileItems* Entrada(int item) {
  if (!estado->lista || item < 0) return nullptr;
  const intptr_t i = estado->lista->GetItemParam(item);
  return i >= 0 && i < entradas.Numero() ? &entradas[static_cast<int>(i)] : nullptr;
}

void Entra(TDialogo& d, const TFileItems& e) {
  Estado& s = *estado;
  // The name is appended before the refill because `e` lives in `entradas`, which Llena_Lista
  // empties.
  if (!s.carpeta.IsEmpty() && s.carpeta.Ultimo_Caracter() != '\\') s.carpeta += '\\';
  s.carpeta += e.nombre.c_str();
  s.carpeta += '\\';
  Llena_Lista(d);
}

// The text of the name box: a Linux path typed there is taken in the
// system's form ("/" is the folder separator).
std::string Nombre_Escrito(TDialogo& d) {
  // Keeps at most 249 characters.
  std::string t = d.GetDlgItemText(kNombre).substr(0, kMaxNombreEscrito - 1);
  std::replace(t.begin(), t.end(), '/', '\\');
  return t;
}

// OK in the open form without a file chosen in the list: a typed folder is
// entered, a typed file name accepted.
void Acepta_Escrito(TDialogo& d) {
  const std::string t = Nombre_Escrito(d);
  if (t.empty()) return;
  const TStringNomFitx completo = Completo(t.c_str());
  // Tested before accepting, because Acepta would close the dialog with a folder as the chosen
  // file.
  if (kp::DirectoryExists(completo.c_str())) {
    estado->carpeta = completo.c_str();
    if (estado->carpeta.Ultimo_Caracter() != '\\') estado->carpeta += '\\';
    Llena_Lista(d);
    return;
  }
  Acepta(d, t.c_str());
}

// Sorts ascending by name (0), size (1) or date (2); other columns are ignored. The comparison
// receives item parameters, which are indexes in `entradas`. Names compare by byte, so "Zona"
// comes before "alto".
void Ordena(int columna) {
  if (columna < 0 || columna > 2) return;
  estado->lista->SortItems([columna](intptr_t a, intptr_t b) {
    const TFileItems& x = entradas[static_cast<int>(a)];
    const TFileItems& y = entradas[static_cast<int>(b)];
    switch (columna) {
      case 0:
        return strcmp(x.nombre.c_str(), y.nombre.c_str());
      case 1:
        return x.tamano < y.tamano ? -1 : x.tamano > y.tamano ? 1 : 0;
      default:
        return x.fecha < y.fecha ? -1 : y.fecha < x.fecha ? 1 : 0;
    }
  });
}

intptr_t Procedimiento(TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  Estado& s = *estado;
  switch (m) {
    case kWmInitDialog: {
      d.SetTitulo(s.peticion->titulo);
      d.SetDlgItemText(kRotuloCarpeta, Texto(Idioma_Windows, 18, "Folder"));
      d.SetDlgItemText(kRotuloNombre, Texto(Idioma_Windows, 19, "Name"));
      d.SetDlgItemText(kRotuloFormato, Texto(Idioma_Windows, 20, "Format"));
      Inicia_Dialogo(d);
      // In the open form this text does not last: Llena_Lista, called further down, empties the
      // box.
      d.SetDlgItemText(kNombre, s.peticion->archivo);
      // The formats: descriptions and patterns alternating until an empty text.
      s.descripciones.clear();
      s.patrones.clear();
      const std::string& f = s.peticion->filtro;
      size_t a = 0;
      std::vector<std::string> textos;
      // The text "a", NUL, "b", NUL, NUL gives "a" and "b" and stops at the empty text. A text
      // without a closing NUL is still taken, as the last one.
      while (a < f.size()) {
        const size_t b = f.find('\0', a);
        const std::string t = f.substr(a, b == std::string::npos ? std::string::npos : b - a);
        if (t.empty()) break;
        textos.push_back(t);
        if (b == std::string::npos) break;
        a = b + 1;
      }
      // A last description without a pattern is left out, which keeps both vectors the same
      // length.
      for (size_t i = 0; i + 1 < textos.size(); i += 2) {
        s.descripciones.push_back(textos[i]);
        s.patrones.push_back(textos[i + 1]);
      }
      if (TControlLista* formatos = d.Lista(kFormatos)) {
        formatos->Vacia();
        for (const std::string& t : s.descripciones) {
          std::wstring w16;
          // Each byte becomes one wide character. Without the unsigned cast, 0xF3 would be
          // negative where char is signed and widen to a different character.
          for (char c : t) w16 += static_cast<wchar_t>(static_cast<unsigned char>(c));
          formatos->Anade(w16.c_str());
        }
        formatos->Selecciona(s.peticion->indice_filtro - 1);
      }
      s.lista = d.ListView(kLista);
      if (!s.lista) return 1;
      s.lista->SetImageList(Iconos_Pequenos());
      s.lista->SetFullRowSelect(true);
      s.lista->InsertColumn(0, Texto(Idioma_Windows, 19, "Name"), 170);
      s.lista->InsertColumn(1, Texto(Idioma_Windows, 21, "Size"), 50);
      s.lista->InsertColumn(2, Texto(Idioma_GPS, 11, "Date"), 120);
      s.carpeta = s.peticion->carpeta_inicial.c_str();
      Llena_Lista(d);
      return 1;
    }
    case kWmNotify: {
      const auto* n = reinterpret_cast<const NotificacionLista*>(l);
      if (n->id != kLista || !s.lista) return 0;
      // Reacts only when an item becomes selected, not when it loses the selection. A file puts
      // its name in the box; a folder clears the box in the open form and leaves a typed name
      // alone in the save form.
      if (n->codigo == kLvnItemChanged && (n->estado_nuevo & kLvisSelected)) {
        const TFileItems* e = Entrada(n->item);
        if (e && !e->carpeta) d.SetDlgItemText(kNombre, e->nombre.c_str());
        else if (e && !s.guardar) d.SetDlgItemText(kNombre, "");
      } else if (n->codigo == kNmDblClk) {
        const TFileItems* e = Entrada(n->item);
        if (e && !e->carpeta) Acepta(d, e->nombre.c_str());
        else if (e) Entra(d, *e);
      } else if (n->codigo == kLvnColumnClick) {
        Ordena(n->subitem);
      }
      return 0;
    }
    case kp::kWmCommand: {
      // The low 16 bits hold the control number and the bits above them the notification code.
      const int id = static_cast<int>(w & 0xFFFF);
      const int codigo = static_cast<int>(w >> 16);
      if (id == kFormatos && codigo == kSelChange) {
        const int sel = d.Lista(kFormatos) ? d.Lista(kFormatos)->Seleccionado() : -1;
        if (sel < 0) return 1;
        s.peticion->indice_filtro = sel + 1;
        // The newly chosen format may bring its own folder. Without one the current folder stays
        // and is listed again with the new patterns.
        if (s.subtipos && sel < s.subtipos->Numero() && s.subtipos->Ocupado(sel) &&
            !(*s.subtipos)[sel].carpeta.IsEmpty())
          s.carpeta = (*s.subtipos)[sel].carpeta;
        Llena_Lista(d);
        return 1;
      }
      if (codigo != kBnClicked) return 0;
      switch (id) {
        case kIdOk:
          if (s.guardar) {
            const std::string t = Nombre_Escrito(d);
            if (!t.empty()) Acepta(d, t.c_str());
          } else {
            // The chosen file, unless another name was typed over it.
            const TFileItems* e = Entrada(s.lista ? s.lista->GetSelected() : -1);
            // Comparing with the box tells whether the selected file is still meant: after
            // selecting "a.trk" and typing "b.trk", the typed name is used. A selected folder
            // matches neither branch, so the dialog stays as it is.
            if (e && !e->carpeta && Nombre_Escrito(d) == e->nombre.c_str())
              Acepta(d, e->nombre.c_str());
            else if (!e || !e->carpeta)
              Acepta_Escrito(d);
          }
          return 1;
        case kIdCancel:
          d.EndDialog(2);
          return 1;
        case kArriba:
          if (Carpeta_Arriba(s.carpeta)) Llena_Lista(d);
          return 1;
        case kElegirCarpeta: {
          // Works on a copy, so cancelling the folder dialog keeps the current folder.
          DString c(s.carpeta);
          if (Ejecuta_Select_Dir(Texto(Idioma_Windows, 17, "Choose a folder"), c)) {
            s.carpeta = c;
            Llena_Lista(d);
          }
          return 1;
        }
        case kTeclado:
          // Remembered so that Ejecuta_Selector_Archivos can switch text input off if it is still
          // on when the dialog ends. Focus moves to the name box to receive the typing.
          s.teclado = !s.teclado;
          kp::EntradaTexto(Ventana_Programa(), s.teclado);
          d.SetFoco(kNombre);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

// The name part of a text in the name box: extension and folder kept as
// typed, ":" not allowed in names.
DString Nombre_Inicial(const TStringNomFitx& nombre) {
  // strchr gives a position here, negative when the character is absent. A name with '|' is
  // dropped entirely, while "12:30.trk" becomes "12_30.trk".
  if (nombre.strchr('|') >= 0) return DString("");
  DString n(nombre.nom_fitx_ext());
  for (int i = 0; i < n.strlen(); i++)
    if (n[i] == ':') n.pchar(0)[i] = '_';
  return n;
}

}  // namespace

// Extensions are compared without their dot and ignoring case. Index 1 is not returned here; the
// folder tree uses it together with 0.
int Icono_Archivo(const TFileItems& e) {
  if (e.carpeta) return 0;
  const char* x = e.extension.c_str();
  for (const char* t : {"trk", "igc", "plt"})
    if (Igual(x, t)) return 2;
  for (const char* t : {"imp", "map", "mpv", "mpvf", "rmap", "ecw"})
    if (Igual(x, t)) return 3;
  if (Igual(x, "wpt")) return 4;
  if (Igual(x, "rte")) return 5;
  if (Igual(x, "vdem")) return 6;
  return 7;
}

// Divisions truncate: 20480 bytes show as "20Kb", and 5242880 bytes give k = 5120 and show as
// "5Mb".
DString Texto_Tamano(uint64_t bytes) {
  std::string t;
  if (bytes < 10000) {
    t = std::to_string(bytes) + " b";
  } else {
    const uint64_t k = bytes / 1024;
    t = k < 1000 ? std::to_string(k) + "Kb" : std::to_string(k / 1024) + "Mb";
  }
  return DString(t.c_str());
}

// Dropping the last character first makes the search skip a closing separator: "\A\B\" becomes
// "\A\B", its last '\' is at 2, and "\A\" remains. From "\A\" the result is "\". A text with no
// other separator also gives "\".
bool Carpeta_Arriba(DString& carpeta) {
  if (carpeta.strlen() < 2) return false;
  std::string t(carpeta.c_str());
  t.pop_back();
  const size_t b = t.rfind('\\');
  t = b == std::string::npos ? std::string("\\") : t.substr(0, b + 1);
  carpeta = t.c_str();
  return true;
}

// "a|b" becomes "a", NUL, "b", NUL, NUL. Null gives just the two NULs, which Procedimiento reads
// as no formats.
std::string Filtro_Peticion(const char* filtro) {
  std::string f(filtro ? filtro : "");
  std::replace(f.begin(), f.end(), '|', '\0');
  f.push_back('\0');
  f.push_back('\0');
  return f;
}

int Ejecuta_Selector_Archivos(TPeticionArchivo& p, bool guardar, TVecDatosSubtipo* subtipos, TFiltroArchivos filtro,
                              void* usuario) {
  Estado s;
  s.peticion = &p;
  s.subtipos = subtipos;
  s.filtro = filtro;
  s.usuario = usuario;
  s.guardar = guardar;
  // The previous pointer is put back afterwards, since `s` ends with this call and `estado` must
  // not keep pointing to it.
  Estado* anterior = estado;
  estado = &s;
  entradas.Vacia(true);
  const int fin = Lanza_Dialogo(kDialogo, Procedimiento);
  if (s.teclado) kp::EntradaTexto(Ventana_Programa(), false);
  estado = anterior;
  return fin;
}

bool Get_Nombre_Archivo_Dlg(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
                            const char* titulo, Vector<TStringNomFitx>* lista, const char* carpeta,
                            ESubtipoArchivo* subtipo, TFiltroArchivos filtro, TFileThumbPaint*, void* usuario, bool*) {
  // MODO_GUARDAR_ABRIR takes its formats and default extension as a save does, but the chooser
  // below runs in its open form for it.
  const bool guardar = modo == MODO_GUARDAR || modo == MODO_GUARDAR_ABRIR;
  DString texto_filtro, ext_defecto, carpeta_inicio, nombre_builder;
  TVecDatosSubtipo subtipos;
  int indice = 1;
  // 1. The formats of the kind.
  const bool conocido = Filtro_Dialogo_Archivo(tipo, texto_filtro, ext_defecto, carpeta_inicio, nombre_builder,
                                               guardar, nombre.c_str(), subtipos, indice);
  // 2. A name's extension is the default one when saving.
  TStringNomFitx propuesto(nombre);
  if (guardar && *propuesto.extension()) ext_defecto = propuesto.extension();
  // 3. A kind the builder does not know.
  if (!conocido) {
    Muestra_Mensaje(Ventana_Padre_Dialogos(), ext_defecto.c_str(), "Unknown extension ", 0);
    return false;
  }
  // 4. The preselected format.
  const int por_subtipo = subtipo ? subtipos.Busca_Subtipo(static_cast<int>(*subtipo)) : -1;
  if (por_subtipo >= 0) {
    indice = por_subtipo + 1;
  } else if (guardar && !propuesto.IsEmpty()) {
    const int por_ext = subtipos.Busca_Extension(propuesto.c_str());
    if (por_ext >= 0) {
      // The extension off, the folder kept.
      std::string t(propuesto.c_str());
      const size_t punto = t.rfind('.'), barra = t.rfind('\\');
      // The dot must come after the last separator: "\v1.2\ruta" stays whole, while "\a\b.trk"
      // becomes "\a\b". With the extension off, the format chosen in the dialog can decide the new
      // one.
      if (punto != std::string::npos && (barra == std::string::npos || punto > barra)) t.resize(punto);
      indice = por_ext + 1;
      propuesto = t.c_str();
    }
  }
  if (indice < 1) indice = 1;
  // 5. The caller's folder.
  if (carpeta) carpeta_inicio = carpeta;
  // 6. No address as a name; an absolute name gives its folder.
  if (propuesto.strstr("://") >= 0) propuesto.Vacia();
  // Comes after the caller's folder, so the folder of an absolute name wins over `carpeta`.
  if (!propuesto.IsEmpty() && propuesto.Path_Absoluto()) carpeta_inicio = propuesto.npath();
  // 7, 8. The request, and the chooser.
  TPeticionArchivo p;
  p.propietario = Ventana_Padre_Dialogos();
  p.filtro = Filtro_Peticion(texto_filtro.c_str());
  p.indice_filtro = indice;
  const DString inicial = Nombre_Inicial(propuesto);
  // The buffer starts zeroed and at most 299 characters are copied, so the text stays
  // NUL-terminated.
  std::strncpy(p.archivo, inicial.c_str(), kMaxNombreArchivo - 1);
  p.carpeta_inicial = carpeta_inicio.c_str();
  for (const char* c = titulo ? titulo : ""; *c; ++c)
    if (*c != '&') p.titulo += *c;
  // Cancel (2) and a dialog that cannot be shown (-1) both end here. Until this point only the
  // copy `propuesto` was changed, so the caller's `nombre` is intact.
  if (Ejecuta_Selector_Archivos(p, modo == MODO_GUARDAR, &subtipos, filtro, usuario) != 1) return false;
  // After a chosen name.
  nombre = p.archivo;
  // Read back from the request because the user may have switched format. The first extension of
  // that format replaces the earlier default; an index with no subtype keeps the earlier one.
  const int f = p.indice_filtro - 1;
  if (f >= 0 && f < subtipos.Numero() && subtipos.Ocupado(f)) {
    TDatosSubtipo& st = subtipos[f];
    ext_defecto = st.extensiones.Numero() > 0 && st.extensiones.Ocupado(0) ? st.extensiones[0] : DString("");
    if (subtipo) *subtipo = static_cast<ESubtipoArchivo>(st.codigo);
  }
  if (tipo == ARCHIVO_CUALQUIERA) config_global.Last_Open_Format = p.indice_filtro;
  if (!ext_defecto.IsEmpty()) nombre.Anyade_Ext_sinohay(ext_defecto.c_str());
  Guarda_Carpeta_Tipo_Archivo(tipo, nombre.npath().c_str());
  // The dialog yields a single name, so the list gains one element even in this mode.
  if (modo == MODO_ABRIR_VARIOS && lista) lista->Inserta(&nombre, -1);
  Anyade_Archivo_Reciente(nombre.c_str());
  return true;
}

}  // namespace kt_dialogos

// Prevents the registered pointer from outliving the object.
TSelectorArchivosKartovel::~TSelectorArchivosKartovel() { Desregistra(); }

void TSelectorArchivosKartovel::Registra() {
  Set_Selector_Archivos(this);
  registrado_ = true;
}

void TSelectorArchivosKartovel::Desregistra() {
  // An object that is not registered must not clear the chooser another one has set.
  if (!registrado_) return;
  Set_Selector_Archivos(nullptr);
  registrado_ = false;
}

bool TSelectorArchivosKartovel::Elige(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
                                      const char* titulo, Vector<TStringNomFitx>* lista, const char* carpeta,
                                      ESubtipoArchivo* subtipo, TFiltroArchivos filtro, TFileThumbPaint* miniaturas,
                                      void* usuario, bool* marca) {
  return kt_dialogos::Get_Nombre_Archivo_Dlg(tipo, nombre, modo, titulo, lista, carpeta, subtipo, filtro, miniaturas,
                                             usuario, marca);
}
