/* The external-control library (libostrel.so): lets another program of the
 * same user find or start the navigation program, open files in it, feed it
 * positions, run its commands and read its mobiles.
 *
 * Every call but KartovelPort_Version is one exchange: a request line
 * written to "PACKETTX.DAT" in the program's folder (the folder of the
 * setting "Path_EXE"), a message to the program's window, a wait of at most
 * 3000 ms for its event, and the reply read from "PACKETRX.DAT". Exchanges
 * take turns, within a process and between processes.
 *
 * Call KartovelPort_Init first. It finds the program (starting it from
 * "Path_EXE" when it does not run) and its window; the commands
 * (KartovelPort_OpenFile, KartovelPort_NewPoint, KartovelPort_ExecCommand
 * and the other calls that are not queries) and KartovelPort_StringProtocolW
 * send to the window it found and, before any KartovelPort_Init, end with 7
 * (no reply in time). The queries (KartovelPort_GetString and the calls
 * built on it) and KartovelPort_MovingMapInit run KartovelPort_Init
 * themselves while no window is known.
 *
 * The program answers the request letters it serves; a request it does
 * not answer ends after 3000 ms with 7, by design (see the calls marked
 * "Always 7" below).
 *
 * Results: 0 done; 1 program not found and not started in time; 4 no
 * "Path_EXE"; 5 request file not created; 6 request not written (or longer
 * than 200 bytes); 7 no reply in time; 8 reply missing or too short; 9
 * reply of the wrong kind; 10 a query reply without "|".
 *
 * Texts are 8-bit (Windows-1252); wide texts are wchar_t. */
#ifndef KARTOVEL_OSTREL_H
#define KARTOVEL_OSTREL_H

#include <stddef.h>
#include <wchar.h>

#if defined(__GNUC__)
#define OSTREL_EXPORT __attribute__((visibility("default")))
#else
#define OSTREL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

OSTREL_EXPORT int KartovelPort_Version(void);
OSTREL_EXPORT int KartovelPort_Init(void);
/* A query: the answer text (at most `maximo` - 1 bytes and a terminator)
 * into `salida`, which holds `maximo` bytes. */
OSTREL_EXPORT int KartovelPort_GetString(const char* peticion, int maximo, char* salida);
/* A whole request line; the raw reply (at most tam - 1 wide characters and
 * a terminator) into `salida`. */
OSTREL_EXPORT int KartovelPort_StringProtocolW(const wchar_t* peticion, int tam, wchar_t* salida);
/* Runs KartovelPort_Init while no window is known, then posts a message
 * the program does not act on: nothing changes in it. */
OSTREL_EXPORT int KartovelPort_MovingMapInit(void);
OSTREL_EXPORT int KartovelPort_OpenFile(const char* fichero);
OSTREL_EXPORT int KartovelPort_OpenFileW(const wchar_t* fichero);
OSTREL_EXPORT int KartovelPort_NewPoint_nmea(const char* sentencia);
OSTREL_EXPORT int KartovelPort_NewPoint_nmeaW(const wchar_t* sentencia, const wchar_t* no_usado);
/* longitude, latitude [degrees], altitude [m]. */
OSTREL_EXPORT int KartovelPort_NewPoint(double longitud, double latitud, double altitud, const char* nombre,
                                        const char* texto, double valor, int numero);
/* longitude, latitude [1/360000 degree], altitude [m]. */
OSTREL_EXPORT int KartovelPort_NewPointW(int longitud, int latitud, int altitud, const wchar_t* nombre,
                                         const wchar_t* texto, int valor, int numero);
/* Always 7: the program removes no mobile and does not answer. */
OSTREL_EXPORT int KartovelPort_DeleteMobile(const char* nombre);
OSTREL_EXPORT int KartovelPort_ExecCommand(int comando);
/* Always 7: the program does not serve this request and does not answer. */
OSTREL_EXPORT int KartovelPort_SetViewportLen(int a, int b);
/* Always 7: the program does not serve this request and does not answer. */
OSTREL_EXPORT int KartovelPort_CenterWaypoint(const char* nombre, double valor);
/* Always 7 after 3000 ms, by design: the program does not serve this
 * request (the view is not moved) and does not answer. */
OSTREL_EXPORT int KartovelPort_CenterCoordinate(double a, double b, double c);
/* Always 7 after 3000 ms, by design: the program does not serve this
 * request (no file is written) and does not answer. */
OSTREL_EXPORT int KartovelPort_ExportViewFile(const char* fichero);
/* 0, and nothing changes in the program: it acknowledges this request
 * without adding a waypoint. To add one to the user waypoint file, send
 * the query KartovelPort_GetString("6,<longitude>,<latitude>,<altitude>,
 * <name>[,<description>[,<symbol>]]", ...) (answer "ok"). */
OSTREL_EXPORT int KartovelPort_New_Waypoint(const char* nombre, const char* descripcion, double a, double b, double c,
                                            const char* icono);
/* Always 7: the program does not serve this request and does not answer. */
OSTREL_EXPORT int KartovelPort_Move_Waypoint(const char* nombre, double a, double b, double c);
/* 0, and nothing changes in the program: it acknowledges this request
 * without removing a waypoint. To remove one from the user waypoint file,
 * send the query KartovelPort_GetString("7,<name>", ...) (answer "ok"). */
OSTREL_EXPORT int KartovelPort_Delete_Waypoint(const char* nombre);
/* The number of waypoints in the user waypoint file (the program makes an
 * empty one when none is open). */
OSTREL_EXPORT int KartovelPort_Get_WaypointCount(int* cuenta);
/* Sends the query "2,<index>" and, on success, fills placeholders rather
 * than a waypoint of the program (name "ID!!", description "!!!", icon
 * "icon", 2.0, 42.0, 33.0); the name is copied whole. Read a waypoint with
 * the query KartovelPort_GetString("5,<index>", ...). */
OSTREL_EXPORT int KartovelPort_Get_Waypoint(int indice, char* nombre, char* descripcion, double* a, double* b,
                                            double* c, char* icono);
/* As KartovelPort_Get_Waypoint; on success the wide text "A". */
OSTREL_EXPORT int KartovelPort_Get_WaypointW(int indice, wchar_t* salida);
/* The number of mobiles; -1 on any failure. */
OSTREL_EXPORT int KartovelPort_GetMovingMapCount(void);
/* The name is copied whole (the caller's buffer must hold it); the text
 * gets at most `tam_texto` - 1 bytes and a terminator. */
OSTREL_EXPORT int KartovelPort_GetMovingMapPosition(int indice, char* nombre, double* latitud, double* longitud,
                                                    double* altitud, int tam_texto, char* texto);

/* Remote-API calling form: (input size, input, output size, output). The
 * output points at a static block of the library. */
OSTREL_EXPORT int GetDiskFreeSpaceQorCe(unsigned long tam_entrada, unsigned char* entrada, unsigned long* tam_salida,
                                        unsigned char** salida);
/* Runs KartovelPort_SendNMEA (so takes 3000 ms) and answers 0 with the
 * output "ok" whatever it gave. */
OSTREL_EXPORT int SendNMEACe(unsigned long tam_entrada, unsigned char* entrada, unsigned long* tam_salida,
                             unsigned char** salida);

#ifdef __cplusplus
}

/* Exported under its C++ name only. Always 7: the program does not serve
 * this request and does not answer (KartovelPort_NewPoint_nmea feeds a
 * sentence). */
OSTREL_EXPORT int KartovelPort_SendNMEA(const char* sentencia);
#endif

#endif /* KARTOVEL_OSTREL_H */
