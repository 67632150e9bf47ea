// Round trip of profile files: the input is read as a profile (extension
// "cjt"), written back as a profile and read once more, and the second
// read is compared with the first after the writer's purge of missing
// files: every name of every list whole, the texts, and the view's corners
// (written as UTM metres). Seeds (fuzz/corpus/perfil): profiles of
// versions 8, 7, 6 and 1, one whose first line names a map, and names
// holding ';'.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"
#include "base/DString.hpp"
#include "document/Perfil.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

const char kFormato[] = "profile";

void Compara_Nombres(const char* que, const VectorP<TStringNomFitx>& a, const VectorP<TStringNomFitx>& b) {
  if (a.Numero() != b.Numero()) kt_fuzz::Diferencia(kFormato, que, -1, kt_fuzz::Numero(a.Numero()), kt_fuzz::Numero(b.Numero()));
  for (int i = 0; i < a.Numero(); ++i)
    if (std::string(a[i].c_str()) != b[i].c_str()) kt_fuzz::Diferencia(kFormato, que, i, a[i].c_str(), b[i].c_str());
}

void Compara_Texto(const char* que, const DString& a, const DString& b) {
  if (std::string(a.c_str()) != b.c_str()) kt_fuzz::Diferencia(kFormato, que, -1, a.c_str(), b.c_str());
}

// A corner to the UTM metre written [degrees].
void Compara_Esquina(const char* que, const TPuntoCoordE& a, const TPuntoCoordE& b) {
  const TPuntoCoord x = a.A_PuntoCoord(), y = b.A_PuntoCoord();
  if (!(std::fabs(x.x - y.x) <= 1e-4 && std::fabs(x.y - y.y) <= 1e-4))
    kt_fuzz::Diferencia(kFormato, que, -1, kt_fuzz::Numero(x.x) + " " + kt_fuzz::Numero(x.y),
                        kt_fuzz::Numero(y.x) + " " + kt_fuzz::Numero(y.y));
}

void Compara_Perfiles(const TPerfil& a, const TPerfil& b) {
  if (a.mapas.Numero() != b.mapas.Numero())
    kt_fuzz::Diferencia(kFormato, "map count", -1, kt_fuzz::Numero(a.mapas.Numero()), kt_fuzz::Numero(b.mapas.Numero()));
  for (int i = 0; i < a.mapas.Numero(); ++i)
    if (std::string(a.mapas[i].nombre.c_str()) != b.mapas[i].nombre.c_str())
      kt_fuzz::Diferencia(kFormato, "map", i, a.mapas[i].nombre.c_str(), b.mapas[i].nombre.c_str());
  Compara_Nombres("track", a.vuelos, b.vuelos);
  Compara_Nombres("waypoint file", a.balizas, b.balizas);
  Compara_Nombres("elevation model", a.relieves, b.relieves);
  Compara_Nombres("route", a.rutas, b.rutas);
  Compara_Nombres("extra file", a.extras, b.extras);
  Compara_Texto("reserved text 1", a.reservado1, b.reservado1);
  Compara_Texto("reserved text 2", a.reservado2, b.reservado2);
  Compara_Texto("reserved text 3", a.reservado3, b.reservado3);
  Compara_Texto("reserved text 4", a.reservado4, b.reservado4);
  if (!a.hay_vista) return;  // no corners were read: the writer's are its own
  if (!b.hay_vista) kt_fuzz::Diferencia(kFormato, "view", -1, "set", "none");
  Compara_Esquina("view corner 1", a.rect_vista.p1, b.rect_vista.p1);
  Compara_Esquina("view corner 2", a.rect_vista.p2, b.rect_vista.p2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx entrada = kt_fuzz::Nombre(kt_fuzz::Escribe("p.cjt", data, size));
  const TStringNomFitx salida = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "q.prf").string());
  kt_fuzz::SinError([&] {
    TPerfil perfil;
    DString error;
    if (!Lee_Fichero_Perfil(perfil, entrada, error)) return;
    if (!Graba_Fichero_Perfil(perfil, salida, error)) return;  // purges perfil's missing files first
    TPerfil otra;
    if (!Lee_Fichero_Perfil(otra, salida, error)) kt_fuzz::Diferencia(kFormato, "own file read", -1, "", error.c_str());
    Compara_Perfiles(perfil, otra);
  });
  return 0;
}
