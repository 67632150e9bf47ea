// The device command facade: the one entry through which the engine asks a
// GPS device for something. Each operation becomes a numbered device
// operation run by the operation thread behind the modal transfer dialog;
// the caller blocks in the dialog's loop until the operation ends. The
// queries read the current protocol of the catalogue directly.
//
// Threads: every operation runs on the user-interface thread; only one runs
// at a time because the dialog is modal. The queries take no lock.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TAlmanac;
class TBalizas;
class TEventoGPS;
class TMapaVectorialBase;
// The vector map a device takes (operation 16).
using TMapaVectorial = TMapaVectorialBase;
class TRuta;
class TTempsUTC;
class TVolGPS;

class KT_API TProtocolos {
 public:
  // Runs one device operation behind the dialog: true when it ended well.
  using Ejecutor = bool (*)(TEventoGPS* sink, int codigo, void* datos, int extra);

  TProtocolos() = default;
  TProtocolos(const TProtocolos&) = delete;
  TProtocolos& operator=(const TProtocolos&) = delete;

  bool Enviar_Balizas(TBalizas& balizas, int num_puerto);
  bool Bajar_Track(VectorP<TVolGPS>& tracks, bool marca);
  bool Envia_Vuelos(VectorP<TVolGPS>& tracks);
  // a: the device version; c, b, d: its first, second and third identity.
  bool Pregunta_Version(DString& a, DString& b, DString& c, DString& d);
  bool Bajar_Balizas(TBalizas& balizas);
  bool Enviar_Ruta(TRuta& ruta);
  bool Bajar_Ruta(VectorP<TRuta>& rutas);
  bool Poner_en_Hora();
  bool Set_Nombre_Usuario(const char* nombre);
  bool Borra_Track();
  bool Apagar_GPS();
  bool Set_Track_Interval(int intervalo);
  // True at once, without a dialog, when the current protocol needs no
  // switching on.
  bool Activa_TiempoReal(int num_puerto);
  void Enviar_MapaVectorial(TMapaVectorial& mapa);
  bool Enviar_Almanac(TAlmanac& almanac);
  bool Bajar_Almanac(TAlmanac& almanac);
  bool Enviar_Fecha(TTempsUTC& fecha);
  bool Borra_Waypoints();
  bool Borra_Rutas();
  void Panel_Control_GPS();
  // The message is copied out always; port, protocol name and rate only
  // when a receiver was found. The answer is whether one was found.
  bool Autodetect(int& puerto, DString& protocolo, int& baudios, DString& mensaje);
  // Always false.
  bool TestGPSMovingMap(const char* texto);

  bool Admites_Nombre_Usuario();
  bool Admites_Borrar_Track();
  bool Admites_Borrar_Waypoints();
  bool Admites_Borrar_Rutas();
  bool Admites_Preguntar_Version();
  bool Admites_Apagar();
  void UltimosMensajesRx(DString& texto);
  void UltimosMensajesRxErroneos(DString& texto);

  // Replaces the dialog runner (null: the transfer dialog).
  static void Fija_Ejecutor(Ejecutor ejecutor);
  // The transfer dialog, which the dialogs register at start-up (the device
  // layer sits below them). Without one an operation fails.
  static void Fija_Dialogo_Transferencia(Ejecutor dialogo);

 private:
  bool Comanda(int codigo, void* datos, int extra);

  // The owner window the caller's sink posts to; nothing sets it.
  void* ventana_ = nullptr;
};

// The facade of the engine.
extern KT_API TProtocolos Protocolos;
