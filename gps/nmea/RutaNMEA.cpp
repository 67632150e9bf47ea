#include "gps/nmea/RutaNMEA.hpp"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

DString Numero(int v) {
  DString t;
  t.Dsprintf("%d", v);
  return t;
}

// Appends a copy of the waypoint named `nombre`, or throws (code 0).
void Anyade_Copia(TMensajeNMEA& m, TRuta& ruta, TBalizas& balizas, const char* nombre, const char* error) {
  const int i = balizas.Busca(nombre);
  if (i < 0) Lanza_ErrorPr(ERROR_PR_FINAL, error, m.Texto.c_str());
  ruta.Anyade(*new TBaliza(balizas[i]), -1, false);
}

// The names "PMGNRTE" sentences carry, and the sentence each begins: names
// go in order, as many to a sentence as its 82 characters hold. The room
// is taken with as many digits for the total and the number as the route
// has points, so the split does not depend on them.
struct TRepartoRTE {
  std::vector<DString> nombres;
  std::vector<int> primeros;  // index in nombres of each sentence's first name
};

TRepartoRTE Reparto_RTE_Magellan(const TRuta& ruta) {
  TRepartoRTE r;
  for (int i = 0; i < ruta.Numero_Balizas(); ++i)
    if (ruta.Existe(i)) r.nombres.push_back(Nombre_WPL_Magellan(ruta.Punto(i)));
  const std::string cifras(static_cast<size_t>(Numero(static_cast<int>(r.nombres.size())).strlen()), '9');
  TMensajeNMEA cabecera("RTE", "PMGN");
  cabecera.Anyade_Campo(cifras.c_str());
  cabecera.Anyade_Campo(cifras.c_str());
  cabecera.Anyade_Campo("c");
  cabecera.Anyade_Campo(Numero(ruta.numero_ruta));
  const int sitio = LARGO_MAXIMO_NMEA - Largo_Sentencia_NMEA(cabecera);
  r.primeros.push_back(0);
  int usado = 0;
  for (size_t i = 0; i < r.nombres.size(); ++i) {
    const int largo = 1 + r.nombres[i].strlen();
    if (usado > 0 && usado + largo > sitio) {
      r.primeros.push_back(static_cast<int>(i));
      usado = 0;
    }
    usado += largo;
  }
  return r;
}

// The waypoint sentence of the point, whole: two points that give the same
// one are the same waypoint to the receiver.
std::string Frase_WPL_Magellan(const TBaliza& punto) {
  TMensajeNMEA m("WPL", "PMGN");
  Compone_WPL_Magellan(m, punto);
  DString frase;
  m.Compone_Mensaje_NMEA(frase);
  return frase.c_str();
}

}  // namespace

void Copia_Envio_Magellan(TRuta& copia, const TRuta& ruta) {
  TRuta::Copia_Ruta(copia, ruta);
  copia.numero_ruta = ruta.numero_ruta;
  // The names that go out (upper case, cut), each with the waypoint
  // sentence of the first point that carries it, and the points to be
  // named: those without a name, and those that would go out under an
  // earlier point's name as another waypoint (the receiver keeps one
  // waypoint per name).
  std::map<std::string, std::string> enviados;
  std::vector<int> a_nombrar;
  for (int i = 0; i < copia.Numero_Balizas(); ++i) {
    if (!copia.Existe(i)) continue;
    const DString nombre = Nombre_WPL_Magellan(copia.Punto(i));
    const std::string frase = Frase_WPL_Magellan(copia.Punto(i));
    if (nombre.IsEmpty()) {
      a_nombrar.push_back(i);
      continue;
    }
    const auto hecho = enviados.emplace(nombre.c_str(), frase);
    if (!hecho.second && hecho.first->second != frase) a_nombrar.push_back(i);
  }
  for (const int i : a_nombrar) {
    TBaliza& punto = copia.Punto(i);
    DString nombre;
    do {
      punto.nom = "";
      copia.Nombre_Defecto_Punto(punto);
      nombre = Nombre_WPL_Magellan(punto);
    } while (nombre.IsEmpty() || enviados.count(nombre.c_str()) > 0);
    enviados.emplace(nombre.c_str(), Frase_WPL_Magellan(punto));
  }
}

int Numero_Sentencias_RTE_Magellan(const TRuta& ruta) {
  return static_cast<int>(Reparto_RTE_Magellan(ruta).primeros.size());
}

void Compone_RTE_Magellan(TMensajeNMEA& m, const TRuta& ruta, int total, int numero) {
  m.Anyade_Campo(Numero(total));
  m.Anyade_Campo(Numero(numero));
  m.Anyade_Campo("c");
  m.Anyade_Campo(Numero(ruta.numero_ruta));
  const TRepartoRTE r = Reparto_RTE_Magellan(ruta);
  if (numero < 1 || numero > static_cast<int>(r.primeros.size())) return;
  const size_t desde = static_cast<size_t>(r.primeros[static_cast<size_t>(numero) - 1]);
  const size_t hasta = static_cast<size_t>(numero) < r.primeros.size()
                           ? static_cast<size_t>(r.primeros[static_cast<size_t>(numero)])
                           : r.nombres.size();
  for (size_t i = desde; i < hasta; ++i) m.Anyade_Campo(r.nombres[i]);
}

void Compone_RTE_MLR(TMensajeNMEA& m, const TRuta& ruta, int total, int numero) {
  m.Anyade_Campo(Numero(total));
  m.Anyade_Campo(Numero(numero));
  m.Anyade_Campo("C");
  DString t;
  t.Dsprintf("%02d", ruta.numero_ruta);
  m.Anyade_Campo(t);
  const long long desde = 5LL * (static_cast<long long>(numero) - 1);
  for (long long j = desde; j < desde + 5 && j < ruta.Numero_Balizas(); ++j) {
    const int i = static_cast<int>(j);
    if (j < 0 || !ruta.Existe(i)) continue;
    m.Anyade_Campo(Texto_Campo_NMEA(ruta.Punto(i).nom_curt_GPS(0).Mid(0, 6).c_str()));
  }
}

void Lee_RTE_Magellan(TMensajeNMEA& m, TRuta& ruta, TBalizas& balizas, bool con_nombre, int& total,
                      int& numero) {
  const int n = m.Numero_Campos();
  if (n < 6) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "NMEA-Mag: Error en el mensaje NMEA GGA", m.Texto.c_str());
  total = std::atoi(m.Campo(1));
  numero = std::atoi(m.Campo(2));
  int primero = 4;
  if (std::strcmp(m.Campo(3), "c") == 0) {
    ruta.numero_ruta = std::atoi(m.Campo(4));
    ruta.nombre = con_nombre ? m.Campo(5) : m.Campo(4);
    primero = con_nombre ? 6 : 5;
  }
  for (int i = primero; i < n; ++i) {
    const char* campo = m.Campo(i);
    if (!*campo || std::strcmp(campo, "a") == 0) continue;
    Anyade_Copia(m, ruta, balizas, campo, "NMEA-Mag: Baliza de ruta no encontrada");
  }
}

void Lee_RTE_MLR(TMensajeNMEA& m, TRuta& ruta, TBalizas& balizas, int& total, int& numero) {
  if (m.Numero_Campos() < 9) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "NMEA-MLR: Error en el mensaje GPRTE", m.Texto.c_str());
  total = std::atoi(m.Campo(1));
  numero = std::atoi(m.Campo(2));
  ruta.numero_ruta = std::atoi(m.Campo(4));
  DString nombre("RTE");
  nombre << ruta.numero_ruta;
  ruta.nombre = nombre.c_str();
  for (int i = 5; i <= 9; ++i) {
    const char* campo = m.Campo(i);
    if (*campo) Anyade_Copia(m, ruta, balizas, campo, "NMEA-MLR: Baliza de ruta no encontrada");
  }
}
