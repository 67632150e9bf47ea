#include "movingmap/ModelosTerreno.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "document/DatosKartovel.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Relieve.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr size_t kModelosLeidos = 4;
constexpr double kSinDato = -1.0e30;
// More samples than this are never asked for (the moving map's cut holds
// 51); a longer line is cut short.
constexpr int kMaxMuestras = 100000;

struct TModeloLeido {
  TStringNomFitx nombre;
  TTemps fecha;
  std::unique_ptr<Tdem> dem;  // null: the cells could not be read
};

class TModelosLeidos {
public:
  double Altura(TIndiceMapas& ix, const TPuntoCoord& p) {
    VectorP<Tdem> candidatos(4, 4, false);
    ix.Busca_Lista_Dems_En(p, candidatos, "");
    for (int i = 0; i < candidatos.Numero(); i++) {
      const Tdem* d = Con_Celdas(candidatos[i]);
      if (!d) continue;
      const double h = d->Altura_Coord(p, kSinDato);
      if (h > kSinDato) return h;
    }
    return kSinDato;
  }

  void Vacia() { leidos.clear(); }

  std::mutex cerrojo;

private:
  // The model itself when it holds its cells, else its read copy.
  const Tdem* Con_Celdas(const Tdem& indice) {
    if (indice.Con_Celdas()) return &indice;
    TTemps fecha;
    indice.nombre.Obten_Fecha(fecha);
    for (auto it = leidos.begin(); it != leidos.end(); ++it) {
      if (!(it->nombre == indice.nombre)) continue;
      if (it->fecha == fecha) {
        leidos.splice(leidos.begin(), leidos, it);
        return leidos.front().dem.get();
      }
      leidos.erase(it);
      break;
    }
    TModeloLeido m;
    m.nombre = indice.nombre;
    m.fecha = fecha;
    m.dem = std::make_unique<Tdem>(nullptr, nullptr);
    DString error;
    if (!m.dem->Lee2(indice.nombre, error, true, nullptr) || !m.dem->Con_Celdas()) m.dem.reset();
    leidos.push_front(std::move(m));
    while (leidos.size() > kModelosLeidos) leidos.pop_back();
    return leidos.front().dem.get();
  }

  std::list<TModeloLeido> leidos;  // the one used last first
};

TModelosLeidos& Modelos() {
  static TModelosLeidos m;
  return m;
}

// The document's index lists, read for this scope; none while a build
// refills them.
class TIndiceLeido {
public:
  explicit TIndiceLeido(TDatos_Kartovel* doc) : uso_(doc ? doc->indice_mapas : nullptr) {
    if (uso_.Libre()) indice_ = doc->indice_mapas;
  }
  TIndiceMapas* Indice() const { return indice_; }

private:
  TUsoIndiceMapas uso_;
  TIndiceMapas* indice_ = nullptr;
};

// The document's reliefs at p: the ground altitude of the relief that
// covers p, kSinDato where none does (user-interface thread).
double Altura_Relieves(TDatos_Kartovel* doc, const TPuntoCoord& p) {
  if (!doc || doc->relieves.Busca_Relieve_En(p, true) < 0) return kSinDato;
  return doc->relieves.Altura_Suelo(p, kSinDato);
}

}  // namespace

double Altura_Suelo_Modelos(TDatos_Kartovel* doc, const TPuntoCoord& p, double ninguna) {
  const double r = Altura_Relieves(doc, p);
  if (r > kSinDato) return r;
  const TIndiceLeido leido(doc);
  TIndiceMapas* ix = leido.Indice();
  if (!ix) return ninguna;
  TModelosLeidos& m = Modelos();
  std::lock_guard<std::mutex> l(m.cerrojo);
  const double h = m.Altura(*ix, p);
  return h > kSinDato ? h : ninguna;
}

void Corte_Terreno_Modelos(TDatos_Kartovel* doc, const TPuntoCoord& desde, const TPuntoCoord& hasta,
                           TPolilineaCoords& corte, double paso) {
  if (!doc || !(paso > 0)) return;
  const TIndiceLeido leido(doc);
  TIndiceMapas* ix = leido.Indice();
  // Along the straight line of the UTM plane of `desde`, the plane in which
  // the moving map lays its lines out (Punto_a_Rumbo_Distancia).
  TPuntoUTM u0, u1;
  desde.A_UTM(u0, -1);
  DString error;
  Grados_a_UTM(TPuntoGrados(hasta.x, hasta.y, hasta.altura), u1, -1, -1, error, &u0.zona);
  const double dx = u1.x - u0.x, dy = u1.y - u0.y;
  const double largo = std::hypot(dx, dy);
  const double rumbo = std::atan2(dx, dy);
  // A step within a millimetre of the end still samples the end.
  const double n = std::min(std::floor(largo / paso + 1e-6), static_cast<double>(kMaxMuestras));
  TModelosLeidos& m = Modelos();
  std::lock_guard<std::mutex> l(m.cerrojo);
  for (int i = 0; i <= static_cast<int>(n); i++) {
    TPuntoCoord p = desde;
    if (i > 0) desde.Punto_a_Rumbo_Distancia(p, rumbo, i * paso);
    double h = Altura_Relieves(doc, p);
    if (!(h > kSinDato) && ix) h = m.Altura(*ix, p);
    if (!(h > kSinDato)) return;
    p.altura = static_cast<float>(h);
    corte.puntos.Inserta(new TPuntoCoord(p), -1);
  }
}

void Vacia_Modelos_Terreno() {
  TModelosLeidos& m = Modelos();
  std::lock_guard<std::mutex> l(m.cerrojo);
  m.Vacia();
}
