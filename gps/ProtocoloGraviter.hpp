// Digifly flight instruments: single-character commands over the serial
// line ("V" identity, "z" last flight, "y" whole flight memory) and a
// bit-packed flight memory decoded into track points.
//
// Flight (10-byte header, then records): day, month, year - 2000, hour and
// minute of the UTC start, two unused bytes, the record kind, the number of
// records (16 bits, big-endian). A record is read from its first byte's
// least significant bit upwards: flag bits, then each value either
// absolute or as a delta (see Decodifica_Registro).
//
// Memory ("y"): "y", the 24-bit big-endian start address, the memory image
// (address A is image byte A - 1700; the memory is circular from the start
// address on), "*", the XOR of the address and image bytes, two more bytes.
// Each flight starts with the 24-bit big-endian address of the next one.
//
// Runs on the device operation thread. The model kind and the record
// window are the object's own state: one operation at a time.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "gps/ProtocoloTerminal.hpp"

class TTempsUTC;

// The running values of one flight's decoding (zero at its start).
struct TEstadoGraviter {
  int tipo = 0;              // record kind of the flight header
  int16_t altitud = 0;       // [m]
  int16_t vario = 0;         // [0.1 m/s]
  int16_t velocidad_aire = 0;  // [km/h]
  int16_t rumbo = 0;         // as recorded
  int16_t velocidad = 0;     // ground speed [km/h]
  float latitud = 0;         // [rad]
  float longitud = 0;        // [rad]
  int32_t tiempo = 0;        // time of day [s]
  bool posicion = false;     // the last record carried a position
  float latitud_anterior = 0;
  float longitud_anterior = 0;
  int32_t tiempo_anterior = 0;
  float latitud_punto = 0;
  float longitud_punto = 0;
  int32_t tiempo_punto = 0;
};

// Model kinds (from the identity's beginning).
enum : int { GRAVITER_OTRO = 0, GRAVITER_RUNNER = 1, GRAVITER_FLYER = 2 };

class KT_API TProtocoloGraviter : public TProtocolo_Terminal {
 public:
  static constexpr int kTamMemoria = 132000;    // [bytes]
  static constexpr int kDireccionBase = 1700;   // address of image byte 0
  static constexpr uint32_t kFinCadena = 0xAAFFFF;  // links from here on end the chain
  static constexpr int kVentana = 19;           // the longest record [bytes]

  TProtocoloGraviter();
  ~TProtocoloGraviter() override;

  // The base protocol's connect loop.
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  // "V": identity (characters 0-24, or 0-25 when 25 is not blank), t2 the
  // characters 26-30, t3 the text from 32 on; sets the model.
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool espera, DString& t2, DString& t3, DString& t4, int operacion) override;
  // Chosen index 0 (lista->Indice_Elegido): the whole memory; otherwise the
  // last flight. Nothing for "DIGIFLY FLYER" models. `marca`: each flight
  // of the memory into a track of its own (appended when missing).
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  // Not offered: TErrorPr code 0 "NOP".
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Apagar_GPS(TPuertoCom& puerto) override;
  // Models of kind 0 get the two choices (whole memory, last flight); the
  // list of others is left as it is.
  void Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Comando_Instrumento(TPuertoCom& puerto) override;
  bool Requiere_Activar_Puerto() override;

  // The instrument is not asked: a fixed figure.
  int Num_Puntos_Track() const { return 32000; }
  const DString& Modelo() const { return modelo_; }
  int Tipo_Modelo() const { return tipo_modelo_; }

  // Exactly 3 bytes within the byte time-out, XORed into `checksum`: their
  // big-endian value. Else code 1 "Error Graviter 7".
  uint32_t Lee_Tripleta(TPuertoCom& puerto, uint8_t& checksum);
  // `bits` bits of the current record from bit `posicion` (bit 0: the least
  // significant bit of byte 0; the first bit read is the value's least
  // significant). Bits past the bytes at hand read as 0 and mark the
  // record as cut.
  uint32_t Lee_Bits(uint8_t posicion, int bits);
  // Decodes the record at the start of the window into `estado` and appends
  // its points to the track: the bytes it used, or -1 (nothing appended)
  // when it runs past the bytes at hand.
  int Decodifica_Registro(TEstadoGraviter& estado, TVolGPS& track, TTempsUTC& tiempo);
  // One flight from the port (bloque null) or from `bloque`, taking at most
  // `presupuesto` bytes (shrunk by every byte taken).
  void Lee_Vuelo(TEventoGPS& sink, TVolGPS& track, TPuertoCom* puerto, std::atomic<bool>* cancela, int& presupuesto,
                 const uint8_t* bloque);
  // The points before the first one with a position take that position
  // (keeping their altitudes).
  void Rellena_Posiciones(TVolGPS& track);
  // "graviter.dat" in the program folder: the command byte, the pointer
  // (3 bytes, big-endian), the data. A file that cannot be created is
  // logged; nothing is thrown.
  void Vuelca_Memoria(char comando, uint32_t puntero, const uint8_t* datos, int n);
  // Walks the received memory: `imagen` holds the L image bytes and has
  // room for L more (the unrolled start); P the start address. Code 1
  // "Error Graviter 18 " for a start outside 1700..L + 1700, "Error
  // Graviter 15" for a link that goes back or leaves the image.
  void Lee_Memoria(TEventoGPS& sink, VectorP<TVolGPS>& tracks, std::atomic<bool>* cancela, bool marca, uint32_t inicio,
                   uint8_t* imagen, int largo);

 private:
  void Bajar_Ultimo_Vuelo(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela);
  void Bajar_Memoria(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                     bool marca);
  void Anyade_Punto(const TEstadoGraviter& e, float latitud, float longitud, int32_t segundos, TVolGPS& track,
                    TTempsUTC& tiempo);

  int tiempo_byte_ = 1000;  // every read [ms]
  DString modelo_;
  int tipo_modelo_ = GRAVITER_OTRO;
  uint8_t registro_[kVentana] = {};  // the window; the current record at its start
  int validos_ = 0;                  // bytes of the window at hand
  bool cortado_ = false;             // a read went past them
};
