// Answers of the live-tracking server: the input is split into words as a
// poll splits an answer ("&", CR, LF) and its records read into a fix list
// (positions, texts, events, server time, interval); every word's attribute
// is read back and the input's session fields hidden as the logs do.
// Seeds (fuzz/corpus/vtr): answers of the forms the tests script.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/VectorI.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"
#include "gps/vtr/RegistrosVTR.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    DString rx(texto.c_str());
    Vector<DString> palabras(20, 20);
    rx.Separa_En_Palabras("&\r\n", palabras);
    TVecDatosGPSActual lista;
    TEstadoVTR estado;
    Lee_Registros_VTR(palabras, 1, lista, estado);
    for (int i = 0; i < lista.Numero(); ++i) {
      int numero = 0;
      DString valor;
      Lee_Atributo_PRMLP(lista[i].Texto_Evento.c_str(), numero, valor);
    }
    for (int i = 0; i < palabras.Numero(); ++i) {
      int numero = 0;
      DString valor;
      Lee_Atributo_PRMLP(palabras[i].c_str(), numero, valor);
    }
    Oculta_Sesion_VTR(texto.c_str());
  });
  return 0;
}
