/* A C program of the external-control library's tests: runs the library
 * calls named by its arguments in order and prints one line per call.
 *
 *   version | init | cuenta | moving
 *   cadena <request> <maximum>       -> "<code>|<answer>"
 *   posicion <index> <text size>     -> "<code>|<lon>|<lat>|<alt>|<name>|<text>"
 *   punto <lon> <lat> <alt> <name> <text> <value> <number>
 *   abre <file> | exec <id> | nmea <sentence> | largo
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    } else {
      printf("?%s\n", op);
    }
    fflush(stdout);
  }
  return 0;
}
