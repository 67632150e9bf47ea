// The file object over a block of memory: read data already in memory with
// the file readers, or build a binary or text image that grows as it is
// written and is then handed over (Cierra_Retornando_Ptr).
#pragma once

#include "base/FicheroQOR.hpp"

class KT_API TFicheroQORdatos : public TFicheroQOR {
public:
  // A writable memory file that grows by the need plus `extra` plus 1000
  // bytes at a time.
  TFicheroQORdatos(int mode, int extra);
  // Reads over the caller's block, which is never freed and never grows.
  TFicheroQORdatos(int mode, void* block, int length);
  ~TFicheroQORdatos() override;

  // Replaces the block (the old one is not freed).
  void Set_Datos_Lectura(void* block, int length, bool owns);
  // Hands the block and its length to the caller (who frees it with
  // delete[]) and forgets it.
  void* Cierra_Retornando_Ptr(int& length);
  void Rebobina() { posicion_ = 0; }
  int Len() const { return longitud_; }
  int LenQueda() const { return longitud_ - posicion_; }
  const void* cPtr() const { return bloque_ + posicion_; }
  int Capacidad() const { return capacidad_; }

  char fgetc_dir() override;
  void Posicionate(int pos) override;
  int PosActual() override { return posicion_; }
  unsigned FileSize() override { return static_cast<unsigned>(longitud_); }
  bool eof() override { return posicion_ > longitud_; }
  bool PonTokenBin(const void* data, int n, TMonitorProc* mon = nullptr, int block = 0) override;
  bool LeeTokenBin(void* data, int n, TMonitorProc* mon = nullptr, int block = 0) override;

private:
  void ActuLenMax(int need);

  int capacidad_;
  int longitud_;
  int posicion_;
  unsigned char* bloque_;
  bool propio_;
  int extra_;
};
