/*
 * Gives an element of the data tree its default behaviour, including neutral answers that derived
 * classes can replace. Changes and notices climb from child to parent through the parent pointer.
 * The two save methods call each other by default, so a class needs to override just one; a mark
 * in the error text ends the loop when it overrides neither. Registered observers hear of an
 * element's end from its destructor, and one global lock guards the use counters that
 * TThreadBlockElem raises and lowers.
 */
#include "data/elements/ElementoGPS.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "base/DString.hpp"
#include "data/elements/ExtremosElemento.hpp"
#include "data/elements/FinElemento.hpp"
#include "base/ValCampo.hpp"

const char* const Texto_Lee_No_Implementado = "Load: Command not implemented";
const char* const Texto_Graba_No_Implementado = "Save: Command not implemented";

namespace {

// Marks the error text while a default save slot calls the other one, so that
// the second default knows it was entered from the first and stops. No real
// error text equals it (27 characters).
constexpr char kCentinelaGraba[] = "\x01<save slot re-entry mark>\x01";
// Counts 25 visible characters and the two control characters around them; the subtracted one is
// the terminator.
static_assert(sizeof(kCentinelaGraba) - 1 == 27);

// The outcome of a default save slot once the other slot has answered.
// The mark never outlives the call: a success leaves the error empty.
bool Resultado_Graba(bool ok, DString& error) {
  if (ok) {
    // An override that succeeds without touching the error leaves the mark in it, and the caller
    // would otherwise see that as an error text.
    if (error == kCentinelaGraba) error.Vacia();
    return true;
  }
  // Only the untouched mark is replaced; a text that the other slot set itself reaches the caller.
  if (error == kCentinelaGraba) error = Texto_Graba_No_Implementado;
  return false;
}

}  // namespace

// One lock serves the counters of all elements. As a local static it is built on first use, so
// even elements made during static initialisation can use it.
TCriticalSectionQOR& Bloqueo_Global_Elementos() {
  static TCriticalSectionQOR bloqueo;
  return bloqueo;
}

TElementoGPS::TElementoGPS(TTipoObjetoGPS tipo_, TElementoGPS* padre_)
    : tipo(tipo_), uso_cambio(0), uso_lectura(0), flags(ELEM_VISIBLE), padre(padre_) {}

// Written out because the flags are read with load() and the point lock is not copied. The copy
// points to the same parent, but the parent is not told of it.
TElementoGPS::TElementoGPS(const TElementoGPS& other)
    : nombre(other.nombre),
      tipo(other.tipo),
      uso_cambio(other.uso_cambio),
      uso_lectura(other.uso_lectura),
      flags(other.flags.load()),
      padre(other.padre) {}

TElementoGPS& TElementoGPS::operator=(const TElementoGPS& other) {
  if (this == &other) return *this;
  nombre = other.nombre;
  tipo = other.tipo;
  uso_cambio = other.uso_cambio;
  uso_lectura = other.uso_lectura;
  flags = other.flags.load();
  padre = other.padre;
  return *this;  // bloqueo_puntos_ stays this element's own
}

namespace {

// The observers of the end of elements. Never destroyed: elements of static
// objects end after every other static.
struct ObservadoresFin {
  std::shared_mutex bloqueo;
  std::vector<TObservadorFinElementos*> lista;
  // Repeats the size of the list so that the destructor can test for observers without taking the
  // lock. Every change of the list must update it under the exclusive lock.
  std::atomic<int> numero{0};
};

ObservadoresFin& Observadores_Fin() {
  static ObservadoresFin* const registro = new ObservadoresFin;
  return *registro;
}

}  // namespace

void Registra_Observador_Fin(TObservadorFinElementos* observador) {
  // The destructor calls through each stored pointer without a test, so null must not enter the
  // list.
  if (!observador) return;
  ObservadoresFin& r = Observadores_Fin();
  std::unique_lock<std::shared_mutex> g(r.bloqueo);
  r.lista.push_back(observador);
  r.numero = static_cast<int>(r.lista.size());
}

// The exclusive lock waits for destructors that are still notifying, so once this returns the
// observer gets no more calls and may be deleted. Every entry of the observer goes, even if it was
// registered twice.
void Anula_Observador_Fin(TObservadorFinElementos* observador) {
  ObservadoresFin& r = Observadores_Fin();
  std::unique_lock<std::shared_mutex> g(r.bloqueo);
  r.lista.erase(std::remove(r.lista.begin(), r.lista.end(), observador), r.lista.end());
  r.numero = static_cast<int>(r.lista.size());
}

TElementoGPS::~TElementoGPS() {
  ObservadoresFin& r = Observadores_Fin();
  // Nobody holds a pointer to elements before the first observer comes.
  if (r.numero.load() == 0) return;
  // Shared, so elements can end on several threads at once. It is held during the calls:
  // Fin_Elemento must not register or cancel observers, nor destroy another element on the same
  // thread.
  std::shared_lock<std::shared_mutex> g(r.bloqueo);
  // The derived parts are already gone here, so an observer may use the pointer to recognise the
  // element but not to reach its derived data.
  for (TObservadorFinElementos* o : r.lista) o->Fin_Elemento(this);
}

void TElementoGPS::Pinta_Elemento(IDCcoord&, int, int, TParamsSubTDib*) {}
void TElementoGPS::Hint_Elemento(DString& text, int) { text.Vacia(); }
void TElementoGPS::Nom__Elemento(DString& text) { text.Vacia(); }
TContenedor* TElementoGPS::GetContenedor(int) { return nullptr; }

// The emptied element counts as unmodified but without a file, whereas TeGuarde clears both flags.
void TElementoGPS::Vacia() {
  Quita_Flag(ELEM_MODIFICADO);
  Pon_Flag(ELEM_SIN_FICHERO);
}

bool TElementoGPS::Gravate(DString& error, TMonitorProc* monitor) {
  // With neither slot overridden, Gravate sets the mark and calls GravateComo, which finds it here
  // in its own test, puts the "not implemented" text and answers false.
  if (error == kCentinelaGraba) {
    error = Texto_Graba_No_Implementado;
    return false;
  }
  error = kCentinelaGraba;
  // A copy, because GravateComo assigns to nombre and its argument must not be that same member.
  TStringNomFitx actual(nombre);
  return Resultado_Graba(GravateComo(actual, error, monitor), error);
}

bool TElementoGPS::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  if (error == kCentinelaGraba) {
    error = Texto_Graba_No_Implementado;
    return false;
  }
  error = kCentinelaGraba;
  // Set before saving because Gravate takes no name. The new name stays even when the save fails.
  nombre = name;
  return Resultado_Graba(Gravate(error, monitor), error);
}

bool TElementoGPS::Lee(const TStringNomFitx&, DString& error, TMonitorProc*) {
  error = Texto_Lee_No_Implementado;
  return false;
}

bool TElementoGPS::LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool) {
  return Lee(name, error, monitor);
}

bool TElementoGPS::GravaStream(TFicheroQOR&, const char*, DString&, TMonitorProc*, const char*) { return false; }
bool TElementoGPS::LeeStream(TFicheroQOR&, const char*, DString&, TMonitorProc*) { return false; }
bool TElementoGPS::Esta_Vacio() { return false; }
bool TElementoGPS::Valida(DString&) { return true; }
TStringNomFitx TElementoGPS::Nombre_Fichero() { return nombre; }
void TElementoGPS::Cambia_Datums_Todo(int, int) {}
bool TElementoGPS::Retorna_Val_Campo_Global(TEnumCampo, TValCampo&, bool, bool) { return false; }
bool TElementoGPS::Retorna_Val_Campo_Punto(TEnumCampo, int, TValCampo&, bool, bool) { return false; }
bool TElementoGPS::Incre_Extremos(TRectCoord&) { return false; }
bool TElementoGPS::Incre_Extremos2(TExtremosElemento& registro) { return Incre_Extremos(registro.extremos); }
int TElementoGPS::Indice_Elemento(TElementoGPS*) { return -1; }
bool TElementoGPS::Clonate(TTipoObjetoGPS, void*) const { return false; }
void TElementoGPS::ObtenHijos(VectorP<TElementoGPS>&) {}
void TElementoGPS::ObtenHijos2(VectorP<TElementoGPS>& hijos, int) { ObtenHijos(hijos); }
int TElementoGPS::TieneHijos() const { return 0; }

void TElementoGPS::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = -1;
  fichero.Vacia();
}

bool TElementoGPS::NombreElemNatural() const { return true; }
bool TElementoGPS::RequierePreguntarProy(const TStringNomFitx&) const { return false; }
void TElementoGPS::Obten_Campos_Props(TCampos&) {}
bool TElementoGPS::Campo_Global_Editable(TEnumCampo) const { return false; }

// Modifica_Campo_Global returns nothing, so the answer is true whatever it did. A class that has
// to refuse a value must override this method.
bool TElementoGPS::Modifica_Campo_Global2(TEnumCampo campo, TValCampo& valor, DString&) {
  Modifica_Campo_Global(campo, valor.texto.c_str(), valor.numero);
  return true;
}

int TElementoGPS::Nivel_Proteccion() { return 0; }
bool TElementoGPS::Cambia_Proteccion(int) { return true; }
bool TElementoGPS::Desplaza_Orden_hijo(TElementoGPS*, int) { return false; }
bool TElementoGPS::Get_Lista_Campo(TEnumCampo, VectorP<TValCampo>&) { return false; }
bool TElementoGPS::Comprueba_Fichero(const TStringNomFitx&) { return false; }
bool TElementoGPS::Visible_Modificable() { return false; }
void TElementoGPS::Set_Default_New_Name() {}
bool TElementoGPS::Busca_Elemento_GPS(const TElementoGPS&) const { return false; }

// The child is passed on unchanged, so an ancestor that overrides this learns who sent the notice.
// If nobody does, the root answers false.
bool TElementoGPS::Notifica_Padre(TElementoGPS* hijo, int codigo, void* datos) {
  return padre ? padre->Notifica_Padre(hijo, codigo, datos) : false;
}

bool TElementoGPS::Notifica_Padre2(TElementoGPS* hijo, int codigo, void* datos) {
  return padre ? padre->Notifica_Padre2(hijo, codigo, datos) : false;
}

// Marks this element and its ancestors up to the root, unless an override stops the climb.
// TeGuarde does not climb, so saving a child leaves its parents marked.
void TElementoGPS::TeModifique() {
  Pon_Flag(ELEM_MODIFICADO);
  if (padre) padre->TeModifique();
}

bool TElementoGPS::Modificado() const { return Tiene_Flag(ELEM_MODIFICADO); }
void TElementoGPS::TeGuarde() { Quita_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO); }
void TElementoGPS::Reservado_44() {}
int TElementoGPS::Dragable(int) const { return 0; }
bool TElementoGPS::Aceptas_Drag(TElementoGPS&, bool) { return false; }
void TElementoGPS::Desplaza_a(TPuntoCoord&, int) {}
void TElementoGPS::Pinta_Drag(IDCcoord&, const TPointIG&, int) {}

bool TElementoGPS::Inserta_Punto(const TPuntoCoord&, int&, TElementoGPS*, DString& text) {
  text.Vacia();
  return false;
}

bool TElementoGPS::Inserta_Hijo(TElementoGPS&, TElementoGPS*, DString&) { return false; }
bool TElementoGPS::Saca_Hijo(TElementoGPS&) { return false; }
bool TElementoGPS::Reservado_52() { return false; }
bool TElementoGPS::Elimina_Punto(int) { return false; }
int TElementoGPS::Tipo_Hijos() { return -1; }
int TElementoGPS::PuedeCopiarCortarPegarBorrar() { return 0; }
bool TElementoGPS::PuedePredeterminar() const { return false; }
void TElementoGPS::Predeterminar() {}
bool TElementoGPS::Reservado_58(int) { return true; }
bool TElementoGPS::Obten_Marco(TMarcoElemento&) { return false; }
TPuntoCoord* TElementoGPS::CoordPtr(int) { return nullptr; }
bool TElementoGPS::SetMenuPopup(TVectorComandas&, bool, bool, int) { return false; }
bool TElementoGPS::Color_Campo_en_Lista(TEnumCampo, TColorIG&, TColorIG&) { return false; }
bool TElementoGPS::Reservado_63() { return false; }
int TElementoGPS::Reservado_64() { return -1; }
void TElementoGPS::Modifica_Campo_Global(TEnumCampo, const char*, double) {}

unsigned char TElementoGPS::Usos(bool primero) const {
  TCriticalSectionQOREntra entra(Bloqueo_Global_Elementos());
  return primero ? uso_cambio : uso_lectura;
}

// The lock is held just while counting, not for the life of this object, which marks the element
// as in use but keeps no other thread out. The element must not be null and must outlive it.
TThreadBlockElem::TThreadBlockElem(TElementoGPS* element, bool primero) : elemento_(element), primero_(primero) {
  TCriticalSectionQOREntra entra(Bloqueo_Global_Elementos());
  if (primero_)
    ++elemento_->uso_cambio;
  else
    ++elemento_->uso_lectura;
}

TThreadBlockElem::~TThreadBlockElem() {
  TCriticalSectionQOREntra entra(Bloqueo_Global_Elementos());
  // Uses the choice stored at construction, so the counter that was raised is the one lowered.
  if (primero_)
    --elemento_->uso_cambio;
  else
    --elemento_->uso_lectura;
}
