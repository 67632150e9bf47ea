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

// The text position after the line just read, within its n bytes.
size_t Posicion_Texto(TFicheroQOR& f, size_t n) {
  const int64_t p = lineas_igc::Posicion(f);
  return p < 0 ? 0 : std::min(static_cast<size_t>(p), n);
}

// Whether the line that ends before byte `siguiente` has its line end: the
// line reader takes a NUL after it, never a byte of the line.
bool Con_Salto(const char* datos, size_t siguiente) {
  while (siguiente > 0 && datos[siguiente - 1] == 0) siguiente--;
  return siguiente > 0 && (datos[siguiente - 1] == '\r' || datos[siguiente - 1] == '\n');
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
  Altura_Marcado(p);
}

void Altura_Marcado(TPuntVol& p) {
  p.coord.altura = -1.0f;
  p.coord.altura = p.Altitud_Preferida();
}

int64_t Posicion(TFicheroQOR& f) { return f.PosActual() - f.unget_str.strlen(); }

bool TLineas::Al_Final() { return f_.eof() || Posicion(f_) >= static_cast<int64_t>(f_.FileSize()); }

bool TLineas::Siguiente(DString& linea, ETipo& tipo) {
  if (fin_) return false;
  for (bool vacia_anterior = false;; vacia_anterior = true) {
    f_.get_linea_CR(linea);
    if (!linea.is_null()) break;
    if (vacia_anterior || Al_Final()) {
      fin_ = true;
      return false;
    }
  }
  if (linea[0] == 'B') {
    if (!con_fecha_) {
      sin_fecha_ = fin_ = true;
      return false;
    }
    fijo_ = RECHAZADO;  // until the caller says it took the fix
    tipo = FIJO;
  } else if (Es_Registro_Fecha(linea)) {
    if (Lee_Fecha(linea, fecha_)) con_fecha_ = true;
    tipo = FECHA;
  } else if (Es_Marca_Sin_Altura(linea)) {
    tipo = fijo_ == TOMADO ? MARCA : (fijo_ == RECHAZADO ? MARCA_PERDIDA : OTRA);
  } else {
    tipo = OTRA;
  }
  return true;
}

bool TLineas::Queda_Texto() {
  if (sin_fecha_) return false;
  DString linea;
  for (;;) {
    const int64_t antes = Posicion(f_);
    f_.get_linea_CR(linea);
    if (!linea.is_null()) return true;
    if (Al_Final() || Posicion(f_) <= antes) return false;
  }
}

void Lee_Texto(const char* datos, size_t n, TLecturaTexto& r, const TFijoLeido& fijo) {
  r = TLecturaTexto();
  // The memory file only reads its block.
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(datos), static_cast<int>(n));
  TLineas lineas(f);
  // The fixes are read without the I record's extensions: no extension
  // holds an altitude field or changes whether a record is taken.
  const TLayoutIGC sin_extensiones(1, 1);
  // The fix the marks after it belong to, from its B record to the next
  // one.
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
  DString linea;
  TLineas::ETipo tipo;
  for (bool primera = true; lineas.Siguiente(linea, tipo); primera = false) {
    // A G line is the reader's security record, unless it is the text's
    // first line: the body ends before the G lines that end the text.
    if (linea[0] == 'G' && !primera) {
      r.registro_g << linea;
      continue;
    }
    r.registro_g.Vacia();
    const size_t siguiente = Posicion_Texto(f, n);
    r.fin = siguiente;
    r.fin_con_salto = Con_Salto(datos, siguiente);
    if (tipo == TLineas::FIJO) {
      cierra_fijo();
      TPuntVol p;
      const bool tomado = p.Lee_Registro_B_IGC(linea, lineas.Fecha(), sin_extensiones);
      lineas.Fijo(tomado);
      if (tomado) {
        fijo_leido = p;
        tras_fijo = siguiente;
        hay_fijo = true;
      }
    } else if (tipo == TLineas::MARCA) {
      Aplica_Marca(fijo_leido, Campos_Marca(linea));
    }
  }
  r.legible = !lineas.Sin_Fecha();
  if (!r.legible) return;
  // The reader has stopped before this text: the rest is lost to it.
  r.cortada = lineas.Queda_Texto();
  cierra_fijo();
  if (lineas.Con_Fecha() && lineas.Fecha().Es_Valido()) r.fecha = lineas.Fecha();
}

}  // namespace lineas_igc
