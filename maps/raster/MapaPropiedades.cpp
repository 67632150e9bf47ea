// The map's property fields and values, and the end-of-load notification.
#include <cstdio>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/ErrorQOR.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/MensajesMotor.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

const char* Linea(TIdiomaSeccion& seccion, int n) {
  // A language file with fewer lines gives an empty text instead of a read past its end. n must
  // not be negative.
  return n < seccion.Numero_Lineas() ? seccion[n] : "";
}

void Formato(DString& out, const char* fmt, double a, double b = 0.0) {
  char buf[96];
  // b is passed even when fmt uses one number, since printf ignores surplus arguments. Longer
  // results are cut to 95 characters.
  std::snprintf(buf, sizeof buf, fmt, a, b);
  out = buf;
}

}  // namespace

void TMapa::Obten_Campos_Props(TCampos& c) {
  const bool cargado = !no_cargado;
  if (cargado) c.Anyade(801);
  for (TEnumCampo f : {811, 805, 806, 812, 815, 816}) c.Anyade(f);
  // A map that is not loaded offers just the fields added so far.
  if (!cargado) return;
  c.Anyade(807);
  if (!vectorial) {
    for (TEnumCampo f : {810, 813, 814, 817, 827}) c.Anyade(f);
    if (Tipo_Remoto() == 3) c.Anyade(828);
  } else {
    for (TEnumCampo f : {819, 821, 822, 835, 837}) c.Anyade(f);
  }
  for (TEnumCampo f : {833, 834, 825}) c.Anyade(f);
}

bool TMapa::Campo_Global_Editable(TEnumCampo campo) const {
  switch (campo) {
    case 827: case 828: case 830: case 833: case 834: case 837:
      return true;
    case 805: case 812: case 819:
      // These belong to the vector map, which decides for itself; a map without one refuses them.
      return vectorial && vectorial->Campo_Global_Editable(campo);
    default:
      return false;
  }
}

// Each case fills either v.texto or v.numero. A false result still leaves a text to show, such as
// a message or the wording for an unset value.
bool TMapa::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  try {
    switch (campo) {
      case 801: v.texto = nombre.c_str(); break;
      case 802: v.texto = nombre.nom_fitx_ext(); break;
      case 805: v.numero = Escala_MPix(); break;
      case 806: v.numero = flag_lectores; break;
      // Bytes to megabytes: 5242880 gives "5.0 Mb".
      case 807: Formato(v.texto, "%.1f Mb", static_cast<double>(Memoria_Usada(false)) / 1048576.0); break;
      case 809: v.texto = "!!!"; break;
      case 810: v.texto = nombre_imagen.c_str(); break;
      case 811:
        v.texto = Esta_Vacio() ? Linea(Idioma_Mapas, 143) : vectorial ? "Vector Map" : "Raster Map";
        break;
      case 812: {
        const TProyeccionVirtual* p = proyeccion.GetProyeccion();
        v.texto = p ? p->Nombre_Largo() : "";
        break;
      }
      case 813: {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%d x %d", ancho, alto);
        v.texto = buf;
        break;
      }
      case 814: v.numero = imagen ? imagen->Bits_Per_Pixel() : 0; break;
      case 815: {
        const double s = Escala();
        // Pixels divided by the scale give metres: 2000 pixels at 0.5 are 4000 m. A scale near
        // zero leaves the text empty and avoids the division.
        if (s > 1e-5) Formato(v.texto, "%.0fm x %.0f m", ancho / s, alto / s);
        break;
      }
      case 816:
        if (vectorial)
          vectorial->Nombre_Datum(v.texto);
        else
          Lista_Datums().Obten_Str(v.texto, datum);
        break;
      case 817: v.numero = puntos.Numero(); break;
      case 825: v.texto = !imagen ? "--" : alto >= 0 ? "Y up" : "Y down"; break;
      case 826: v.texto = Nombre_Mostrado(nombre.npath().c_str()); break;
      case 827:
        // -1 marks that no transparent colour is set, so it must be caught before the cast to
        // unsigned.
        if (color_transparente == -1) {
          v.texto = Linea(Idioma_GPS, 163);
          return false;
        }
        v.numero = static_cast<uint32_t>(color_transparente);
        break;
      case 828: v.numero = periodo_recarga; break;
      case 830: v.numero = tol_transparente; break;
      case 833:
      case 834: {
        const float z = campo == 833 ? zoom_min : zoom_max;
        // A zoom limit below 0.0001 counts as not set.
        if (z < 1e-4f) {
          v.texto = Linea(Idioma_GPS, 143);
          return false;
        }
        v.numero = z;
        break;
      }
      default:
        v.texto = "Internal Error";
        return false;
    }
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    v.texto = "Undef. error in TMapa::Retorna_Val_Campo_Global";
    return false;
  }
  // An empty text is the sign that only the number was set and still needs formatting. This is why
  // the text is cleared at the start.
  if (v.texto.IsEmpty()) Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

// One value shared by all maps. It is static because its address travels in a message and must
// outlive the sender; whoever reads it sees the latest value stored, which may come from a later
// call.
std::atomic<float>& Valor_EvEndChart() {
  static std::atomic<float> valor{0.0f};
  return valor;
}

int EvEndChart(TMapa* mapa, float valor) {
  try {
    if (!mapa || !mapa->contexto_aviso) return 0;
    // A negative value leaves the map's progress untouched, but the repaint message is still sent.
    if (valor >= 0.0f) mapa->completado.store(valor);
    Valor_EvEndChart().store(valor);
    // Sent after both stores, so the receiver finds the new values.
    mapa->contexto_aviso->Envia_Mensaje(WM_CHART_REPINTAR_REMOTE,
                                        reinterpret_cast<uintptr_t>(&Valor_EvEndChart()));
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(11001, "EvEndChart undef exception", 1);
  }
  return 0;
}
