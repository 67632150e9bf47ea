// Cells of a network decoded ahead, on worker threads.
//
// Reading a cell (a zlib block of some hundred kilobytes) is most of the
// first request on a network that no request has touched yet, and the path
// search holds the network's lock while it runs, so it reads each cell it
// reaches in turn. When a lookup has to read a cell, the network queues the
// cells around it here: workers read and decode them into cells of their
// own, off the network's lock, and the lookup that reaches one of them
// takes its decoded block (waiting for it when a worker is on it) instead
// of reading it again. A cell nobody reached stays decoded here, a few at
// most, until it is taken or the queue is stopped.
//
// The workers only read the map's file (through its own lock) and the
// cell records handed over with each request; they never touch the network.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "maps/vector/RedMapa.hpp"

class KT_API TAnticipoCeldas {
 public:
  // Decodes a cell whose record is set into the cell given; runs on a worker.
  using Decodificador = std::function<bool(TCeldaNodos& celda)>;

  // Up to `hilos` workers (none: every Pide is ignored), up to `max_cola`
  // cells queued (the newest asked are decoded first, the oldest leave the
  // queue when it is full) and twice as many kept decoded (the oldest
  // decoded is dropped for a newer one).
  TAnticipoCeldas(int hilos, int max_cola);
  ~TAnticipoCeldas();
  TAnticipoCeldas(const TAnticipoCeldas&) = delete;
  TAnticipoCeldas& operator=(const TAnticipoCeldas&) = delete;

  // Workers for this machine: one processor is the caller's, at most three.
  static int Hilos_Maquina();

  // Queues the cells (index, record) not queued, in progress or decoded
  // already, to be decoded by `decodifica`.
  void Pide(const std::vector<std::pair<int, TCeldaNodos::Registro>>& celdas,
            const Decodificador& decodifica);
  // Moves the decoded block of cell `indice` into `destino` (a cell without
  // a block): true when it was decoded or a worker was on it (then this
  // waits for it) and decoding succeeded. A queued cell leaves the queue.
  bool Toma(int indice, TCeldaNodos& destino);
  // Empties the queue, waits for the cells in progress and drops every
  // decoded one: call before the map's file is closed.
  void Para();

  // Cells decoded here and taken by Toma, since the start.
  int Tomadas() const;
  // Whether cell `indice` is queued, in progress or decoded, not taken yet.
  bool Pedida(int indice) const;

 private:
  enum class EEstado { kEnCola, kEnCurso, kLista, kFallida };
  struct Entrada {
    EEstado estado = EEstado::kEnCola;
    std::unique_ptr<TCeldaNodos> celda;
    Decodificador decodifica;
  };

  void Trabaja();
  // Joins the workers that have ended; call with the lock held.
  void Recoge_Terminados();

  const int max_hilos_;
  const int max_cola_;
  mutable std::mutex m_;
  std::condition_variable cambio_;
  std::map<int, Entrada> entradas_;
  std::vector<int> cola_;    // indices in the order asked
  std::vector<int> listas_;  // decoded indices, oldest first
  std::vector<std::thread> hilos_;
  std::vector<std::thread::id> terminados_;
  int trabajando_ = 0;
  int tomadas_ = 0;
};
