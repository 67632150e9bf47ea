// On-road guidance: the guidance table, the remaining time, and the icon
// and prompt files of the manoeuvre codes.
#include "data/routes/RutaOnRoad.hpp"

#include <cmath>
#include <cstdio>

#include "base/DifTemps.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"

namespace {

// Icon and prompt names of the manoeuvre codes, in code order.
constexpr TManiobra kManiobras[] = {
    {0, "debug_null", nullptr},
    {1, "debug_porcalcular", nullptr},
    {100, "strait", "Straight"},
    {200, "right_light", "BearRight"},
    {201, "right", "TurnRight"},
    {202, "right_strong", "TurnRight"},
    {203, "right_lane", "LnRight"},
    {301, "left_light", "BearLeft"},
    {302, "left", "TurnLeft"},
    {303, "left_strong", "TurnLeft"},
    {304, "left_lane", "LnLeft"},
    {401, "start", nullptr},
    {402, nullptr, "Arrive"},
    {403, "debug_rotonda_pasa", nullptr},
    {501, "debug_rotonda_entra", nullptr},
    {502, "debug_rotonda_pasa", nullptr},
    {504, "debug_rotonda_Sale", nullptr},
    {505, "Roundpoint1", "Roundpoint1"},
    {506, "Roundpoint2", "Roundpoint2"},
    {507, "Roundpoint3", "Roundpoint3"},
    {508, "Roundpoint4", "Roundpoint4"},
    {509, "Roundpoint5", "Roundpoint5"},
    {510, "Roundpoint6", "Roundpoint6"},
    {511, "Roundpoint7", "Roundpoint7"},
    {512, "Roundpoint8", "Roundpoint8"},
    {600, nullptr, "then"},
    {700, "enter_hw_right", "enter_hw"},
    {701, "right_hw_exit", "MwExitRight"},
    {702, "left_hw_exit", "MwExitLeft"},
    {704, "follow_hw_right", nullptr},
    {705, "follow_hw_left", nullptr},
    {801, "now_onroad", "now_onroad"},
    {802, "now_offroad", "now_offroad"},
    {1000, "continue_derecha", nullptr},
    {1001, "continue_izquierda", nullptr},
    {1100, "permanezca_carril_izquierdo", nullptr},
    {1101, "permanezca_carril_derecho", nullptr},
    {1200, "tome_primera_derecha", nullptr},
    {1201, "tome_segunda_derecha", nullptr},
    {1202, "tome_tercera_derecha", nullptr},
    {1303, "tome_primera_izquierda", nullptr},
    {1304, "tome_segunda_izquierda", nullptr},
    {1305, "tome_tercera_izquierda", nullptr},
    {1400, "tome_salida_izquierda", nullptr},
    {1401, "tome_salida_derecha", nullptr},
    {1500, "tome_coja_ferry", nullptr},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a code that is
// not listed.
const TManiobra* Busca_Maniobra(int codigo) {
  for (const TManiobra& m : kManiobras)
    if (m.codigo == codigo) return &m;
  return nullptr;
}

// The folder of the setting "IconosBalizas_Tot_2" followed by sub.
TStringNomFitx Carpeta_Simbolos(const char* sub) {
  DString carpeta;
  carpeta << config_global.IconosBalizas_Tot_2.Copia();
  // Adds the separator only when it is lacking, so a setting with or without a final backslash
  // gives the same folder.
  if (carpeta.IsEmpty() || carpeta.Ultimo_Caracter() != '\\') carpeta << "\\";
  carpeta << sub << "\\";
  return TStringNomFitx(carpeta.c_str());
}

void Anyade_Sonido(TListaSonidos& lista, const char* nombre) {
  DString f;
  f << Carpeta_Sonidos() << nombre << ".wav";
  TStringNomFitx fichero(f.c_str());
  lista.Inserta(&fichero, -1);
}

}  // namespace

const TManiobra* Tabla_Maniobras(int& n) {
  n = static_cast<int>(std::size(kManiobras));
  return kManiobras;
}

void Anyade_Punto_OnRoad(TVectorOnRoad& tabla, int nodo, int arco, float longitud, float velocidad) {
  TPuntRutaOnRoad r;
  r.nodo = nodo;
  r.arco = arco;
  r.longitud = longitud;
  r.nodo_anterior = -1;
  // The speed must be settled before the time is divided by it. NaN passes the "< 1" test as
  // false, which is why isfinite is asked as well. A leg of 500 m at 0.5 m/s is stored as 1 m/s
  // and 500 s.
  r.velocidad = velocidad < 1.0f || !std::isfinite(velocidad) ? 1.0f : velocidad;
  r.tiempo = longitud / r.velocidad;
  tabla.Inserta(&r, -1);
}

void Vacia_Puntos_OnRoad(TVectorOnRoad& tabla) { tabla.Borra_Todo(true); }

// Records collected as C (arc BC), B (arc AB), A are reversed to A, B, C; after the shift A holds
// AB, B holds BC and C holds none. The loop must go upwards, so that each record is read before
// the next step overwrites it.
void Desplaza_Instrucciones_OnRoad(TVectorOnRoad& tabla) {
  tabla.Invierte();
  const int n = tabla.Numero();
  for (int k = 1; k < n; ++k) {
    tabla[k - 1].arco = tabla[k].arco;
    tabla[k - 1].longitud = tabla[k].longitud;
  }
  if (n > 0) {
    tabla[n - 1].arco = -1;
    tabla[n - 1].longitud = 0;
  }
}

void Fusiona_Puntos_OnRoad(TVectorOnRoad& tabla, int i, int j) {
  // Any other pair is ignored silently, and the table stays as it was.
  if (j != i + 1 || i < 0 || j >= tabla.Numero()) return;
  TPuntRutaOnRoad& a = tabla[i];
  const TPuntRutaOnRoad& b = tabla[j];
  // Lengths and times are added and the speed follows from the sums, not from averaging the
  // speeds: 1000 m at 10 m/s plus 1000 m at 20 m/s is 2000 m in 150 s, about 13.3 m/s.
  a.longitud += b.longitud;
  a.tiempo += b.tiempo;
  // A zero time (two empty legs) keeps the speed: it never falls below 1.
  if (a.tiempo > 0) a.velocidad = a.longitud / a.tiempo;
  // Removal comes last because b refers to the record being removed.
  tabla.Quita(j);
}

// distancia is what is left of leg i, timed at that leg's own speed; the later legs add their
// stored times. With 600 m left at 20 m/s and later legs of 100 and 50 s, the leg takes 30 s and
// the total is 180. Without a record after i the result is false and both times stay unchanged.
bool TRuta::Tiempo_Restante(int i, double distancia, TDifTemps& tiempo_tramo, TDifTemps& total) {
  if (!puntos_onroad || i < 0 || !puntos_onroad->Ocupado(i + 1)) return false;
  double suma = 0;
  for (int k = i + 1; k < puntos_onroad->Numero(); ++k) suma += (*puntos_onroad)[k].tiempo;
  tiempo_tramo = TDifTemps(distancia / (*puntos_onroad)[i].velocidad);
  total = TDifTemps(suma + tiempo_tramo.segundos);
  return true;
}

TStringNomFitx Carpeta_Navegacion() { return Carpeta_Simbolos("navigation"); }
TStringNomFitx Carpeta_Sonidos() { return Carpeta_Simbolos("sounds\\es"); }

bool Nombre_Icono_Maniobra(int codigo, TStringNomFitx& fichero) {
  const TManiobra* m = Busca_Maniobra(codigo);
  // Being in the table is not enough: code 402 has a prompt but no icon, so it fails here and
  // succeeds in Genera_Aviso_Voz. Only the name is built; whether the file exists is not checked.
  if (!m || !m->icono) return false;
  DString f;
  f << Carpeta_Navegacion() << m->icono << ".bmp";
  fichero = TStringNomFitx(f.c_str());
  return true;
}

bool Genera_Aviso_Voz(int codigo, TStringNomFitx& fichero) {
  const TManiobra* m = Busca_Maniobra(codigo);
  if (!m || !m->aviso) return false;
  DString f;
  f << Carpeta_Sonidos() << m->aviso << ".wav";
  fichero = TStringNomFitx(f.c_str());
  return true;
}

bool Genera_Aviso_Voz_Rotonda(int codigo, TListaSonidos& lista) {
  // Exits take this branch before the table is asked, so their "Roundpoint" prompts are not used
  // here. The exit number is the code less 504: 505 gives "RbExit1", 512 gives "RbExit8".
  // "RbCross" goes in first because the list plays in order.
  if (codigo >= MANIOBRA_ROTONDA_SALIDA1 && codigo <= MANIOBRA_ROTONDA_SALIDA8) {
    Anyade_Sonido(lista, "RbCross");
    char salida[16];
    std::snprintf(salida, sizeof salida, "RbExit%d", codigo - 504);
    Anyade_Sonido(lista, salida);
    return true;
  }
  TStringNomFitx fichero;
  // Nothing has been added to the list at this point, so a code without a prompt leaves it
  // untouched.
  if (!Genera_Aviso_Voz(codigo, fichero)) return false;
  lista.Inserta(&fichero, -1);
  return true;
}

bool Genera_Aviso_Distancia(double d, TListaSonidos& lista) {
  Anyade_Sonido(lista, "after");
  char numero[16];
  if (d < 1000) {
    // Whole hundreds, rounded down after adding one metre, so 199.5 m already says 200 while 350 m
    // says 300. From 899 m up to 1000 the prompt stays at 800; below 99 m it is 80 when over 65 m,
    // otherwise 50.
    const double h = std::floor((d + 1) * 0.01);
    if (h >= 9)
      std::snprintf(numero, sizeof numero, "800");
    else if (h < 1)
      std::snprintf(numero, sizeof numero, "%s", d > 65 ? "80" : "50");
    else
      std::snprintf(numero, sizeof numero, "%d00", static_cast<int>(h));
  } else {
    // Two steps only: up to 1500 m says "1Km", anything longer "3Km". These names carry their
    // unit, so "meters" is not added after them.
    std::snprintf(numero, sizeof numero, "%s", d > 1500 ? "3Km" : "1Km");
  }
  Anyade_Sonido(lista, numero);
  if (d < 1000) Anyade_Sonido(lista, "meters");
  return true;
}
