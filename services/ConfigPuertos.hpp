// The communication-port records of the settings object: which port (a
// serial port, an automatic search over the serial ports, USB or the
// Internet), protocol, baud rate and datum each configured receiver uses.
// Each record is one text value "config<position>" of section "Com":
//     1,<port>,<protocol index>,<baud>,<int4>,<int5>,<datum>,<real7>,<protocol name>,<flag>
// ten words joined by ","; empty words are dropped when read, so a record
// with an empty protocol name reads back as nine words.
//
// Threads: the records are changed on the user-interface thread and read by
// the connection code on the real-time worker. Every operation of
// TConfigPuertos takes the list's lock; a worker reads a copy of its record
// (Copia) and never holds a reference into the list, and the user interface
// changes a record by replacing it (Asigna) rather than through the
// reference operator[] gives.
#pragma once

#include <memory>
#include <vector>

#include "base/Configuracion.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "platform/Export.hpp"

// Port numbers besides the 0-based serial indexes (0 is COM1).
enum : int {
  PUERTO_AUTOMATICO = -101,  // automatic search over the serial-port list
  PUERTO_USB = -102,
  PUERTO_INTERNET = -103,
};

class KT_API TConfigPuerto {
public:
  explicit TConfigPuerto(TConfiguracion& owner);

  // Reads the record stored at this position; false when there is none or
  // it holds fewer than eight words (the record is then unchanged but for
  // what was read before the check).
  bool Lee(int position);
  // Writes the record as the value of that position.
  void Guarda(int position) const;
  // The record as stored (ten words).
  DString Texto() const;
  // "<protocol> on COM3", "<protocol> on USB"… (line 25 of "Comunicaciones"
  // with the protocol's name, a blank, the port).
  DString Descripcion() const;

  TConfiguracion* propietario;
  int puerto = 0;             // serial index, or PUERTO_AUTOMATICO/USB/INTERNET
  int protocolo = 0;          // index in the protocol catalogue while nombre_protocolo is empty
  int ultimo_puerto = -1;     // serial index of the last successful automatic search
  int baudios = -1;           // -1: the protocol's rate, else 4800
  DString texto;              // not stored
  int param4 = -2;            // stored as word 4, read by the device protocols
  int param5 = -2;            // stored as word 5, read by the device protocols
  int datum = 0;              // datum of the positions the device delivers
  double param7 = 0;          // stored as word 7, read by the device protocols
  DString nombre_protocolo;   // identifies the protocol when not empty
  bool marca = true;          // stored as word 9, set from the port options
};

// The name of the protocol at an index of the protocol catalogue ("" when
// there is none); installed by the device layer that owns the catalogue.
typedef const char* (*TFuncNombreProtocolo)(int index);
KT_API void Set_Nombre_Protocolo(TFuncNombreProtocolo lector);

class KT_API TConfigPuertos {
public:
  explicit TConfigPuertos(TConfiguracion& owner);
  TConfigPuertos(const TConfigPuertos&) = delete;
  TConfigPuertos& operator=(const TConfigPuertos&) = delete;
  ~TConfigPuertos();

  TintConfig Num_Puerto_Extra;
  TboolConfig ActivateMovingMap_at_Start;

  // The value of total_puertos.
  int Numero() const;
  // True when that position holds a record.
  bool Existe(int position) const;
  // The record at a position (user-interface thread); an empty or missing
  // position raises the container error (codes 7 and 8).
  TConfigPuerto& operator[](int position);
  // A copy of the record at a position; false, out unchanged, when empty.
  bool Copia(int position, TConfigPuerto& out) const;
  // Replaces the record at a taken position by a copy of this one (nothing
  // is saved); false when the position is empty or missing.
  bool Asigna(int position, const TConfigPuerto& record);
  // Stores total_puertos and every record.
  void Guarda();
  // Takes ownership of the record and places it (negative: at the end;
  // beyond the end: the list grows to it; taken: the records from there move
  // up one); saves; answers the position used.
  int Anyade(TConfigPuerto* record, int position);
  // Deletes the record at a position, moves the following ones down, saves.
  void Elimina(int position);
  // Keeps only a copy of this record, at position 0; saves.
  void Solo_1_Puerto(const TConfigPuerto& record);
  // After a successful automatic search: the record at that position keeps
  // the serial index used, and the records are saved. Any thread.
  void Pon_Ultimo_Puerto(int position, int serial_index);

private:
  void Guarda_Sin_Lock();

  TConfiguracion& propietario_;
  TintConfig total_puertos;
  std::vector<std::unique_ptr<TConfigPuerto>> registros_;  // a position may be empty
  TCriticalSectionQOR lock_;
};
