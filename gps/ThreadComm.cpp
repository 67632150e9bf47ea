/*
 * Runs one numbered device operation on its own thread and reports its progress and outcome as
 * messages to the sink. Run connects, lets Opera carry out the operation, then disconnects, closes
 * the port and posts WM_GPS_FIN_OPERACION; a failed connection ends with WM_GPS_ERROR_CONEXION
 * instead. Auto-detection skips the connection and scans with ports of its own. Errors raised
 * while connecting or operating become texts instead of leaving the thread. Data travels through
 * datos_, whose real type depends on codigo_, so the caller must keep that object alive until the
 * thread ends.
 */
#include "gps/ThreadComm.hpp"

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <memory>

#include "base/IdiomaDef.hpp"
#include "base/Rscombase.hpp"
#include "base/Temps.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolo.hpp"
#include "gps/PuertoCom.hpp"

namespace {

// "Comunicaciones" lines.
constexpr int kLineaCancelado = 8;
constexpr int kLineaProbandoPuerto = 12;  // "%s%d  %d": "COM", number, rate
constexpr int kLineaEnHora = 48;
constexpr int kLineaSinHora = 49;
constexpr int kLineaEsperandoFix = 50;
constexpr int kLineaNoEncontrado = 62;
constexpr int kLineaListaTracks = 68;

constexpr int kEsperaEleccion = 100;  // [ms]

DString Texto_Com(const TXErrorRScom& e) {
  DString t;
  Texto_Error_Com(e, t);
  return t;
}

// Swallows what closing throws, because the outcome still has to be reported afterwards.
void Cierra(TPuertoCom& puerto) {
  try {
    puerto.Cierra_Puerto();
  } catch (...) {
  }
}

}  // namespace

TThreadComm::TThreadComm(TEventoGPS& sink, int codigo, void* datos, int extra)
    : TThreadQOR("TThreadComm"),
      puerto_(new TPuertoCom),
      codigo_(codigo),
      datos_(datos),
      extra_(extra),
      monitor_(new TMonitorProc),
      sink_(sink) {}

TThreadComm::~TThreadComm() {
  delete monitor_;
  delete puerto_;
}

// Judges the characters without parsing a sentence: at least 40 bytes, at most 10 of them with the
// high bit set, and a dollar sign, a comma and a line end in any order. A sample that starts
// mid-sentence or has a few garbled bytes can still pass.
bool TThreadComm::Parece_NMEA(const char* texto, int longitud) {
  if (!texto || longitud < 40) return false;
  int altos = 0;
  bool dolar = false, coma = false, fin = false;
  for (int i = 0; i < longitud; ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    altos += (c & 0x80) != 0;
    dolar |= c == '$';
    coma |= c == ',';
    fin |= c == '\r' || c == '\n';
  }
  return altos <= 10 && dolar && coma && fin;
}

bool TThreadComm::Reconoce_Receptor(const char* datos, int n, DString& protocolo) {
  if (!datos || n <= 0) return false;
  // Set before the test, so a false answer also leaves NMEA here; callers must go by the result.
  protocolo = "NMEA";
  if (Parece_NMEA(datos, n)) return true;
  if (n < 20) return false;
  int altos = 0, a0 = 0, a2 = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(datos[i]);
    altos += (c & 0x80) != 0;
    a0 += c == 0xA0;
    a2 += c == 0xA2;
  }
  // A SiRF binary message opens with the bytes A0 A2. They are only counted here, wherever they
  // stand, and at least 4 bytes with the high bit must be present in all.
  if (altos >= 4 && a0 >= 1 && a2 >= 1) {
    protocolo = "Sirf";
    return true;
  }
  return false;
}

// Reports its own outcome: on failure the port is closed and the message sent here, so Run has
// only to return. A refusal by ConectaL and an exception meet in error_texto.
bool TThreadComm::Conecta(DString& version) {
  DString error_texto;
  try {
    TErrorPr error;
    if (LProtocolos.ConectaL(&sink_, version, Cancela(), entero_, codigo_, extra_, *puerto_, true, id2_, id3_,
                             id4_, error)) {
      // Connecting may succeed without a version; the moving-map test then asks for one, and an
      // error in that request counts as a failed connection.
      if (codigo_ == COMM_TEST_MOVINGMAP && version.IsEmpty()) Version_Prueba(version);
      Envia_Texto(sink_, WM_GPS_CONECTADO, version.c_str());
      return true;
    }
    error_texto = error.Texto;
  } catch (const TErrorPr& e) {
    error_texto = e.Texto;
  } catch (const TXErrorRScom& e) {
    error_texto = "Error TXErrorRScom 1 in TThreadComm::Run ()";
    error_texto += Texto_Com(e).c_str();
  } catch (const TExcepcionTexto& e) {
    error_texto = "TThreadComm::Run () (1),=";
    error_texto += e.Texto.c_str();
  } catch (const char* t) {
    error_texto = "TThreadComm::Run () (1),=";
    error_texto += t ? t : "";
  } catch (...) {
    error_texto = "Undefined Error 1 (...) in TThreadComm::Run () ";
  }
  // Closed before the message goes out, so whoever reacts to it finds the port released.
  Cierra(*puerto_);
  Envia_Texto(sink_, WM_GPS_ERROR_CONEXION, error_texto.c_str());
  return false;
}

void TThreadComm::Version_Prueba(DString& version) {
  TProtocolo* protocolo = LProtocolos.Protocolo_Puerto(extra_);
  if (!protocolo) return;
  // The connect loop's retries (a first line caught half-way fails to
  // read): a final error, or the fifth in a row, ends the test with it.
  for (int errores = 0; version.IsEmpty() && !Esta_Cancelado(Cancela());) {
    try {
      protocolo->Pregunta_Version(sink_, version, *puerto_, entero_, Cancela(), false, id2_, id3_, id4_, codigo_);
      // A call that does not throw ends the loop, even if the version is still empty.
      break;
    } catch (const TErrorPr& e) {
      if (++errores > 4 || e.Codigo == ERROR_PR_FINAL) throw;
    }
  }
  // Catches a cancel that stopped the loop as well as one that came during the last call, so
  // neither passes for a connection.
  if (Esta_Cancelado(Cancela())) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[kLineaCancelado], "");
}

void TThreadComm::Run() {
  DString version;
  if (codigo_ != COMM_AUTODETECTA) {
    if (!Conecta(version)) return;
    // Conecta has already posted the result, so no WM_GPS_FIN_OPERACION follows. The port closes
    // when this object is destroyed.
    if (codigo_ == COMM_TEST_MOVINGMAP) return;  // the port stays open
  }
  bool ok = true;
  DString resultado;
  TProtocolo* protocolo = nullptr;
  try {
    protocolo = LProtocolos.Protocolo_Puerto(extra_);
    if (!protocolo) Lanza_ErrorPr(ERROR_PR_FINAL, "No protocol", "");
    Opera(*protocolo, version, ok, resultado);
  } catch (const TErrorPr& e) {
    ok = false;
    resultado = e.Texto;
  } catch (const TXErrorRScom& e) {
    ok = false;
    resultado = "TXErrorRScom error:";
    resultado += Texto_Com(e).c_str();
  } catch (const TExcepcionTexto& e) {
    ok = false;
    resultado = "TThreadComm::Run () (2),=";
    resultado += e.Texto.c_str();
  } catch (const char* t) {
    ok = false;
    resultado = "TThreadComm::Run () (2),=";
    resultado += t ? t : "";
  } catch (...) {
    ok = false;
    resultado = "Error indeterminado 2 (...) ";
  }
  // In a try of its own, so that a failing disconnection cannot replace the operation's result.
  try {
    if (protocolo && codigo_ != COMM_AUTODETECTA) protocolo->Desconecta();  // the scan used none
  } catch (...) {
  }
  Cierra(*puerto_);
  Envia_Texto_lParam(sink_, WM_GPS_FIN_OPERACION, ok ? 1 : 0, resultado.c_str());
}

// Asks the device for its tracks, then blocks this thread until the other side writes a choice
// into lista.Indice_Elegido. An empty list gives -1 without asking anyone.
void TThreadComm::Elige_Track(TProtocolo& protocolo, TVectorTracksDisp& lista) {
  Envia_Texto(sink_, WM_GPS_ESTADO, Idioma_Comm[kLineaListaTracks]);
  protocolo.Lista_Tracks_Disp(*puerto_, lista, Cancela());
  if (Esta_Cancelado(Cancela())) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[kLineaCancelado], "");
  if (lista.Numero() == 0) {
    lista.Indice_Elegido = -1;
    return;
  }
  // The index is a plain int shared by two threads, so the side that answers must write it
  // atomically too. The no-answer mark goes in before the message, or it could overwrite a quick
  // reply.
  std::atomic_ref<int> elegido(lista.Indice_Elegido);
  elegido.store(kTrackSinRespuesta);
  // Both addresses point into a local of Opera and hold only while this wait lasts.
  sink_.Envia(WM_GPS_ELIGE_TRACK, reinterpret_cast<uintptr_t>(&lista.Indice_Elegido),
              reinterpret_cast<intptr_t>(&lista));
  while (elegido.load() == kTrackSinRespuesta && !Esta_Cancelado(Cancela())) std::this_thread::sleep_for(std::chrono::milliseconds(kEsperaEleccion));
  // A refused choice and a cancel raise the same final error, so the download after this call
  // never starts.
  if (Esta_Cancelado(Cancela()) || elegido.load() == kTrackRechazado)
    Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[kLineaCancelado], "");
}

void TThreadComm::Nombres_Descarga(TProtocolo& protocolo, const DString& version, VectorP<TVolGPS>& tracks) {
  const DString largo = protocolo.Nombre_Largo(), corto = protocolo.Nombre_Corto();
  for (int i = 0; i < tracks.Numero(); ++i)
    tracks[i].Set_Datos_Descarga(largo.c_str(), version.c_str(), id2_.c_str(), id3_.c_str(), corto.c_str());
}

// Takes the time from the last entry of one reading, and only when its position is valid. A
// reading that throws counts as having no time, so the user sees that line and not the error's
// text.
bool TThreadComm::Poner_en_Hora(TProtocolo& protocolo, DString& resultado) {
  bool valida = false;
  TTempsUTC hora;
  try {
    TVecDatosGPSActual lote;
    TErrorPr error;
    protocolo.Pregunta_Datos_Actual(lote, *puerto_, monitor_, false, error, nullptr);
    if (lote.Numero() > 0 && lote[lote.Numero() - 1].Posicion_Valida) {
      valida = true;
      hora = lote[lote.Numero() - 1].Hora;
    }
  } catch (...) {
    valida = false;
  }
  if (!valida) {
    resultado = Idioma_Comm[kLineaSinHora];
    return false;
  }
  hora.Set_Hora_PC();
  resultado = Idioma_Comm[kLineaEnHora];
  return true;
}

// Repeats readings until one has a valid position or the operation is cancelled. A failed reading
// does not end the loop; its text becomes the status shown in the next pass.
void TThreadComm::Tiempo_Real(TProtocolo& protocolo) {
  DString ultimo_error = "GPS Error!";
  bool leido = true, fix = false;
  do {
    TVecDatosGPSActual lote;
    Envia_Texto(sink_, WM_GPS_ESTADO_TIEMPO_REAL, leido ? Idioma_Comm[kLineaEsperandoFix] : ultimo_error.c_str());
    TErrorPr error;
    try {
      leido = protocolo.Pregunta_Datos_Actual(lote, *puerto_, monitor_, true, error, &sink_);
      if (!leido) ultimo_error = error.Texto;
    } catch (const TErrorPr& e) {
      leido = false;
      ultimo_error = e.Texto;
    }
    if (leido && lote.Numero() > 0) {
      const TDatosGPSActual& d = lote[lote.Numero() - 1];
      fix = d.Posicion_Valida;
      // Satellite sentences are forwarded only while there is no fix.
      if (!fix && (!d.Sentencias_GSV.IsEmpty() || !d.Sentencia_GSA.IsEmpty())) {
        estado_ = d.Sentencias_GSV;
        estado_ += d.Sentencia_GSA.c_str();
        // A copy travels: the next pass rewrites estado_.
        Envia_Texto(sink_, WM_GPS_SATELITES, estado_.c_str());
      }
    }
  } while (!fix && !Esta_Cancelado(Cancela()));
  // Run disconnects once more after Opera ends, so a protocol's Desconecta must accept a second
  // call.
  protocolo.Desconecta();
  // A cancel that arrives together with a fix is ignored: the operation has succeeded.
  if (!fix && Esta_Cancelado(Cancela())) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[kLineaCancelado], "");
}

// The ports' reads (4 s a rate in the second pass) watch the cancel flag:
// a cancel ends the read it comes in, and the scan with it, within a
// fraction of a second, so that the dialog (and the program's end, which
// waits for the thread) is not held for the port's remaining rates.
void TThreadComm::Autodetecta(TDeteccionGPS& d) {
  static const int kBaudios[] = {4800, 9600, 19200};
  static const int kEspera[] = {500, 4000};
  for (int espera : kEspera) {
    for (int puerto = -1; puerto <= 9 && !Esta_Cancelado(Cancela()); ++puerto) {
      auto muestra = [&](int baudios) {
        char t[160];
        std::snprintf(t, sizeof t, Texto_Formato(Idioma_Comm, kLineaProbandoPuerto, "sdd", "%s%d  %d"), "COM",
                      puerto + 1, baudios);
        Envia_Texto(sink_, WM_GPS_ESTADO, t);
      };
      muestra(4800);
      TPuertoCom com;
      // Attached before connecting, so the port watches the flag from its first read.
      com.Vigila_Cancelacion(Cancela());
      // An exception gives up this port only; the scan goes on with the next number.
      try {
        TConfigPuerto registro(config_global);
        TErrorPr error;
        // On this path com's destructor closes whatever was opened.
        if (!LProtocolos.Conecta_S(4800, puerto, com, 4800, error, registro)) continue;
        for (int b = 0; b < 3; ++b) {
          DString datos;
          const int n = com.Recibe_Bytes(espera, datos, 1000, false);
          if (n > 0) {
            const bool hallado = Reconoce_Receptor(datos.c_str(), n, d.protocolo);
            if (hallado) {
              d.encontrado = true;
              d.baudios = kBaudios[b];
              // The internal number, one less than the COM number shown to the user.
              d.puerto = puerto;
              Cierra(com);
              return;
            }
          }
          // After the last rate there is no kBaudios[b + 1] to read. The cancel test is needed
          // because a read cut short looks like a silent port.
          if (b == 2 || Esta_Cancelado(Cancela())) break;
          muestra(kBaudios[b + 1]);
          if (!com.Reabre_Puerto(kBaudios[b + 1], false)) break;
        }
      } catch (...) {
      }
      Cierra(com);
    }
  }
  // Reached by a finished scan and by a cancelled one. Run still reports success, so the caller
  // must look at encontrado; port and rate keep the values they had.
  d.mensaje = Idioma_Comm[kLineaNoEncontrado];
  d.encontrado = false;
}

// Each case casts datos_ without a check, so the code and the object must match. Failures leave as
// exceptions; only setting the clock answers through ok and resultado.
void TThreadComm::Opera(TProtocolo& p, const DString& version, bool& ok, DString& resultado) {
  std::atomic<bool>* cancela = Cancela();
  switch (codigo_) {
    case COMM_ENVIAR_BALIZAS:
      p.Enviar_Balizas(sink_, *static_cast<TBalizas*>(datos_), *puerto_, cancela);
      break;
    case COMM_BAJAR_TRACK:
    case COMM_BAJAR_TRACK_MARCA: {
      auto& tracks = *static_cast<VectorP<TVolGPS>*>(datos_);
      TVectorTracksDisp lista;
      Elige_Track(p, lista);
      // Guarantees that tracks[0] exists for the line that labels it.
      if (tracks.Numero() == 0) tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
      const DString largo = p.Nombre_Largo(), corto = p.Nombre_Corto();
      tracks[0].Set_Datos_Descarga(largo.c_str(), version.c_str(), id2_.c_str(), id3_.c_str(), corto.c_str());
      p.Bajar_Track(sink_, tracks, *puerto_, cancela, codigo_ == COMM_BAJAR_TRACK_MARCA, &lista);
      // Labelled again, now over the whole vector, because the download may have added tracks.
      Nombres_Descarga(p, version, tracks);
      break;
    }
    case COMM_ENVIA_VUELOS:
      p.Envia_Vuelos(sink_, *static_cast<VectorP<TVolGPS>*>(datos_), *puerto_, cancela);
      break;
    case COMM_PREGUNTA_VERSION: {
      DString v = version;
      // A version learned while connecting is reused; the device is asked only when there is none.
      if (v.IsEmpty())
        p.Pregunta_Version(sink_, v, *puerto_, entero_, cancela, false, id2_, id3_, id4_, COMM_PREGUNTA_VERSION);
      // Must point to four DString in a row, or be null when no copy is wanted.
      if (auto* textos = static_cast<DString*>(datos_)) {
        textos[0] = v;
        textos[1] = id2_;
        textos[2] = id3_;
        textos[3] = id4_;
      }
      break;
    }
    case COMM_BAJAR_BALIZAS:
      p.Bajar_Balizas(sink_, *static_cast<TBalizas*>(datos_), *puerto_, cancela);
      break;
    case COMM_ENVIAR_RUTA:
      p.Enviar_Ruta(sink_, *static_cast<TRuta*>(datos_), *puerto_, cancela);
      break;
    case COMM_BAJAR_RUTA:
      p.Bajar_Ruta(sink_, *static_cast<VectorP<TRuta>*>(datos_), *puerto_, cancela);
      break;
    case COMM_BAJAR_BALIZAS_Y_TRACK: {
      auto& d = *static_cast<TDatosTrackBalizas*>(datos_);
      TVectorTracksDisp lista;
      // Chosen before either transfer, so a refusal stops the waypoints as well.
      Elige_Track(p, lista);
      if (p.Bajar_Balizas_Con_Track() && p.Admite_Bajar_Waypoints(*puerto_) && d.balizas)
        p.Bajar_Balizas(sink_, *d.balizas, *puerto_, cancela);
      if (!Esta_Cancelado(cancela) && d.track) {
        sink_.Envia(WM_GPS_ENTRE_DESCARGAS, 0, 0);
        // Bajar_Track takes a vector, so the caller's single track is wrapped in one.
        VectorP<TVolGPS> uno(1, 1, false);
        uno.Inserta_En_VectorP(d.track, -1);
        Nombres_Descarga(p, version, uno);
        p.Bajar_Track(sink_, uno, *puerto_, cancela, false, &lista);
      }
      break;
    }
    case COMM_PONER_EN_HORA:
      ok = Poner_en_Hora(p, resultado);
      break;
    case COMM_NOMBRE_USUARIO:
      p.Set_Nombre_Usuario(static_cast<const char*>(datos_), *puerto_);
      break;
    case COMM_BORRA_TRACK:
      p.Borra_Track(*puerto_);
      break;
    case COMM_APAGAR:
      p.Apagar_GPS(*puerto_);
      break;
    case COMM_INTERVALO_TRACK:
      p.Set_Track_Interval(*puerto_, datos_ ? *static_cast<int*>(datos_) : entero_);
      break;
    case COMM_TIEMPO_REAL:
      Tiempo_Real(p);
      break;
    // Nothing is left to do: Run has already connected.
    case COMM_CONECTA:
      break;
    case COMM_ENVIAR_MAPA:
      p.Enviar_MapaVectorial(sink_, *puerto_, static_cast<TMapaVectorial*>(datos_), cancela);
      break;
    case COMM_ENVIAR_ALMANAC:
      p.Enviar_Almanac(sink_, *puerto_, *static_cast<TAlmanac*>(datos_), Esta_Cancelado(cancela));
      break;
    case COMM_BAJAR_ALMANAC:
      p.Bajar_Almanac(sink_, *puerto_, *static_cast<TAlmanac*>(datos_), Esta_Cancelado(cancela));
      break;
    case COMM_ENVIAR_FECHA:
      p.Enviar_Fecha(*puerto_, *static_cast<TTempsUTC*>(datos_));
      break;
    case COMM_BORRA_WAYPOINTS:
      p.Borra_Waypoints(*puerto_);
      break;
    case COMM_BORRA_RUTAS:
      p.Borra_Rutas(*puerto_);
      break;
    case COMM_PANEL_PASO1:
      // Without a caller's variable, entero_ takes its place; as a member it is still there after
      // the call.
      p.Panel_Control_Paso1(*puerto_, datos_ ? static_cast<int*>(datos_) : &entero_, sink_, cancela);
      break;
    case COMM_PANEL_PASO2:
      p.Panel_Control_Paso2(*puerto_, datos_ ? static_cast<int*>(datos_) : &entero_, sink_, cancela);
      break;
    case COMM_AUTODETECTA:
      Autodetecta(*static_cast<TDeteccionGPS*>(datos_));
      break;
    default:
      Ejecuta_Dlg_MessageBox("mensaje no tratado", "Run", kMB_OK);
      break;
  }
}
