/*
 * Builds a list of projection prototypes, the built-in ones first and those read from files after
 * them, and finds them by position, type or name. Init fills a list, and Set_Lista_Proyecciones
 * publishes one as the global list together with the callback that searches it by type. The
 * configured projection is a type number held in a settings variable that all lists share.
 */
#include "geodesy/ListaProyecciones.hpp"

#include "base/Configuracion.hpp"
#include "base/DString.hpp"
#include "base/IteradorFitx.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"
#include "geodesy/TablaProyecciones.hpp"

namespace {

// The built-in prototypes, in catalogue order (17, 23 and 24 are not
// offered).
const EProyeccion kOrden[] = {PROY_DEFAULT,     PROY_UTM,          PROY_LATLON,          PROY_MERCATOR,
                              PROY_TRANSVERSAL_MERCATOR, PROY_LAMBERT_2SP, PROY_LAMBERT_1SP, PROY_TM_BNG,
                              PROY_TM_IRISH,    PROY_LAMBERT_I,    PROY_LAMBERT_II,      PROY_LAMBERT_III,
                              PROY_LAMBERT_IV,  PROY_LAMBERT_II_ETENDU, PROY_SUIZA,      PROY_SUECIA,
                              PROY_LAMBERT_ALPS, PROY_HOLANDA,     PROY_POLYCONIC,       PROY_ALBERS};

TListaProyecciones* lista_global = nullptr;

// poner tells installing from reading, since a null nueva is a valid request: it brings back the
// variable made here, whose value 1 is PROY_LATLON.
TintConfig* Variable_Sistema(TintConfig* nueva = nullptr, bool poner = false) {
  static TintConfig* propia = new TintConfig(1);
  static TintConfig* actual = propia;
  if (poner) actual = nueva ? nueva : propia;
  return actual;
}

const TProyeccionVirtual* Busca_Prototipo(EProyeccion t) {
  return lista_global ? lista_global->Proyeccion_Tipo(t) : nullptr;
}

}  // namespace

TListaProyecciones* Lista_Proyecciones() { return lista_global; }

// The list and the callback change together, and null withdraws both. The list set before is not
// deleted here.
void Set_Lista_Proyecciones(TListaProyecciones* lista) {
  lista_global = lista;
  Set_Busca_Prototipo(lista ? Busca_Prototipo : nullptr);
}

void TListaProyecciones::Set_Variable_Sistema(TintConfig* variable) { Variable_Sistema(variable, true); }

TListaProyecciones::TListaProyecciones() : proyecciones(20, 20, true) {}

TListaProyecciones::~TListaProyecciones() = default;

// Appends without emptying first, so it is to run once per list: a second run would add the
// prototypes again.
void TListaProyecciones::Init() {
  for (EProyeccion t : kOrden) {
    const TEntradaProyeccion* e = Entrada_Proyeccion(t);
    TProyeccionVirtual* p = e ? e->crea() : nullptr;
    if (!p) Error_Vectores_DG(16);
    proyecciones.Inserta_En_VectorP(p, -1);
  }
  Lee_Ficheros();
}

void TListaProyecciones::Lee_Ficheros() {
  // "projections\VantoTMProy_*.dat" in the program folder.
  TStringNomFitx patron("VantoTMProy_*.dat");
  patron.Set_Path_Exe();
  patron.cd("projections");
  TIteradorFitx it(patron);
  EProyeccion tipo = PROY_PRIMERA_FICHERO;
  while (it.Siguiente()) {
    if (it.es_carpeta) continue;
    TProyeccion_TM_File* p = new TProyeccion_TM_File(it.nom, tipo);
    if (p->Lee()) {
      proyecciones.Inserta_En_VectorP(p, -1);
      // Only a file that was read uses up a number: with the second of three files bad, the other
      // two get 100 and 101.
      ++tipo;
      continue;
    }
    delete p;
    DString linea("Error reading TM proy: ");
    linea << " " << it.nom << "\r\n";
    Registra_Log_Global(linea.c_str());
  }
}

// i is a position in the list, not a type, and is not checked here: position 0 holds PROY_DEFAULT,
// whose type is 19.
const char* TListaProyecciones::NomProyeccion(int i) const { return proyecciones[i].Nombre_Largo(); }
EProyeccion TListaProyecciones::GetEProyeccion(int i) const { return proyecciones[i].tipo; }

bool TListaProyecciones::Proyeccion_Con_Sistema_Publico(int i) const {
  return proyecciones[i].Proyeccion_Con_Sistema_Publico();
}

bool TListaProyecciones::Proyeccion_Publica(int i, bool flag) const {
  return proyecciones[i].Proyeccion_Publica(flag);
}

int TListaProyecciones::PosVec_EProyeccion(EProyeccion t) const {
  for (int i = 0; i < Numero(); ++i)
    if (proyecciones[i].tipo == t) return i;
  return -1;
}

// The pointer leads to the list's own prototype, so a change made through it shows in later
// lookups.
TProyeccionVirtual* TListaProyecciones::Proyeccion_Tipo(EProyeccion t) {
  const int i = PosVec_EProyeccion(t);
  return i < 0 ? nullptr : &proyecciones[i];
}

const TProyeccionVirtual* TListaProyecciones::Proyeccion_Tipo(EProyeccion t) const {
  const int i = PosVec_EProyeccion(t);
  return i < 0 ? nullptr : &proyecciones[i];
}

// The first match in list order wins, so a built-in projection hides one from a file with the same
// name. A null name is searched as an empty one.
TProyeccionVirtual* TListaProyecciones::Proyeccion_Nombre(const char* name) {
  if (!name) name = "";
  for (int i = 0; i < Numero(); ++i) {
    TProyeccionVirtual& p = proyecciones[i];
    if (Dstrcmpi(name, p.Nombre_Corto()) == 0 || Dstrcmpi(name, p.Nombre_Largo()) == 0) return &p;
  }
  return nullptr;
}

// The setting is read at each call; a number with no prototype, such as 17, gives null.
TProyeccionVirtual* TListaProyecciones::Proyeccion_Config() {
  return Proyeccion_Tipo(Variable_Sistema()->GetValor());
}
