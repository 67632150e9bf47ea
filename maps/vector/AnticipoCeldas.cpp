/*
 * Decodes cells ahead of need on a few worker threads, so that a later lookup can take the result
 * instead of decoding it itself. Pide queues cells and starts workers, Trabaja decodes them
 * outside the lock, and Toma moves a finished cell out. One mutex guards the entries, the queue
 * and the list of decoded cells. Workers end when the queue is empty and are joined by a later
 * Pide or by Para.
 */
#include "maps/vector/AnticipoCeldas.hpp"

#include <algorithm>

TAnticipoCeldas::TAnticipoCeldas(int hilos, int max_cola)
    : max_hilos_(std::max(hilos, 0)), max_cola_(std::max(max_cola, 1)) {}

TAnticipoCeldas::~TAnticipoCeldas() { Para(); }

int TAnticipoCeldas::Hilos_Maquina() {
  const int n = static_cast<int>(std::thread::hardware_concurrency());
  // An unknown core count is reported as 0 and gives no workers, which turns Pide into a no-op; 2
  // cores give one and 8 give three.
  return std::clamp(n - 1, 0, 3);
}

void TAnticipoCeldas::Pide(const std::vector<std::pair<int, TCeldaNodos::Registro>>& celdas,
                           const Decodificador& decodifica) {
  if (max_hilos_ == 0) return;
  std::lock_guard<std::mutex> l(m_);
  Recoge_Terminados();
  for (const auto& [indice, registro] : celdas) {
    if (entradas_.count(indice)) continue;
    Entrada& e = entradas_[indice];
    e.celda = std::make_unique<TCeldaNodos>();
    e.celda->registro = registro;
    e.decodifica = decodifica;
    cola_.push_back(indice);
    // The oldest waiting cell gives way: with room for 2, adding 7 to 5 and 6 drops 5. The queue
    // holds only cells not yet started, so no worker loses its entry here.
    if (static_cast<int>(cola_.size()) > max_cola_) {
      entradas_.erase(cola_.front());
      cola_.erase(cola_.begin());
    }
  }
  while (trabajando_ < max_hilos_ && trabajando_ < static_cast<int>(cola_.size())) {
    hilos_.emplace_back(&TAnticipoCeldas::Trabaja, this);
    // Counted here and not by the new thread, so that this loop and Para see the worker before it
    // first runs.
    trabajando_++;
  }
}

void TAnticipoCeldas::Trabaja() {
  std::unique_lock<std::mutex> l(m_);
  while (!cola_.empty()) {
    // The newest first: the cells around the last one read lie where the
    // lookups go next.
    const int indice = cola_.back();
    cola_.pop_back();
    Entrada& e = entradas_[indice];
    e.estado = EEstado::kEnCurso;
    // The cell lives on the heap and its entry stays while in progress, so this pointer holds with
    // the lock released; the decoder is copied for the same stretch.
    TCeldaNodos* celda = e.celda.get();
    const Decodificador decodifica = e.decodifica;
    l.unlock();
    const bool ok = decodifica(*celda);
    l.lock();
    // Neither Toma nor Para drops an entry in progress.
    entradas_[indice].estado = ok ? EEstado::kLista : EEstado::kFallida;
    // Failed cells are listed too, so results nobody collects stay bounded at twice the queue
    // limit.
    listas_.push_back(indice);
    if (static_cast<int>(listas_.size()) > 2 * max_cola_) {
      entradas_.erase(listas_.front());
      listas_.erase(listas_.begin());
    }
    cambio_.notify_all();
  }
  // Follows the empty-queue test without releasing the lock, so Pide cannot count on a worker that
  // has already decided to stop.
  trabajando_--;
  terminados_.push_back(std::this_thread::get_id());
  cambio_.notify_all();
}

void TAnticipoCeldas::Recoge_Terminados() {
  // A worker listed here has left its loop and only returns: it released
  // the lock for the last time when it was listed.
  for (const std::thread::id id : terminados_) {
    auto h = std::find_if(hilos_.begin(), hilos_.end(),
                          [id](const std::thread& t) { return t.get_id() == id; });
    if (h == hilos_.end()) continue;
    h->join();
    hilos_.erase(h);
  }
  terminados_.clear();
}

bool TAnticipoCeldas::Toma(int indice, TCeldaNodos& destino) {
  std::unique_lock<std::mutex> l(m_);
  auto it = entradas_.find(indice);
  if (it == entradas_.end()) return false;
  if (it->second.estado == EEstado::kEnCola) {
    // A cell not yet started is withdrawn, and false leaves the decoding to the caller.
    cola_.erase(std::find(cola_.begin(), cola_.end(), indice));
    entradas_.erase(it);
    return false;
  }
  // Once decoded, the entry may be dropped for newer ones before this wakes.
  cambio_.wait(l, [&] {
    const auto e = entradas_.find(indice);
    return e == entradas_.end() || e->second.estado != EEstado::kEnCurso;
  });
  // The wait released the lock, so the earlier iterator may no longer be valid.
  it = entradas_.find(indice);
  if (it == entradas_.end()) return false;
  const bool ok = it->second.estado == EEstado::kLista;
  if (ok) {
    TCeldaNodos& c = *it->second.celda;
    destino.bloque = std::move(c.bloque);
    destino.nodos = std::move(c.nodos);
    destino.coords = std::move(c.coords);
    destino.tipos = c.tipos;
    destino.bajos = c.bajos;
    tomadas_++;
  }
  // A failed entry goes as well, so the cell can be requested again.
  entradas_.erase(it);
  const auto lista = std::find(listas_.begin(), listas_.end(), indice);
  // A leftover index could later make the trimming in Trabaja erase a new entry for the same cell,
  // even one being decoded.
  if (lista != listas_.end()) listas_.erase(lista);
  return ok;
}

void TAnticipoCeldas::Para() {
  std::vector<std::thread> hilos;
  {
    std::unique_lock<std::mutex> l(m_);
    // Emptying the queue first means each worker stops after its current cell, and the wait then
    // covers only decodes under way.
    for (const int indice : cola_) entradas_.erase(indice);
    cola_.clear();
    cambio_.wait(l, [&] { return trabajando_ == 0; });
    entradas_.clear();
    listas_.clear();
    terminados_.clear();
    hilos.swap(hilos_);
  }
  for (std::thread& h : hilos) h.join();
}

int TAnticipoCeldas::Tomadas() const {
  std::lock_guard<std::mutex> l(m_);
  return tomadas_;
}

bool TAnticipoCeldas::Pedida(int indice) const {
  std::lock_guard<std::mutex> l(m_);
  return entradas_.count(indice) != 0;
}
