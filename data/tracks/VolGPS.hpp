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
#include <functional>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/DifTemps.hpp"
#include "base/Temps.hpp"
#include "base/VectorQ.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "data/tracks/BloquesTrack.hpp"
#include "data/tracks/MovilGrabacion.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class IDCcoord;
class TColorIG;
class TContenedor;
class TFicheroQOR;
class TItemXML;
class TMonitorProc;
class TTareaIGC;
struct TPasoReproduccion;

class KT_API TVolGPS : public TTrackRutaBase {
public:
  explicit TVolGPS(TElementoGPS* superior);
  // A track that takes no default colour: a save's copy, which takes its
  // source's, leaves the next track made the colour it would have had.
  struct TSinColor {};
  TVolGPS(TElementoGPS* superior, TSinColor);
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
  // The base behaviour, then the track needs a recalculation; an edit made
  // in place (its points or its header) is counted (Ediciones). The caller
  // holds the points lock across the change and this call, so that a copy
  // under way finds the count moved at its next piece.
  void TeModifique() override;
  // TeModifique for points a receiver or a download added: the list counts
  // an insertion before its end itself (VectorQ::Cambios), and a point
  // appended lies past any copy under way, so no edit is counted.
  void TeModifique_Anyadiendo();
  // The edits made in place so far (TeModifique); read under the points
  // lock by a copy that must find every one of them.
  uint32_t Ediciones() const { return ediciones.load(); }
  // Tracks, waypoints and waypoint files may be dropped on a track.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  // The position of point i, null when it does not exist.
  TPuntoCoord* CoordPtr(int indice) override;
  // Open and save by the name's extension (VolGPSFicheros.cpp): "TRK" and
  // "PLE" the own text format, "PLT" OziExplorer (read only), "IGC" (and
  // "IGZ" to read) flight records, "GPX". Lee reads with the flag false.
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  bool LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_cabecera) override;
  // Once points were dropped while recording, the file alone holds the
  // whole track: the pending points are appended first, then the file is
  // copied to the new name (same format) or read back and written in the
  // other one; the track takes the new name only when it can go on
  // appending there ("IGC", "TRK", "PLE"). A whole "IGC", "TRK" or "PLE"
  // file is written from a copy of the track taken under the points lock,
  // without it (the paint and the ports take the fleet lock, then the
  // points lock); a recording track's next append starts after the last
  // point it holds.
  // A new name is written as Cambia_Nombre writes it.
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  // Writes the track's name (the user renames the track). The name is read
  // under the lock of the list that holds the track (TVecVuelos::
  // Busca_Archivo, on a port thread) and under the file lock (the track's
  // own saves): it is written under both, the list's lock taken first and
  // the file lock only tried under it (a save under way is waited for with
  // the list's lock free). The caller holds none of the track's locks.
  void Cambia_Nombre(const TStringNomFitx& nuevo);
  // Cambia_Nombre for a caller with the guard `fichero` over the file lock,
  // not entered: the name becomes `nuevo` when `si` (called under both
  // locks; empty: always) allows it, and the guard holds the file lock on
  // return in either case. True when the name was written.
  bool Cambia_Nombre_Entrando(TCriticalSectionQOREntra& fichero, const TStringNomFitx& nuevo,
                              const std::function<bool()>& si);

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
  // The value of a whole-track field; false (empty text) for a field the
  // track does not answer. (VolGPSCampos.cpp)
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) override;
  // Field 175: one value per line style (number and name). (VolGPSCampos.cpp)
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  // The track's popup commands; `punto` names the point under the pen
  // (negative: none), whose linked files get entries. (VolGPSMenu.cpp)
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;

  // --- the track's own operations ---
  // UTC minus local time [s]: the track's own offset when it has one, else
  // the device's.
  virtual TDifTemps Dif_Horaria();
  // A copy of the pilot text.
  virtual DString Nombre_Piloto();
  // Draws every segment of a visible track (VolGPSPinta.cpp): the pixel
  // width plus `ancho_extra` when that is above 0, widened to the width in
  // metres at the context's scale; a colour override (may be null) replaces
  // the track colour. With `guarda_pantalla` each drawn point's pixel is
  // kept (Posicion_Pantalla). Nothing on a perspective context. A track whose
  // extent is off screen marks every point not drawn (x -10000). A
  // moving-map track is not drawn while its recording mobile is hidden or
  // with Modo_Pintar_Track_MovingMap 3. User-interface thread; takes the
  // points lock.
  virtual void Pinta_Vuelo(int ancho_extra, IDCcoord& dc, int primero, int ultimo, const TColorIG* color_forzado,
                           bool guarda_pantalla);

  // The segment painter: draws the segment that starts at point `inicio`
  // from point `desde` on, `ancho` pixels wide unless the segment sets its
  // own width; `primero` and `ultimo` are passed through unused. Answers
  // the first point of the next segment, -1 after the last one or for an
  // index out of range. The moving map calls it to draw the newest points
  // of a live track. Takes the points lock.
  int Pinta_Track(int inicio, int desde, int ancho, IDCcoord& dc, int primero, int ultimo,
                  const TColorIG* color_forzado, bool guarda_pantalla);

  // --- header ---
  // The default header of the settings (section "_Default"): take-off site,
  // pilot, glider type and ID, contest ID and class; no second header name.
  void Pon_Cabecera_Config();
  // The next colour of the default list.
  void Pon_Color_Defecto();
  void Set_Dif_Horaria(const TDifTemps& d);
  // Names a downloaded track: "Vuelos" line 34 with a download counter, the
  // local start time and date, the device log's name; by
  // `Default_Naming_Track` the short IGC or the date name (with `indice`),
  // the log name itself for a named log, "-" and the suffix, and the
  // extension by `Default_Track_Format`. The track has no file yet.
  void Pon_Nombre_Descarga(int indice, const char* sufijo);
  // Recorder identification after a device download.
  void Set_Datos_Descarga(const char* producto, const char* version, const char* serie,
                          const char* piloto_dispositivo, const char* id_registrador);

  // --- recording to the file (VolGPSAnyadeFichero.cpp) ---
  // Appends the points added since the previous call to the track's file
  // (written whole the first time), then drops the oldest points so that
  // at most `mantener` stay in memory. An IGC file keeps its own G line
  // last and valid: the file is rewritten through a temporary file and
  // renamed over the old one. A text file ("TRK", "PLE") is appended to
  // and cut back to its old length when a write fails. On failure nothing
  // is dropped and the file is as it was, so the next call writes the
  // same points once. The newest `provisionales` points are not written
  // yet (the live recording replaces its last point until the next fix
  // confirms it): a later call writes them, or the points that took their
  // place; the track stays modified while they wait.
  bool GravateAppendReduciendo(DString& error, int mantener, int provisionales = 0);

  // --- generated file names (VolGPSFicheros.cpp) ---
  // The 8-character IGC name: year digit, month and day as base-36 digits,
  // the recorder part of `Default_IGC_Name`, the flight number.
  void Nombre_IGC_Corto(DString& nombre, int vuelo);
  // "YYYY-MM-DD-VNX-<Default_IGC_Name>-NN" of the local start time; the
  // length.
  int Nombre_Track_Fecha(DString& nombre, int contador);
  // Today's first free name "YYYY-MM-DD-VNX-<Default_IGC_Name>-NN.<ext>"
  // in `carpeta` (NN 1..98; ".TRK" when `Default_Track_Format` is 1, else
  // ".IGC"); true when even the last name tried exists.
  static bool Nombre_Track_APRS(DString& nombre, const char* carpeta);

  // --- own text format, "TRK" and "PLE" (VolGPSTRK.cpp) ---
  // Writes the track to its file name, whose extension becomes "TRK" unless
  // it is "PLE" (the name written as Cambia_Nombre writes it), as every
  // whole save does (ficheros_track::Guarda_Entero): from a copy, under the
  // file lock. False with the error text when the file cannot be written;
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
  // name through a temporary file renamed over it, then the track is saved
  // (TeGuarde) when it is still as the document found it; false with the
  // writer's text.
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
  // Saves under the track's name with the extension "IGC" (written as
  // Cambia_Nombre writes it), as every whole save does (ficheros_track::
  // Guarda_Entero): from a copy, under the file lock, written to name +
  // ".tmp", then renamed over the old file in one step (with copia_bak the
  // old file is first copied to the extension "bak").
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
  // track then keeps (the painter's block summary is rebuilt). Nothing when
  // p is null or gives the same grid as the track's (Misma_Rejilla: the
  // same projection in the same units and offset).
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
  // Tiene_Alturas: the profile graph plots altitudes.
  bool Tiene_Datos_Grafica() override { return Tiene_Alturas(); }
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

  // --- device downloads (VolGPSDescarga.cpp) ---
  // Points before the first point with a valid position take its position;
  // runs of points without one between two valid points are interpolated
  // linearly in degrees. Points after the last valid one, and the validity
  // flags, stay as they are.
  void Completa_Posiciones();
  // The index of the point at t (Punto_En_Tiempo with the same flag).
  int Indice_En_Tiempo(const TTempsUTC& t, bool libre);
  void Corrige_Segundos_GPS();
  // Every point not drawn: its screen x becomes -10000.
  void Borra_Posiciones_Pantalla();
  // Where the last paint that kept screen positions drew point i: x -10000
  // when it did not (a point passed over off screen, a track off screen, a
  // point appended since, every point after a change at existing indexes,
  // an index out of range). Takes the points lock.
  TPointIG Posicion_Pantalla(int i);
  // Keeps p as point i's screen position, as the painter does (an index
  // out of range is ignored). Takes the points lock.
  void Pon_Posicion_Pantalla(int i, const TPointIG& p);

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

  // --- point filters and edits (VolGPSEdicion.cpp) ---
  // Each takes the points lock, flags the track modified and recalculates
  // it. "After an edit" the signature state becomes the placeholder state
  // when the track carried the program's own signature, else it is dropped.
  // Removes the aberrant points (Busca_Aberrantes), clears altitudes above
  // 10000 m to -1, applies the after-edit rule.
  void Elimina_Aberrantes();
  // Removes the points where the recorder stood still at the start (until
  // it moved 150 m or 30 m up or down, points 0-2 not counted) and at the
  // end. With `solo_prueba` nothing changes: true when there are such
  // points. A track that never moves that far keeps every point (false).
  bool Elimina_Parados(bool solo_prueba);
  bool Elimina_Parados_Ambos();
  // Deletes the first n points / the points from j (clamped to 0) to the
  // end; applies the after-edit rule.
  void Elimina_Puntos_Inicio(int n);
  void Elimina_Puntos_Final(int j);
  // Starts a new segment after point i (a copy of it, with a colour that
  // differs from the neighbouring segments'). Always false.
  bool Reparte_Tramos(int i);
  // Deletes the segment that holds point i.
  void Elimina_Tramo(int i);
  // Gives the points date d keeping their times of day; a point earlier
  // than the one before it (past midnight) moves to the next day.
  void Cambia_Fecha(const TTemps& d);
  // Times from `inicio` at `velocidad` [m/s] along the points; drops the
  // signature state. Below 0.0001 m/s only the signature state changes.
  void Asigna_Tiempos(const TTempsUTC& inicio, double velocidad);
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  // This track becomes a copy of the source's header and of its points
  // primero..ultimo (clamped). A copy of part of a signed track gets the
  // after-edit rule: the source's verbatim file text is not the copy's.
  void Copia_Puntos(const TVolGPS& origen, int primero, int ultimo);
  // The header that Copia_Puntos copies, without the name and the colour.
  void Copia_Cabecera(const TVolGPS& origen);
  // This new, empty track becomes what a writer reads of the source: its
  // name, colour, header, stored records, extent, its task's C records
  // (made once, as text) and copies of its first n points (negative:
  // all), packed in one block. Nothing is recalculated: the copy is
  // written as the source would be. The source's points lock is held a
  // few milliseconds at a time and let go in between (the paint and the
  // ports wait for no long copy; the caller holds none of its locks): when
  // points were moved or removed (VectorQ::Cambios) or an edit changed the
  // track in place (Ediciones) meanwhile, the copy starts again, header
  // and all, the third time in one hold. `al_empezar` runs under the
  // source's lock as each copy starts (the last run is the copy's). False,
  // no point copied, when memory for the points' block is short.
  bool Copia_Para_Escribir(TVolGPS& origen, int n, const std::function<void()>& al_empezar);
  // TIPO_VUELO: the target (a TVolGPS) becomes a copy; any other: false.
  bool Clonate(TTipoObjetoGPS tipo_, void* destino) const override;
  // Appends new tracks cut from this one to the list (owned by it): mode 0
  // at gaps of more than 600 s, mode 1 in pieces of n points (250..count)
  // sharing their boundary points. This track is not changed.
  void Separa_Tracks(int modo, VectorP<TVolGPS>& lista, int n);
  // Sets one header value from its text or number.
  void Modifica_Campo_Cabecera(TEnumCampo campo, const char* texto, double valor);
  void Modifica_Campo_Global(TEnumCampo campo, const char* texto, double valor) override;

  // --- recalculation and live points (VolGPSRecalculo.cpp) ---
  // Rebuilds cumulative distances, totals, extremes and flags while the
  // track needs it. The argument is ignored.
  void Recalculate(bool = true);
  // A fix of the receiver (fix-reading thread): stored in time order, the
  // track owning it; -1, the point staying with the caller, for a
  // duplicate. A gap [s] above 0 breaks the line where fixes lie that far
  // apart.
  int Anyade_Punto_Tiempo_Real(TPuntVol* p, int salto);
  // A track read whole that is to take live points, prepared before any
  // other thread can reach it, so that its first live point costs what a
  // later one does: its points moved from a read's packed block into
  // pointer storage with as much room again, its extent made current and,
  // given a grid (null: none), its points projected into it and the
  // painter's block summary and screen positions (none drawn) made.
  // Nothing for a track without points.
  // Takes the points lock.
  void Prepara_Tiempo_Real(const TProyeccion* rejilla);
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
  // The painter's summary of the points by blocks (BloquesTrack.hpp), under
  // the points lock. Code that gives segment data to a point already in
  // the track, or takes it away, calls bloques.Invalida().
  TBloquesTrack bloques;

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
  std::string texto_fichero;  // the file's text as read, whole: NUL bytes too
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

  uint8_t en_reproduccion = 1;  // the track takes part in a replay of all tracks
  int ancho_linea = 2;        // [pixels]
  // The last point the moving map's incremental paint drew; -1 none.
  int ultimo_punto_pintado = -1;
  int estilo_linea = 0;       // line style number (field 175), IDC::RetornaStringTipoLineas index
  double ancho_linea_m = -1.0;  // [m]; negative = none
  int32_t tipo_vuelo = 0;     // kind word: 1 draws a missing width in metres as a moving-map track
  float vario_max_usuario = 0;  // [m/s], field 104
  float vario_min_usuario = 0;  // [m/s], field 105
  DString log_dispositivo;    // the device log it came from ("ACTIVE LOG")
  int32_t indice_dispositivo = -1;  // the track's index in the device that sent it
  uint8_t tiempos_invalidos = 0;    // a downloaded point carried a time before 1990
  uint8_t descargado = 0;           // brought by a device download not yet integrated
  int32_t duracion_descarga = 0;    // [ms] of the download that brought the track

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
  std::atomic<uint32_t> ediciones{0};  // TeModifique's count

  // Recording.
  uint8_t copia_bak = 0;       // an IGC save keeps the old file as "bak"
  uint8_t flag_movingmap = 0;  // with copia_bak: a track of the moving map
  TRefMovilGrabacion movil_grabando;  // the mobile recording here; weak
  TTempsUTC ultimo_anyadido;   // last time appended to the file; null = none
  // The lock of the list that holds the track (TVecVuelos::Anyade); the
  // track's name is written under it. Null: no list, no other reader.
  const TCriticalSectionQOR* bloqueo_lista = nullptr;
  int eliminados = 0;          // points dropped from the front while recording
  // Serialises the saves and appends of the track's file (the recording
  // mobile and a save of the user may run at once). Never taken under the
  // points lock.
  TCriticalSectionQOR bloqueo_fichero;
};
