// An external-control request as the engine reads it: the input is the
// request file's bytes, read and split; a request of letter "F" then goes to
// the document's waypoint sub-requests. Seeds (fuzz/corpus/kartovel_api):
// the requests other programs send.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/KartovelAPI.hpp"

namespace {

TDatos_Kartovel_Quivet* Documento() {
  static auto* doc = new TDatos_Kartovel_Quivet(nullptr);
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  Documento();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::Escribe("PACKETTX.DAT", data, size);
  kt_fuzz::SinError([&] {
    DString letra, texto;
    if (!Lee_Comanda_API(15, 0, letra, texto) || std::string(letra.c_str()) != "F") return;
    TBalizas* user = Documento()->BalizasUserN();
    // Additions stay bounded over a long run.
    if (user->Numero() > 64) user->Vacia();
    DString respuesta;
    Documento()->MensajeKartovelAPI_F(texto.c_str(), respuesta);
  });
  return 0;
}
