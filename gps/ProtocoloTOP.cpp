/*
 * Exchanges waypoints, routes and tracks with Aircotec instruments over a terminal link that cuts
 * its input at line feeds. Lee_Pieza is the common reader and Envia_Espera the common sender;
 * message layouts are composed and decoded by the functions of TramasTOP, while the code here
 * keeps the order of the dialogue, the acknowledgements and the running clock. Both track
 * downloads pass their header through Pon_Cabecera, which yields the datum that Anyade_Punto needs
 * for the points, so the header must come first. Failures and most cancellations leave by
 * exception, with a code that separates retryable errors from final ones.
 */
#include "gps/ProtocoloTOP.hpp"

#include <memory>

#include "base/CriticalSectionQOR.hpp"
#include "base/Temps.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TramasTOP.hpp"
#include "platform/Pausa.hpp"

namespace {

// The instrument values of the TNCOM points as IGC B-record extensions.
const char kRegistroI[] = "I073639VAR4042IAS4345HDT4648GSP4951WDI5254WVE5557TMP";
constexpr int kIntentosSinAviso = 5;  // unanswered sends before the user is told
constexpr int kPiezasBaliza = 10;     // pieces a waypoint message may come in
constexpr size_t kMinBaliza = 28;     // bytes a waypoint message needs (0..27)

[[noreturn]] void Lanza_Cancelado() { Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], ""); }

bool Es_Descarga_Track(int operacion) {
  return operacion == 2 || operacion == 8 || operacion == 20;
}

void Quita_Saltos(std::string& linea) { std::erase(linea, '\n'); }

}  // namespace

// --- TProtocoloTOP ---

TProtocoloTOP::TProtocoloTOP()
    : TProtocolo_Terminal("Aircotec TOP Navigator TNCOM", 0, 600, "ATN") {
  // Line feed ends a piece. Lee_Pieza and the route count of 10 in Bajar_Ruta depend on this
  // value.
  Caracter_Fin = 10;
}

int TProtocoloTOP::Lee_Pieza(TPuertoCom& puerto, std::string& pieza, bool& con_fin, int max_vacias,
                             int max_bytes, bool falla) {
  // Must be looked up before Lee_Trozo takes bytes out of the buffer. A line feed may be waiting
  // there already, or arrive during the read, which then shows as a change in Lineas.
  const bool fin_antes =
      puerto.num_recibidos > 0 &&
      std::string(puerto.buffer_recepcion.c_str(), size_t(puerto.num_recibidos)).find('\n') !=
          std::string::npos;
  const int lineas = Lineas;
  DString texto;
  const int n = Lee_Trozo(puerto, texto, falla, max_vacias, max_bytes);
  // An empty piece with this flag set is an empty line, not silence, so callers test the count and
  // the flag together.
  con_fin = fin_antes || Lineas != lineas;
  pieza.assign(texto.c_str(), size_t(n > 0 ? n : 0));
  return n;
}

std::string TProtocoloTOP::Envia_Espera(TEventoGPS& sink, TPuertoCom& puerto,
                                        const std::string& mensaje, std::atomic<bool>* cancela) {
  // Sends the whole message again until something answers; the loop has no limit of its own. The
  // answer is returned unchecked, and callers compare it with "@@OK".
  for (int intento = 1;; ++intento) {
    DString respuesta;
    const int n = puerto.Envia_Recibe_Bytes(mensaje.data(), respuesta, 1000, int(mensaje.size()),
                                            kLongAcuseTOP);
    if (n > 0) return std::string(respuesta.c_str(), size_t(n));
    // Equality, not "at least", so the notice appears once, after the fifth unanswered send, while
    // sending goes on.
    if (intento == kIntentosSinAviso) Envia_Texto(sink, WM_GPS_ESTADO_TIEMPO_REAL, Idioma_Comm[39]);
    if (Esta_Cancelado(cancela)) Lanza_Cancelado();
  }
}

bool TProtocoloTOP::Recibe_Baliza(TEventoGPS&, TPuertoCom& puerto, TBaliza& baliza, std::atomic<bool>* cancela,
                                  bool& fin) {
  // True means a waypoint was decoded and acknowledged. False with `fin` set means the list has
  // ended; false without it means a cancel or a broken-off message. `fin` is only ever set here,
  // so the caller must start it as false.
  std::string datos, pieza;
  bool con_fin = false;
  // A line feed that ended a piece is a byte of the message.
  auto anyade = [&] {
    datos += pieza;
    // The reader drops the line feed; putting it back keeps the later bytes at their fixed
    // offsets, since a data byte may happen to have the value 10.
    if (con_fin) datos += '\n';
  };
  // Waits, whatever the reads say, until bytes come or the user cancels.
  for (;;) {
    if (Esta_Cancelado(cancela)) return false;
    try {
      if (Lee_Pieza(puerto, pieza, con_fin, 4, 30, false) > 0 || con_fin) break;
    } catch (const TErrorPr&) {
    }
  }
  anyade();
  // Joins pieces until the 28 bytes the decoder needs are there. After ten more pieces that still
  // fall short the message is refused.
  for (int piezas = 0; datos.size() < kMinBaliza; ++piezas) {
    if (piezas == kPiezasBaliza)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Mensaje de balizas corto",
                    datos.c_str());
    if (Lee_Pieza(puerto, pieza, con_fin, 2, 30, false) == 0 && !con_fin) {
      // Silence in mid-message acts as a cancel: Bajar_Balizas then returns the waypoints it
      // already has, or throws if there are none, and Bajar_Ruta throws.
      if (cancela) Pon_Cancelado(cancela, true);
      return false;
    }
    anyade();
  }
  // Enough bytes without the "@@WP" mark are the sign that no more waypoints follow.
  const size_t k = datos.find("@@WP");
  if (k == std::string::npos || datos.size() < 5) {
    fin = true;
    return false;
  }
  // Stray bytes before the mark are dropped, which can make the message short again: 30 bytes with
  // the mark at 6 leave 24, so up to two more pieces are read.
  datos.erase(0, k);
  for (int j = 0; j < 2 && datos.size() < kMinBaliza; ++j) {
    if (Lee_Pieza(puerto, pieza, con_fin, 2, 30, false) == 0 && !con_fin) return false;
    anyade();
  }
  if (datos.size() < kMinBaliza)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Mensaje de balizas corto (2)",
                  datos.c_str());
  Lee_Baliza_TOP(datos, baliza);
  // The order counts: decoding comes first, so a message that fails there is not acknowledged, and
  // the buffer is emptied before the acknowledgement, since emptying it afterwards could discard
  // the start of the next message.
  puerto.Vacia_Recepcion();
  const std::string acuse = Compone_Acuse_TOP();
  puerto.Envia_Bytes(acuse.data(), int(acuse.size()));
  return true;
}

void TProtocoloTOP::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                                   std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, uintptr_t(balizas.Numero()), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Existe(i)) continue;
    const TBaliza& b = balizas[i];
    TPuntoGrados g;
    if (!b.pos.A_Grados(g, -1)) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "errutm", "");
    const std::string respuesta =
        Envia_Espera(sink, puerto, Compone_Baliza_TOP(b, g.x, g.y), cancela);
    // Only the first four characters are compared, so further bytes after "@@OK" do no harm.
    if (respuesta.compare(0, 4, "@@OK") != 0)
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1],
                    "Error en la recepci\xF3n 0x1B al enviar balizas.", respuesta.c_str());
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
    // A cancel noticed after an accepted waypoint ends the sending quietly; one noticed during an
    // unanswered send throws from Envia_Espera.
    if (Esta_Cancelado(cancela)) break;
  }
}

void TProtocoloTOP::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  // The header announces the number of points and must be accepted before the points follow as
  // ordinary waypoint messages.
  const std::string respuesta =
      Envia_Espera(sink, puerto, Compone_Cabecera_Ruta_TOP(ruta.Numero_Balizas()), cancela);
  if (respuesta.compare(0, 4, "@@OK") != 0)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1],
                  "Error en la recepci\xF3n de OK al enviar ruta.", respuesta.c_str());
  Enviar_Balizas(sink, *ruta.puntos, puerto, cancela);
}

void TProtocoloTOP::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                                  std::atomic<bool>* cancela) {
  bool fin = false;
  // No count is announced, so the loop runs until Recibe_Baliza reports the end or the operation
  // is cancelled.
  for (;;) {
    auto b = std::make_unique<TBaliza>();
    // A waypoint already in the list has been acknowledged by now and is simply dropped; its
    // unique_ptr frees it, as it does after a failed read.
    if (Recibe_Baliza(sink, puerto, *b, cancela, fin) && !balizas.Contiene(*b)) {
      balizas.Anyade(*b.release(), -1, false);
      sink.Envia(WM_GPS_PROGRESO, 2, balizas.Numero());
      sink.Envia(WM_GPS_PROTOCOLO, 0, 0);
    }
    if (fin) return;
    if (Esta_Cancelado(cancela)) {
      // A cancel with at least one waypoint received counts as a normal end, so the user keeps
      // what came.
      if (balizas.Numero() > 0) return;
      Lanza_Cancelado();
    }
  }
}

void TProtocoloTOP::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto,
                               std::atomic<bool>* cancela) {
  std::string linea;
  bool con_fin = false;
  // Waits for the header without a limit, ignoring read errors, until a piece arrives or the user
  // cancels.
  for (;;) {
    if (Esta_Cancelado(cancela)) return;
    try {
      Lee_Pieza(puerto, linea, con_fin, 8, 1000, true);
      break;
    } catch (const TErrorPr&) {
    }
  }
  // A count of 10 is the line feed byte, where the reader cut the header.
  if (con_fin && linea == "@@RT") linea += '\n';
  // Four characters of "@@RT" plus the count byte.
  if (linea.size() < 5)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Short route message", linea.c_str());
  if (linea.compare(0, 4, "@@RT") != 0)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], linea.c_str());
  // The count is a signed byte, so at most 127 points; a negative value makes the loop below run
  // zero times.
  const int n = int8_t(linea[4]);
  // Remains of the header and anything arriving during the pauses are thrown away, so that
  // Recibe_Baliza starts with an empty buffer.
  puerto.Vacia_Recepcion();
  kt_platform::Pausa(50);
  const std::string acuse = Compone_Acuse_TOP();
  puerto.Envia_Bytes(acuse.data(), int(acuse.size()));
  puerto.Vacia_Recepcion();
  kt_platform::Pausa(100);
  puerto.Vacia_Recepcion();
  bool fin = false;
  for (int i = 0; i < n; ++i) {
    auto b = std::make_unique<TBaliza>();
    if (Recibe_Baliza(sink, puerto, *b, cancela, fin)) {
      // The route is created with its first waypoint, so a header that brings no points leaves the
      // list empty. Repeated points are kept, unlike in Bajar_Balizas.
      if (rutas.Numero() == 0) rutas.Inserta_En_VectorP(new TRuta, -1);
      TRuta& ruta = rutas[0];
      ruta.Anyade(*b.release(), -1, false);
      sink.Envia(WM_GPS_PROGRESO, 2, ruta.Numero_Balizas());
      sink.Envia(WM_GPS_PROTOCOLO, 0, 0);
    }
    // Here a cancel throws even when points have been received, because the route would be
    // incomplete.
    if (Esta_Cancelado(cancela)) Lanza_Cancelado();
  }
}

// Returns the program's number for the instrument's datum; both callers treat a negative result as
// unknown and stop before any point is stored.
int TProtocoloTOP::Pon_Cabecera(TVolGPS& track, const TCabeceraTOP& c) {
  track.Set_Dif_Horaria(hora_local_global);
  DString version("Ver:");
  version << c.version;
  track.Set_Datos_Descarga(nombre_largo.c_str(), version.c_str(), c.serie.c_str(), "",
                           nombre_corto.c_str());
  return Lista_Datums().Datum_Top_a_QOR(c.datum_top);
}

void TProtocoloTOP::Anyade_Punto(TVolGPS& track, TPuntVol* p, int datum) {
  // Takes over the point. The guard frees it when the datum change throws or the track refuses it,
  // and lets go only once the track has accepted it. The height is left unchanged.
  std::unique_ptr<TPuntVol> punto(p);
  TPuntoGrados g(p->coord.x, p->coord.y);
  DString error;
  if (!Transforma_Grados_Datum(g, datum, -1, error))
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, error.c_str(), "");
  p->coord.x = g.x;
  p->coord.y = g.y;
  if (track.Anyade_Punto_Bloqueando(p, false)) punto.release();
}

void TProtocoloTOP::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                std::atomic<bool>* cancela, bool, TVectorTracksDisp*) {
  // The caller must supply the track to fill; none is created here.
  TVolGPS& track = tracks[0];
  // The thread's priority stays as it is: this system gives the receiving
  // thread no higher one.
  bool primera = true;
  // Both are set by the header line. Position and wind lines are refused as first line, so neither
  // is used before that.
  int datum = -1;
  TTempsUTC corriendo;
  for (;;) {
    std::string linea;
    bool con_fin;
    Lee_Pieza(puerto, linea, con_fin, 8, 1000, true);
    // The length of the line decides its type, so line feeds must go before it is measured.
    Quita_Saltos(linea);
    const int n = int(linea.size());
    switch (Tipo_Linea_TNCOM(n)) {
      case TNCOM_CABECERA: {
        if (!primera)
          Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1],
                        " Header recibido no en primer lugar", linea.c_str());
        TCabeceraTOP c;
        Lee_Cabecera_TNCOM(linea, c);
        // An unknown datum stops the download here, before points with wrong coordinates could
        // enter the track.
        datum = Pon_Cabecera(track, c);
        if (datum < 0) {
          DString numero;
          numero << c.datum_top;
          Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Datum No reconocido por Kartovel", numero.c_str());
        }
        track.despegue = c.sitio;
        track.flag_v = uint8_t(c.byte_instrumento);
        track.altura_max_usuario = c.palabra_instrumento;
        track.vario_max_usuario = float(c.valores[0]);
        track.vario_min_usuario = float(c.valores[1]);
        TTempsUTC inicio(c.inicio), fin(c.fin);
        // The header times are moved to local time, and the points inherit it through the running
        // clock.
        inicio += hora_local_global;
        fin += hora_local_global;
        corriendo = inicio;
        const double duracion = (fin - inicio).segundos;  // [s]
        // With one point per second, the expected total is the duration plus a tenth as margin: a
        // flight of 3600 s announces 3960.
        sink.Envia(WM_GPS_TOTAL, uintptr_t(int(duracion * 1.1)), 0);
        break;
      }
      case TNCOM_POSICION: {
        if (primera)
          Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1],
                        "Paquete de posici\xF3n recibido el primero", linea.c_str());
        auto p = std::make_unique<TPuntVol>();
        Lee_Posicion_TNCOM(linea, *p);
        // Position lines bring no time of their own: the first point gets the start time and each
        // later one a second more, until a time line sets the clock anew.
        p->tiempo = corriendo;
        corriendo += TDifTemps(1);
        Anyade_Punto(track, p.release(), datum);
        const int puntos = track.Numero_Puntos();
        if (puntos % 20 == 0) sink.Envia(WM_GPS_PROGRESO, puntos <= 180 ? 0 : 3, puntos);
        break;
      }
      case TNCOM_HORA_VIENTO: {
        if (primera)
          Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1],
                        "Paquete de hora & viento recibido el primero", linea.c_str());
        TVientoTOP v;
        Lee_Hora_Viento_TNCOM(linea, v);
        corriendo.hora = v.hora;
        corriendo.minuto = v.minuto;
        corriendo.segundos = float(v.segundo);
        // The point count and the indexed writes below belong under one lock, which is held to the
        // end of this case.
        TThreadBlockElem uso(&track, true);
        TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
        const int k = track.puntos.Numero();
        if (k > 0) {
          // The wind belongs to the newest point; a time line that comes before any position only
          // sets the clock.
          track.puntos[k - 1].velocidad_viento = float(v.velocidad);
          track.puntos[k - 1].direccion_viento = v.direccion;
        }
        corriendo += track.dif_horaria;
        // Of the last six points, those that the one-second clock carried past the received time
        // are pulled back to it. With points at 12:00:08, :09 and :10 and a received 12:00:09, the
        // last becomes :09. A received time ahead of the points changes none of them.
        for (int i = k - 1; i >= 0 && i >= k - 6; --i)
          if (track.puntos[i].tiempo > corriendo) track.puntos[i].tiempo = corriendo;
        break;
      }
      case TNCOM_FIN:
        // Tells the track which columns hold the extra values, in IGC form: VAR in 36 to 39, IAS
        // in 40 to 42 and so on. This end line is the only normal way out of the loop.
        Lee_Registro_I_IGC(track.layout, DString(kRegistroI));
        track.Recalculate();
        return;
      case TNCOM_VACIA:
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[24], linea.c_str());
      case TNCOM_OTRA: {
        DString texto(Idioma_Comm[59]);
        texto << "\r\n Data: " << n;
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), linea.c_str());
      }
    }
    // From now on a second header is an error.
    primera = false;
    if (Esta_Cancelado(cancela)) Lanza_Cancelado();
  }
}

void TProtocoloTOP::Envia_Vuelos(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*) {
  // Tracks travel only from the instrument to the program, so sending them fails with the final
  // code.
  Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[30], "");
}

void TProtocoloTOP::Pregunta_Version(TEventoGPS&, DString&, TPuertoCom&, int&, std::atomic<bool>*, bool,
                                     DString&, DString&, DString&, int) {
  Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", "");
}

void TProtocoloTOP::Apagar_GPS(TPuertoCom&) { Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", ""); }

int TProtocoloTOP::Baudios_Defecto(TPuertoCom&, int operacion, const TConfigPuerto&) {
  return Es_Descarga_Track(operacion) ? -1 : 9600;
}

void TProtocoloTOP::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {9600, 57600}) baudios.Inserta(&b);
  defecto = 9600;
}

bool TProtocoloTOP::Aviso_Operacion(TPuertoCom&, int operacion, DString& texto) {
  // Operations without a notice return false and leave `texto` as the caller gave it.
  switch (operacion) {
    case 1:
      texto = Idioma_Comm[38];
      return true;
    case 5:
      texto = Idioma_Comm[37];
      return true;
    case 2:
    case 8:
    case 20:
      texto = Idioma_Comm[34];
      texto << Idioma_Comm[35];
      return true;
    default:
      return false;
  }
}

bool TProtocoloTOP::Bajar_Balizas_Con_Track() { return false; }
bool TProtocoloTOP::Admite_Bajar_Track(TPuertoCom&) { return true; }
bool TProtocoloTOP::Admite_Enviar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloTOP::Admite_Bajar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloTOP::Admite_Enviar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloTOP::Admite_Bajar_Rutas(TPuertoCom&) { return true; }

// --- TProtocoloTOP_Rapido ---

TProtocoloTOP_Rapido::TProtocoloTOP_Rapido() { nombre_largo = "Aircotec Top Navigator PWC"; }

void TProtocoloTOP_Rapido::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks,
                                       TPuertoCom& puerto, std::atomic<bool>* cancela, bool,
                                       TVectorTracksDisp*) {
  TVolGPS& track = tracks[0];
  std::string linea;
  bool con_fin;
  // The quick transfer is one header line with the number of points, followed by one line per
  // point, so the loop counts instead of telling line types apart.
  Lee_Pieza(puerto, linea, con_fin, 8, 1000, true);
  Quita_Saltos(linea);
  TCabeceraTOP c;
  Lee_Cabecera_Rapida(linea, Modelo, c);
  const int datum = Pon_Cabecera(track, c);
  if (datum < 0) {
    DString texto(Idioma_GPS[56]);
    texto << c.datum_top;
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), texto.c_str());
  }
  TTempsUTC base(c.inicio);
  // The local offset is added only when the header reader has set `tn`; otherwise the start time
  // is used as received.
  if (c.tn) base += hora_local_global;
  sink.Envia(WM_GPS_TOTAL, uintptr_t(c.puntos), 0);
  TTempsUTC corriendo = base;
  for (int i = 0; i < c.puntos; ++i) {
    if (Esta_Cancelado(cancela)) break;
    if (Lee_Pieza(puerto, linea, con_fin, 8, 1000, false) == 0 && !con_fin) {
      // Silence is forgiven only within the last ten points: of 100 announced, it throws at index
      // 89 but ends the download normally from index 90 on.
      if (i < c.puntos - 10)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], " Se han dejado de recibir paquetes");
      break;
    }
    Quita_Saltos(linea);
    auto p = std::make_unique<TPuntVol>();
    int segundos = 0;
    // When the line gives an offset, the time is counted from the start of the track. Otherwise a
    // separate clock supplies it, starting at the same base and moving 10 s per such point. The
    // point is stored in both cases.
    if (Lee_Posicion_Rapida(linea, *p, segundos)) {
      p->tiempo = base + TDifTemps(segundos);
    } else {
      p->tiempo = corriendo;
      corriendo += TDifTemps(10);
    }
    Anyade_Punto(track, p.release(), datum);
    if (i % 5 == 0) sink.Envia(WM_GPS_PROGRESO, 2, i);
  }
  // The loop only breaks on a cancel; throwing here keeps a partial track from being recalculated
  // as if it were complete.
  if (Esta_Cancelado(cancela)) Lanza_Cancelado();
  track.Recalculate();
}

void TProtocoloTOP_Rapido::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {19200, 57600, 115200}) baudios.Inserta(&b);
  defecto = 19200;
}

bool TProtocoloTOP_Rapido::Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) {
  // Only the track download has another text here; the remaining operations keep the notices of
  // TProtocoloTOP.
  if (!Es_Descarga_Track(operacion))
    return TProtocoloTOP::Aviso_Operacion(puerto, operacion, texto);
  texto = Idioma_Comm[34];
  texto << Idioma_Comm[40];
  return true;
}

// --- TProtocoloAircotec_XC_MXP ---

TProtocoloAircotec_XC_MXP::TProtocoloAircotec_XC_MXP() {
  nombre_largo = "Aircotec XC Trainer MXP";
  // This is the flag that TProtocoloTOP_Rapido::Bajar_Track hands to Lee_Cabecera_Rapida together
  // with the header line.
  Modelo = true;
}

void TProtocoloAircotec_XC_MXP::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  // Unlike TProtocoloTOP_Rapido, 115200 is not offered.
  for (int b : {19200, 57600}) baudios.Inserta(&b);
  defecto = 19200;
}

bool TProtocoloAircotec_XC_MXP::Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) {
  if (Es_Descarga_Track(operacion)) return true;
  return TProtocoloTOP::Aviso_Operacion(puerto, operacion, texto);
}
