// External control, the engine's side: other programs of the user write one
// request line and post message 17698 (wParam 15) to the main window; the
// view reads the request, carries it out and writes the reply.
//
// Transports, chosen by the message's lParam:
// - 3: the per-user queues "VantoApiMsgQ_tx" (requests) and
//   "VantoApiMsgQ_rx" (replies), both made by the first such request and
//   kept for the life of the engine;
// - any other: the exchange files "PACKETTX.DAT" and "PACKETRX.DAT" of the
//   executable folder, then the per-user event "EventVantoAPI" is set.
// A request file is read only when it is a regular file of this user
// (opened without following links); the reply is created 0600 without
// following links. User-interface thread only.
#include "document/KartovelAPI.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/DialogosMotor.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/Intercambio.hpp"
#include "platform/IpcUsuario.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace {

constexpr size_t kMaximaPeticion = 200;  // [bytes] read of a request
constexpr int32_t kModoColas = 3;

// The queues: null until the first queue-mode request, then kept.
std::unique_ptr<kt_platform::TColaUsuario> cola_peticiones;
std::unique_ptr<kt_platform::TColaUsuario> cola_respuestas;

// A queue that exists already but is not ours is refused and logged; the
// next queue-mode request tries again.
bool Abre_Colas() {
  if (!cola_peticiones) {
    cola_peticiones = std::make_unique<kt_platform::TColaUsuario>("VantoApiMsgQ_tx", true);
    cola_respuestas = std::make_unique<kt_platform::TColaUsuario>("VantoApiMsgQ_rx", true);
  }
  if (cola_peticiones->Valido() && cola_respuestas->Valido()) return true;
  if (TRegistra* log = Log_Global()) {
    for (const auto* c : {cola_peticiones.get(), cola_respuestas.get()})
      if (!c->Valido()) (*log)(("External control refused: " + c->Error()).c_str(), true);
  }
  cola_peticiones.reset();
  cola_respuestas.reset();
  return false;
}

// "<executable folder>\<nombre>".
DString Fichero_Exe(const char* nombre) { return TStringNomFitx::Ret_Path_Exe() + "\\" + nombre; }

// The number at the start of the text (0 when none), kept in int range.
int Entero(const char* s) {
  const long v = std::strtol(s, nullptr, 10);
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

}  // namespace

bool Lee_Comanda_API(uint32_t /*wParam*/, int32_t lParam, DString& letra, DString& texto) {
  std::string bytes;
  if (lParam != kModoColas) {
    const std::string ruta = kt_platform::ToSystemPath(Fichero_Exe("PACKETTX.DAT").c_str());
    if (kt_platform::LeeFicheroPropio(ruta, bytes, kMaximaPeticion, true) !=
        kt_platform::TLecturaPropia::Leido)
      return false;
  } else {
    if (!Abre_Colas() || !cola_peticiones->Recibe(bytes, kt_platform::TColaUsuario::kEsperaMs))
      return false;
    if (bytes.size() > kMaximaPeticion) bytes.resize(kMaximaPeticion);
  }
  const size_t fin = bytes.find('\n');
  if (fin != std::string::npos) bytes.resize(fin);
  // A terminator inside the bytes ends the text as well.
  const size_t cero = bytes.find('\0');
  if (cero != std::string::npos) bytes.resize(cero);
  const size_t barra = bytes.find('|');
  if (barra == std::string::npos || barra + 1 == bytes.size()) return false;
  letra = bytes.substr(0, barra).c_str();
  texto = bytes.substr(barra + 1).c_str();
  return true;
}

bool Envia_Respuesta_API(const DString& respuesta, int32_t lParam) {
  const std::string bytes(respuesta.c_str());
  if (lParam == kModoColas) {
    return Abre_Colas() && cola_respuestas->Envia(bytes, kt_platform::TColaUsuario::kEsperaMs);
  }
  const DString nombre = Fichero_Exe("PACKETRX.DAT");
  kt_platform::TFicheroPeticion f;
  if (!f.Abre(kt_platform::ToSystemPath(nombre.c_str())) || !f.Escribe(bytes)) {
    Ejecuta_Dlg_MessageBox(nombre.c_str(), "Falla abriendo...", 0);
    return false;
  }
  static std::unique_ptr<kt_platform::TEventoUsuario> evento;
  if (!evento) evento = std::make_unique<kt_platform::TEventoUsuario>("EventVantoAPI");
  if (!evento->Valido()) {
    // Another user's semaphore of that name: refused, tried again next time.
    if (TRegistra* log = Log_Global())
      (*log)(("External control refused: " + evento->Error()).c_str(), true);
    evento.reset();
    return false;
  }
  return evento->Pon();
}

void TVisor_KartovelQuivet::Ejec_Kartovel_API(uint32_t wParam, int32_t lParam) {
  if (wParam != 15) return;
  DString letra, texto;
  if (!Lee_Comanda_API(wParam, lParam, letra, texto)) return;
  const std::string l(letra.c_str());
  if (l == "F") {
    const std::string t(texto.c_str());
    const size_t coma = t.find(',');
    const std::string sub = coma == std::string::npos || coma == 0 ? t : t.substr(0, coma);
    DString respuesta;
    if (sub == "0") {
      respuesta = "hello world!";
    } else if (sub == "1") {
      respuesta = "Comanda NO Implementada!";
    } else if (sub == "2" || sub == "3") {
      if (datos) datos->control_flota.MensajeKartovelAPI_F(texto.c_str(), respuesta);
    } else if (sub == "4" || sub == "5" || sub == "6" || sub == "7") {
      if (datos) datos->MensajeKartovelAPI_F(texto.c_str(), respuesta);
      if (sub == "6" || sub == "7") {
        const TTipoInvalidate total{1, 0};
        Invalidate(&total);
      }
    } else {
      respuesta = "Error: command unknown:";
      respuesta += texto.c_str();
    }
    DString r("G|");
    r += respuesta.c_str();
    Envia_Respuesta_API(r, lParam);
  } else if (l == "D") {
    // The other program names a Linux path: it enters the system here.
    TStringNomFitx fichero(kt_platform::FromSystemPath(texto.c_str()).c_str());
    Abre_Archivo(fichero, true, nullptr, nullptr);
    Actu_Checks_Global();
    Envia_Respuesta_API("A|", lParam);
  } else if (l == "E") {
    LeeNuevoPunto_NMEA(texto.c_str());
    Envia_Respuesta_API("A|", lParam);
  } else if (l == "I") {
    if (ventana_principal)
      ventana_principal->PostMessage(kt_platform::kWmCommand,
                                     static_cast<uintptr_t>(Entero(texto.c_str())), 0);
    Envia_Respuesta_API("A|", lParam);
  } else if (l == "M" || l == "N") {
    Envia_Respuesta_API("A|", lParam);
  } else if (l == "R") {
    Envia_Respuesta_API("A|", lParam);
    Clear_All_b(true);
    if (void* v = Ventana_Mensajes())
      kt_platform::DestroyWindow(static_cast<kt_platform::VentanaHeadless*>(v));
  }
}

void TDatos_Kartovel::MensajeKartovelAPI_F(const char* peticion, DString& respuesta) {
  respuesta = "";
  TBalizas* user = BalizasUserN();
  if (!user || !peticion) return;
  const std::string t(peticion);
  const size_t coma = t.find(',');
  const std::string sub = coma == std::string::npos || coma == 0 ? t : t.substr(0, coma);
  const std::string resto =
      coma == std::string::npos || coma == 0 ? std::string() : t.substr(coma + 1);
  if (sub == "4") {
    respuesta.Dsprintf("%d", user->Numero());
  } else if (sub == "5") {
    const int i = Entero(resto.c_str());
    if (i < 0 || i >= user->Numero()) {
      respuesta = "Error:Out of Range";
      return;
    }
    const TBaliza& b = (*user)[i];
    TPuntoGrados g;
    b.pos.A_Grados(g, 0);
    respuesta.Dsprintf("%.8f,%.8f,%.1f,%s,%s,%s", g.x, g.y, g.altura, b.nom.c_str(),
                       b.descripcion.c_str(), b.icono.c_str());
  } else if (sub == "6") {
    std::vector<std::string> campos;
    size_t a = 0;
    while (a <= t.size()) {
      size_t f = t.find(',', a);
      if (f == std::string::npos) f = t.size();
      if (f > a) campos.push_back(t.substr(a, f - a));
      a = f + 1;
    }
    // Field 0 is the sub-request itself.
    if (campos.size() < 5) {
      respuesta = "Error:Wrong Parameters";
      return;
    }
    auto* b = new TBaliza();
    b->pos.x = Datof(campos[1].c_str());
    b->pos.y = Datof(campos[2].c_str());
    b->pos.altura = Datof(campos[3].c_str());
    b->pos.Convierte_Datum(0, config_global.Datum);
    b->nom = campos[4].c_str();
    if (campos.size() > 5) b->descripcion = campos[5].c_str();
    if (campos.size() > 6) b->icono = campos[6].c_str();
    user->Anyade(*b, -1, false);
    respuesta = "ok";
  } else if (sub == "7") {
    const int i = user->Busca(resto.c_str());
    if (i >= 0) user->Elimina(i);
    respuesta = "ok";
  }
}
