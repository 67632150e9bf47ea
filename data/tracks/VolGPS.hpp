// A track: a recorded or downloaded flight, walk or drive, held as an ordered
// vector of track points together with the header texts of its recorder and
// pilot, its display attributes, the derived values its recalculation keeps
// and the state of its file.
//
// Points are kept in a VectorQ: packed in one block when a reader reserved
// the count first, as separate records once the track is edited.
//
// Locking: the element's recursive points lock (Bloqueo_Puntos) is held by
// every operation here that changes or walks the points; callers that walk
// `puntos` themselves, or keep a pointer into it (CoordPtr, Nombre_Punto),
// take the same lock around the whole use. The fix-reading thread appends
// live points under it; no file I/O runs under it on that thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/DString.hpp"
#include "base/DifTemps.hpp"
#include "base/Temps.hpp"
#include "base/VectorQ.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class TContenedor;
class TDatosMovilMovingMap;
class TFicheroQOR;
class TItemXML;
class TMonitorProc;
class TTareaIGC;
struct TPasoReproduccion;

class KT_API TVolGPS : public TTrackRutaBase {
public:
  explicit TVolGPS(TElementoGPS* superior);
  ~TVolGPS() override;
  TVolGPS(const TVolGPS&) = delete;
  TVolGPS& operator=(const TVolGPS&) = delete;

  // --- element operations ---
  // The pilot text; the display name when that is empty.
  void Nom__Elemento(DString& text) override;
  // Deletes every point, the short name and the description (as a changing
  // user of the element), then the base behaviour.
  void Vacia() override;
  // A name with the extension "PLT" or "CMP" is offered as "TRK".
  TStringNomFitx Nombre_Fichero() override;
  // Grows r by the extent of the points; without points by the extent a
  // file's "z" record gave, when there is one.
  bool Incre_Extremos(TRectCoord& r) override;
  // False for CAD and shape files and for files a map plug-in claims as
  // its own track files: saving under such a name keeps the old name.
  bool NombreElemNatural() const override;
  // CAD, shape and CSV files carry no projection.
  bool RequierePreguntarProy(const TStringNomFitx& name) const override;
  // The property field tree: one registered group field per subject
  // ("Trk:Time", "Trk:Alts"...) holding its fields.
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  // 0 without G record, 1 with the program's own signature, 2 otherwise.
  int Nivel_Proteccion() override;
  // 1: Marca_Registro_G in its toggling form; 2: clears the signature
  // state. Always true.
  bool Cambia_Proteccion(int comando) override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override;
  // The base behaviour, then the track needs a recalculation.
  void TeModifique() override;
  // Tracks, waypoints and waypoint files may be dropped on a track.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  // The position of point i, null when it does not exist.
  TPuntoCoord* CoordPtr(int indice) override;

  // --- track and route operations ---
  int Numero_Puntos() override;
  bool Existe_Punto(int i) override;
  bool Sin_Tiempos() override;
  double Longitud() override;  // [m]
  // The name of the segment data of point i; "" without one.
  const char* Nombre_Punto(int i) override;
  int Cuenta_Auxiliar() override;
  // A track's path index is its point index: path point (i, 0).
  bool Punto_De_Indice(int indice, int& punto, int& offset) override;
  // The distance and time at path point (i, 0): those of point i.
  double Distancia_En_Punto(int punto, int offset) override;
  TTempsUTC Tiempo_UTC_Punto2(int punto, int offset) override;
  bool Valor_Campo_Punto(TEnumCampo campo, int punto, int offset, TValCampo& v, bool metrico,
                         bool con_unidad) override;
  // The value of a field at point i (clamped into the points); false only
  // for a track without points. Numbers stay in internal units.
  // (VolGPSCamposPunto.cpp)
  bool Retorna_Val_Campo_Punto(TEnumCampo campo, int i, TValCampo& v, bool metrico, bool con_unidad) override;

  // --- the track's own operations ---
  // UTC minus local time [s]: the track's own offset when it has one, else
  // the device's.
  virtual TDifTemps Dif_Horaria();
  // A copy of the pilot text.
  virtual DString Nombre_Piloto();

  // --- header ---
  // The default header of the settings (section "_Default"): take-off site,
  // pilot, glider type and ID, contest ID and class; no second header name.
  void Pon_Cabecera_Config();
  // The next colour of the default list.
  void Pon_Color_Defecto();
  void Set_Dif_Horaria(const TDifTemps& d);
  // Recorder identification after a device download.
  void Set_Datos_Descarga(const char* producto, const char* version, const char* serie,
                          const char* piloto_dispositivo, const char* id_registrador);

  // --- own text format, "TRK" and "PLE" (VolGPSTRK.cpp) ---
  // Writes the track to its file name, whose extension becomes "TRK" unless
  // it is "PLE". False with the error text when the file cannot be written;
  // the old file stays whole (written under a temporary name, then renamed
  // over it).
  bool Guarda_TRK_Archivo(DString& error, TMonitorProc* monitor);
  // Writes the whole file to f (open for writing text) and closes it.
  // False when a write failed.
  bool Guarda_TRK(TFicheroQOR& f, TMonitorProc* monitor);
  // Reads a track file; the name becomes the track's. An empty name reads
  // nothing (true). With `solo_cabecera`, a "z" record ends the reading
  // with the header and the stored extent. Points are appended; the track
  // is left needing a recalculation. True with a non-empty error when some
  // point lines did not parse.
  bool Lee_TRK_Archivo(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                       bool solo_cabecera);
  bool Lee_TRK(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_cabecera);

  // --- OziExplorer track files, "PLT", read only (VolGPSPLT.cpp) ---
  // The track has no file of its own afterwards (saving asks a name). True
  // when every point line was read; the points before a bad line stay.
  bool Lee_PLT(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor);

  // --- GPX 1.1 "trk" elements (VolGPSGPX.cpp) ---
  // Writes a GPX document (frame, metadata, one "trk") to the track's file
  // name through a temporary file renamed over it; false with the writer's
  // text.
  bool Guarda_GPX_Trk_Archivo(DString& error);
  // Adds "name", "desc" (when set) and one "trkseg" per segment to trk.
  void Guarda_GPX_Trk(TItemXML& trk);
  // Appends one "trkpt" per point primero..ultimo (inclusive) to trkseg.
  void Guarda_GPX_Trkpt(TItemXML& trkseg, int primero, int ultimo);
  // Reads the first "trk" with children of a GPX file (streaming: points
  // never wait in an item tree), then recalculates. False with the XML
  // reader's text for a broken file, or "No trk sections in this GPS!";
  // the track then keeps only the points it held before.
  bool Lee_GPX_Trk_Archivo(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor);
  // Appends the points of a "trk" item, takes its name (when the track has
  // none) and description, recalculates. True.
  bool Lee_GPX_Trk(TItemXML& trk);

  // --- IGC flight records (VolGPSIGC.cpp, VolGPSIGCGuarda.cpp) ---
  bool Lee_IGC_Fichero(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                       bool solo_cabecera);
  bool Lee_IGC(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_cabecera);
  // An IGC text held in memory (a device download); on success the text
  // becomes the verbatim file text.
  bool Lee_IGC_Memoria(const DString& texto, DString& error, TMonitorProc* monitor);
  // Saves under the track's name with the extension "IGC": written to
  // name + ".tmp", then renamed over the old file in one step (with
  // copia_bak the old file is first copied to the extension "bak").
  bool Guarda_IGC_Fichero(DString& error, bool firmar, TMonitorProc* monitor);
  // The verbatim text of a recorder-signed file, else the body (signed with
  // the own G line when `firmar`).
  bool Guarda_IGC(TFicheroQOR& f, DString& error, bool firmar);
  // The body: A, H, L header records, task, I record, points, version.
  bool Guarda_IGC_2(TFicheroQOR& f, DString& error);

  // --- signature state ---
  bool Tiene_Registro_G() const;
  // The G record text starts with one of the program's own tags.
  bool Tiene_Firma_Propia() const;
  // Puts the track into the placeholder state "G___" (the signature is
  // written when the file is saved). The toggling form clears the state
  // when the track carries no signature of the program's own.
  void Marca_Registro_G(bool alternar = false);
  void Borra_Firma();

  // --- points ---
  // Room for n more points, n being a count a file header gave: capped at
  // what the rest of the file can hold (bytes_restantes / bytes_por_punto,
  // the shortest record a point needs; either negative: no cap) and at what
  // memory holds (VectorQ::kMaxBytesReserva). Packed storage when the track
  // holds no points yet. Answers the room reserved.
  int Reserva_Puntos(int n, int64_t bytes_restantes, int bytes_por_punto);
  // Every existing point's projected position in projection p, which the
  // track then keeps. Nothing when p is null or the same as the track's.
  void Reproyecta(const TProyeccion* p);
  // With the extent flag set: the extent of every existing point.
  void Calcula_Extension();
  // With the extent flag set, grows r by the points primero..ultimo (a
  // negative ultimo: to the last) whose position is valid, or by all of
  // them when none is; true. False, r unchanged, with the flag clear.
  bool Extension_Rango(TRectCoord& r, int primero, int ultimo);

  // --- computations over the points (VolGPSCalculos.cpp) ---
  // Indexes name points; an index that names no point answers 0 (-1 for the
  // index searches, -1.0 for the wind). Times [s], distances [m], speeds
  // [m/s], courses [rad, clockwise from north].
  // The point at t: -1 for an empty track or, unless `libre`, when t lies
  // outside the track's times; else the first point at or after t, or the
  // last one.
  int Punto_En_Tiempo(const TTempsUTC& t) override;  // range-checked
  int Punto_En_Tiempo(const TTempsUTC& t, bool libre);
  int Indice_A_Distancia(double distancia) override;
  TTempsUTC Tiempo_UTC_Punto(int i) override;
  // Raises container error 9 for an index outside the points.
  TTempsLocal Tiempo_Local_Punto(int i) override;
  double Distancia_En_Indice(int i) override;
  // Over points primero..ultimo (ultimo negative: to the last) through
  // Retorna_Val_Campo_Punto; the altitude (field 6) of the whole track is
  // the stored extremes.
  bool Rango_Campo(TEnumCampo campo, double& minimo, double& maximo, bool interno, int primero,
                   int ultimo) override;
  // Some point carries a GPS or barometric altitude.
  bool Tiene_Alturas();
  TTempsUTC Tiempo_Inicio();
  TTempsUTC Tiempo_Final();
  TTempsLocal Tiempo_Inicio_Local();
  double Velocidad_Media(int i, int n);
  double Vario_Media(int i, int n);
  double Fineza_Media(int i, int n);
  double Pendiente(int i);       // rise over run, -2..2
  double Potencia(int i, int j);  // [W]
  double Rumbo_Calculado(int i);
  double Rumbo(int i);
  double Viento_Velocidad(int i);  // [m/s]
  double Viento_Direccion(int i);  // [degrees]
  // Horizontal velocity in the track's projection [units/s].
  void Vector_Velocidad(int i, vector3D& v);
  // Turn radius [m], lateral (positive turning right) and longitudinal
  // acceleration [m/s2], and the average acceleration vector.
  void Aceleraciones(int i, double& radio, double& lateral, double& longitudinal, bool ancho,
                     vector3D& media);
  double Ritmo_Valor_Acumulado(int i);
  // Altitude gain (subida) or loss [m], changes below the setting
  // "Minumum_Altitude_Acumulation" ignored.
  double Desnivel_Acumulado(int primero, int ultimo, bool subida);
  double Area();  // signed, square units of the projection
  int Inicio_Tramo(int i);
  int Fin_Tramo(int i);  // one past the last point when no segment follows
  bool Tiene_Salto_Tiempo();
  // A fix with the last point's time completes that point: true (the fix
  // is not to be added).
  bool Completa_Ultimo_Punto(const TPuntVol& nuevo);
  void Busca_Aberrantes(std::vector<int>& lista);
  void Interpola_Puntos_Invalidos();
  void Corrige_Segundos_GPS();
  void Borra_Posiciones_Pantalla();

  // --- replay step and point measures (VolGPSReproduccion.cpp) ---
  bool Paso_Reproduccion(const TTempsUTC& t, TPasoReproduccion& r);
  double Velocidad(int i);
  double Vario(int i);
  double Fineza_Instantanea(int i);
  double Potencia_Punto(int i);  // [W]
  TDifTemps Duracion();
  TTempsLocal Tiempo_Final_Local();
  double Velocidad_Media_Track(bool con_paradas);
  // Inserts p (owned by the track from then on) at indice (negative:
  // appends); answers the index.
  int Anyade_Punto(TPuntVol* p, int indice, bool actualiza);

  // --- recalculation and live points (VolGPSRecalculo.cpp) ---
  // Rebuilds cumulative distances, totals, extremes and flags while the
  // track needs it. The argument is ignored.
  void Recalculate(bool = true);
  // A fix of the receiver (fix-reading thread): stored in time order, the
  // track owning it; -1, the point staying with the caller, for a
  // duplicate. A gap [s] above 0 breaks the line where fixes lie that far
  // apart.
  int Anyade_Punto_Tiempo_Real(TPuntVol* p, int salto);
  bool Anyade_Punto_Bloqueando(TPuntVol* p, bool recalcula);

  double Distancia_Total() const { return distancia_total; }  // [m]
  double Distancia_Total_3D() const { return distancia_3d; }  // [m]
  // Maximum and minimum vertical speed [m/s]: the user's value when the
  // whole part of its magnitude lies between 1 and 9999, else the computed
  // one.
  double Vario_Maximo() const;
  double Vario_Minimo() const;

  // Points.
  VectorQ<TPuntVol> puntos{true};

  // Header texts.
  DString nombre_corto;       // IGC L "SHORTNAME", text "s"
  DString piloto;             // IGC "HFPLTPilot:"
  DString nombre_cabecera2;   // text "J"
  DString nombre_mostrado;    // shown when the pilot text is empty
  DString fichero_icono;      // text "I"
  DString fichero_icono_3d;   // text "b"
  TDifTemps dif_horaria;      // own UTC-minus-local offset [s]
  uint8_t tiene_dif_horaria = 0;
  DString despegue;           // IGC "HFSITSite:", text "D"
  DString aterrizaje;         // text "d", IGC L "LANDING"
  DString segundo_piloto;     // IGC "HFSCMSecondCrewMember:", text "Z"
  DString descripcion;        // several lines, text "M"
  DString descripcion_registrador;  // IGC A record, text "P"/"Q"
  DString id_registrador;
  DString serie_registrador;
  DString sensor_presion;     // IGC "HFPRSPRESSALTSENSOR:"
  DString tipo_planeador;     // IGC "HPGTYGliderType:"
  DString id_planeador;       // IGC "HPGIDGliderID:"
  DString id_concurso;        // IGC "HFCIDCOMPETITIONID:"
  DString clase_concurso;     // IGC "HFCCLCOMPETITIONCLASS:"
  double masa = 0;            // [kg], field 178
  double resistencia = 0;     // drag value, field 179

  // Signature state.
  uint8_t tiene_g = 0;        // the file read carried a G record
  uint8_t firma_propia = 0;   // the G record is the program's own
  uint8_t firma_fija = 0;     // while set the placeholder operations change nothing
  DString texto_fichero;      // the file's text as read
  DString registro_g;
  DString registro_a;         // stored IGC records of the file read
  DString registros_h;
  DString registro_i;
  DString registro_h2;        // second stored header text, written after the H records

  // Times.
  uint8_t sin_tiempos = 0;        // the points carry no recorded times
  uint8_t tiempo_unico = 0;       // all points carry the same time
  uint8_t con_fecha = 1;
  uint8_t tiempos_editables = 0;  // time fields may be edited
  TTempsUTC fecha_cabecera;       // text "E"
  TTempsUTC inicio_cabecera;      // null = none
  TDifTemps duracion_cabecera;

  DString polar;              // IGC L "POLAR", text "R"
  TContenedor* ficheros = nullptr;  // owned; files linked to the track
  DString email;              // IGC L "EMAIL"
  DString id_usuario;         // IGC L "USERID", text "f"
  TLayoutIGC layout{10, 10};  // extra point fields of the IGC B records

  // User values of the text format's "V" record.
  int altura_min_usuario = 0;     // field 121 [m]; used above 0
  double distancia_usuario = 0;   // field 107 [m]; used above 0.5
  float energia_usuario = 0;      // fields 174 and 176 [J]; used above 0
  int valor_campo_132 = 0;
  int entero_v = 0;               // a further integer, kept as read
  uint8_t flag_v = 0;             // a flag, kept as read
  uint8_t registro_final = 0;     // the text file read ended with an "F" record
  // Words 5 to 7 of an OziExplorer track line.
  int plt_campos[3] = {-1, -1, 0};
  TTareaIGC* tarea = nullptr;     // owned; the IGC C records
  uint8_t longitud_b_uniforme = 1;  // every B record read had the same length

  int ancho_linea = 2;        // [pixels]
  double ancho_linea_m = -1.0;  // [m]; negative = none
  float vario_max_usuario = 0;  // [m/s], field 104
  float vario_min_usuario = 0;  // [m/s], field 105
  DString log_dispositivo;    // the device log it came from ("ACTIVE LOG")
  int32_t indice_dispositivo = -1;  // the track's index in the device that sent it

  TProyeccion proyeccion;     // of the points' projected positions
  TRectCoord extension;       // of all points (Calcula_Extension)
  TRectCoord extension_fichero;  // from a file's "z" record

  // Derived values kept by the recalculation.
  double distancia_total = 0;  // [m]
  double distancia_3d = 0;     // [m]
  double vario_max = 0;        // [m/s]
  double vario_min = 0;
  uint8_t tiene_alt_baro = 0;
  uint8_t tiene_alt_gps = 0;
  uint8_t con_extension = 0;   // the larger side of the extent is above 1 m
  float altura_min = 0;        // [m]
  float altura_max = 0;
  int cuenta_auxiliar = 0;
  int altura_max_usuario = 0;     // field 119 [m]; above 0: the maximum starts there
  uint8_t conserva_distancias = 0;  // a reader filled the points' distances
  double intervalo_medio = -1.0;  // [s] between counted points; -1 = none
  double paso_medio = 0;          // [m]
  double velocidad_max = 0;       // [m/s]
  double pendiente_max = 0;
  double pendiente_min = 0;
  uint8_t tramos_con_nombre = 0;
  TDifTemps tiempo_parado;        // below "Stopped_Points_Speed"
  double energia_total = 0;       // [J]
  double energia_subida = 0;      // [J]
  TDifTemps tiempo_subida;
  float media_campo_94 = 0;       // per-field averages, kept 0
  float media_campo_56 = 0;
  std::atomic<uint8_t> necesita_recalculo{1};

  // Recording.
  uint8_t copia_bak = 0;       // an IGC save keeps the old file as "bak"
  TDatosMovilMovingMap* movil_grabando = nullptr;  // the mobile recording here; not owned
  TTempsUTC ultimo_anyadido;   // last time appended to the file; null = none
  int eliminados = 0;          // points dropped from the front while recording
};
