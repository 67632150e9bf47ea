/* The map plug-in interface: the C entry points a map plug-in exports and
 * the records that cross between the engine and a plug-in.
 *
 * A map plug-in is a shared object "VantoPlugIn_<name>.so" in the program
 * folder that exports the entry points below with C linkage and these exact
 * names. The engine loads every such file at start-up, asks its version
 * (VANTOPLUGIN_VERSION), initialises it, logs it in and reads its type
 * string; it then calls the entries of the formats the plug-in declared.
 *
 * Records are plain C structs in the field order of the interface. A word
 * that holds an address or a handle is pointer-sized; every other word is a
 * 32-bit integer. A record with a size word carries sizeof(record) there,
 * and a reader that wants a field tests "size > offsetof(record, field)".
 * Texts are NUL-terminated 8-bit strings. Paths handed either way are the
 * host's own file paths.
 *
 * Lifetimes: every record passed to an entry point lives only during that
 * call, except the raster record (TDatosDibPlugIn), which lives while the
 * raster is open, and the HTTP download record it points to. Texts come back
 * to the engine only through TTextoCallbackPlugIn records; bitmaps a plug-in
 * fills are created by the engine through TPeticionZonaPlugIn::crea_dib.
 * Plug-ins reach the network only through the HTTP download record.
 *
 * This header uses no engine type: the plug-ins include it alone. */
#ifndef KARTOVEL_VANTOPLUGIN_H
#define KARTOVEL_VANTOPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The answer of VantoPlugIn_Version that the engine accepts. */
#define VANTOPLUGIN_VERSION 4

/* Type codes of the type string (declared code modulo 1000); a declared code
 * from 1000 to 1999 marks the entry as listed in the file dialogs. */
#define VANTOPLUGIN_TIPO_RASTER 1
#define VANTOPLUGIN_TIPO_MAPA 2
#define VANTOPLUGIN_TIPO_DEM 3
#define VANTOPLUGIN_TIPO_VECTOR 6
#define VANTOPLUGIN_TIPO_PRUEBA 7
#define VANTOPLUGIN_TIPO_TRACK 8
#define VANTOPLUGIN_TIPO_WPTS 9

/* Marks an entry point of a plug-in for export. */
#if defined(__GNUC__)
#define VANTOPLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VANTOPLUGIN_EXPORT
#endif

/* A text going back to the engine: the plug-in calls
 * record->pon_texto(record, text); a second call replaces the first. */
typedef struct TTextoCallbackPlugIn {
  void (*pon_texto)(struct TTextoCallbackPlugIn* record, const char* texto);
  void* destino; /* the engine's text; opaque */
} TTextoCallbackPlugIn;

/* The login texts (empty strings when unset). */
typedef struct TLoginPlugIn {
  int32_t tamanyo; /* sizeof(TLoginPlugIn) */
  const char* texto1;
  const char* texto2;
  const char* texto3;
  int32_t cero; /* 0 */
} TLoginPlugIn;

struct TPeticionHttpPlugIn;

/* The HTTP download record of an open raster: the part a plug-in may read.
 * A plug-in downloads with record->descarga(record->contexto, request);
 * non-zero answers success. */
typedef struct TInterfazHttpPlugIn {
  int32_t tamanyo; /* sizeof(TInterfazHttpPlugIn) */
  int (*descarga)(void* contexto, struct TPeticionHttpPlugIn* peticion);
  void* contexto;
} TInterfazHttpPlugIn;

/* The record the raster points to during VantoPlugIn_GetLocalizacion. */
typedef struct TLocalizacionPlugIn {
  int32_t diez;   /* 10 */
  double latitud; /* [degrees], the latitude of the call */
} TLocalizacionPlugIn;

/* The engine's handle of one plug-in raster, owned by the engine. */
typedef struct TDatosDibPlugIn {
  int32_t tamanyo;       /* sizeof(TDatosDibPlugIn), written by the engine */
  void* raster;          /* the plug-in's own raster handle (0 before opening) */
  int32_t ancho;         /* [pixels], set by the plug-in */
  int32_t alto;          /* [pixels]; negative when rows run top-down */
  uint8_t entero;        /* non-zero: small enough to be read whole */
  int32_t numero_plugin; /* engine only; -1 while closed */
  int32_t bits_pixel;    /* 0 before opening, then set by the plug-in */
  TTextoCallbackPlugIn* opciones; /* option text callback; only during VantoPlugIn_Abre_Raster */
  struct TLocalizacionPlugIn* localizacion; /* only during VantoPlugIn_GetLocalizacion */
  TInterfazHttpPlugIn* http; /* read only when tamanyo > offsetof(TDatosDibPlugIn, http) */
} TDatosDibPlugIn;

/* The request of one zone of a plug-in raster. A plug-in that draws the
 * zone itself fills ancho, alto, bits_pixel (and the palette words), calls
 * crea_dib(request) and writes the rows at `pixeles`, `bytes_fila` apart,
 * first memory row = bottom row of the image zone. Or it leaves the zone
 * in an image file named in `fichero`. */
typedef struct TPeticionZonaPlugIn {
  int32_t tamanyo;  /* sizeof(TPeticionZonaPlugIn) */
  void* dib;        /* the engine's bitmap; opaque */
  int (*crea_dib)(struct TPeticionZonaPlugIn* peticion); /* non-zero = created */
  int32_t ancho;
  int32_t alto;     /* -1 after a file result: rows in the other order */
  int32_t bits_pixel;
  int32_t tam_paleta; /* 565 after a 16-bit bitmap was made: RGB565 pixels */
  const uint32_t* paleta; /* palette entries or 0 */
  void* pixeles;    /* the created bitmap's pixels; 0 when creation failed */
  float escala;     /* scale of the zone as the plug-in reports it; -1 when not reported */
  int32_t bytes_fila; /* [bytes] per pixel row of the created bitmap */
  char fichero[512];  /* path of an image file holding the zone, or empty */
} TPeticionZonaPlugIn;

/* Progress and cancel object of long calls: an operation table followed by
 * two words holding the engine's monitor (opaque). */
struct TMonitorProcessPlugIn;
typedef struct TOperacionesMonitorPlugIn {
  void (*start)(struct TMonitorProcessPlugIn* m, int total, int ignorado);
  void (*incre)(struct TMonitorProcessPlugIn* m, int cantidad, int ignorado);
  void (*nada)(struct TMonitorProcessPlugIn* m);
  int (*hay_stop)(struct TMonitorProcessPlugIn* m);
} TOperacionesMonitorPlugIn;

typedef struct TMonitorProcessPlugIn {
  const TOperacionesMonitorPlugIn* operaciones;
  void* monitor;
  void* monitor2;
} TMonitorProcessPlugIn;

/* Argument of VantoPlugIn_Lee_DEM. */
typedef struct TDemLoaderPlugIn {
  TTextoCallbackPlugIn* cabecera;   /* grid header text */
  TTextoCallbackPlugIn* proyeccion; /* projection header text */
  void* grid;                       /* set by the plug-in; the engine owns it afterwards */
  void* (*reserva_memoria)(int32_t bytes); /* the only allocator of `grid` */
} TDemLoaderPlugIn;

/* One waypoint handed to TWptLoaderPlugIn::funcion; the engine reads the
 * position and the three texts (name, description, icon name). */
typedef struct TTrackPointPlugIn {
  int32_t reservado0;
  double longitud; /* [degrees] */
  double latitud;  /* [degrees] */
  double reservado[3];
  const char* nombre;
  const char* descripcion;
  const char* icono;
} TTrackPointPlugIn;

/* Argument of VantoPlugIn_Read_Wpts2: the plug-in calls
 * loader->funcion(loader, point) once per waypoint; non-zero = added. */
typedef struct TWptLoaderPlugIn {
  int32_t tamanyo; /* sizeof(TWptLoaderPlugIn) */
  void* fichero;   /* the engine's waypoint file; opaque */
  int (*funcion)(struct TWptLoaderPlugIn* loader, TTrackPointPlugIn* punto);
} TWptLoaderPlugIn;

/* Passed through unchanged; the engine writes the word `num_descarga`
 * before VantoPlugIn_Download_Map. The other fields are the plug-in's. */
typedef struct TGeoRectPlugInData {
  double lon1, lat1, lon2, lat2; /* [degrees] */
  uint8_t datos[32];
  int32_t num_descarga;
} TGeoRectPlugInData;

typedef struct TTrackLoaderPlugIn {
  int32_t tamanyo;
  void* datos;
} TTrackLoaderPlugIn;

/* One download a plug-in asks of the engine. */
typedef struct TPeticionHttpPlugIn {
  int32_t tamanyo;   /* sizeof(TPeticionHttpPlugIn); not read by the engine */
  int32_t modo;      /* 0 into `buffer`, non-zero into the file `fichero` */
  const char* url;
  TMonitorProcessPlugIn* monitor; /* or 0 */
  const char* fichero;
  char* buffer;
  int32_t tam_buffer; /* [bytes] */
  char nombre_fichero[100]; /* file mode, success: the server's file name (at most 98 characters) */
  char tipo_contenido[100]; /* file mode, success: the content type (at most 98 characters) */
  char error[100];          /* failure: the error text (at most 90 characters) */
} TPeticionHttpPlugIn;

/* Entry points, in the order the engine resolves them. */
typedef int (*PtrVantoPlugIn_Version)(void);
typedef const char* (*PtrVantoPlugIn_VersionStr)(void);
typedef int (*PtrVantoPlugIn_VersionPriv)(void);
typedef void (*PtrVantoPlugIn_SetTempFolder)(const char* carpeta);
typedef int (*PtrVantoPlugIn_Init)(int* palabra);
typedef int (*PtrVantoPlugIn_InitLogin)(const char* texto1, const char* texto2);
typedef int (*PtrVantoPlugIn_InitLogin2)(TLoginPlugIn* login, TTextoCallbackPlugIn* error);
typedef const char* (*PtrVantoPlugIn_GetTipoArchivos)(void);
typedef int (*PtrVantoPlugIn_Abre_Raster)(const char* path, TDatosDibPlugIn* raster, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Abre_Zona)(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int* ancho,
                                        int* alto, TPeticionZonaPlugIn* peticion, TTextoCallbackPlugIn* error,
                                        TMonitorProcessPlugIn* monitor);
typedef void (*PtrVantoPlugIn_Cierra_Raster)(TDatosDibPlugIn* raster);
typedef int (*PtrVantoPlugIn_GetLocalizacion)(TDatosDibPlugIn* raster, double longitud, double latitud, int cero1,
                                              int cero2, char* buffer, int tam_buffer, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_CalculaRuta)(TDatosDibPlugIn* raster, double x1, double y1, double x2, double y2,
                                          TTextoCallbackPlugIn* resultado, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Lee_Calibracion)(const char* path, TTextoCallbackPlugIn* mapa,
                                              TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Lee_DEM)(const char* path, TDemLoaderPlugIn* loader, TTextoCallbackPlugIn* error,
                                      TMonitorProcessPlugIn* monitor, int con_grid);
typedef int (*PtrVantoPlugIn_Read_Track)(const char* path, TTextoCallbackPlugIn* track, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Read_Track2)(const char* path, TTrackLoaderPlugIn* loader, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Read_Wpts)(const char* path, TTextoCallbackPlugIn* wpts, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Read_Wpts2)(const char* path, TWptLoaderPlugIn* loader, TTextoCallbackPlugIn* error);
typedef int (*PtrVantoPlugIn_Download_Map)(const char* a, TGeoRectPlugInData* rect, const char* b,
                                           TTextoCallbackPlugIn* resultado1, TTextoCallbackPlugIn* error,
                                           TMonitorProcessPlugIn* monitor, TTextoCallbackPlugIn* resultado2);
/* Looked up only; their signatures are the plug-in's. */
typedef void (*PtrVantoPlugIn_Generica)(void);

#ifdef __cplusplus
}
#endif

#endif /* KARTOVEL_VANTOPLUGIN_H */
