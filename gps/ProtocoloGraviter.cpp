/*
 * Reads identity and flights from Digifly instruments with one-letter commands: "V" for the
 * identity, "z" for one flight, "y" for the memory image. Pregunta_Version has to come first,
 * because the model type it stores decides what the track list and the download do. Bajar_Track
 * then either streams a flight from the port or fetches the image, checks it and walks its chain
 * of flights; both ways hand the flight bytes to Lee_Vuelo. Broken replies raise retryable errors,
 * while cancelling the image transfer and the operations not offered raise final ones.
 */
#include "gps/ProtocoloGraviter.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"

namespace {

[[noreturn]] void Lanza_No_Ofrecido() { Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", ""); }

[[noreturn]] void Lanza(const char* texto, const std::string& detalle = std::string()) {
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto, detalle.c_str());
}

// A zero or negative count gives an empty text, so it never reaches the size_t conversion. The
// text may hold zero bytes, but Lanza passes it on as a C string, so the error detail ends at the
// first of them.
std::string Recibidos(const DString& buffer, int n) {
  return n > 0 ? std::string(buffer.c_str(), size_t(n)) : std::string();
}

void Estado(TEventoGPS& sink, const char* texto) { Envia_Texto(sink, WM_GPS_ESTADO, texto); }

// The track that flight k goes into: appended (with the next default
// colour) when the vector has none there.
TVolGPS& Track_Destino(VectorP<TVolGPS>& tracks, int k) {
  while (tracks.Numero() <= k) tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  return tracks[k];
}

// Most significant byte first: 01 02 03 gives 0x010203. The result cannot exceed 0xFFFFFF.
uint32_t Big_Endian24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

}  // namespace

TProtocoloGraviter::TProtocoloGraviter() : TProtocolo_Terminal("Digifly", 0, 500, "DGR") {}

TProtocoloGraviter::~TProtocoloGraviter() = default;

bool TProtocoloGraviter::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela,
                                  int& entero, int operacion, DString& id2, DString& id3, DString& id4,
                                  bool espera, TErrorPr& error) {
  // Naming TProtocolo passes over the direct base, TProtocolo_Terminal, and uses the general
  // connect loop.
  return TProtocolo::ConectaP(sink, puerto, identidad, cancela, entero, operacion, id2, id3, id4, espera, error);
}

// --- identity ---

void TProtocoloGraviter::Pregunta_Version(TEventoGPS&, DString& identidad, TPuertoCom& puerto, int&,
                                          std::atomic<bool>* cancela, bool espera, DString& t2, DString& t3, DString&,
                                          int) {
  std::string r;
  for (;;) {
    DString llegados;
    const int n = puerto.Envia_Recibe_Bytes("V", llegados, 1000, 1, -1);
    r = Recibidos(llegados, n);
    // 42 bytes cover all the fixed positions read below. A shorter reply sends "V" again while
    // espera holds; without it the error leaves at once, which lets the automatic detection go on
    // to its next candidate.
    if (r.size() >= 42) break;
    if (!espera || Esta_Cancelado(cancela)) Lanza("Error Graviter 4", r);
  }
  // Checked before the cuts at CR and LF, which may leave fewer than 32 characters.
  if (r[31] != ' ') Lanza("Error Graviter 10", r);
  r = r.substr(0, r.find('\r'));
  r = r.substr(0, r.find('\n'));
  // A field starting beyond the cut text comes out empty instead of making substr throw: with 20
  // characters left, t2 and t3 are empty and the identity has 20.
  auto parte = [&r](size_t desde, size_t n) { return DString(desde < r.size() ? r.substr(desde, n).c_str() : ""); };
  t3 = parte(32, std::string::npos);
  t2 = parte(26, 5);
  // The model takes positions 0 to 25; a blank at 25 is left out, giving 25 characters instead of
  // 26.
  identidad = parte(0, r.size() > 25 && r[25] == ' ' ? 25 : 26);
  modelo_ = identidad;
  // Only the start of the text is compared, with upper and lower case distinct, so anything after
  // the model name does not matter.
  const std::string m = modelo_.c_str();
  tipo_modelo_ = m.compare(0, 14, "DIGIFLY RUNNER") == 0  ? GRAVITER_RUNNER
                 : m.compare(0, 13, "DIGIFLY FLYER") == 0 ? GRAVITER_FLYER
                                                          : GRAVITER_OTRO;
}

// --- track list and downloads ---

void TProtocoloGraviter::Lista_Tracks_Disp(TPuertoCom&, TVectorTracksDisp& lista, std::atomic<bool>*) {
  // For the Runner and Flyer models the caller's list comes back as it was, not emptied.
  if (tipo_modelo_ != GRAVITER_OTRO) return;
  lista.Vacia(true);
  lista.Inserta_En_VectorP(new TTracksDisp(Idioma_Comm[22], 1), -1);
  lista.Inserta_En_VectorP(new TTracksDisp(Idioma_Comm[23], 0), -1);
}

void TProtocoloGraviter::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                     bool marca, TVectorTracksDisp* lista) {
  // For a Flyer nothing is sent, and the tracks stay unchanged without an error.
  if (tipo_modelo_ == GRAVITER_FLYER) return;
  // Without a list, or with any other choice, the single flight is fetched.
  if (lista && lista->Indice_Elegido == 0)
    Bajar_Memoria(sink, tracks, puerto, cancela, marca);
  else
    Bajar_Ultimo_Vuelo(sink, tracks, puerto, cancela);
}

void TProtocoloGraviter::Bajar_Ultimo_Vuelo(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                            std::atomic<bool>* cancela) {
  puerto.Envia_Bytes("z", 1);
  DString llegados;
  const int n = puerto.Recibe_Bytes(tiempo_byte_, llegados, 1, true);
  // The byte that precedes the flight is taken off the line here; its presence is required, its
  // value is not compared.
  if (n != 1) Lanza("Error Graviter 9", Recibidos(llegados, n));
  // No length is known in advance here, so the budget is the largest 24-bit number; Lee_Memoria
  // can pass the exact byte count.
  int presupuesto = 0xFFFFFF;
  Lee_Vuelo(sink, Track_Destino(tracks, 0), &puerto, cancela, presupuesto, nullptr);
}

uint32_t TProtocoloGraviter::Lee_Tripleta(TPuertoCom& puerto, uint8_t& checksum) {
  DString llegados;
  const int n = puerto.Recibe_Bytes(tiempo_byte_, llegados, 3, true);
  if (n != 3) Lanza("Error Graviter 7", Recibidos(llegados, n));
  const auto* p = reinterpret_cast<const uint8_t*>(llegados.c_str());
  // The start address is part of the checksummed data, so its bytes are folded in before those of
  // the image.
  checksum ^= p[0] ^ p[1] ^ p[2];
  return Big_Endian24(p);
}

void TProtocoloGraviter::Bajar_Memoria(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                       std::atomic<bool>* cancela, bool marca) {
  puerto.Envia_Bytes("y", 1);
  DString eco;
  const int n_eco = puerto.Recibe_Bytes(tiempo_byte_, eco, 1, true);
  if (n_eco != 1) Lanza("Error Graviter 5", Recibidos(eco, n_eco));
  if (eco[0] != 'y') Lanza("Error Graviter 6", Recibidos(eco, n_eco));
  uint8_t checksum = 0;
  const uint32_t inicio = Lee_Tripleta(puerto, checksum);

  sink.Envia(WM_GPS_TOTAL, kTamMemoria, 0);
  // Room for the image, its 4-byte trailer and the unrolled start behind it.
  std::vector<uint8_t> datos(2 * size_t(kTamMemoria) + 10);
  const int limite = kTamMemoria + 4;
  int total = 0, ultimo = 0, pedido = 0;
  // Silence ends the loop too, so an image shorter than kTamMemoria is accepted if its trailer is
  // in place. For a limit of 1004 the requests would be 500, 500 and 4 bytes.
  while (total < limite && !Esta_Cancelado(cancela)) {
    pedido = limite - total < 500 ? limite - total : 500;
    DString trozo;
    ultimo = puerto.Recibe_Bytes(tiempo_byte_, trozo, pedido, true);
    if (ultimo <= 0) break;
    std::memcpy(datos.data() + total, trozo.c_str(), size_t(ultimo));
    total += ultimo;
    sink.Envia(WM_GPS_PROGRESO, kTamMemoria <= 4000 ? 2 : 3, total);
  }
  // Comes before the trailer test, so that a cancelled transfer is not reported as a damaged one.
  if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
  // The trailer is found from the end: with 1004 bytes received, '*' must be at 1000 and the
  // checksum is at 1001, leaving an image of 1000 bytes.
  if (total < 4 || datos[size_t(total - 4)] != '*') {
    DString texto("Error Graviter 17 ");
    texto << " n=" << ultimo << " lb=" << total << " f=" << pedido << " le=" << puerto.Ultimo_Error();
    Lanza(texto.c_str());
  }
  const int largo = total - 4;
  for (int i = 0; i < largo; ++i) checksum ^= datos[size_t(i)];
  // Written before the checksum is judged, so a failing image is on disk too, and before
  // Lee_Memoria copies over the trailer.
  Vuelca_Memoria('y', inicio, datos.data(), total);
  const uint8_t esperado = datos[size_t(total - 3)];
  if (checksum != esperado) {
    DString texto("Error Graviter 14");
    texto << " (checksum  " << int(checksum) << "," << int(esperado) << ")";
    Lanza(texto.c_str());
  }
  if (inicio < uint32_t(kDireccionBase) || inicio > uint32_t(largo + kDireccionBase))
    Vuelca_Memoria('y', inicio, datos.data(), total);
  Lee_Memoria(sink, tracks, cancela, marca, inicio, datos.data(), largo);
}

void TProtocoloGraviter::Lee_Memoria(TEventoGPS& sink, VectorP<TVolGPS>& tracks, std::atomic<bool>* cancela, bool marca,
                                     uint32_t inicio, uint8_t* imagen, int largo) {
  if (inicio < uint32_t(kDireccionBase) || inicio > uint32_t(largo + kDireccionBase)) {
    DString texto("Error Graviter 18 ");
    texto << int(inicio);
    for (int i = 0; i < 6 && i < largo; ++i) texto << "," << int(int8_t(imagen[i]));
    Lanza(texto.c_str());
  }
  Estado(sink, "pas1");
  const uint32_t base = kDireccionBase;
  const uint32_t L = uint32_t(largo);
  // The memory is a ring. With 1000 bytes and a start 300 above the base, the first 300 bytes are
  // copied behind the end, so a link to base + 100 is followed at base + 1100. The buffer must
  // have room for up to twice `largo`.
  const uint32_t vuelta = inicio - base;  // bytes of the image before the start
  if (vuelta > 0) std::memcpy(imagen + L, imagen, vuelta);
  const uint32_t fin = base + L + vuelta;  // one past the last readable address
  // The link at address a, read from the unrolled image; an address below
  // the start continues past the image's end.
  auto enlace = [&](uint32_t a) {
    if (a < base || a + 3 > fin) Lanza("Error Graviter 15");
    const uint32_t q = Big_Endian24(imagen + (a - base));
    return q < inicio ? q + L : q;
  };
  Estado(sink, "pas2");
  uint32_t p = inicio;
  uint32_t q = enlace(p);
  Estado(sink, "pas3");
  int k = 0;
  // A first link of kFinCadena or more means no flights, and no track is touched. A cancel seen
  // here ends the loop without an error, keeping the tracks already filled.
  while (q < kFinCadena && !Esta_Cancelado(cancela)) {
    Estado(sink, "pas4");
    // Each link must lead at least 3 bytes forward, past itself, and stay inside the unrolled
    // image. This keeps the budget from going negative and the chain from running in circles.
    if (q < p + 3 || q > fin) Lanza("Error Graviter 15");
    Estado(sink, "pas5");
    TVolGPS& track = Track_Destino(tracks, k);
    track.Pon_Cabecera_Config();
    Estado(sink, "pas6");
    // The flight lies between its own link and the next: with links at base + 300 and base + 500
    // it starts at offset 303 and has 197 bytes.
    int presupuesto = int(q - (p + 3));
    Lee_Vuelo(sink, track, nullptr, cancela, presupuesto, imagen + (p + 3 - base));
    const uint32_t siguiente = q;
    p = siguiente;
    q = enlace(siguiente);
    // Without `marca` the index stays 0 and all flights go into the first track.
    if (marca) ++k;
  }
}

void TProtocoloGraviter::Vuelca_Memoria(char comando, uint32_t puntero, const uint8_t* datos, int n) {
  TStringNomFitx nombre("graviter.dat");
  nombre.Set_Path_Exe();
  TFicheroQOR f;
  // The dump is only an aid, so failing to create it is logged and the download continues.
  if (!f.Abre(nombre, FQ_WRITE | FQ_BINARY)) {
    Registra_Log_Global("Digifly: the memory dump graviter.dat cannot be created");
    return;
  }
  // The header repeats the command and the 24-bit start address, high byte first: 'y' and 0x012345
  // give 79 01 23 45 in hexadecimal.
  const uint8_t cabecera[4] = {uint8_t(comando), uint8_t(puntero >> 16), uint8_t(puntero >> 8), uint8_t(puntero)};
  f.PonTokenBin(cabecera, 4);
  if (n > 0) f.PonTokenBin(datos, n);
  f.Cierra();
}

// --- what the instrument does not do ---

void TProtocoloGraviter::Enviar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) { Lanza_No_Ofrecido(); }
void TProtocoloGraviter::Bajar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) { Lanza_No_Ofrecido(); }
void TProtocoloGraviter::Enviar_Ruta(TEventoGPS&, TRuta&, TPuertoCom&, std::atomic<bool>*) { Lanza_No_Ofrecido(); }
void TProtocoloGraviter::Bajar_Ruta(TEventoGPS&, VectorP<TRuta>&, TPuertoCom&, std::atomic<bool>*) { Lanza_No_Ofrecido(); }
void TProtocoloGraviter::Apagar_GPS(TPuertoCom&) { Lanza_No_Ofrecido(); }

// --- port and capabilities ---

int TProtocoloGraviter::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return 38400; }

void TProtocoloGraviter::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  // Emptied first, so that 38400, the rate Baudios_Defecto also gives, is the single choice.
  baudios.Vacia(true);
  const int b = 38400;
  baudios.Inserta(&b);
  defecto = 38400;
}

bool TProtocoloGraviter::Bajar_Balizas_Con_Track() { return true; }
bool TProtocoloGraviter::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocoloGraviter::Admite_Bajar_Track(TPuertoCom&) { return true; }
bool TProtocoloGraviter::Admite_Comando_Instrumento(TPuertoCom&) { return true; }
bool TProtocoloGraviter::Requiere_Activar_Puerto() { return true; }
