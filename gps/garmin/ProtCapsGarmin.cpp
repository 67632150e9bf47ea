/*
 * Turns the protocol array a receiver sends into a TProtCaps record. Lee_Protocol_Array resets the
 * record, then passes each three-byte entry to Anyade_Protocolo, which files the number by its
 * letter and range. Busca_Modelo_Protocolo prepares the same record from a model list, so it has
 * to run before the array is read, not after.
 */
#include "gps/garmin/ProtCapsGarmin.hpp"

#include <cstdio>

#include "base/VectorI.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/garmin/PaqueteGarmin.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"

namespace {

constexpr uint32_t kPidProtocolArray = 253;

}  // namespace

void TProtCaps::Inicializa() {
  id_modelo = -1;
  tipo_baliza = 100;
  tipo_cabecera_ruta = 201;
  tipo_enlace_ruta = -1;
  tipo_punto_track = 300;
  tipo_cabecera_track = -1;
  tipo_almanac = -1;
  tipo_fecha = 600;
  tipo_pvt = -1;
  protocolo_enlace = 1;
  protocolo_rutas = 200;
  protocolo_track = -1;
  protocolo_almanac = -1;
  protocolo_pvt = -1;
  a906 = 0;
  a1006 = 0;
}

// The divisions do the sorting: A302 gives 302 / 100 = 3, the track transfer, and D310 gives 310 /
// 10 = 31, the track header.
void TProtCaps::Anyade_Protocolo(char letra, int numero) {
  switch (letra) {
    case 'L':
      protocolo_enlace = numero;
      break;
    case 'A':
      if (numero == 906) a906 = 1;
      // 1006 / 100 is 10, which the switch below ignores, so this flag is the only trace of A1006;
      // A906 also lands in protocolo_a9.
      if (numero == 1006) a1006 = 1;
      switch (numero / 100) {
        case 0: protocolo_comandos = numero; break;
        case 1: protocolo_balizas = numero; break;
        case 2: protocolo_rutas = numero; break;
        case 3: protocolo_track = numero; break;
        case 5: protocolo_almanac = numero; break;
        case 6: protocolo_fecha = numero; break;
        case 7: protocolo_posicion = numero; break;
        case 8: protocolo_pvt = numero; break;
        case 9: protocolo_a9 = numero; break;
        default: break;
      }
      break;
    case 'D':
      if (numero / 100 == 1) {
        tipo_baliza = numero;
        break;
      }
      switch (numero / 10) {
        case 20: tipo_cabecera_ruta = numero; break;
        case 21: tipo_enlace_ruta = numero; break;
        case 30: tipo_punto_track = numero; break;
        case 31: tipo_cabecera_track = numero; break;
        case 50: tipo_almanac = numero; break;
        case 60: tipo_fecha = numero; break;
        case 70: tipo_posicion = numero; break;
        case 80:
          if (tipo_pvt < 0) tipo_pvt = numero;
          break;
        default: break;
      }
      break;
    default:
      break;
  }
}

VectorP<TProtCaps>& Modelos_Garmin() {
  static VectorP<TProtCaps> modelos(50, 10, true);
  return modelos;
}

void Busca_Modelo_Protocolo(const VectorP<TProtCaps>& modelos, int32_t id_modelo, TProtCaps& caps) {
  // The reset comes first so that a model absent from the list ends up with the defaults.
  caps.Inicializa();
  caps.id_modelo = id_modelo;
  for (int i = 0; i < modelos.Numero(); ++i) {
    if (modelos.Ocupado(i) && modelos[i].id_modelo == id_modelo) caps = modelos[i];
  }
}

void Lee_Protocol_Array(TProtCaps& caps, const TPaqueteRx& paquete, DString& texto) {
  // Tested before the reset, so a wrong packet leaves the record as it was.
  if (paquete.Pid != kPidProtocolArray)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Error en el Pid_Product_Array",
                  Describe_Paquete(paquete).c_str());
  caps.Inicializa();
  DString linea;
  const int n = paquete.length / 3;
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = paquete.data + 3 * i;
    const char letra = char(e[0]);
    // Low byte first: 0x2E, 0x01 reads as 46 + 256 = 302.
    const int numero = e[1] | (e[2] << 8);
    caps.Anyade_Protocolo(letra, numero);
    // The longest entry, a letter, 65535 and a space, takes 8 bytes with its NUL.
    char entrada[16];
    std::snprintf(entrada, sizeof entrada, "%c%03d ", letra, numero);
    linea << entrada;
  }
  if (!texto.is_null()) texto << "\r\n";
  texto << linea;
}

void Lee_Protocol_Array(TProtocoloGarmin& garmin, const TPaqueteRx& paquete, DString& texto) {
  Lee_Protocol_Array(garmin.Caps, paquete, texto);
}
