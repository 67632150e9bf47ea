// The track's point filters and edits: aberrant and stopped points, points
// cut from the start or the end, segments split and deleted, new dates and
// synthetic times, datum changes, copies and clones, a track cut into
// several, and header values set through their data fields. Each takes the
// track's points lock (recursive: they call each other and Recalculate) and
// ends by flagging the track modified and recalculating it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "data/tracks/VolGPSInternal.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"

using volgps::Segs;

namespace {

constexpr double kLadoParado = 150.0;        // [m] of movement that ends a stop
constexpr double kDesnivelParado = 30.0;     // [m] of altitude change that ends one
constexpr double kVelocidadParado = 25.0 / 18.0;  // [m/s], 5 km/h
constexpr double kVarioParado = 2.0;         // [m/s]

bool Fuera_Del_Rectangulo(const TRectCoord& r) {
  return r.Lado_Mayor() > kLadoParado || r.Desnivel() > kDesnivelParado;
}

// The next default colour that none of the given ones is; a bounded search
// (the default list may hold only those).
uint32_t Color_Distinto(const std::vector<uint32_t>& usados) {
  uint32_t c = TColoresIG::Siguiente_Color_Predeterminado_NoW().Word();
  for (int k = 0; k < TColoresIG::num_colores_predeterminados + 2; ++k) {
    if (std::find(usados.begin(), usados.end(), c) == usados.end()) break;
    c = TColoresIG::Siguiente_Color_Predeterminado_NoW().Word();
  }
  return c;
}

}  // namespace

// --- signature state after an edit ---

namespace {

// The placeholder state when the track carried the program's own signature
// (it is signed again at its next IGC save), else no signature at all.
void Firma_Tras_Edicion(TVolGPS& t) {
  if (!t.firma_propia) {
    t.Borra_Firma();
    return;
  }
  t.texto_fichero.clear();
  t.registro_a.Vacia();
  t.tiene_g = 1;
  t.firma_propia = 1;
  t.registro_g = "G___";
}

}  // namespace

// --- removing points ---

void TVolGPS::Elimina_Aberrantes() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  std::vector<int> lista;
  lista.reserve(10);
  Busca_Aberrantes(lista);
  std::sort(lista.begin(), lista.end());
  lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
  puntos.Desempaqueta();
  for (auto k = lista.rbegin(); k != lista.rend(); ++k) {
    if (*k >= 0 && *k < puntos.Numero()) puntos.Elimina(*k);
  }
  for (int i = 0; i < puntos.Numero(); ++i) {
    if (!puntos.Existe(i)) continue;
    TPuntVol& p = puntos[i];
    if (p.altura_gps > 10000.0f) p.altura_gps = -1.0f;
    if (p.altura_baro > 10000.0f) p.altura_baro = -1.0f;
    if (p.coord.altura > 10000.0f) p.coord.altura = -1.0f;
  }
  TeModifique();
  Firma_Tras_Edicion(*this);
  Recalculate();
}

bool TVolGPS::Elimina_Parados(bool solo_prueba) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  int n = puntos.Numero();
  if ((!Tiene_Alturas() && !con_extension) || n < 4) return false;
  auto parado = [&](int i) { return Velocidad_Media(i, 1) <= kVelocidadParado && std::fabs(Vario(i)) <= kVarioParado; };

  // Start: the first point out of the rectangle of points 3.., then back
  // to the last stopped point before it.
  TRectCoord r;
  int s = n;
  for (int i = 3; i < n; ++i) {
    if (puntos.Existe(i)) r.Incre_Punto(puntos[i].coord, 0.0, false);
    if (r.rellenado && Fuera_Del_Rectangulo(r)) {
      s = i;
      break;
    }
  }
  // A track that never moves that far is one stop: nothing to cut it to.
  if (s == n) return false;
  while (s > 0 && !parado(s)) --s;
  if (!solo_prueba) Elimina_Puntos_Inicio(s);
  if (solo_prueba && s > 0) return true;

  // End: back from the last point until the rectangle is left, then
  // forward to the first stopped point.
  n = puntos.Numero();
  r.Vacia();
  int e = n - 1;
  while (e >= 1) {
    if (puntos.Existe(e)) r.Incre_Punto(puntos[e].coord, 0.0, false);
    if (r.rellenado && Fuera_Del_Rectangulo(r)) break;
    --e;
  }
  while (e < n && !parado(e)) ++e;
  if (solo_prueba) return e < n - 2;
  Elimina_Puntos_Final(e);
  return false;
}

bool TVolGPS::Elimina_Parados_Ambos() { return Elimina_Parados(true); }

void TVolGPS::Elimina_Puntos_Inicio(int n) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  puntos.Desempaqueta();
  n = std::min(n, puntos.Numero());
  for (int k = n - 1; k >= 0; --k) puntos.Elimina(k);
  TeModifique();
  Firma_Tras_Edicion(*this);
  necesita_recalculo = 1;
  Recalculate();
}

void TVolGPS::Elimina_Puntos_Final(int j) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  puntos.Desempaqueta();
  j = std::max(j, 0);
  for (int k = puntos.Numero() - 1; k >= j; --k) puntos.Elimina(k);
  TeModifique();
  Firma_Tras_Edicion(*this);
  necesita_recalculo = 1;
  Recalculate();
}

// --- segments ---

bool TVolGPS::Reparte_Tramos(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (i < 2 || !puntos.Existe(i) || puntos[i].continua == 0) return false;
  auto* copia = new TPuntVol(puntos[i]);
  copia->continua = 0;
  if (!copia->tramo) copia->tramo = new TDatosTramoTrack;
  puntos.Inserta(copia, i + 1);
  std::vector<uint32_t> usados;
  const int inicio = Inicio_Tramo(i);
  if (puntos.Existe(inicio) && puntos[inicio].tramo) usados.push_back(puntos[inicio].tramo->color);
  const int siguiente = Fin_Tramo(i + 1) + 1;
  if (puntos.Existe(siguiente) && puntos[siguiente].tramo) usados.push_back(puntos[siguiente].tramo->color);
  copia->tramo->color = Color_Distinto(usados);
  necesita_recalculo = 1;
  Recalculate();
  TeModifique();
  return false;
}

void TVolGPS::Elimina_Tramo(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 1) return;
  i = std::clamp(i, 0, n - 1);
  const int primero = std::max(Inicio_Tramo(i), 0);
  int ultimo = -1;
  for (int k = i + 1; k < n - 1 && ultimo < 0; ++k) {
    if (puntos.Existe(k) && puntos[k].tramo) ultimo = k - 1;
  }
  if (ultimo < 0) ultimo = (n - 1 > i && puntos.Existe(n - 1) && puntos[n - 1].tramo) ? n - 2 : n - 1;
  puntos.Desempaqueta();
  for (int k = ultimo; k >= primero; --k) puntos.Elimina(k);
  necesita_recalculo = 1;
  Recalculate();
  TeModifique();
}

// --- times ---

void TVolGPS::Cambia_Fecha(const TTemps& d) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  TTemps r(d.anyo, d.mes, d.dia, 0, 0, 0);
  // Times of day [s] are compared: a point whose time of day is earlier
  // than the one before it lies past midnight (its old date may well be
  // later, which says nothing about the new one).
  auto hora_del_dia = [](const TTemps& t) { return t.hora * 3600.0 + t.minuto * 60.0 + t.segundos; };
  double anterior = 0;  // the previous point's time of day as it was
  bool primero = true;
  for (int i = 0; i < puntos.Numero(); ++i) {
    if (!puntos.Existe(i)) continue;
    TTempsUTC& t = puntos[i].tiempo;
    const double leido = hora_del_dia(t);
    if (!primero && leido < anterior) r += TDifTemps(86400);
    t.dia = r.dia;
    t.mes = r.mes;
    t.anyo = r.anyo;
    anterior = leido;
    primero = false;
  }
  sin_tiempos = 0;
  con_fecha = 0;
  TeModifique();
  necesita_recalculo = 1;
  Recalculate();
}

void TVolGPS::Asigna_Tiempos(const TTempsUTC& inicio, double velocidad) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  Borra_Firma();
  const int n = puntos.Numero();
  if (n < 1 || velocidad < 0.0001) return;
  int anterior = -1;
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i)) continue;
    TPuntVol& p = puntos[i];
    if (anterior < 0) {
      p.tiempo = inicio;
    } else {
      const TPuntVol& a = puntos[anterior];
      p.tiempo = a.tiempo + TDifTemps(volgps::Distancia(a, p) * (1.0 / velocidad));
    }
    anterior = i;
  }
  TeModifique();
  necesita_recalculo = 1;
  Recalculate();
}

// --- datums, copies, clones, pieces ---

void TVolGPS::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  for (int i = 0; i < puntos.Numero(); ++i) {
    if (puntos.Existe(i)) puntos[i].Convierte_Datum(datum_origen, datum_destino);
  }
  TeModifique();
  necesita_recalculo = 1;
  Recalculate();
}

namespace {

// A copy of a linked-file list owned by the given element.
TContenedor* Copia_Ficheros(const TContenedor* origen, TElementoGPS* propietario) {
  if (!origen) return nullptr;
  auto* c = new TContenedor(propietario);
  *c = *origen;
  return c;
}

// Point p, a copy of origen, takes copies of its linked files (and those
// of its segment) that belong to the given track.
void Copia_Ficheros_Punto(TPuntVol& p, const TPuntVol& origen, TVolGPS& track) {
  delete p.ficheros;
  p.ficheros = Copia_Ficheros(origen.ficheros, &track);
  if (p.tramo) {
    delete p.tramo->ficheros;
    p.tramo->ficheros = Copia_Ficheros(origen.tramo->ficheros, &track);
  }
}

// A copy of a point for the given track.
TPuntVol* Copia_Punto(const TPuntVol& origen, TVolGPS& track) {
  auto* p = new TPuntVol(origen);
  Copia_Ficheros_Punto(*p, origen, track);
  return p;
}

}  // namespace

void TVolGPS::Copia_Puntos(const TVolGPS& o, int primero, int ultimo) {
  if (&o == this) return;
  TCriticalSectionQOREntra bloqueo_origen(o.Bloqueo_Puntos());
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  puntos.Vacia();
  nombre = o.nombre;
  color = o.color;
  Copia_Cabecera(o);

  const int n = o.puntos.Numero();
  primero = std::clamp(primero, 0, std::max(n - 1, 0));
  ultimo = std::clamp(ultimo, 0, std::max(n - 1, 0));
  for (int i = primero; i <= ultimo && n > 0; ++i) {
    if (o.puntos.Existe(i)) puntos.Inserta(Copia_Punto(o.puntos[i], *this), -1);
  }
  // The source's file text and signature are not those of a part of it.
  if (puntos.Numero() != n) Firma_Tras_Edicion(*this);
  TeModifique();
  necesita_recalculo = 1;
  Recalculate();
}

void TVolGPS::Copia_Cabecera(const TVolGPS& o) {
  piloto = o.piloto;
  nombre_cabecera2 = o.nombre_cabecera2;
  fichero_icono = o.fichero_icono;
  fichero_icono_3d = o.fichero_icono_3d;
  nombre_mostrado = o.nombre_mostrado;
  dif_horaria = o.dif_horaria;
  tiene_dif_horaria = o.tiene_dif_horaria;
  despegue = o.despegue;
  aterrizaje = o.aterrizaje;
  email = o.email;
  id_usuario = o.id_usuario;
  descripcion_registrador = o.descripcion_registrador;
  id_registrador = o.id_registrador;
  serie_registrador = o.serie_registrador;
  sensor_presion = o.sensor_presion;
  descripcion = o.descripcion;
  tiene_g = o.tiene_g;
  firma_propia = o.firma_propia;
  texto_fichero = o.texto_fichero;
  tipo_planeador = o.tipo_planeador;
  id_planeador = o.id_planeador;
  id_concurso = o.id_concurso;
  clase_concurso = o.clase_concurso;
  sin_tiempos = o.sin_tiempos;
  tiempo_unico = o.tiempo_unico;
  con_fecha = o.con_fecha;
  fecha_cabecera = o.fecha_cabecera;
  inicio_cabecera = o.inicio_cabecera;
  duracion_cabecera = o.duracion_cabecera;
  tiene_alt_baro = o.tiene_alt_baro;
  tiene_alt_gps = o.tiene_alt_gps;
  con_extension = o.con_extension;
  tiempos_editables = o.tiempos_editables;
  altura_min_usuario = o.altura_min_usuario;
  altura_max_usuario = o.altura_max_usuario;
  distancia_usuario = o.distancia_usuario;
  energia_usuario = o.energia_usuario;
  vario_max_usuario = o.vario_max_usuario;
  vario_min_usuario = o.vario_min_usuario;
  valor_campo_132 = o.valor_campo_132;
  entero_v = o.entero_v;
  flag_v = o.flag_v;
  conserva_distancias = o.conserva_distancias;
  log_dispositivo = o.log_dispositivo;
  indice_dispositivo = o.indice_dispositivo;
  layout.Copia(o.layout);
  polar = o.polar;
}

bool TVolGPS::Copia_Para_Escribir(TVolGPS& o, int n, const std::function<void()>& al_empezar) {
  if (&o == this) return true;
  using Reloj = std::chrono::steady_clock;
  // The longest hold of the source's lock; between pieces the lock is let
  // go long enough for a waiting thread to take it.
  constexpr auto kPieza = std::chrono::milliseconds(4);
  constexpr auto kPausa = std::chrono::microseconds(500);
  bool huecos = false;  // the source has empty slots: counted under its lock
  for (int intento = 0;; ++intento) {
    const bool de_una_vez = intento >= 2 || huecos;
    TCriticalSectionQOREntra bloqueo_origen(o.Bloqueo_Puntos());
    if (al_empezar) al_empezar();
    {
      TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
      nombre = o.nombre;
      color = o.color;
      Copia_Cabecera(o);
      segundo_piloto = o.segundo_piloto;
      nombre_corto = o.nombre_corto;
      registro_g = o.registro_g;
      registro_a = o.registro_a;
      registros_h = o.registros_h;
      registro_i = o.registro_i;
      registro_h2 = o.registro_h2;
      ancho_linea = o.ancho_linea;
      ancho_linea_m = o.ancho_linea_m;
      extension = o.extension;
      extension_fichero = o.extension_fichero;
      copia_bak = o.copia_bak;
      delete tarea;
      tarea = nullptr;
      if (o.tarea) {
        DString registros;
        o.tarea->Guarda_Tarea_IGC(registros, o.Tiempo_Inicio_Local());
        tarea = Crea_Tarea_IGC_Texto(registros);
      }
    }
    const int total = o.puntos.Numero();
    const int m = n < 0 || n > total ? total : n;
    int existen = m;
    if (de_una_vez) {
      existen = 0;
      for (int i = 0; i < m; ++i) existen += o.puntos.Existe(i) ? 1 : 0;
    }
    const uint32_t cambios = o.puntos.Cambios();
    const uint32_t ediciones_origen = o.Ediciones();
    // Points moved or removed, or an edit made in place, since the header
    // and the count were taken.
    auto movido = [&] {
      return o.puntos.Cambios() != cambios || o.Ediciones() != ediciones_origen || o.puntos.Numero() < m;
    };
    // The copy's block is made with the source's lock let go.
    if (!de_una_vez) bloqueo_origen.Sale();
    TPuntVol* bloque = puntos.Empaqueta_Nuevo(existen, std::nothrow);
    if (existen > 0 && !bloque) return false;
    bool movidos = false;
    auto inicio_pieza = Reloj::now();
    if (!de_una_vez) {
      bloqueo_origen.Entra();
      inicio_pieza = Reloj::now();
      movidos = movido();
    }
    int k = 0;
    for (int i = 0; i < m && !movidos; ++i) {
      if (!de_una_vez && (i & 255) == 0 && Reloj::now() - inicio_pieza > kPieza) {
        bloqueo_origen.Sale();
        std::this_thread::sleep_for(kPausa);
        bloqueo_origen.Entra();
        inicio_pieza = Reloj::now();
        // Appended points come after the ones copied; points moved or
        // removed, or changed in place, meanwhile make the copy start
        // again.
        movidos = movido();
        if (movidos) break;
      }
      if (!o.puntos.Existe(i)) continue;
      bloque[k] = o.puntos[i];
      if (bloque[k].Tiene_Extras()) Copia_Ficheros_Punto(bloque[k], o.puntos[i], *this);
      ++k;
    }
    // The block was made for every slot: one was empty.
    huecos = !movidos && k < existen;
    if (!movidos && !huecos) return true;
  }
}

bool TVolGPS::Clonate(TTipoObjetoGPS tipo_, void* destino) const {
  if (tipo_ != TIPO_VUELO || !destino) return false;
  static_cast<TVolGPS*>(destino)->Copia_Puntos(*this, 0, puntos.Numero() - 1);
  return true;
}

void TVolGPS::Separa_Tracks(int modo, VectorP<TVolGPS>& lista, int n) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int cuenta = puntos.Numero();
  auto trozo = [&](int primero, int ultimo, bool color_propio) {
    auto* t = new TVolGPS(padre);
    t->Copia_Puntos(*this, primero, ultimo);
    t->color = color_propio ? color : TColoresIG::Siguiente_Color_Predeterminado_NoW().Word();
    lista.Inserta_En_VectorP(t, -1);
  };
  if (modo == 0) {
    if (cuenta < 1) return;
    int inicio = 0;
    for (int i = 1; i < cuenta - 2; ++i) {
      if (!puntos.Existe(i) || !puntos.Existe(i - 1) || puntos[i].continua) continue;
      if (std::fabs(Segs(puntos[i].tiempo, puntos[i - 1].tiempo)) <= 600) continue;
      trozo(inicio, i - 1, false);
      inicio = i;
    }
    trozo(inicio, cuenta - 1, true);
  } else if (modo == 1 && n > 249 && n <= cuenta) {
    // Pieces of n points sharing their boundary points; a last point alone
    // makes no piece of its own.
    const int paso = n - 1;
    const int trozos = (cuenta - 2) / paso + 1;
    for (int k = 0; k < trozos; ++k) trozo(k * paso, std::min((k + 1) * paso, cuenta - 1), false);
  }
}

// --- header values ---

void TVolGPS::Modifica_Campo_Global(TEnumCampo campo, const char* texto, double valor) {
  Modifica_Campo_Cabecera(campo, texto, valor);
}

void TVolGPS::Modifica_Campo_Cabecera(TEnumCampo campo, const char* texto, double valor) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const char* t = texto ? texto : "";
  switch (campo) {
    case 101: piloto = t; break;
    case 102: despegue = t; break;
    case 103: {
      TDifTemps d;
      if (d.Lee_Hora(t)) {
        dif_horaria = d;
        tiene_dif_horaria = 1;
      }
      break;
    }
    case 106: segundo_piloto = t; break;
    case 109:
      if (!*t && valor >= 0) {
        TTemps fecha;
        fecha.SetSegs1970(valor);
        Cambia_Fecha(fecha);
        Borra_Firma();
      }
      break;
    case 113: descripcion = t; break;
    case 128: tipo_planeador = t; break;
    case 129: id_planeador = t; break;
    case 140: polar = t; break;
    case 141: id_concurso = t; break;
    case 142: clase_concurso = t; break;
    case 160: ancho_linea = std::atoi(t); break;
    case 169: color = static_cast<uint32_t>(std::strtoul(t, nullptr, 10)); break;
    case 170: fichero_icono_3d = t; break;
    case 172: ancho_linea_m = valor; break;
    case 173: aterrizaje = t; break;
    case 175: estilo_linea = static_cast<int>(valor); break;
    case 178: masa = valor; break;
    case 179: resistencia = valor; break;
    case 184: nombre_corto = t; break;
    default: break;
  }
  // A track of two points whose times may be edited takes its statistics
  // and its two points' values from the user.
  if (puntos.Numero() == 2 && tiempos_editables && puntos.Existe(0) && puntos.Existe(1)) {
    double x = valor;
    if (*t && std::fabs(valor) < 0.0001) x = Datof(t);
    x = Unidades().Convierte_a_Metrico(x, Tipo_Unidad_Campo(campo));
    TPuntVol& a = puntos[0];
    TPuntVol& b = puntos[1];
    switch (campo) {
      case 104: vario_max_usuario = static_cast<float>(x); break;
      case 105: vario_min_usuario = static_cast<float>(x); break;
      case 107: distancia_usuario = x; break;
      case 119: altura_max_usuario = static_cast<int>(x); break;
      case 121: altura_min_usuario = static_cast<int>(x); break;
      case 108: {
        TDifTemps d;
        d.Lee_Hora(t);
        b.tiempo = a.tiempo + d;
        break;
      }
      case 110: {
        const TDifTemps duracion = b.tiempo - a.tiempo;
        TTemps hora;
        if (!hora.Lee_Hora(t)) break;
        TTempsLocal local(a.tiempo, Dif_Horaria());
        local.hora = hora.hora;
        local.minuto = hora.minuto;
        local.segundos = hora.segundos;
        a.tiempo = local + Dif_Horaria();
        b.tiempo = a.tiempo + duracion;
        break;
      }
      case 137: a.Set_Altitudes(static_cast<float>(x)); break;
      case 138: b.Set_Altitudes(static_cast<float>(x)); break;
      default: break;
    }
  }
  TeModifique();
  Recalculate();
}
