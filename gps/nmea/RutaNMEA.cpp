#include "gps/nmea/RutaNMEA.hpp"

#include <cstdlib>
#include <cstring>

#include "base/DString.hpp"
#include "data/routes/Ruta.hpp"
#include "gps/ErrorPr.hpp"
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

}  // namespace

void Compone_RTE_Magellan(TMensajeNMEA& m, const TRuta& ruta, int total, int numero) {
  m.Anyade_Campo(Numero(total));
  m.Anyade_Campo(Numero(numero));
  m.Anyade_Campo("c");
  m.Anyade_Campo(Numero(ruta.numero_ruta));
  for (int i = 0; i < ruta.Numero_Balizas(); ++i) {
    if (!ruta.Existe(i)) continue;
    DString nombre = ruta.Punto(i).nom;
    nombre.A_Mayusculas();
    m.Anyade_Campo(Texto_Campo_NMEA(nombre.c_str()));
  }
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
