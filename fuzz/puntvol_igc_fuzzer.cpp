// IGC lines of a track point: I records (extension layouts, ">NN" codes of
// registered fields), B records read with the last layout and the running
// date, the own "LXQK     TRX" and link records; every fix read is written
// back as IGC text and read again. Input: IGC text, one record per line.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

// Registered fields that ">NN" codes may name (registered once: the
// registry never shrinks).
TCampos& Registrados() {
  static TCampos campos;
  return campos;
}

void Linea(const std::string& l, TLayoutIGC& layout, TTempsUTC& fecha, TContenedor& links) {
  const DString linea(l.c_str());
  if (l[0] == 'I') {
    Lee_Registro_I_IGC(layout, linea, &Registrados());
  } else if (l[0] == 'B') {
    TPuntVol p;
    if (!p.Lee_Registro_B_IGC(linea, fecha, layout)) return;
    p.Lee_Linea_TRX(DString("0,255,2,1,3.5"));
    DString texto;
    TTempsUTC anterior = fecha;
    p.Guarda_IGC(texto, layout, anterior);
    TPuntVol q;
    q.Lee_Registro_B_IGC(texto, anterior, layout);
  } else if (l.rfind("LXQK     TRX", 0) == 0) {
    TPuntVol p;
    p.Lee_Linea_TRX(DString(l.c_str() + 12));
  } else {
    links.Lee_Linea(linea);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  Registrados().Anyade(Registra_Campo("TrkPnt:FuzzA", "A", 0));
  Registrados().Anyade(Registra_Campo("TrkPnt:FuzzB", "B", 4));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TLayoutIGC layout(10, 10);
    TTempsUTC fecha(2016, 11, 8, 0, 0, 0);
    TContenedor links(nullptr);
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) {
      if (!l.empty()) Linea(l, layout, fecha, links);
    });
    DString out;
    links.Graba_Lineas_IGC(out, false);
    Graba_Registro_I_IGC(layout, out);
  });
  return 0;
}
