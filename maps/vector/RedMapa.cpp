// Reading a network and loading its cells.
#include "maps/vector/RedMapa.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/MonitorProc.hpp"
#include "maps/vector/AnticipoCeldas.hpp"
#include "base/Zlibce.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapaInternal.hpp"
#include "platform/Dispositivo.hpp"

using namespace kt_red;

namespace {

// Cell table limits of one network against the file.
bool Celda_Valida(const TCeldaNodos::Registro& r, int64_t tam_fichero, bool formato7,
                  int32_t ultimo_anterior, bool primera) {
  if (r.primer_nodo > r.ultimo_nodo) return false;
  if (!primera && r.primer_nodo <= ultimo_anterior) return false;
  if (r.tam_comprimido < 1 || r.pos_bloque < 0 || r.pos_bloque > tam_fichero - r.tam_comprimido)
    return false;
  const int64_t nodos = static_cast<int64_t>(r.ultimo_nodo) - r.primer_nodo + 1;
  if (r.tam_bloque < 4 * nodos || r.tam_bloque > kRazonZlib * r.tam_comprimido) return false;
  if (!formato7) return true;
  if (r.num_tipos < 0 || r.ofs_tipos < 0 || r.ofs_bajos < 0) return false;
  if (r.ofs_tipos != 0 && r.ofs_tipos > r.tam_bloque - 8 * static_cast<int64_t>(r.num_tipos))
    return false;
  if (r.ofs_tipos == 0 && r.num_tipos != 0) return false;
  if (r.ofs_bajos != 0 && r.ofs_bajos > r.tam_bloque - 2 * nodos) return false;
  return true;
}

// What the loaded cells take: each one's block, a node pointer and two
// coordinates a node.
int64_t Bytes_Decodificados(const VectorP<TCeldaNodos>& celdas) {
  int64_t bytes = 0;
  for (int i = 0; i < celdas.Numero(); i++)
    bytes += celdas[i].registro.tam_bloque +
             static_cast<int64_t>(celdas[i].Num_Nodos()) * (sizeof(uint8_t*) + 2 * sizeof(float));
  return bytes;
}

// The loaded cells' share of the machine: a quarter of the memory available
// when the first network is read (256 MiB when it cannot be read).
int64_t Presupuesto_Celdas() {
  static const int64_t presupuesto = [] {
    uint64_t kib = 0;
    if (!kt_platform::Lee_Memoria_Disponible(kib) || kib == 0) kib = uint64_t{1} << 20;
    return static_cast<int64_t>(kib) * 256;
  }();
  return presupuesto;
}

void Lee_Registro_Celda(const uint8_t* p, bool formato7, TCeldaNodos::Registro& r) {
  r.min_x = LeeFloat(p);
  r.min_y = LeeFloat(p + 4);
  r.max_x = LeeFloat(p + 8);
  r.max_y = LeeFloat(p + 12);
  r.primer_nodo = Lee32s(p + 16);
  r.ultimo_nodo = Lee32s(p + 20);
  r.tam_bloque = Lee32s(p + 24);
  r.tam_comprimido = Lee32s(p + 28);
  r.pos_bloque = Lee64s(p + 32);
  r.num_tipos = formato7 ? Lee32s(p + 40) : 0;
  r.ofs_tipos = formato7 ? Lee32s(p + 44) : 0;
  r.ofs_bajos = formato7 ? Lee32s(p + 48) : 0;
}

// Reads n bytes at the current position; false when the file has fewer.
bool Lee_Bytes(TFicheroThreaded& f, void* p, int64_t n) {
  if (n < 0 || n > f.FileSize64() - f.PosActual64()) return false;
  return f.LeeTokenBin(p, static_cast<int>(n));
}

template <class T>
bool Lee_Valor(TFicheroThreaded& f, T& v) {
  uint8_t b[sizeof(T)];
  if (!Lee_Bytes(f, b, sizeof(T))) return false;
  std::memcpy(&v, b, sizeof(T));  // little-endian host
  return true;
}

}  // namespace

TDataRed::~TDataRed() = default;

void TCeldaNodos::Descarga() {
  bloque.reset();
  nodos.reset();
  coords.reset();
  tipos = TTablaTiposArco{};
  bajos = nullptr;
  std::vector<std::pair<uint32_t, int32_t>>().swap(tipos_por_clave);
}

void TCeldaNodos::Limpia_Marcas() {
  cerrados_nodo.reset();
  cerrados_arco.reset();
  cargas = 0;
}

void TRedMapa::Vacia() {
  TCriticalSectionQOREntra entra(bloqueo_);
  Para_Anticipo();
  anticipa_ = false;
  anticipadas_ = 0;
  celdas.Vacia(true);
  generacion++;
  num_nodos = 0;
  unidad_velocidad = 2.0;
  fichero = nullptr;
  formato7 = false;
  formato = 0;
  contador_uso = 1;
  celdas_cargadas = 0;
  lecturas_celdas = 0;
  max_celdas_cargadas = kMinCeldasCargadas;
  ultima_usada = -1;
  ultima_encontrada = -1;
}

bool TRedMapa::Lee(TFicheroThreaded& f, bool perezoso, int datum_, TMonitorProc* monitor) {
  TCriticalSectionQOREntra entra(bloqueo_);
  // Before the file's lock: a worker still decoding ahead waits for it.
  Para_Anticipo();
  TCriticalSectionQOREntra entra_fichero(f.Bloqueo());
  datum = datum_;
  char fmt = 0;
  if (!Lee_Valor(f, fmt) || fmt < '4' || fmt > '7') return false;
  Vacia();
  formato = fmt;
  formato7 = fmt == '7';
  tolerancia = 4.5e-06;
  tolerancia2 = 2.025e-11;
  if (fmt >= '6') unidad_velocidad = 10.0 / 3.6;
  int32_t tam_datos = 0, num_celdas = 0;
  char reservado = 0;
  bool ok = Lee_Valor(f, num_nodos) && Lee_Valor(f, tam_datos) && Lee_Valor(f, num_celdas) &&
            Lee_Valor(f, reservado);
  if (ok && fmt >= '5') {
    int32_t r5 = 0;
    ok = Lee_Valor(f, tolerancia) && Lee_Valor(f, r5);
    tolerancia2 = tolerancia * tolerancia;
    if (!(tolerancia2 >= 9e-11)) tolerancia2 = 9e-11;
  }
  if (ok && fmt >= '6') {
    int32_t r6 = 0;
    ok = Lee_Valor(f, r6);
  }
  if (!ok || num_celdas < 1) {
    Vacia();
    return false;
  }
  if (monitor) monitor->Start(num_celdas);
  const int bytes_celda = Bytes_Celda(formato7);
  const int64_t tam_fichero = f.FileSize64();
  const int64_t tam_tabla = static_cast<int64_t>(num_celdas) * bytes_celda;
  if (tam_tabla > tam_fichero - f.PosActual64()) {
    Vacia();
    return false;
  }
  std::unique_ptr<uint8_t[]> tabla(new (std::nothrow) uint8_t[tam_tabla]);
  if (!tabla || !Lee_Bytes(f, tabla.get(), tam_tabla)) {
    Vacia();
    return false;
  }
  int64_t suma = 0;
  for (int i = 0; i < num_celdas; i++) {
    TCeldaNodos::Registro r;
    Lee_Registro_Celda(tabla.get() + static_cast<int64_t>(i) * bytes_celda, formato7, r);
    const int32_t anterior = i > 0 ? celdas[i - 1].registro.ultimo_nodo : 0;
    if (!Celda_Valida(r, tam_fichero, formato7, anterior, i == 0)) {
      Vacia();
      return false;
    }
    TCeldaNodos* c = new TCeldaNodos();
    c->registro = r;
    celdas.Inserta_En_VectorP(c, -1);
    suma += r.tam_comprimido;
  }
  if (suma > tam_fichero - f.PosActual64()) {
    Vacia();
    return false;
  }
  if (num_celdas == 1) perezoso = false;
  max_celdas_cargadas = Celdas_En_Memoria(Bytes_Decodificados(celdas), num_celdas,
                                          Presupuesto_Celdas());
  fichero = &f;
  f.Posicionate64(f.PosActual64() + suma);
  // Read at once, the cells load here under the file's lock, which a
  // worker decoding ahead would wait for.
  anticipa_ = perezoso;
  if (perezoso) return true;
  for (int i = 0; i < num_celdas; i++) {
    Carga_Celda(i);
    if (monitor) monitor->Incre(1);
  }
  Para_Anticipo();
  fichero = nullptr;
  return true;
}

bool TRedMapa::Carga_Celda(int indice) {
  TCriticalSectionQOREntra entra(bloqueo_);
  TCeldaNodos& c = celdas[indice];
  if (c.Cargada()) {
    if (c.sello != contador_uso) c.sello = ++contador_uso;
    return true;
  }
  c.Descarga();
  if (!fichero) return false;
  const bool anticipada = anticipo_ && anticipo_->Toma(indice, c);
  if (!anticipada && !Lee_Celda(*fichero, formato7, c)) {
    c.Descarga();
    return false;
  }
  if (anticipada) anticipadas_++;
  c.sello = ++contador_uso;
  c.cargas++;
  celdas_cargadas++;
  lecturas_celdas++;
  Anticipa_Vecinas(indice);
  return true;
}

bool TRedMapa::Lee_Celda(TFicheroThreaded& f, bool formato7, TCeldaNodos& c) {
  const TCeldaNodos::Registro& r = c.registro;
  // The zlib block is read into this thread's buffer, kept from cell to
  // cell (up to 1 MiB): its pages are made once, not for every cell read.
  thread_local std::unique_ptr<uint8_t[]> guardado;
  thread_local size_t tam_guardado = 0;
  if (r.tam_comprimido < 0) return false;
  const size_t bytes = static_cast<size_t>(r.tam_comprimido);
  std::unique_ptr<uint8_t[]> propio;
  uint8_t* comprimido = guardado.get();
  if (bytes > tam_guardado || !guardado) {
    propio.reset(new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]);
    if (!propio) return false;
    comprimido = propio.get();
    if (bytes <= (size_t{1} << 20)) {
      guardado = std::move(propio);
      tam_guardado = bytes;
    }
  }
  c.bloque.reset(new (std::nothrow) uint8_t[r.tam_bloque > 0 ? r.tam_bloque : 1]);
  if (!c.bloque || !f.Lee_En(r.pos_bloque, comprimido, r.tam_comprimido)) return false;
  unsigned long tam = static_cast<unsigned long>(r.tam_bloque);
  const int res = Zlib_Uncompress(c.bloque.get(), &tam, comprimido,
                                  static_cast<unsigned long>(r.tam_comprimido));
  return res == 0 && tam == static_cast<unsigned long>(r.tam_bloque) && Indexa_Celda(formato7, c);
}

std::vector<int> TRedMapa::Celdas_A_Anticipar(int i) const {
  // The unloaded cells nearest to cell i's box, whatever their shape (the
  // squares around it, or the strips above and below); while a search
  // runs, those nearest to its start instead: it settles nodes by their
  // distance from there, so it enters the cells about in that order, and
  // the cells beyond the one it entered last wait until it comes near.
  const TCeldaNodos::Registro& r = celdas[i].registro;
  double caja[4] = {r.min_x, r.min_y, r.max_x, r.max_y};
  if (hay_centro_) {
    caja[0] = caja[2] = centro_.x;
    caja[1] = caja[3] = centro_.y;
  }
  const double coseno = std::cos((caja[1] + caja[3]) * (M_PI / 360.0));
  std::vector<std::pair<double, int>> cerca;
  for (int j = 0; j < celdas.Numero(); j++) {
    const TCeldaNodos& v = celdas[j];
    if (j == i || v.Cargada()) continue;
    const TCeldaNodos::Registro& q = v.registro;
    const double dx =
        std::max({0.0, static_cast<double>(q.min_x) - caja[2], caja[0] - q.max_x}) * coseno;
    const double dy = std::max({0.0, static_cast<double>(q.min_y) - caja[3], caja[1] - q.max_y});
    cerca.emplace_back(dx * dx + dy * dy, j);
  }
  const size_t n = std::min<size_t>(cerca.size(), kVecinasAnticipadas);
  std::partial_sort(cerca.begin(), cerca.begin() + static_cast<std::ptrdiff_t>(n), cerca.end());
  std::vector<int> celdas_cerca;
  for (size_t k = 0; k < n; k++) celdas_cerca.push_back(cerca[k].second);
  return celdas_cerca;
}

void TRedMapa::Anticipa_Vecinas(int i) {
  if (!anticipa_ || !fichero || celdas.Numero() < 2) return;
  if (!anticipo_) {
    // Three cells queued a worker, and twice that kept decoded: never more
    // than a quarter of the cells the network keeps.
    const int hilos = TAnticipoCeldas::Hilos_Maquina();
    if (hilos == 0) return;
    anticipo_ = std::make_unique<TAnticipoCeldas>(
        hilos, std::max(1, std::min(3 * hilos, max_celdas_cargadas / 8)));
  }
  std::vector<std::pair<int, TCeldaNodos::Registro>> vecinas;
  // The farthest first: the queue decodes its newest entries first.
  const std::vector<int> cerca = Celdas_A_Anticipar(i);
  for (auto k = cerca.rbegin(); k != cerca.rend(); ++k) vecinas.emplace_back(*k, celdas[*k].registro);
  if (vecinas.empty()) return;
  TFicheroThreaded* f = fichero;
  const bool f7 = formato7;
  anticipo_->Pide(vecinas, [f, f7](TCeldaNodos& celda) { return Lee_Celda(*f, f7, celda); });
}

void TRedMapa::Para_Anticipo() {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (anticipo_) anticipo_->Para();
}

void TRedMapa::Pon_Centro_Busqueda(const TPuntoCoord* centro) {
  TCriticalSectionQOREntra entra(bloqueo_);
  hay_centro_ = centro != nullptr;
  if (centro) centro_ = *centro;
}

bool TRedMapa::Centro_Busqueda(TPuntoCoord& centro) const {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (hay_centro_) centro = centro_;
  return hay_centro_;
}

bool TRedMapa::Celda_Pedida(int i) const {
  TCriticalSectionQOREntra entra(bloqueo_);
  return anticipo_ && anticipo_->Pedida(i);
}

int TRedMapa::Celdas_Anticipadas() const {
  TCriticalSectionQOREntra entra(bloqueo_);
  return anticipadas_;
}

bool TRedMapa::Indexa_Celda(bool formato7, TCeldaNodos& c) {
  const TCeldaNodos::Registro& r = c.registro;
  const int n = c.Num_Nodos();
  c.nodos.reset(new (std::nothrow) const uint8_t*[n]);
  c.coords.reset(new (std::nothrow) float[2 * static_cast<size_t>(n)]);
  if (!c.nodos || !c.coords) return false;
  const uint8_t* bloque = c.bloque.get();
  if (r.ofs_tipos != 0) c.tipos = TTablaTiposArco{bloque + r.ofs_tipos, r.num_tipos};
  if (r.ofs_bajos != 0) c.bajos = bloque + r.ofs_bajos;
  int64_t pos = 0;
  for (int k = 0; k < n; k++) {
    if (pos > r.tam_bloque - 4) return false;
    const uint8_t* p = bloque + pos;
    const uint32_t h = Lee32(p);
    const int bytes = Bytes_Registro(h);
    if (pos > r.tam_bloque - bytes) return false;
    // Every arc-type index must name an entry of the table.
    const int arcos = Arcos_Cabecera(h);
    for (int i = 0; i < arcos; i++) {
      if (Compacta_Cabecera(h)) {
        if (!c.tipos.Contiene(Indice_Compacto(Lee32(p + 4 + 4 * i)))) return false;
      } else if (formato7) {
        if (!c.tipos.Contiene(static_cast<int>(Lee32(p + 4 + 16 * i + 4)))) return false;
      }
    }
    c.nodos[k] = p;
    pos += bytes;
  }
  Decodifica_Coordenadas(c);
  return true;
}

void TRedMapa::Decodifica_Coordenadas(TCeldaNodos& c) {
  const TCeldaNodos::Registro& r = c.registro;
  const double N = c.bajos ? 4193792.0 : 16382.0;
  const double ax = (static_cast<double>(r.max_x) - r.min_x) / N;
  const double ay = (static_cast<double>(r.max_y) - r.min_y) / N;
  for (int k = 0; k < c.Num_Nodos(); k++) {
    const uint32_t h = Lee32(c.nodos[k]);
    uint32_t cx = h & 0x3fffu;
    uint32_t cy = (h >> 14) & 0x3fffu;
    if (c.bajos) {
      cx = cx << 8 | c.bajos[2 * k];
      cy = cy << 8 | c.bajos[2 * k + 1];
    }
    c.coords[2 * k] = static_cast<float>(r.min_x + cx * ax);
    c.coords[2 * k + 1] = static_cast<float>(r.min_y + cy * ay);
  }
}

int32_t TRedMapa::Celdas_En_Memoria(int64_t bytes, int32_t num_celdas, int64_t presupuesto) {
  if (num_celdas <= kMinCeldasCargadas || bytes <= presupuesto) return std::max(num_celdas, kMinCeldasCargadas);
  const int64_t media = std::max<int64_t>(bytes / num_celdas, 1);
  return static_cast<int32_t>(std::clamp<int64_t>(presupuesto / media, kMinCeldasCargadas, num_celdas));
}

void TRedMapa::Libera_Celda_Antigua() {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (!fichero || celdas_cargadas < max_celdas_cargadas) return;
  int antigua = -1;
  for (int i = 0; i < celdas.Numero(); i++) {
    const TCeldaNodos& c = celdas[i];
    if (c.Cargada() && (antigua < 0 || c.sello < celdas[antigua].sello)) antigua = i;
  }
  if (antigua < 0) return;
  celdas[antigua].Descarga();
  celdas_cargadas--;
}

void TRedMapa::Descarga_Celdas() {
  TCriticalSectionQOREntra entra(bloqueo_);
  Para_Anticipo();
  // A network read at once has no file to load its cells again from: they
  // stay until it is destroyed (unloading them left a coarse network of
  // one cell without nodes after the first long request).
  if (!fichero) return;
  for (int i = 0; i < celdas.Numero(); i++) celdas[i].Descarga();
  ultima_usada = -1;
  ultima_encontrada = -1;
  celdas_cargadas = 0;
}
