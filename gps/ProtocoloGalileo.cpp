/*
 * Talks to Brauniger and Flytech instruments in NMEA style sentences with the prefix PBR.
 * Envia_Frase sends each sentence; the answers are read line by line, turned into fields by
 * Lee_Frase and filtered by their identifier, except for the flight record, which arrives as plain
 * IGC text. Silence on the line ends a download, as no end mark is looked for. Routes depend on
 * waypoints in both directions: they are sent before the route that names them, and downloaded
 * first so that names can be turned into positions. Failures and cancelled downloads leave as
 * exceptions.
 */
#include "gps/ProtocoloGalileo.hpp"

#include <cstdlib>
#include <string>

#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Pausa.hpp"

namespace {

const char XON = 17;
const char XOFF = 19;

void Paso(TEventoGPS& sink) { sink.Envia(WM_GPS_PROGRESO, 3, -1); }

// Turns a sentence that does not read into an exception, so callers can use m without a test.
void Lee_Frase(const DString& linea, TMensajeNMEA& m) {
  TErrorPr error;
  if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) Lanza_Error(error);
}

// The text padded with blanks to n characters and cut there, made safe as
// a sentence field.
DString Campo_Ajustado(const DString& texto, int n) {
  // Unsuitable characters are dealt with before the length is set, so the result is exactly n
  // characters long. With n = 17, "Paris" gets 12 blanks and a name of 20 characters loses its
  // last 3.
  std::string s = Texto_Campo_NMEA(texto.c_str()).c_str();
  s.resize(size_t(n), ' ');
  return DString(s.c_str());
}

DString Dos_Digitos(int v) {
  DString s;
  // Two digits are the least width, not a limit: 5 gives "05", but 100 stays "100".
  s.Dsprintf("%02d", v);
  return s;
}

// Writes the downloaded text to "galileo.igc" in the temporary folder;
// a file that cannot be opened is skipped.
void Guarda_Copia_IGC(const std::string& texto) {
  TStringNomFitx nombre;
  nombre.Set_Path_y_Fitx(config_global.Temporal.Copia().c_str(), "galileo.igc");
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_BINARY)) return;
  if (!texto.empty()) f.PonTokenBin(texto.data(), int(texto.size()));
  f.Cierra();
}

}  // namespace

TProtocoloGalileo::TProtocoloGalileo() : TProtocoloGalileo("Brauniger IQ-Compeo") {}

TProtocoloGalileo::TProtocoloGalileo(const char* largo) : TProtocolo_Terminal(largo, '$', 500, "BRA") {}

TProtocoloFlytech5030::TProtocoloFlytech5030() : TProtocoloGalileo("Flytech 5030") {}

bool TProtocoloGalileo::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela,
                                 int& entero, int operacion, DString& id2, DString& id3, DString& id4,
                                 bool espera, TErrorPr& error) {
  // The qualified name selects the loop of TProtocolo whatever the direct base class does; that
  // loop comes back to Pregunta_Version below.
  return TProtocolo::ConectaP(sink, puerto, identidad, cancela, entero, operacion, id2, id3, id4, espera, error);
}

// With flujo the instrument can hold back the sender. One byte is awaited: XOFF means its buffer
// is full, and the next byte, or the end of the 5000 wait, lets sending go on. Silence or another
// byte returns at once. The byte is taken out of the input, so requests whose answer is parsed
// pass false.
void TProtocoloGalileo::Envia_Frase(TPuertoCom& puerto, const TMensajeNMEA& frase, bool flujo) {
  DString texto;
  frase.Compone_Mensaje_NMEA(texto);
  puerto.Envia_Bytes(texto.c_str(), texto.strlen());
  if (!flujo) return;
  DString byte;
  if (puerto.Recibe_Bytes(config_global.Comm_TimeWait_Galileo, byte, 1, true) == 1 && byte[0] == XOFF)
    puerto.Recibe_Bytes(5000, byte, 1, true);
}

// --- identity ---

void Lee_SNP_Galileo(TMensajeNMEA& m, DString& identidad, DString& t2, DString& t3, DString& firmware) {
  // Checked before anything is set: an identity text would end the connect
  // loop as if the instrument had answered.
  if (m.Numero_Campos() < 5) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error Galileo-2", m.Texto.c_str());
  // Known model codes become the names shown to the user; others are shown as sent. A "GALILEO"
  // with firmware "3.07" gives "Brauniger Compeo 3.07".
  const DString modelo(m.Campo(1));
  if (modelo == "GALILEO")
    identidad = "Brauniger Compeo ";
  else if (modelo == "5030")
    identidad = "Flytech 5030 ";
  else
    identidad = modelo + " ";
  t2 = m.Campo(3);
  t3 = m.Campo(2);
  firmware = m.Campo(4);
  identidad << firmware;
}

// Sentences of another kind may still be arriving, so they are passed over until PBRSNP comes.
// After a cancel the identity stays unset, and ConectaP reports the cancel. The firmware goes into
// the member, not into the last text argument.
void TProtocoloGalileo::Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int&,
                                         std::atomic<bool>* cancela, bool espera, DString& t2, DString& t3, DString&, int) {
  TMensajeNMEA peticion("SNP", "PBR");
  peticion.Anyade_Campo("");
  Envia_Frase(puerto, peticion, false);
  bool primera = true;
  while (!Esta_Cancelado(cancela)) {
    DString linea;
    Lee_Sentencia(puerto, linea, primera, true, espera ? 8 : 1);
    primera = false;
    TMensajeNMEA m;
    Lee_Frase(linea, m);
    if (m.Identificador_Completo == "PBRSNP") {
      Lee_SNP_Galileo(m, identidad, t2, t3, version_firmware_);
      return;
    }
    Envia_Texto(sink, WM_GPS_ESTADO, Idioma_Comm[4]);
  }
}

// --- flight record ---

void TProtocoloGalileo::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                    bool, TVectorTracksDisp*) {
  // The caller supplies the track to fill as element 0; an empty vector raises the device error
  // instead of an index error.
  if (tracks.Numero() == 0) Lanza_Error_Vectores_Dispositivo(7);
  TVolGPS& track = tracks[0];
  sink.Envia(WM_GPS_TOTAL, uintptr_t(-1), 0);
  TMensajeNMEA peticion("IGC", "PBR");
  peticion.Anyade_Campo("");
  // Kept as a lambda because the same request is repeated below while the instrument has sent
  // nothing.
  auto pide = [&] {
    Envia_Frase(puerto, peticion, false);
    kt_platform::Pausa(1000);
    Envia_Texto(sink, WM_GPS_ESTADO, Idioma_Comm[9]);
  };
  pide();
  std::string texto;
  while (!Esta_Cancelado(cancela)) {
    DString trozo;
    const int n = puerto.Recibe_Bytes(1000, trozo, 200, true);
    std::string limpio;
    // Flow control bytes can fall in the middle of a record and would spoil the IGC text. A block
    // made up of nothing else counts as silence.
    for (int i = 0; i < n; ++i)
      if (trozo[i] != XON && trozo[i] != XOFF) limpio += trozo[i];
    if (!limpio.empty()) {
      texto += limpio;
      Paso(sink);
    } else if (!texto.empty()) {
      // The first silent read after some data marks the end of the record; before any data,
      // silence leads to a new request instead.
      break;
    } else if (!Esta_Cancelado(cancela)) {
      kt_platform::Pausa(1000);
      pide();
    }
  }
  // A cancel with 5000 characters or more keeps what has arrived and reads it as a track. The flag
  // is then cleared so that later steps do not take the operation as cancelled. It cannot be null
  // here, since Esta_Cancelado gives false for null.
  if (Esta_Cancelado(cancela)) {
    if (texto.size() < 5000) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
    Pon_Cancelado(cancela, false);
  }
  Envia_Texto(sink, WM_GPS_ESTADO, "Finished. Reading the IGC data...");
  // Saved before the text is checked or read, so a copy remains even when the steps below throw.
  Guarda_Copia_IGC(texto);
  if (texto.size() < 5) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[9], "");
  DString error;
  if (!track.Lee_IGC_Memoria(DString(texto.c_str()), error, nullptr))
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, error.c_str(), "");
  // The text was read, but this flag shows that characters were lost on the way. The error is
  // retryable, as a new download may bring them all.
  if (!track.longitud_b_uniforme)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE,
                  "Error Downloading the track. Some characters have been lost. Please retry", "");
  track.Recalculate();
}

void TProtocoloGalileo::Envia_Vuelos(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*) {
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "It is not possible to send tracks to this GPS.", "");
}

// --- waypoints ---

void TProtocoloGalileo::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>*) {
  sink.Envia(WM_GPS_TOTAL, uintptr_t(balizas.Numero()), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Existe(i)) continue;
    TMensajeNMEA m("WPR", "PBR");
    Compone_WPR(m, balizas[i]);
    // Waits for flow control after each waypoint, because many sentences follow each other without
    // an answer.
    Envia_Frase(puerto, m, true);
    Paso(sink);
  }
}

void TProtocoloGalileo::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, uintptr_t(-1), 0);
  TMensajeNMEA peticion("WPS", "PBR");
  peticion.Anyade_Campo("");
  Envia_Frase(puerto, peticion, false);
  while (!Esta_Cancelado(cancela)) {
    DString linea;
    Lee_Sentencia(puerto, linea, false, false, 2);
    // An empty line means that nothing more came, which is the normal end of the list.
    if (linea.is_null()) break;
    TMensajeNMEA m;
    Lee_Frase(linea, m);
    if (m.Identificador_Completo != "PBRWPS") continue;
    // Until Anyade takes it, the waypoint belongs to this function; a sentence that Lee_WPR
    // refuses must free it before the error goes on.
    auto* b = new TBaliza(&balizas);
    try {
      Lee_WPR(m, *b);
    } catch (...) {
      delete b;
      throw;
    }
    b->descripcion.Saca_Espacios_AntesDespues();
    balizas.Anyade(*b, -1, true);
    Paso(sink);
  }
  // Unlike a track, a partial list is not accepted: the caller gets the error, though the
  // waypoints read so far are still in balizas.
  if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
}

// --- routes ---

void TProtocoloGalileo::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>*) {
  const int n = ruta.Numero_Balizas();
  // Steps are n waypoints, one header and n route lines: 3 points give 7.
  sink.Envia(WM_GPS_TOTAL, uintptr_t(2 * n + 1), 0);
  for (int i = 0; i < n; ++i) {
    TMensajeNMEA m("WPR", "PBR");
    Compone_WPR(m, ruta.Punto(i));
    Envia_Frase(puerto, m, true);
    Paso(sink);
  }
  TMensajeNMEA cabecera("RTR", "PBR");
  cabecera.Anyade_Campo(Dos_Digitos(ruta.numero_ruta));
  // The total includes the header line. A route of 3 points is announced as 04, with the header as
  // 00 and the points as 01 to 03.
  cabecera.Anyade_Campo(Dos_Digitos(n + 1));
  cabecera.Anyade_Campo("00");
  cabecera.Anyade_Campo(Campo_Ajustado(ruta.nombre.nom_fitx_sinext(), 17));
  Envia_Frase(puerto, cabecera, true);
  Paso(sink);
  for (int i = 0; i < n; ++i) {
    TMensajeNMEA m("RTR", "PBR");
    m.Anyade_Campo(Dos_Digitos(ruta.numero_ruta));
    m.Anyade_Campo(Dos_Digitos(n + 1));
    m.Anyade_Campo(Dos_Digitos(i + 1));
    m.Anyade_Campo("");
    DString nombre;
    // The route line names its waypoint by this text, so the waypoint itself has to be in the
    // instrument already; hence the first loop.
    Nombre_Segun_Modo(ruta.Punto(i), nombre);
    m.Anyade_Campo(Campo_Ajustado(nombre, 17));
    Envia_Frase(puerto, m, true);
    Paso(sink);
    kt_platform::Pausa(200);
  }
}

// actual carries the open route from one sentence to the next. It must be null before the first
// call, and the route must stay in rutas while lines still arrive.
void Lee_RTS_Galileo(TMensajeNMEA& m, const TBalizas& balizas, VectorP<TRuta>& rutas, TRuta*& actual) {
  if (m.Numero_Campos() < 5) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error Galileo-4", m.Texto.c_str());
  DString nombre(m.Campo(4));
  nombre.Saca_Espacios_AntesDespues();
  const char* numero = m.Campo(3);
  // Line number 0 or an empty one is a header: it opens a new route named by field 4. "00" gives
  // 0, and so does text that is not a number.
  if (!*numero || std::atoi(numero) == 0) {
    actual = new TRuta();
    actual->nombre = nombre.c_str();
    rutas.Inserta_En_VectorP(actual, -1);
    return;
  }
  // A point before any header has no route to go into.
  if (!actual) Lanza_Error_Vectores_Dispositivo(7);
  for (int i = 0; i < balizas.Numero(); ++i) {
    // The sentence holds a name without coordinates, so the position comes from the downloaded
    // list. A name that is not in it adds nothing to the route.
    if (!balizas.Existe(i) || !(balizas[i].nom == DString(m.Campo(4)))) continue;
    auto* b = new TBaliza(actual);
    *b = balizas[i];
    actual->Anyade(*b, -1, false);
  }
}

void TProtocoloGalileo::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  TBalizas balizas;
  // Must come first, as Lee_RTS_Galileo looks the points up in this list. An error or a cancel in
  // it ends the route download before the request is sent.
  Bajar_Balizas(sink, balizas, puerto, cancela);
  sink.Envia(WM_GPS_TOTAL, 100, 0);
  TMensajeNMEA peticion("RTS", "PBR");
  peticion.Anyade_Campo("");
  Envia_Frase(puerto, peticion, false);
  TRuta* actual = nullptr;
  bool primera = true;
  while (!Esta_Cancelado(cancela)) {
    DString linea;
    Lee_Sentencia(puerto, linea, primera, false, 2);
    primera = false;
    if (linea.is_null()) break;
    TMensajeNMEA m;
    Lee_Frase(linea, m);
    if (m.Identificador_Completo != "PBRRTS") continue;
    Lee_RTS_Galileo(m, balizas, rutas, actual);
    Paso(sink);
  }
  if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
  // Drops routes left without points, such as a header whose names were not found. Going from the
  // end keeps the indexes still to be visited valid after a removal. Empty routes that the caller
  // already had in rutas go too.
  for (int i = rutas.Numero() - 1; i >= 0; --i)
    if (rutas.Ocupado(i) && rutas[i].Numero_Balizas() == 0) rutas.Quita(i);
}

// --- deleting ---

namespace {

void Borra(TProtocoloGalileo& p, TPuertoCom& puerto, const char* codigo) {
  TMensajeNMEA m(codigo, "PBR");
  m.Anyade_Campo("");
  m.Anyade_Campo("");
  p.Envia_Frase(puerto, m, true);
  DString respuesta;
  // The answer is read to clear it from the input, where the next operation could take it for its
  // own. Its content is not examined.
  p.Lee_Sentencia(puerto, respuesta, false, false, 2);
}

}  // namespace

void TProtocoloGalileo::Borra_Waypoints(TPuertoCom& puerto) { Borra(*this, puerto, "WPX"); }
void TProtocoloGalileo::Borra_Rutas(TPuertoCom& puerto) { Borra(*this, puerto, "RTX"); }

// Throws, whereas the default in TProtocolo returns quietly, so a caller learns that nothing was
// switched off.
void TProtocoloGalileo::Apagar_GPS(TPuertoCom&) { Lanza_NOP(); }

// --- port and capabilities ---

int TProtocoloGalileo::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return 57600; }

void TProtocoloGalileo::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  baudios.Vacia(true);
  const int b = 57600;
  baudios.Inserta(&b);
  defecto = 57600;
}

bool TProtocoloGalileo::Bajar_Balizas_Con_Track() { return true; }

bool TProtocoloGalileo::Aviso_Operacion(TPuertoCom&, int operacion, DString& texto) {
  // The text is replaced, not added to, and the answer is true for every operation. Operations 2
  // and 20 get a second line.
  texto = Idioma_Comm[10];
  texto << "\r\n";
  if (operacion == 2 || operacion == 20) texto << Idioma_Comm[11];
  return true;
}

// Each transfer, deletion or version query admitted below has its override in this class.
// Admitting one without an override would reach an inherited default, which may do nothing and
// raise no error.
bool TProtocoloGalileo::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Bajar_Track(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Enviar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Bajar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Borrar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Enviar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Bajar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Borrar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Admite_Comando_Instrumento(TPuertoCom&) { return true; }
bool TProtocoloGalileo::Requiere_Activar_Puerto() { return true; }
