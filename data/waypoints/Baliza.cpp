// Waypoint: construction, copying and the element operations.
#include "data/waypoints/Baliza.hpp"

#include <cmath>
#include <cstdio>

#include "base/AlmacenBloques.hpp"
#include "base/ErrorQOR.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/VectorComandas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/RectCoord.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "platform/MemoriaGrande.hpp"
#include "platform/Text.hpp"

namespace {

// Never destroyed: waypoints may be deleted by other libraries' static
// destructors.
TAlmacenBloques& Almacen_Balizas() {
  static auto* almacen = new TAlmacenBloques(sizeof(TBaliza));
  return *almacen;
}

// Whether a block of that size comes from the store: under the memory
// checker every waypoint comes from the heap, so that the checker follows
// each one.
static_assert(alignof(TBaliza) <= 8, "the store aligns its blocks to 8");
// The size must match exactly: the store holds blocks of one size only, so an object of a derived
// class with more fields comes from the heap.
bool Baliza_Del_Almacen(std::size_t bytes) { return bytes == sizeof(TBaliza) && !kt_platform::Memoria_Vigilada(); }

}  // namespace

void* TBaliza::operator new(std::size_t bytes) {
  return Baliza_Del_Almacen(bytes) ? Almacen_Balizas().Toma() : ::operator new(bytes);
}

// Turns an exception of the plain form into a null result, so both forms take their memory from
// the same place.
void* TBaliza::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return operator new(bytes);
  } catch (...) {
    return nullptr;
  }
}

// Gives the block back by the same test that operator new used. The answer for a given size must
// therefore not change while a waypoint lives, or a block would go back to the wrong owner.
void TBaliza::operator delete(void* p, std::size_t bytes) {
  if (!p) return;
  if (Baliza_Del_Almacen(bytes)) {
    Almacen_Balizas().Devuelve(p);
  } else {
    ::operator delete(p);
  }
}

// The language calls this form when a constructor throws inside new(std::nothrow). No size is
// passed here, so the store is asked whether the block is one of its own.
void TBaliza::operator delete(void* p, const std::nothrow_t&) noexcept {
  if (!p) return;
  if (!kt_platform::Memoria_Vigilada() && Almacen_Balizas().Contiene(p)) {
    Almacen_Balizas().Devuelve(p);
  } else {
    ::operator delete(p);
  }
}

// A new waypoint starts with the look set in the configuration. A negative PresentationMode stands
// for no choice and gives WPT_VER_DEFECTO.
TBaliza::TBaliza(TElementoGPS* padre_)
    : TElementoGPS(TIPO_BALIZA, padre_),
      color_fondo(static_cast<uint32_t>(static_cast<int>(config_global.Color_Fondo))),
      color(static_cast<uint32_t>(static_cast<int>(config_global.Color))),
      radio(static_cast<float>(static_cast<double>(config_global.Radio_Default_Balizas_Ruta))),
      texto_transp(config_global.Texto_Transp) {
  pos.altura = 0;
  icono = config_global.Simbolo.Compartido();
  const int modo = config_global.PresentationMode;
  flags_presentacion = static_cast<uint8_t>(modo >= 0 ? modo : WPT_VER_DEFECTO);
}

// The first constructor runs to its end before Asigna, which tests contenedor and fuente and so
// needs them already initialised. The copy gets the same padre as its source.
TBaliza::TBaliza(const TBaliza& other) : TBaliza(other.padre) { Asigna(other); }

TBaliza::~TBaliza() {
  delete polilinea;
  delete contenedor;
  delete fuente;
}

TBaliza& TBaliza::operator=(const TBaliza& other) {
  if (this != &other) Asigna(other);
  return *this;
}

// Shared by the copy constructor and operator=. The container and the font are copied in depth,
// reusing an object already held, and are deleted when the source has none. padre and polilinea
// are left as they are.
void TBaliza::Asigna(const TBaliza& o) {
  nom = o.nom;
  descripcion = o.descripcion;
  pos = o.pos;
  simbolo = o.simbolo;
  icono = o.icono;
  pos_texto = o.pos_texto;
  visibilidad = o.visibilidad;
  color_fondo = o.color_fondo;
  color = o.color;
  texto_transp = o.texto_transp;
  flags_presentacion = o.flags_presentacion;
  radio = o.radio;
  dist_proximidad = o.dist_proximidad;
  velocidad = o.velocidad;
  Resetea_Icono();
  if (o.contenedor) {
    if (!contenedor) contenedor = new TContenedor(this);
    *contenedor = *o.contenedor;
  } else {
    delete contenedor;
    contenedor = nullptr;
  }
  if (o.fuente) {
    if (!fuente) fuente = new TLogFont();
    *fuente = *o.fuente;
  } else {
    delete fuente;
    fuente = nullptr;
  }
}

// The name alone decides: two waypoints called "A01" at different positions compare equal.
bool TBaliza::operator==(const TBaliza& other) const { return nom == other.nom; }

// Without a date the reference goes to one static empty value shared by all waypoints, so the
// result can be used without a null test.
const TTemps& TBaliza::Fecha() const {
  static const TTemps nula;
  return fecha ? *fecha : nula;
}

// Takes over the look, not the identity: name, position and font stay. A description is taken only
// when this one is empty, and a source without a container leaves the present one in place, unlike
// Asigna.
void TBaliza::Importa_Props(const TBaliza& o) {
  simbolo = o.simbolo;
  icono = o.icono;
  pos_texto = o.pos_texto;
  visibilidad = o.visibilidad;
  color_fondo = o.color_fondo;
  color = o.color;
  texto_transp = o.texto_transp;
  flags_presentacion = o.flags_presentacion;
  radio = o.radio;
  if (descripcion.IsEmpty()) descripcion = o.descripcion;
  if (o.contenedor) {
    if (!contenedor) contenedor = new TContenedor(this);
    *contenedor = *o.contenedor;
  }
  Resetea_Icono();
}

// Called once icono has been replaced, so that neither the picture nor the failure mark of the
// former icon remains.
void TBaliza::Resetea_Icono() {
  dib = nullptr;
  icono_fallido = false;
}

// destino must point to a constructed TBaliza, because it is assigned to and not built in place.
// Only the type tag is checked.
bool TBaliza::Clonate(TTipoObjetoGPS tipo_, void* destino) const {
  if (tipo_ != TIPO_BALIZA || !destino) return false;
  *static_cast<TBaliza*>(destino) = *this;
  return true;
}

void TBaliza::Nom__Elemento(DString& text) { text = nom; }

// Name and description are added only when the flags do not already show them.
void TBaliza::Hint_Elemento(DString& text, int) {
  text.Vacia();
  if (!(flags_presentacion & WPT_VER_NOMBRE)) text << nom << "  ";
  // Heights from -1 to 1 m count as no information and are left out.
  if (Altura_Conocida(pos.altura) && (pos.altura > 1.0f || pos.altura < -1.0f)) {
    DString h;
    Obten_String_Altura(h);
    text << h << "  ";
  }
  DString coord;
  pos.Coord_a_String(coord, false);
  text << coord << "  ";
  if (!descripcion.IsEmpty() && !(flags_presentacion & WPT_VER_DESCRIPCION)) {
    if (!text.IsEmpty()) text << "\r\n";
    text << descripcion;
  }
  if (config_global.Multiples_WaypointFiles && padre && !padre->nombre.IsEmpty()) {
    if (!text.IsEmpty()) text << "\r\n";
    text << padre->nombre.nom_fitx_ext();
  }
}

// The waypoint's own container goes first, then the one of its parent; null when there is neither.
TContenedor* TBaliza::GetContenedor(int indice) {
  if (contenedor) return contenedor;
  return padre ? padre->GetContenedor(indice) : nullptr;
}

void TBaliza::Vacia() {
  nom.Vacia();
  descripcion.Vacia();
  icono.Vacia();
  simbolo = -1;
}

bool TBaliza::Valida(DString& error) {
  if (pos.Rellenado()) return true;
  error = "Error in Coordinates";
  return false;
}

void TBaliza::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  pos.Convierte_Datum(datum_origen, datum_destino);
  if (polilinea) polilinea->Cambia_Datums_Todo(datum_origen, datum_destino);
}

// The point widens the rectangle by its radius; a radius of zero or less adds the bare point.
bool TBaliza::Incre_Extremos(TRectCoord& rect) {
  rect.Incre_Punto(pos, radio > 0 ? radio : 0.0, true);
  return true;
}

void TBaliza::GetIcon(int& icono_, TStringNomFitx& fichero) {
  icono_ = -1;
  fichero.Vacia();
  const TStringNomFitx junto = padre ? padre->nombre : TStringNomFitx();
  Busca_Archivo_Imagen(icono.c_str(), fichero, padre ? &junto : nullptr);
}

int TBaliza::Dragable(int) const { return 3; }
bool TBaliza::Aceptas_Drag(TElementoGPS&, bool) { return false; }
bool TBaliza::Inserta_Hijo(TElementoGPS&, TElementoGPS*, DString&) { return false; }
int TBaliza::PuedeCopiarCortarPegarBorrar() { return 11; }
bool TBaliza::PuedePredeterminar() const { return true; }
TPuntoCoord* TBaliza::CoordPtr(int) { return &pos; }

// The altitude is saved before pos is overwritten. A waypoint at 350 m stays at 350 m wherever it
// is moved; one with a negative altitude takes that of the new point.
void TBaliza::Desplaza_a(TPuntoCoord& to, int) {
  const float antes = pos.altura;
  pos = to;
  if (antes >= 0) pos.altura = antes;
  TeModifique();
}

// The reverse of the constructor: this waypoint's look becomes the default of later ones. The font
// and the text position are stored only when this waypoint has its own.
void TBaliza::Predeterminar() {
  config_global.Simbolo = icono;
  config_global.Texto_Transp = texto_transp;
  config_global.Color_Fondo = static_cast<int>(color_fondo);
  config_global.Color = static_cast<int>(color);
  if (fuente) config_global.Fuente_Balizas = *fuente;
  config_global.PresentationMode = flags_presentacion;
  if (pos_texto != 0) config_global.TextPos = pos_texto;
}

bool TBaliza::SetMenuPopup(TVectorComandas& c, bool primero, bool segundo, int) {
  c.Anyade_Comanda(451, true, nullptr, nullptr);
  c.Anyade_Comanda(452, false, nullptr, nullptr);
  if (!link.IsEmpty()) c.Anyade_Comanda(583, true, nullptr, nullptr);
  if (contenedor) {
    const TStringNomFitx f = contenedor->Nombre_Fitx_Tipo(5);
    if (!f.IsEmpty()) {
      DString texto;
      texto << Idioma_GPS[137] << f.nom_fitx_ext();
      c.Anyade_Comanda(150, true, texto.c_str(), nullptr);
    }
  }
  c.Anyade_Comanda(10, false, nullptr, nullptr);
  if (primero) c.Anyade_Comanda(455, false, nullptr, nullptr);
  if (segundo) c.Anyade_Comanda(123, false, nullptr, nullptr);
  c.Anyade_Comanda(10, false, nullptr, nullptr);
  // With primero set the menu ends here, without the submenu and command 453.
  if (primero) return true;
  TVectorComandas* sub = new TVectorComandas;
  if (sub) {
    sub->Anyade_Comanda(454, false, nullptr, nullptr);
    c.Anyade_Popup(Idioma_GPS[96], sub);
  }
  c.Anyade_Comanda(453, false, nullptr, nullptr);
  return true;
}

// A kept character (platform/Text.hpp) is '?' for a device, one for one,
// before the letters above 127 are simplified.
DString TBaliza::nom_curt_GPS(int) const {
  DString s = kt_platform::DeviceText(nom.c_str()).c_str();
  s.Elimina_Caracteres_128();
  s.A_Mayusculas();
  return s;
}

DString TBaliza::descripcion_GPS() const {
  DString s = kt_platform::DeviceText(descripcion.c_str()).c_str();
  s.Elimina_Caracteres_128();
  s.A_Mayusculas();
  return s;
}

// Pads the name to three characters with '-' and appends the height in tens of metres, or in
// hundreds of feet. At 1234 m "AB" becomes "AB-123", or "AB-040" in feet (4048 ft). Names of four
// characters or more are left alone, so a second call changes nothing.
void TBaliza::Set_Nombre_Altura_Brauniger() {
  if (nom.strlen() >= 4 || pos.altura < 0) return;
  while (nom.strlen() < 3) nom += '-';
  TUnidades& u = Unidades();
  const bool pies = u.Unidad_Por_Defecto(MAG_ALTURA) == 14;
  const int valor = pies ? static_cast<int>(u.Convierte_a_Usuario(pos.altura, MAG_ALTURA) * 0.01)
                         : static_cast<int>(pos.altura * 0.1);
  DString num;
  num.Dsprintf("%03d", valor);
  nom += num;
}

void TBaliza::Obten_String_Altura(DString& out) const {
  const double h = Unidades().Convierte_a_Usuario(pos.altura, MAG_ALTURA);
  out.Vacia();
  // Up to 10, negatives included, the decimals are kept. Above that the value is cut to a whole
  // number, with 0.1 added first so that 123.95 gives 124 while 123.5 gives 123.
  if (h <= 10.0)
    out << h;
  else
    out << static_cast<int>(std::floor(h + 0.1));
}

bool TBaliza::Lee_PlugIn(const TTrackPointPlugIn& p) {
  TPuntoCoord c(p.longitud, p.latitud);
  c.Convierte_Datum(0, -1);
  // The position is converted and tested in a local copy, so a refused record leaves the waypoint
  // unchanged.
  if (!c.Rellenado()) return false;
  pos = c;
  // The plug-in's record carries no altitude: none, rather than a false
  // altitude of 0 m that a saved file would then hold as real.
  pos.altura = WPT_SIN_ALTURA;
  nom = p.nombre ? p.nombre : "";
  descripcion = p.descripcion ? p.descripcion : "";
  icono = p.icono ? p.icono : "";
  Resetea_Icono();
  return true;
}

void TBaliza::Elimina_Polilinea() {
  delete polilinea;
  // Cleared because the destructor deletes polilinea too.
  polilinea = nullptr;
}

bool TBaliza::Lee_Linea_Contenedor(const DString& linea) {
  const bool nuevo = contenedor == nullptr;
  if (nuevo) contenedor = new TContenedor(this);
  const bool ok = contenedor->Lee_Linea(linea);
  // Only a container created for this very line is removed when the line is refused; one that
  // existed before may hold data from earlier lines.
  if (nuevo && !ok) {
    delete contenedor;
    contenedor = nullptr;
  }
  return ok;
}
