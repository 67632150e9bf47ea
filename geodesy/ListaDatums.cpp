#include "geodesy/ListaDatums.hpp"

#include <cstring>
#include <cwchar>

#include "base/CriticalSectionQOR.hpp"
#include "base/DUString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/Registra.hpp"
#include "geodesy/ControlLista.hpp"

namespace {

constexpr int kVersionEscrita = 2;
constexpr int kMaxDatums = 1000;

// Name with blanks and tabs removed at both ends.
DString Recorta(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  int n = static_cast<int>(std::strlen(s));
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  DString r;
  r.strncpy(s, n);
  return r;
}

}  // namespace

TListaDatums::TListaDatums()
    : nombre_sistema("datumsb.dat"), nombre_usuario("datumsbp.dat"), datums(120, 100, true),
      num_originales(0) {
  nombre_sistema.Set_Path_Exe();
  nombre_usuario.Set_Path_Exe();
}

TListaDatums::~TListaDatums() = default;

bool TListaDatums::Lee(DString& error) {
  DString motivo;
  if (!LeeBin(nombre_sistema, motivo)) {
    error = "Error reading file DATUMSB.DAT ";
    error += motivo;
    return false;
  }
  num_originales = Numero();
  if (nombre_usuario.Verifica_Existencia_Archivo() && !LeeBin(nombre_usuario, error)) {
    DString linea("datum file ignored: ");
    linea << nombre_usuario << ": " << error;
    Registra_Log_Global(linea.c_str());
  }
  return true;
}

bool TListaDatums::LeeBin(const TStringNomFitx& file, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(file, FQ_READ | FQ_BINARY)) {
    error = "Error opening ";
    error += file.nom_fitx_ext();
    return false;
  }
  int version = 0, n = 0;
  f >> version;
  if (f.eof() || version >= 3) {
    error = "Version error in datumsb.dat";
    return false;
  }
  f >> n;
  if (f.eof() || n < 0 || n > kMaxDatums) {
    error = "n error in datumsb.dat";
    return false;
  }
  // Records are validated before their constants are computed; a bad record
  // drops every datum of this file already appended.
  const int primero = Numero();
  for (int k = 0; k < n; ++k) {
    TDatum* d = new TDatum;
    bool bien = d->LeeBin(f, error, version);
    if (bien && !d->Valido()) {
      error = "Ellipsoid error in datumsb.dat";
      bien = false;
    }
    if (!bien) {
      delete d;
      while (Numero() > primero) datums.Quita(Numero() - 1);
      return false;
    }
    d->Calcula();
    datums.Inserta_En_VectorP(d, -1);
  }
  return true;
}

void TListaDatums::GuardaBin(const TStringNomFitx& file, int first, int last) {
  if (first < 0 || last >= Numero() || last < first - 1) return;
  TFicheroQOR f;
  if (!f.Abre(file, FQ_WRITE | FQ_BINARY | FQ_SAFE_SAVE)) return;
  f << kVersionEscrita << (last - first + 1);
  for (int i = first; i <= last; ++i) datums[i].GuardaBin(f);
  f.Cierra();
}

TDatum& TListaDatums::operator[](int i) { return datums[Resuelve(i)]; }

const TDatum& TListaDatums::operator[](int i) const { return datums[Resuelve(i)]; }

const TDatum& TListaDatums::Actual() const { return (*this)[-1]; }

void TListaDatums::Obten_Str(DString& name, int i) const {
  name = datums[i == -1 ? Indice_Configurado() : i].nombre;
}

DString TListaDatums::Indica_Datum_Usado() const { return Actual().nombre; }

void TListaDatums::Indica_Datum_Usado(TFicheroQOR& f) const {
  // The line as it stands, whatever token mode the file is in.
  DString linea;
  linea.Dsprintf("G  %s\r\n", Actual().nombre.c_str());
  f.GuardaBytes(linea.c_str(), linea.strlen());
}

bool TListaDatums::Existe(int i) const { return i >= 0 && i < Numero(); }

int TListaDatums::Obten_Datum_Str(const char* name) const {
  if (!name || !name[0]) return -1;
  DString n = Recorta(name);
  if (n == "Europeo 1979") n = "European 1979";
  if (n == "WGS84" || n == "WGS-84" || n == "World Geodetic System 1984") n = "WGS 84";
  if (std::strncmp(n.c_str(), "Auto Shift", 10) == 0) return Indice_Configurado();
  for (int i = 0; i < Numero(); ++i) {
    const TDatum& d = datums[i];
    if (Dstrcmpi(d.nombre.c_str(), n.c_str()) == 0) return i;
    for (int k = 0; k < d.lista_alias.Numero(); ++k) {
      if (Dstrcmpi(d.lista_alias[k].c_str(), n.c_str()) == 0) return i;
    }
  }
  for (int i = 0; i < Numero(); ++i) {
    if (Dstrcmpi(datums[i].nombre_ecw.c_str(), n.c_str()) == 0) return i;
  }
  return -1;
}

int TListaDatums::Obten_Datum_Geotiff(const char* name) const {
  if (!name) return -1;
  if (std::strncmp(name, "GCS_", 4) == 0) name += 4;
  if (std::strncmp(name, "Datum_", 6) == 0) name += 6;
  DString n(name);
  for (int i = 0; i < n.strlen(); ++i) {
    if (n[i] == '_') n[i] = ' ';
  }
  return Obten_Datum_Str(n.c_str());
}

int TListaDatums::Datum_Top_a_QOR(int top) const {
  for (int i = 0; i < Numero(); ++i) {
    if (datums[i].num_top == top) return i;
  }
  return -1;
}

void TListaDatums::Crea_Nuevo(const char* name) {
  TDatum* d = new TDatum(datums[0]);
  d->nombre = name;
  datums.Inserta_En_VectorP(d, -1);
}

void TListaDatums::Elimina(int i) {
  if (i < 1 || i >= Numero()) return;
  datums.Quita(i);
  // The configured datum keeps naming the same datum; the removed one falls
  // back to the base datum.
  const int conf = Indice_Configurado();
  if (conf == i) {
    Pon_Indice_Configurado(0);
  } else if (conf > i) {
    Pon_Indice_Configurado(conf - 1);
  }
  if (i < num_originales) --num_originales;
}

void TListaDatums::Rellena_Combo(TControlLista& combo, int selected) const {
  combo.Vacia();
  for (int i = 0; i < Numero(); ++i) {
    DUString texto(datums[i].nombre.c_str());
    combo.Anade(texto);
  }
  // A sorting control moves items while they are added: the selection is
  // found again by the selected datum's text.
  int item_sel = -1;
  if (Existe(selected)) {
    DUString buscado(datums[selected].nombre.c_str());
    wchar_t buf[256];
    for (int item = 0; item < Numero() && item_sel < 0; ++item) {
      if (combo.Texto(item, buf, 256) && std::wcscmp(buf, buscado) == 0) item_sel = item;
    }
  }
  combo.Selecciona(item_sel);
}

int TListaDatums::Lee_Combo(const TControlLista& combo) {
  const int item = combo.Seleccionado();
  if (item < 0) return -1;
  wchar_t buf[201];
  if (!combo.Texto(item, buf, 201)) return -1;
  buf[200] = 0;
  DString nombre(buf);
  return Lista_Datums().Obten_Datum_Str(nombre.c_str());
}

void TListaDatums::Verifica_Configurado() {
  // Every conversion of every point comes here, and the configured datum
  // nearly always exists: that is read without the lock (the setting is an
  // atomic value). A reset reads again and writes under one lock: two
  // threads shifting at once write the setting once.
  if (Existe(Indice_Configurado())) return;
  TCriticalSectionQOREntra guard(Seccion_Configurado());
  if (!Existe(Indice_Configurado())) Pon_Indice_Configurado(0);
}
