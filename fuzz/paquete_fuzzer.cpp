// Packet files (.hmap): the header and index of the container, then every
// entry the index names opened through the container manager and read to
// its end, as text lines and as bytes.
#include <cstdint>
#include <vector>

#include "FuzzSupport.hpp"
#include "base/ArchivoMultipleRead.hpp"

namespace {

// Opens the index the way the manager does and lists the entries' names.
class Paquete : public TArchivoMultipleReadR {
public:
  bool Indice(TFicheroQOR& f, std::vector<DString>& nombres) {
    DString error;
    if (!Open(f, error)) return false;
    for (int i = 0; i < indice.Numero(); ++i) nombres.push_back(DString(indice[i].nombre.c_str()));
    return true;
  }
};

Paquete gestor;

void Lee_Entrada(const TStringNomFitx& paquete, const DString& entrada) {
  DString ruta(paquete.c_str());
  ruta += "\\";
  ruta += entrada.c_str();
  const TStringNomFitx nombre(ruta.c_str());
  {
    TFicheroQOR texto;
    if (texto.Abre(nombre, FQ_READ | FQ_TEXT)) {
      DString linea;
      for (int n = 0; n < 100000 && !texto.eof(); ++n) texto.get_linea(linea);
    }
  }
  TFicheroQOR bin;
  if (!bin.Abre(nombre, FQ_READ | FQ_BINARY)) return;
  char bytes[512];
  const int64_t total = bin.FileSize64();
  for (int64_t leido = 0; leido < total && leido < (1 << 20); leido += sizeof bytes) {
    if (!bin.LeeBytes(bytes, sizeof bytes)) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Set_MultipleFiles_Manager(&gestor);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx paquete = kt_fuzz::Nombre(kt_fuzz::Escribe("p.hmap", data, size));
  kt_fuzz::SinError([&] {
    std::vector<DString> nombres;
    {
      TFicheroQOR f;
      if (!f.Abre(paquete, FQ_READ | FQ_BINARY) || !gestor.Indice(f, nombres)) return;
    }
    for (size_t i = 0; i < nombres.size() && i < 16; ++i) Lee_Entrada(paquete, nombres[i]);
  });
  return 0;
}
