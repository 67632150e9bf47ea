// HTTP responses as the plain-socket download reads them: the header block
// (up to the first empty line) for the suggested file name, the content
// type and the Content-Length, and the realm of a login challenge; the body
// through the chunked-transfer end finder, fed all at once and in small
// pieces. The whole input also as a URL, for the server credentials are
// kept for.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/InternetQORInternal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string respuesta = kt_fuzz::Texto(data, size);
  size_t fin = respuesta.find("\r\n\r\n");
  size_t cuerpo = fin == std::string::npos ? std::string::npos : fin + 4;
  if (fin == std::string::npos) {
    fin = respuesta.find("\n\n");
    cuerpo = fin == std::string::npos ? respuesta.size() : fin + 2;
  }
  const std::string cabecera = respuesta.substr(0, std::min(fin, respuesta.size()));
  kt_fuzz::SinError([&] {
    DString nombre, tipo;
    kt_internet::Lee_Cabeceras(cabecera, nombre, tipo);
    kt_internet::Nombre_Fichero_Seguro(nombre.c_str());
    kt_internet::Longitud_Contenido(cabecera);
    kt_internet::Longitud_Decimal(cabecera.c_str(), 1LL << 40);
    kt_internet::Dominio_Reto(cabecera);
    kt_internet::Servidor_URL(respuesta.c_str());
  });
  kt_fuzz::SinError([&] {
    const char* p = respuesta.data() + cuerpo;
    const size_t n = respuesta.size() - cuerpo;
    kt_internet::TFinTroceado entero;
    entero.Alimenta(p, n);
    kt_internet::TFinTroceado trozos;
    for (size_t i = 0; i < n && !trozos.Fin() && !trozos.Invalido(); i += 3) trozos.Alimenta(p + i, std::min<size_t>(3, n - i));
  });
  return 0;
}
