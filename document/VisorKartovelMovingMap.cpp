// The moving-map buttons of the handheld view: the main GPS (port record 0),
// the second GPS (record 1) and the Internet source (record 2), which
// follows a broadcast channel picked from the list the service publishes,
// or the user's friends. The channel list's format: ListaCanales.hpp.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/InternetQOR.hpp"
#include "base/RelojTierra.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/ListaCanales.hpp"
#include "services/ProcesosLentos.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "movingmap/ControlFlota.hpp"

namespace {

// These numbers serve both as indexes into the configured port records and as the port argument of
// the fleet calls, so the two must stay in step.
constexpr int kPuertoGPS = 0, kPuertoGPS2 = 1, kPuertoInternet = 2;
constexpr int kIconoError = 16;
constexpr double kDesfaseMaximo = 300.0;  // [s] between the device clock and the server's
constexpr char kRutaCanales[] = "/broadcast/channel_embedded.php?ver=2";
constexpr char kVersionCanales[] = "channel_list_version=2";
constexpr char kFecha[] = "fecha=";
constexpr char kErrorIndice[] = "Error downloading index chanels from Internet.";
constexpr char kErrorHora[] = "This PDA seems to have an incorrect time/date. The server time is this: ";
constexpr char kProtocoloBroadcast[] = "Vanto-Broadcast";

// The text split at every CR LF.
void Lineas(const DString& texto, Vector<DString>& lineas) {
  const std::string t(texto.c_str());
  size_t desde = 0;
  for (;;) {
    const size_t fin = t.find("\r\n", desde);
    const DString linea(t.substr(desde, fin == std::string::npos ? std::string::npos : fin - desde).c_str());
    lineas.Inserta(&linea, -1);
    if (fin == std::string::npos) break;
    desde = fin + 2;
  }
}

}  // namespace

// --- the three sources ---------------------------------------------------------------------

void TVisor_KartovelQuivet::StartMovingMap_Silent() {
  const int play = Estado_Play();
  auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos);
  // Only play states 0 and 3 let the button act; in others, or with a document of another type,
  // nothing changes.
  if ((play != 0 && play != 3) || !doc) return;
  if (!doc->control_flota.EsActivo()) {
    doc->Inicia_Moving_Map(nullptr, true, dc_propio, true, kPuertoGPS);
    Invalidate(nullptr);
    Actu_Checks_Global();
    return;
  }
  TRelojTierra espera;
  doc->Inicia_Moving_Map(nullptr, true, dc_propio, false, kPuertoGPS);
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::BotMovingMap_GPS2() {
  auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos);
  if (!doc) return;
  // Works as a switch on record 1 alone: the fourth argument of Inicia_Moving_Map is true to start
  // the source and false to stop it.
  if (!doc->control_flota.EsActivo(kPuertoGPS2)) {
    doc->Inicia_Moving_Map(nullptr, true, dc_propio, true, kPuertoGPS2);
    Invalidate(nullptr);
    Actu_Checks_Global();
    return;
  }
  TRelojTierra espera;
  doc->Inicia_Moving_Map(nullptr, true, dc_propio, false, kPuertoGPS2);
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::BotMovingMapFlotas(int clase) {
  auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos);
  // Any other class only turns sending on. It starts no source, so it works without a document
  // too.
  if (clase != 1 && clase != 2) {
    config_global.GPRS_Sending_Enabled = true;
    Invalidate(nullptr);
    Actu_Checks_Global();
    return;
  }
  if (!doc) return;
  // A running Internet source is stopped whichever of the two classes asks, and sending is turned
  // off with it. A second press therefore stops what the first one started.
  if (doc->control_flota.EsActivo(kPuertoInternet)) {
    {
      // The inner block destroys espera as soon as the stop returns, before the view is repainted.
      TRelojTierra espera;
      doc->Inicia_Moving_Map(nullptr, true, dc_propio, false, kPuertoInternet);
    }
    config_global.GPRS_Sending_Enabled = false;
    Invalidate(nullptr);
    return;
  }
  TConfigPuertos& puertos = config_global.Puertos;
  // The record must exist before it is copied and assigned below. The edit goes through a copy, so
  // fields other than the protocol and port keep their configured values, and it is written back
  // before the source starts.
  if (!puertos.Existe(kPuertoInternet)) puertos.Anyade(new TConfigPuerto(config_global), kPuertoInternet);
  TConfigPuerto registro(config_global);
  puertos.Copia(kPuertoInternet, registro);
  registro.nombre_protocolo = kProtocoloBroadcast;
  registro.puerto = PUERTO_INTERNET;
  puertos.Asigna(kPuertoInternet, registro);
  doc->Inicia_Moving_Map(nullptr, true, dc_propio, true, kPuertoInternet);
  Invalidate(nullptr);
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Activar_Amigos() {
  if (!config_global.GPRS_Sending_Config_Ok) return;
  BotMovingMapFlotas(1);
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Activar_Broadcast() {
  if (!datos) return;
  // When the source is already running this press stops it, so no list is downloaded and no
  // channel is asked for.
  if (datos->control_flota.EsActivo(kPuertoInternet)) {
    BotMovingMapFlotas(2);
    Actu_Checks_Global();
    return;
  }
  Vector<DString> nombres(10, 10), ids(10, 10);
  DString error;
  if (!Obten_Lista_Canales(nombres, ids, error)) {
    datos->MessageBoxGPS(error.c_str(), Idioma_GPS[1], kIconoError);
    return;
  }
  if (nombres.Numero() == 0) return;
  // The list keeps its texts apart; the dialog takes them side by side.
  std::vector<DString> textos;
  for (int i = 0; i < nombres.Numero(); ++i) textos.push_back(nombres[i]);
  const int elegido =
      Ejecuta_Dlg_Broadcast(textos.data(), nombres.Numero(), "Seleccione Canal:", Idioma_GPS[1], -1);
  // A cancelled dialog gives a negative index. The settings below are changed only past this
  // point, so cancelling leaves them alone. The index into the names also fits the ids, since both
  // lists are filled in pairs.
  if (elegido < 0 || elegido >= ids.Numero()) return;
  config_global.CambioMapa_MovingMap = 0;
  config_global.Usar_Linea_Proa = false;
  // The channel is handed over before the source is started in the next call.
  if (TDispositivoDocumento* d = Dispositivo_Documento()) d->Set_Canal_Broadcast(ids[elegido].c_str());
  BotMovingMapFlotas(2);
  Actu_Checks_Global();
}

// --- the channel list ----------------------------------------------------------------------------

bool TVisor_KartovelQuivet::Peticion_HTTP(void* datos_tarea, DString& error, TMonitorProc* monitor) {
  // The slow-process runner passes the request as an untyped pointer, so whoever starts this task
  // must give it a TPeticionHTTP. The downloaded text goes back through the same object.
  auto& p = *static_cast<TPeticionHTTP*>(datos_tarea);
  if (p.por_ficheros) {
    if (TDispositivoDocumento* d = Dispositivo_Documento())
      return d->Descarga_HTTP_Por_Ficheros(p.url.c_str(), p.texto, error, monitor);
    error = "No device layer to download through";
    return false;
  }
  TInternetQOR internet("", "", nullptr);
  return internet.DescargaHTTP_QOR_Str(p.url.c_str(), p.texto, error, monitor);
}

bool TVisor_KartovelQuivet::Obten_Lista_Canales(Vector<DString>& nombres, Vector<DString>& ids, DString& error) {
  TPeticionHTTP peticion;
  // The path is appended to the request's own copy, leaving the configured host as it is.
  peticion.url = config_global.GPRS_Broadcast_Host.Copia();
  peticion.url << kRutaCanales;
  if (!Ejecuta_Proceso_Lento(Peticion_HTTP, &peticion, error, Idioma_GPS[1], "Descargando lista de Canales"))
    return false;
  TTempsUTC ahora;
  ahora.Set_Ahora();
  // Whole seconds: the server sends no fraction.
  return Lee_Lista_Canales(peticion.texto, std::floor(ahora.Segs1970()), nombres, ids, error);
}

// Expects a version line, a date line and then one channel per line. The current time is an
// argument, so the result depends only on the input. Each failure returns before the first
// insertion, leaving both lists as they came.
bool Lee_Lista_Canales(const DString& texto, double ahora, Vector<DString>& nombres, Vector<DString>& ids,
                       DString& error) {
  Vector<DString> lineas(10, 10);
  Lineas(texto, lineas);
  if (!(lineas[0] == kVersionCanales)) {
    error = kErrorIndice;
    error << " wrong version";
    return false;
  }
  if (lineas.Numero() < 2) {
    error = kErrorIndice;
    return false;
  }
  const DString& fecha = lineas[1];
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (std::string(fecha.c_str()).rfind(kFecha, 0) != 0) {
    error = kErrorIndice;
    error << " wrong date";
    return false;
  }
  // sizeof counts the closing null, so 7 - 1 skips the 6 characters of the prefix and "fecha=1000"
  // gives 1000. Text that is not a number gives 0, which the clock check then judges like any
  // other time.
  const double servidor = static_cast<double>(std::strtoll(fecha.c_str() + sizeof kFecha - 1, nullptr, 10));
  // The difference counts in both directions and the limit itself passes: with the device at 1000,
  // a server time of 700 is accepted and 699 is refused.
  if (std::fabs(ahora - servidor) > kDesfaseMaximo) {
    TTempsUTC t;
    t.SetSegs1970(servidor);
    DString hora;
    t.A_str_dd_mmm_aaaa__hora(hora);
    error = kErrorHora;
    error << hora.c_str();
    return false;
  }
  for (int i = 2; i < lineas.Numero(); ++i) {
    const std::string linea(lineas[i].c_str());
    const size_t a = linea.find('|');
    // Lines without a bar are skipped, among them the empty one after a final CR LF.
    if (a == std::string::npos) continue;
    const size_t b = linea.find('|', a + 1);
    const DString nombre(linea.substr(0, a).c_str());
    // The id ends at the second bar or, without one, at the end of the line. In "Radio|7|x" the
    // bars are at 5 and 7, so the id is 7 - 5 - 1 = 1 character, "7"; the rest is ignored.
    const DString id(linea.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1).c_str());
    nombres.Inserta(&nombre, -1);
    ids.Inserta(&id, -1);
  }
  // A list with no channels is still a success; the caller tests for empty lists itself.
  return true;
}
