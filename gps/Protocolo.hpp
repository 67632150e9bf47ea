// The device protocol: one class per receiver or instrument family derives
// from TProtocolo and overrides the operations its device has. Callers (the
// protocol catalogue, the device operation and real-time threads, the
// command facade) reach a device only through these virtual operations;
// a base default does nothing, answers a constant, or throws the text
// "NOP" (TExcepcionTexto), so that any protocol can be asked anything.
// Callers ask the capability operations (Admite_*) first and catch what is
// thrown.
//
// Protocol objects are shared by every port and thread: the state of one
// connection lives in its TPuertoCom and in the calling thread. The two
// traffic texts are the only shared state, kept under the object's lock.
//
// Common arguments: the sink posts to the transfer dialog or the view; the
// cancel flag is set by the user or the owning thread and polled; failures
// go into a TErrorPr passed by reference or thrown (code 0 final, 1 may be
// retried).
#pragma once

#include <atomic>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TAlmanac;
class TBalizas;
class TConfigPuerto;
class TDatosGPSActual;
class TErrorPr;
class TEventoGPS;
class TMapaVectorialBase;
// The vector map a device takes (operation 16).
using TMapaVectorial = TMapaVectorialBase;
class TMonitorProc;
class TPuertoCom;
class TRuta;
class TTempsUTC;
class TVecDatosGPSActual;
class TVectorTracksDisp;
class TVolGPS;

// The cancel flag handed to every protocol operation (`std::atomic<bool>*
// cancela`) is set by another thread (the transfer dialog, the real-time
// thread's owner) while the operation polls it; null: never set.
//
// Whether the cancel flag is set; null: never.
inline bool Esta_Cancelado(const std::atomic<bool>* cancela) { return cancela && cancela->load(); }
// Sets a cancel flag that a worker polls.
inline void Pon_Cancelado(std::atomic<bool>* cancela, bool valor) { cancela->store(valor); }

// The text thrown by an operation that a protocol does not have ("NOP").
struct KT_API TExcepcionTexto {
  DString Texto;
};
[[noreturn]] KT_API void Lanza_NOP();

// Device data that would make a driver index outside a container (a route
// point before its route's header...): drivers check first and throw this
// retryable error instead of letting the container's error end the
// process. Text: line 1 of "Comunicaciones"; detail "Error vectores_dg,
// id=" and the container error's code.
[[noreturn]] KT_API void Lanza_Error_Vectores_Dispositivo(int codigo);

class KT_API TProtocolo {
 public:
  // `corto` null: "XXX".
  TProtocolo(const char* largo, const char* corto);
  TProtocolo(const TProtocolo&) = delete;
  TProtocolo& operator=(const TProtocolo&) = delete;

  virtual ~TProtocolo();
  // Identifies the device: calls Pregunta_Version until the identity is
  // not empty, while `espera` is set and no cancel comes; five consecutive
  // errors, or one of code 0, end it with that error.
  virtual bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela,
                        int& entero, int operacion, DString& id2, DString& id3, DString& id4,
                        bool espera, TErrorPr& error);
  virtual void Desconecta();
  virtual void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero,
                                std::atomic<bool>* cancela, bool salta, DString& t2, DString& t3, DString& t4,
                                int operacion);
  virtual void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                           bool marca, TVectorTracksDisp* lista);
  virtual void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela);
  virtual void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela);
  virtual void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela);
  virtual void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela);
  virtual void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela);
  // Reads fixes into the batch's last record; false with `error` filled.
  virtual bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor,
                                     bool marca, TErrorPr& error, TEventoGPS* sink);
  virtual void Apagar_GPS(TPuertoCom& puerto);
  virtual void Set_Nombre_Usuario(const char* nombre, TPuertoCom& puerto);
  virtual void Borra_Track(TPuertoCom& puerto);
  virtual void Borra_Waypoints(TPuertoCom& puerto);
  virtual void Borra_Rutas(TPuertoCom& puerto);
  virtual void Set_Track_Interval(TPuertoCom& puerto, int intervalo);
  virtual void Enviar_MapaVectorial(TEventoGPS& sink, TPuertoCom& puerto, TMapaVectorial* mapa, std::atomic<bool>* cancela);
  virtual void Enviar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela);
  virtual void Bajar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela);
  virtual void Enviar_Fecha(TPuertoCom& puerto, const TTempsUTC& hora);
  virtual bool Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& dato, bool marca);
  virtual void Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela);
  // Flags that show or hide option controls of the port options page.
  virtual void Caracteristicas_Nmea(bool& opcion1, bool& opcion2);
  virtual void Panel_Control_Paso1(TPuertoCom& puerto, int* estado, TEventoGPS& sink, std::atomic<bool>* cancela);
  virtual void Panel_Control_Paso2(TPuertoCom& puerto, int* estado, TEventoGPS& sink, std::atomic<bool>* cancela);
  virtual bool Panel_Control_Sigue(int resultado_paso1);
  // Rate of the operation [baud]; -1 = the port record's.
  virtual int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) = 0;
  virtual bool Usa_Puerto();
  virtual bool Es_Dispositivo();
  virtual bool Admite_Preguntar_Version(TPuertoCom& puerto);
  virtual bool Admite_Tiempo_Real(TPuertoCom& puerto);
  virtual bool Admite_Bajar_Track(TPuertoCom& puerto);
  virtual bool Admite_Enviar_Tracks(TPuertoCom& puerto);
  virtual bool Admite_Enviar_Waypoints(TPuertoCom& puerto);
  virtual bool Admite_Bajar_Waypoints(TPuertoCom& puerto);
  virtual bool Admite_Borrar_Track(TPuertoCom& puerto);
  virtual bool Admite_Borrar_Waypoints(TPuertoCom& puerto);
  virtual bool Admite_Borrar_Rutas(TPuertoCom& puerto);
  virtual bool Admite_Nombre_Usuario(TPuertoCom& puerto);
  virtual bool Admite_Apagar(TPuertoCom& puerto);
  virtual bool Admite_Enviar_Rutas(TPuertoCom& puerto);
  virtual bool Admite_Bajar_Rutas(TPuertoCom& puerto);
  virtual bool Admite_Funcion_Adicional(TPuertoCom& puerto);
  virtual bool Admite_Comando_Instrumento(TPuertoCom& puerto);
  // Answers Admite_Tiempo_Real.
  virtual bool Admite_Poner_en_Hora(TPuertoCom& puerto);
  virtual bool Requiere_Activar_Puerto();
  // Rates offered [baud], the default one and a note.
  virtual void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota);
  // A track download also downloads the waypoints first.
  virtual bool Bajar_Balizas_Con_Track() = 0;
  virtual bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto);
  virtual bool Aviso_Operacion2(TPuertoCom& puerto, int operacion, DString& texto);
  virtual DString Nombre_Largo();
  virtual DString Nombre_Corto();
  virtual bool Admite_USB();
  virtual DString Nombre_Corto_Actual();
  // Ask the user for the device's route number before sending a route.
  virtual bool Pide_Numero_Ruta(TRuta& ruta);
  // Checks an upload: downloads the device's waypoints (Bajar_Balizas) and
  // throws (code 0) when a sent waypoint is missing from them or lies more
  // than 10 m from where it was sent.
  void Verifica_Balizas_Enviadas(TEventoGPS& sink, TBalizas& enviadas, TPuertoCom& puerto, std::atomic<bool>* cancela);

  // The newest received and unreadable lines (set by a reader thread, read
  // by the user interface): copies taken under the object's lock.
  DString Ultimos_Mensajes_Rx() const;
  DString Ultimos_Mensajes_Rx_Erroneos() const;
  void Pon_Ultimos_Mensajes_Rx(const char* texto);
  void Pon_Ultimos_Mensajes_Rx_Erroneos(const char* texto);

 protected:
  DString nombre_largo;
  DString nombre_corto;

 private:
  DString ultimos_rx_;
  DString ultimos_rx_erroneos_;
  TCriticalSectionQOR lock_textos_;
};
