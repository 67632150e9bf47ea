/* A C program of the external-control library's tests: runs the library
 * calls named by its arguments in order and prints one line per call.
 *
 *   version | init | cuenta | moving
 *   cadena <request> <maximum>       -> "<code>|<answer>"
 *   posicion <index> <text size>     -> "<code>|<lon>|<lat>|<alt>|<name>|<text>"
 *   punto <lon> <lat> <alt> <name> <text> <value> <number>
 *   abre <file> | exec <id> | nmea <sentence> | largo
 *   protocolo <line>                 -> "<code>|<raw reply>"
 *   espacio <folder>                 -> "<result>|<size>|<flag>|<bytes>"
 *   enviar_nmea <sentence>           -> "<result>|<size>|<output>"
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "control/Ostrel.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* op = argv[i];
    if (!strcmp(op, "version")) {
      printf("%d\n", KartovelPort_Version());
    } else if (!strcmp(op, "init")) {
      printf("%d\n", KartovelPort_Init());
    } else if (!strcmp(op, "cuenta")) {
      printf("%d\n", KartovelPort_GetMovingMapCount());
    } else if (!strcmp(op, "moving")) {
      printf("%d\n", KartovelPort_MovingMapInit());
    } else if (!strcmp(op, "cadena") && i + 2 < argc) {
      char salida[1100] = "";
      const int maximo = atoi(argv[i + 2]);
      const int r = KartovelPort_GetString(argv[i + 1], maximo, salida);
      printf("%d|%s\n", r, salida);
      i += 2;
    } else if (!strcmp(op, "posicion") && i + 2 < argc) {
      char nombre[300] = "", texto[300] = "";
      double lat = 0, lon = 0, alt = 0;
      const int r = KartovelPort_GetMovingMapPosition(atoi(argv[i + 1]), nombre, &lat, &lon, &alt, atoi(argv[i + 2]),
                                                      texto);
      printf("%d|%.8f|%.8f|%.8f|%s|%s\n", r, lon, lat, alt, nombre, texto);
      i += 2;
    } else if (!strcmp(op, "punto") && i + 7 < argc) {
      printf("%d\n", KartovelPort_NewPoint(atof(argv[i + 1]), atof(argv[i + 2]), atof(argv[i + 3]), argv[i + 4],
                                           argv[i + 5], atof(argv[i + 6]), atoi(argv[i + 7])));
      i += 7;
    } else if (!strcmp(op, "abre") && i + 1 < argc) {
      printf("%d\n", KartovelPort_OpenFile(argv[++i]));
    } else if (!strcmp(op, "exec") && i + 1 < argc) {
      printf("%d\n", KartovelPort_ExecCommand(atoi(argv[++i])));
    } else if (!strcmp(op, "nmea") && i + 1 < argc) {
      printf("%d\n", KartovelPort_NewPoint_nmea(argv[++i]));
    } else if (!strcmp(op, "largo")) {
      char ruta[260];
      memset(ruta, 'a', sizeof ruta - 1);
      ruta[sizeof ruta - 1] = '\0';
      printf("%d\n", KartovelPort_OpenFile(ruta));
    } else if (!strcmp(op, "protocolo") && i + 1 < argc) {
      wchar_t peticion[300], salida[1100];
      const char* t = argv[++i];
      size_t n = 0;
      for (; t[n] && n < 299; ++n) peticion[n] = (unsigned char)t[n];
      peticion[n] = 0;
      const int r = KartovelPort_StringProtocolW(peticion, 1100, salida);
      printf("%d|", r);
      for (size_t k = 0; r == 0 && salida[k]; ++k) putchar((int)salida[k]);
      printf("\n");
    } else if (!strcmp(op, "espacio") && i + 1 < argc) {
      wchar_t carpeta[300];
      const char* t = argv[++i];
      size_t n = 0;
      for (; t[n] && n < 299; ++n) carpeta[n] = (unsigned char)t[n];
      carpeta[n] = 0;
      unsigned long tam = 0;
      unsigned char* salida = NULL;
      const int r = GetDiskFreeSpaceQorCe((unsigned long)((n + 1) * sizeof(wchar_t)), (unsigned char*)carpeta, &tam,
                                          &salida);
      unsigned long long bytes = 0;
      for (int k = 7; salida && k >= 0; --k) bytes = bytes << 8 | salida[4 + k];
      printf("%d|%lu|%d|%llu\n", r, tam, salida ? salida[0] : -1, bytes);
    } else if (!strcmp(op, "enviar_nmea") && i + 1 < argc) {
      const char* t = argv[++i];
      unsigned long tam = 0;
      unsigned char* salida = NULL;
      const int r = SendNMEACe((unsigned long)strlen(t), (unsigned char*)t, &tam, &salida);
      printf("%d|%lu|%s\n", r, tam, salida ? (const char*)salida : "");
    } else {
      printf("?%s\n", op);
    }
    fflush(stdout);
  }
  return 0;
}
