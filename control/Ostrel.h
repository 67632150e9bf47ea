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
OSTREL_EXPORT int KartovelPort_DeleteMobile(const char* nombre);
OSTREL_EXPORT int KartovelPort_ExecCommand(int comando);
OSTREL_EXPORT int KartovelPort_SetViewportLen(int a, int b);
OSTREL_EXPORT int KartovelPort_CenterWaypoint(const char* nombre, double valor);
OSTREL_EXPORT int KartovelPort_CenterCoordinate(double a, double b, double c);
OSTREL_EXPORT int KartovelPort_ExportViewFile(const char* fichero);
OSTREL_EXPORT int KartovelPort_New_Waypoint(const char* nombre, const char* descripcion, double a, double b, double c,
                                            const char* icono);
OSTREL_EXPORT int KartovelPort_Move_Waypoint(const char* nombre, double a, double b, double c);
OSTREL_EXPORT int KartovelPort_Delete_Waypoint(const char* nombre);
OSTREL_EXPORT int KartovelPort_Get_WaypointCount(int* cuenta);
/* Fills placeholders on success (name "ID!!", description "!!!", icon
 * "icon", 2.0, 42.0, 33.0); the name is copied whole. */
OSTREL_EXPORT int KartovelPort_Get_Waypoint(int indice, char* nombre, char* descripcion, double* a, double* b,
                                            double* c, char* icono);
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
OSTREL_EXPORT int SendNMEACe(unsigned long tam_entrada, unsigned char* entrada, unsigned long* tam_salida,
                             unsigned char** salida);

#ifdef __cplusplus
}

/* Exported under its C++ name only. */
OSTREL_EXPORT int KartovelPort_SendNMEA(const char* sentencia);
#endif

#endif /* KARTOVEL_OSTREL_H */
