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
 *   abrew <file> | nmeaw <sentence> | borra_movil <name> | viewport <a> <b>
 *   puntow <lon> <lat> <alt> <name> <text> <value> <number>   (1/360000 degree)
 *   centra_wpt <name> <value> | centra <a> <b> <c> | exporta <file>
 *   nuevo_wpt <name> <description> <a> <b> <c> <icon> | mueve_wpt <name> <a> <b> <c>
 *   borra_wpt <name>
 *   cuenta_wpt                       -> "<code>|<count>"
 *   wpt <index>                      -> "<code>|<name>|<description>|<a>|<b>|<c>|<icon>"
 *   wptw <index>                     -> "<code>|<text>"
 *   entrada                          runs the calls of each line of the
 *                                    standard input (blank-separated, as
 *                                    above) until its end, in one process
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "control/Ostrel.h"

/* The 8-bit text as wide characters (at most 299). */
static void Ancho(const char* t, wchar_t* w) {
  size_t n = 0;
  for (; t[n] && n < 299; ++n) w[n] = (unsigned char)t[n];
  w[n] = 0;
}

/* The calls added to the client's first set; 1 when `op` was one of them
 * (its arguments taken from argv past *i). */
static int Otras(const char* op, int argc, char** argv, int* i) {
  wchar_t a[300], b[300];
  const int k = *i;
  if (!strcmp(op, "abrew") && k + 1 < argc) {
    Ancho(argv[k + 1], a);
    printf("%d\n", KartovelPort_OpenFileW(a));
    *i += 1;
  } else if (!strcmp(op, "nmeaw") && k + 1 < argc) {
    Ancho(argv[k + 1], a);
    printf("%d\n", KartovelPort_NewPoint_nmeaW(a, L"x"));
    *i += 1;
  } else if (!strcmp(op, "puntow") && k + 7 < argc) {
    Ancho(argv[k + 4], a);
    Ancho(argv[k + 5], b);
    printf("%d\n", KartovelPort_NewPointW(atoi(argv[k + 1]), atoi(argv[k + 2]), atoi(argv[k + 3]), a, b,
                                          atoi(argv[k + 6]), atoi(argv[k + 7])));
    *i += 7;
  } else if (!strcmp(op, "borra_movil") && k + 1 < argc) {
    printf("%d\n", KartovelPort_DeleteMobile(argv[k + 1]));
    *i += 1;
  } else if (!strcmp(op, "viewport") && k + 2 < argc) {
    printf("%d\n", KartovelPort_SetViewportLen(atoi(argv[k + 1]), atoi(argv[k + 2])));
    *i += 2;
  } else if (!strcmp(op, "centra_wpt") && k + 2 < argc) {
    printf("%d\n", KartovelPort_CenterWaypoint(argv[k + 1], atof(argv[k + 2])));
    *i += 2;
  } else if (!strcmp(op, "centra") && k + 3 < argc) {
    printf("%d\n", KartovelPort_CenterCoordinate(atof(argv[k + 1]), atof(argv[k + 2]), atof(argv[k + 3])));
    *i += 3;
  } else if (!strcmp(op, "exporta") && k + 1 < argc) {
    printf("%d\n", KartovelPort_ExportViewFile(argv[k + 1]));
    *i += 1;
  } else if (!strcmp(op, "nuevo_wpt") && k + 6 < argc) {
    printf("%d\n", KartovelPort_New_Waypoint(argv[k + 1], argv[k + 2], atof(argv[k + 3]), atof(argv[k + 4]),
                                             atof(argv[k + 5]), argv[k + 6]));
    *i += 6;
  } else if (!strcmp(op, "mueve_wpt") && k + 4 < argc) {
    printf("%d\n", KartovelPort_Move_Waypoint(argv[k + 1], atof(argv[k + 2]), atof(argv[k + 3]), atof(argv[k + 4])));
    *i += 4;
  } else if (!strcmp(op, "borra_wpt") && k + 1 < argc) {
    printf("%d\n", KartovelPort_Delete_Waypoint(argv[k + 1]));
    *i += 1;
  } else if (!strcmp(op, "cuenta_wpt")) {
    int n = -1;
    const int r = KartovelPort_Get_WaypointCount(&n);
    printf("%d|%d\n", r, n);
  } else if (!strcmp(op, "wpt") && k + 1 < argc) {
    char nombre[300] = "", descripcion[300] = "", icono[300] = "";
    double x = 0, y = 0, z = 0;
    const int r = KartovelPort_Get_Waypoint(atoi(argv[k + 1]), nombre, descripcion, &x, &y, &z, icono);
    printf("%d|%s|%s|%.1f|%.1f|%.1f|%s\n", r, nombre, descripcion, x, y, z, icono);
    *i += 1;
  } else if (!strcmp(op, "wptw") && k + 1 < argc) {
    wchar_t salida[300] = {0};
    const int r = KartovelPort_Get_WaypointW(atoi(argv[k + 1]), salida);
    printf("%d|", r);
    for (size_t n = 0; salida[n]; ++n) putchar((int)salida[n]);
    printf("\n");
    *i += 1;
  } else {
    return 0;
  }
  return 1;
}

static void Llamadas(int argc, char** argv, int primero);

/* The calls of each line of the standard input, a line at a time: a client
 * that answers another program's questions as they come. */
static void Entrada(void) {
  char linea[1100];
  while (fgets(linea, sizeof linea, stdin)) {
    char* args[16];
    int n = 0;
    for (char* t = strtok(linea, " \t\r\n"); t && n < 16; t = strtok(NULL, " \t\r\n")) args[n++] = t;
    Llamadas(n, args, 0);
  }
}

static void Llamadas(int argc, char** argv, int primero) {
  for (int i = primero; i < argc; ++i) {
    const char* op = argv[i];
    if (!strcmp(op, "entrada")) {
      Entrada();
    } else if (!strcmp(op, "version")) {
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
    } else if (!Otras(op, argc, argv, &i)) {
      printf("?%s\n", op);
    }
    fflush(stdout);
  }
}

int main(int argc, char** argv) {
  Llamadas(argc, argv, 1);
  return 0;
}
