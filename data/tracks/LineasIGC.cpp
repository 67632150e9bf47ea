#include "data/tracks/LineasIGC.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/FicheroQORdatos.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

bool Seis_Digitos(const char* s) {
  for (int i = 0; i < 6; i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

int Dos_Cifras(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// The file position after the line just read: the line reader may have
// pushed back the character after a lone line end.
size_t Posicion_Texto(TFicheroQOR& f, size_t n) {
  const int64_t p = f.PosActual() - f.unget_str.strlen();
  return p < 0 ? 0 : std::min(static_cast<size_t>(p), n);
}

}  // namespace

namespace lineas_igc {

bool Es_Registro_Fecha(const DString& linea) {
  const char* s = linea.c_str();
  if (s[0] == 'H') return linea.strlen() >= 5 && std::strncmp(s + 2, "DTE", 3) == 0;
  return std::strncmp(s, ficheros_track::kClaveFechaIGC, sizeof ficheros_track::kClaveFechaIGC - 1) == 0;
}

bool Lee_Fecha(const DString& linea, TTempsUTC& fecha) {
  const char* s = linea.c_str();
  const int n = linea.strlen();
  const char* d = nullptr;
  if (n >= 11 && Seis_Digitos(s + 5)) {
    d = s + 5;
  } else {
    const int k = linea.strchr(':');
    if (k < 0) return false;
    const char* q = s + k + 1;
    while (*q == ' ') q++;
    if (std::strlen(q) < 6 || !Seis_Digitos(q)) return false;
    d = q;
  }
  const int anyo = Dos_Cifras(d + 4);
  fecha = TTempsUTC(TTemps(anyo < 50 ? 2000 + anyo : 1900 + anyo, Dos_Cifras(d + 2), Dos_Cifras(d), 0, 0, 0));
  return true;
}

void Registro_Fecha(const TTemps& fecha, DString& out) {
  DString linea;
  linea.Dsprintf("HFDTE%02d%02d%02d\r\n", fecha.dia, fecha.mes, fecha.anyo % 100);
  out << linea;
}

bool Altura_Dada(float a) { return a > 0.5f || (a < -0.5f && a >= -999.0f); }

unsigned Alturas_Dadas(const TPuntVol& p) {
  return (Altura_Dada(p.altura_baro) ? TPuntVol::ALTURA_IGC_BARO : 0u) |
         (Altura_Dada(p.altura_gps) ? TPuntVol::ALTURA_IGC_GPS : 0u);
}

bool Es_Marca_Sin_Altura(const DString& linea) {
  return std::strncmp(linea.c_str(), ficheros_track::kClaveSinAlturaIGC,
                      sizeof ficheros_track::kClaveSinAlturaIGC - 1) == 0;
}

unsigned Campos_Marca(const DString& linea) {
  unsigned r = 0;
  for (const char* q = linea.c_str() + sizeof ficheros_track::kClaveSinAlturaIGC - 1; *q; ++q) {
    if (*q == 'P')
      r |= TPuntVol::ALTURA_IGC_BARO;
    else if (*q == 'G')
      r |= TPuntVol::ALTURA_IGC_GPS;
  }
  return r;
}

void Aplica_Marca(TPuntVol& p, unsigned campos) {
  if (campos & TPuntVol::ALTURA_IGC_BARO) p.altura_baro = kAlturaNula;
  if (campos & TPuntVol::ALTURA_IGC_GPS) p.altura_gps = kAlturaNula;
  p.coord.altura = p.Altitud_Preferida();
}

void Lee_Texto(const char* datos, size_t n, TLecturaTexto& r, const TFijoLeido& fijo) {
  r = TLecturaTexto();
  // The memory file only reads its block.
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(datos), static_cast<int>(n));
  // The fixes are read without the I record's extensions: no extension
  // holds an altitude field or changes whether a record is taken.
  const TLayoutIGC sin_extensiones(1, 1);
  TTempsUTC fecha;
  bool con_fecha = false;
  // The fix the marks after it belong to, from its B record to the next
  // one; none after a B record the reader refuses.
  bool hay_fijo = false;
  TPuntVol fijo_leido;
  size_t tras_fijo = 0;
  auto cierra_fijo = [&] {
    if (!hay_fijo) return;
    hay_fijo = false;
    const unsigned dadas = Alturas_Dadas(fijo_leido);
    r.alturas |= dadas;
    if (fijo) fijo(tras_fijo, dadas);
  };
  bool vacia_anterior = false, parada = false;
  DString linea;
  for (;;) {
    const size_t inicio = Posicion_Texto(f, n);
    f.get_linea_CR(linea);
    const size_t siguiente = Posicion_Texto(f, n);
    if (linea.is_null()) {
      if (siguiente >= n) break;
      if (vacia_anterior) parada = true;
      vacia_anterior = true;
      continue;
    }
    if (parada) {
      // The reader has stopped: the rest is lost to it.
      r.cortada = true;
      break;
    }
    vacia_anterior = false;
    r.fin = siguiente;
    r.fin_con_salto = std::find_if(datos + inicio, datos + siguiente, [](char c) { return c == '\r' || c == '\n'; }) !=
                      datos + siguiente;
    if (Es_Registro_Fecha(linea)) {
      if (Lee_Fecha(linea, fecha)) con_fecha = true;
    } else if (linea[0] == 'B') {
      if (!con_fecha) {
        r.legible = false;
        break;
      }
      cierra_fijo();
      TPuntVol p;
      if (p.Lee_Registro_B_IGC(linea, fecha, sin_extensiones)) {
        fijo_leido = p;
        tras_fijo = siguiente;
        hay_fijo = true;
      }
    } else if (hay_fijo && Es_Marca_Sin_Altura(linea)) {
      Aplica_Marca(fijo_leido, Campos_Marca(linea));
    }
  }
  if (r.legible) cierra_fijo();
  if (con_fecha && fecha.Es_Valido()) r.fecha = fecha;
}

}  // namespace lineas_igc
