/*
 * Shows a waypoint in a four-page sheet, or only its linked files in a dialog, and writes the
 * edits back into it. The two entry functions store the waypoint and the view in one shared state,
 * which the page procedures reach through E(), so that state must be set before a page starts.
 * Pages fill their controls on initialisation and write straight into the waypoint, on a command
 * or when they are left. The position is the exception: it is edited as a copy in Form_DialogUTM
 * and copied back only after OK.
 */
#include "dialogs/DlgBaliza.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/IteradorFitx.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/DialogoCoordenadas.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/HojaPropiedades.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "document/BalizaDllDlg.hpp"
#include "services/Comandas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/WindowSystem.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// Controls.
constexpr int kNombre = 1041, kDescripcion = 1042, kEtiquetaNombre = 1043, kEtiquetaDescripcion = 1044;
constexpr int kColor = 1013, kColorFondo = 1105, kEtiquetaIcono = 1080, kIcono = 1017, kBotonDll = 1159;
constexpr int kRadio = 1046, kEtiquetaRadio = 1120, kUnidadRadio = 1121;
constexpr int kLista = 1045;
// The ring-distance kind of magnitude ("Unidad_Anillo").
constexpr TEnumTipoMagnitudes kMagAnillo = 8;
// The blank document of the small icons.
constexpr int kIconoDocumento = 7;
// Passed to LeeTexto for the text boxes and used again in Lee_Combo_BMP to cut the chosen entry.
constexpr size_t kMaxTexto = 100;

kd::TEstadoDlgBaliza& E() { return kd::Estado_Dlg_Baliza(); }
TDllDlg& Hooks() { return E().dll ? *E().dll : DllDlg_Programa(); }

// The long form of a language line ("long|short"), without "&".
std::string Texto(const char* linea) {
  // "&Radio|Rad" gives "Radio". Without a '|', find returns npos and substr keeps the whole line.
  std::string s = kd::SinAmpersand(linea);
  return s.substr(0, s.find('|'));
}

// A tab's title: no "&", the first letter upper-cased.
std::string Titulo_Pestana(const char* linea) {
  std::string s = Texto(linea);
  // The cast to unsigned char is needed because toupper is undefined for the negative values a
  // plain char can hold with accented letters.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Callers must have seen kWmNotify first, since for other messages l does not point to a
// notification. A null l counts as "not leaving".
bool Es_Abandono(intptr_t l) {
  const auto* n = reinterpret_cast<const kd::NotificacionControl*>(l);
  return n && n->codigo == kd::kPsnKillActive;
}

// Runs `f` with the page as the current dialog window.
template <class F>
void Con_Ventana(kd::TDialogo& d, F f) {
  // The previous window is put back afterwards, so nested uses unwind in order. A return inside
  // `f` leaves only the lambda, and the restore still runs.
  void* anterior = Ventana_Padre_Dialogos();
  Set_Ventana_Padre_Dialogos(&d);
  f();
  Set_Ventana_Padre_Dialogos(anterior);
}

// --- page 1: name, description, colours, icon --------------------------------------------------------

void Rellena_General(kd::TDialogo& d) {
  // Runs at initialisation and again after the library dialog, so the controls show what that
  // dialog changed in the waypoint.
  TBaliza& b = *E().baliza;
  d.SetDlgItemText(kEtiquetaNombre, Texto(Idioma_Balizas[6]));
  d.SetDlgItemText(kEtiquetaDescripcion, Texto(Idioma_Balizas[5]));
  d.SetDlgItemText(kNombre, b.nom.c_str());
  d.SetDlgItemText(kDescripcion, b.descripcion.c_str());
  d.SetDlgItemText(kColor, Texto(Idioma_Balizas[16]));
  d.SetDlgItemText(kColorFondo, Texto(Idioma_Balizas[17]));
  d.SetDlgItemText(kEtiquetaIcono, Texto(Idioma_Vuelos[24]));
  Init_Combo_BMP(d, kIcono, config_global.IconosBalizas_Combo_2.c_str(), b.icono.c_str(), true);
}

// Runs each time the page is left, not only on OK. The icon and the colours were already stored by
// the command handler, so only the two texts are read from controls here.
void Lee_General(kd::TDialogo& d) {
  TBaliza& b = *E().baliza;
  b.nom = kd::LeeTexto(d, kNombre, kMaxTexto).c_str();
  b.descripcion = kd::LeeTexto(d, kDescripcion, kMaxTexto).c_str();
  b.TeModifique();
  // The defaults of the next new waypoint.
  config_global.Simbolo = b.icono;
  config_global.Texto_Transp = b.texto_transp;
  config_global.Color_Fondo = static_cast<int>(b.color_fondo);
  config_global.Color = static_cast<int>(b.color);
}

// The file that owns the waypoint is saved before the library dialog opens, and a failed save
// stops everything. After an accepted edit the file is saved a second time and the page refilled.
// Without a view, a document or an owning file nothing happens.
void Boton_Dll(kd::TDialogo& d) {
  TBaliza& b = *E().baliza;
  TVisor_Kartovel_Comun* visor = E().visor;
  TDatos_Kartovel* datos = visor ? visor->datos : nullptr;
  if (!datos) return;
  Con_Ventana(d, [&] {
    TBalizas* fichero = datos->Busca_ArchivoBalizasDe(&b);
    if (!fichero) return;
    fichero->Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
    if (!Guarda_Elemento(*fichero)) return;
    visor->Modificado_Objetos(false, nullptr);
    if (!Edita_Baliza_DllDlg(Hooks(), d.Ventana(), b)) return;
    Guarda_Elemento(*fichero);
    Rellena_General(d);
  });
}

intptr_t Procedimiento_General(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  TBaliza& b = *E().baliza;
  switch (m) {
    case kd::kWmInitDialog:
      kd::Inicia_Dialogo(d, true);
      // The library button is visible only when the hooks could be loaded.
      d.ShowItem(kBotonDll, Carga_DllDlg(Hooks()));
      Rellena_General(d);
      return 1;
    case kd::kWmNotify:
      if (Es_Abandono(l)) Lee_General(d);
      return 0;
    case kp::kWmCommand: {
      // The low 16 bits carry the control id and the high 16 bits the notification code: w =
      // 0x000103F9 gives id 1017, the icon list, and code 1.
      const int id = static_cast<int>(w & 0xFFFF), codigo = static_cast<int>(w >> 16);
      if (id == kIcono && codigo == kd::kSelChange) {
        DString nombre;
        Lee_Combo_BMP(d, kIcono, nombre);
        b.icono = nombre;
        // The image and the failure flag belong to the previous icon name, so both are reset
        // together with it.
        b.dib = nullptr;
        b.icono_fallido = false;
        return 0;
      }
      // Other notifications, such as those of the text boxes, end here; their contents are read
      // when the page is left.
      if (codigo != kd::kBnClicked) return 0;
      if (id == kColor || id == kColorFondo) {
        Con_Ventana(d, [&] {
          TColorIG color(static_cast<int>(id == kColor ? b.color : b.color_fondo));
          // The transparency flag is offered only for the background colour; the text colour
          // passes null. If the colour dialog is not accepted, the lambda returns and the waypoint
          // keeps its colour.
          if (!Ejecuta_Dlg_Colores(color, id == kColor ? nullptr : &b.texto_transp)) return;
          (id == kColor ? b.color : b.color_fondo) = color.Word();
        });
        return 1;
      }
      if (id == kBotonDll) {
        Boton_Dll(d);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// --- page 3: proximity radius ------------------------------------------------------------------------

intptr_t Procedimiento_Radio(kd::TDialogo& d, uint32_t m, uintptr_t, intptr_t l) {
  TBaliza& b = *E().baliza;
  const TUnidades& u = Unidades();
  if (m == kd::kWmInitDialog) {
    kd::Inicia_Dialogo(d, true);
    d.SetDlgItemText(kEtiquetaRadio, Texto(Idioma_Competicion[127]));
    d.SetDlgItemText(kUnidadRadio, u.Nombre_Unidad_Mag(kMagAnillo));
    std::string texto;
    // A radius of zero or less means none is set and leaves the box empty.
    if (b.radio > 0.0f) {
      char s[64];
      std::snprintf(s, sizeof s, "%.*f", u.Decimales_Display(kMagAnillo),
                    u.Convierte_a_Usuario(static_cast<double>(b.radio), kMagAnillo));
      texto = s;
    }
    d.SetDlgItemText(kRadio, texto);
    return 1;
  }
  if (m == kd::kWmNotify && Es_Abandono(l)) {
    std::string texto = kd::LeeTexto(d, kRadio, kMaxTexto);
    // An empty box becomes -1, which the next showing turns back into an empty box. Text that is
    // not a number reads as 0 through atof and also shows as empty later.
    if (texto.empty()) texto = "-1";
    double v = std::atof(texto.c_str());
    // Only positive values are converted, so the -1 marker is stored unscaled.
    if (v > 0.0) v = u.Convierte_a_Metrico(v, kMagAnillo);
    b.radio = static_cast<float>(v);
  }
  return 0;
}

// --- page 4: linked files ----------------------------------------------------------------------------

void Rellena_Archivos() {
  // The list is emptied before the container is tested, so a waypoint without linked files shows
  // an empty list and not the rows of an earlier fill. Before the page is initialised there is no
  // list and the call does nothing.
  kd::TListView* lista = E().lista;
  if (!lista) return;
  lista->DeleteAllItems();
  TContenedor* c = E().baliza->contenedor;
  if (!c) return;
  for (int i = 0; i < c->Numero(); i++)
    if (c->Ocupado(i)) lista->InsertItem(lista->GetItemCount(), (*c)[i].nombre.nom_fitx_ext(), kIconoDocumento, i);
}

// The linked file of the selected item; -1 without one.
int Seleccionado() {
  TContenedor* c = E().baliza->contenedor;
  if (!c || c->Numero() == 0 || !E().lista) return -1;
  const int item = E().lista->GetSelected();
  return item >= 0 && item < c->Numero() ? item : -1;
}

// Opening needs a view to carry it out; without one the request is dropped.
void Abre_Archivo(kd::TDialogo& d) {
  const int i = Seleccionado();
  if (i < 0 || !E().visor) return;
  Con_Ventana(d, [&] { E().visor->Ejecuta_Contenedor(*E().baliza->contenedor, 5, i, nullptr, nullptr); });
}

void Anyade_Archivo(kd::TDialogo& d) {
  TStringNomFitx nombre;
  bool elegido = false;
  Con_Ventana(d, [&] {
    elegido = Get_Nombre_Archivo(static_cast<ETipoArchivo>(44), nombre, MODO_ABRIR, Idioma_Menu[138]);
  });
  if (!elegido || nombre.is_null()) return;
  TBaliza& b = *E().baliza;
  // The container is created with the first linked file, after a name has been chosen, so a
  // cancelled choice does not leave an empty container on the waypoint.
  if (!b.contenedor) b.contenedor = new TContenedor(&b);
  b.contenedor->Anyade(nombre.c_str(), "", FITX_NINGUNO);
  Rellena_Archivos();
}

void Quita_Archivo() {
  const int i = Seleccionado();
  if (i < 0) return;
  E().baliza->contenedor->Quita(i);
  // All rows are rebuilt from the container after a removal, so the slot numbers passed with them
  // match its new contents.
  Rellena_Archivos();
}

void Menu_Archivos(kd::TDialogo& d, int x, int y) {
  TVectorComandas comandas;
  for (int id : {Command_Lista_Editar, Command_Lista_Agregar, Command_Lista_Quitar}) comandas.Anyade_Comanda(id);
  // The menu of the previous opening is destroyed here and not after tracking, so its handle stays
  // valid in the state until the next opening. The chosen id is handled as a command in
  // Procedimiento_Archivos_Baliza.
  if (E().menu != kp::kMenuNulo) kp::DestroyMenu(E().menu);
  E().menu = kp::CreatePopupMenu();
  for (int i = 0; i < comandas.Numero(); i++)
    kp::AppendMenu(E().menu, 0, comandas[i].id, comandas[i].Nombre().c_str());
  d.TrackPopupMenu(E().menu, x, y);
}

}  // namespace

namespace kt_dialogos {

// One object serves the whole program, created at the first call. Two waypoint dialogs cannot run
// at once, because the second would replace the waypoint of the first.
TEstadoDlgBaliza& Estado_Dlg_Baliza() {
  static TEstadoDlgBaliza estado;
  return estado;
}

// Serves both the sheet page and the standalone dialog; a null `hoja` in the state tells it that
// it runs alone.
intptr_t Procedimiento_Archivos_Baliza(TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kWmInitDialog: {
      Inicia_Dialogo(d, E().hoja != nullptr);
      // The helpers reach the list through this pointer. Both entry functions set it to null once
      // their dialog has ended.
      E().lista = d.ListView(kLista);
      if (E().lista) E().lista->SetImageList(Iconos_Pequenos());
      PonTitulo(d, Texto(Idioma_GPS[124]));
      Rellena_Archivos();
      return 1;
    }
    case kWmNotify: {
      const auto* n = reinterpret_cast<const NotificacionLista*>(l);
      // Sheet notifications arrive through the same message, so the sender is checked before the
      // list fields x and y are read.
      if (!n || n->id != kLista) return 0;
      if (n->codigo == kNmTapAndHold) {
        // The point comes in screen pixels: the menu is placed on the dialog.
        Menu_Archivos(d, n->x - d.posicion.left, n->y - d.posicion.top);
        return 1;
      }
      if (n->codigo == kNmDblClk) Abre_Archivo(d);
      return 0;
    }
    case kp::kWmCommand: {
      // In the sheet, OK and Cancel are left unhandled here (0 is returned), because EndDialog on
      // a page is not the way to end the sheet.
      const int id = static_cast<int>(w & 0xFFFF);
      if (id == Command_Lista_Editar) Abre_Archivo(d);
      else if (id == Command_Lista_Agregar) Anyade_Archivo(d);
      else if (id == Command_Lista_Quitar) Quita_Archivo();
      else if ((id == kIdOk || id == kIdCancel) && !E().hoja) d.EndDialog(id);
      else return 0;
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace kt_dialogos

// Nothing is shown, and false is returned, without a live program window or when a page cannot be
// built. The shared state has been replaced by then all the same.
bool Ejec_Dialog_Baliza(TBaliza& baliza, bool nuevo, TVisor_Kartovel_Comun* visor) {
  kd::TEstadoDlgBaliza& e = E();
  e.baliza = &baliza;
  e.nuevo = nuevo;
  e.visor = visor;
  kp::VentanaHeadless* v = kd::Ventana_Programa();
  if (!v || !kp::IsWindow(v)) return false;
  struct Pagina {
    int plantilla;
    const char* titulo;
    kd::ProcedimientoDialogo procedimiento;
  };
  // The order of the rows is the order of the tabs. The position page needs a lambda because its
  // procedure is a member of Form_DialogUTM.
  const Pagina tabla[] = {
      {161, Idioma_Vuelos[64], Procedimiento_General},
      {145, Idioma_Opciones[1],
       [](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) { return Form_DialogUTM.Procedimiento(d, m, w, l); }},
      {162, Idioma_Balizas[38], Procedimiento_Radio},
      {169, Idioma_GPS[124], kd::Procedimiento_Archivos_Baliza},
  };
  std::vector<kd::PaginaHoja> paginas;
  for (const Pagina& p : tabla) {
    kd::PaginaHoja h;
    // The input panel is up while a page is shown.
    kd::ProcedimientoDialogo con_panel = [proc = p.procedimiento](kd::TDialogo& d, uint32_t m, uintptr_t w,
                                                                  intptr_t l) -> intptr_t {
      // The wrapper only switches the panel; the message, leaving the page included, then goes on
      // to the page's own procedure, which reads its controls at that moment.
      if (m == kd::kWmNotify && l) {
        const int codigo = reinterpret_cast<const kd::NotificacionControl*>(l)->codigo;
        if (codigo == kd::kPsnSetActive) kp::EntradaTexto(kd::Ventana_Programa(), true);
        if (codigo == kd::kPsnKillActive) kp::EntradaTexto(kd::Ventana_Programa(), false);
      }
      return proc(d, m, w, l);
    };
    if (!kd::Pagina_Recurso(p.plantilla, std::move(con_panel), 0, h)) return false;
    h.titulo = Titulo_Pestana(p.titulo);
    paginas.push_back(std::move(h));
  }
  // The copy must be loaded before the sheet runs, since the position page works on `punto` and
  // not on the waypoint.
  Form_DialogUTM.punto = baliza.pos;
  Form_DialogUTM.documento = visor ? visor->datos : nullptr;
  const std::string titulo = Texto(nuevo ? Idioma_Balizas[4] : Idioma_Balizas[7]);
  void* anterior = Ventana_Padre_Dialogos();
  int fin;
  {
    // `hoja` in the state is valid only while the sheet runs. It is set to null before the block
    // ends and destroys the sheet.
    kd::THojaPropiedades hoja(titulo, std::move(paginas), kp::PuntosPorPulgada(v));
    e.hoja = &hoja;
    fin = kd::DialogoModal(v, hoja.Dialogo());
    e.hoja = nullptr;
  }
  // Cancel leaves no page: the panel goes down all the same.
  kp::EntradaTexto(v, false);
  Set_Ventana_Padre_Dialogos(anterior);
  // These pointers refer to windows of the sheet just destroyed, so they are cleared before any
  // return.
  e.lista = nullptr;
  Form_DialogUTM.ventana = nullptr;
  Form_DialogUTM.fila1.ventana = Form_DialogUTM.fila2.ventana = nullptr;
  Form_DialogUTM.documento = nullptr;
  if (fin != kd::kIdOk) return false;
  baliza.pos = Form_DialogUTM.punto;
  return true;
}

// Additions and removals go straight into the waypoint's container, so a false result does not
// mean that the linked files are unchanged.
bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza, TVisor_Kartovel_Comun* visor) {
  kd::TEstadoDlgBaliza& e = E();
  e.baliza = &baliza;
  e.visor = visor;
  e.hoja = nullptr;
  const int fin = kd::Lanza_Dialogo(169, kd::Procedimiento_Archivos_Baliza);
  e.lista = nullptr;
  return fin == kd::kIdOk;
}

void Init_Combo_BMP(kd::TDialogo& d, int id, const char* carpeta, const char* seleccion, bool con_ninguno) {
  TControlLista* lista = d.Lista(id);
  if (!lista) return;
  lista->Vacia();
  if (con_ninguno) kd::AnadeTexto(*lista, Idioma_Balizas[26]);
  std::string buscado = seleccion ? seleccion : "";
  // A selection "faro.bmp" is cut to "faro" and matches the file "faro.BMP", but not "Faro.BMP".
  buscado = buscado.substr(0, buscado.find('.'));
  TStringNomFitx patron;
  patron.Set_Path_y_Fitx(carpeta ? carpeta : "", "*.BMP");
  TIteradorFitx it(patron);
  while (it.Siguiente()) {
    // A folder whose name fits the pattern is not an icon.
    if (it.es_carpeta) continue;
    TStringNomFitx n = it.nom;
    std::string nombre = n.nom_fitx_ext();
    nombre = nombre.substr(0, nombre.rfind('.'));
    // The position comes from the list itself, so the "none" entry in front does not shift the
    // selection.
    const int i = kd::AnadeTexto(*lista, nombre.c_str());
    if (nombre == buscado) lista->Selecciona(i);
  }
}

void Lee_Combo_BMP(kd::TDialogo& d, int id, DString& nombre) {
  // Emptied first, so each early return below leaves an empty name and not the caller's old one.
  nombre = "";
  TControlLista* lista = d.Lista(id);
  if (!lista) return;
  const int i = lista->Seleccionado();
  if (i < 0) return;
  nombre = kd::TextoEntrada(*lista, i).substr(0, kMaxTexto).c_str();
}

// The engine's entries.
namespace {
// The pointer is taken as the Quivet view and then converted to its base, which lets the compiler
// adjust the address; `visor` must therefore hold such a view. Without an interface the result is
// null, which both dialogs accept.
TVisor_Kartovel_Comun* Visor_Programa() {
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i ? static_cast<TVisor_Kartovel_Comun*>(static_cast<TVisor_KartovelQuivet*>(i->visor)) : nullptr;
}
}  // namespace

bool TDialogosKartovel::Ejec_Dialog_Baliza(TBaliza& baliza, int nuevo) {
  // The leading :: is required: without it the lookup would stop at this method, which does not
  // take three arguments.
  return ::Ejec_Dialog_Baliza(baliza, nuevo != 0, Visor_Programa());
}

bool TDialogosKartovel::Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza) {
  return ::Ejecuta_Dlg_Archivos_Baliza(baliza, Visor_Programa());
}
