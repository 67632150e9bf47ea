// The reader of files that hold waypoints, tracks and routes at once: KML
// (OGC KML 2.2) and GPX 1.1. It hands back new, unparented elements for the
// document to open: waypoint files, tracks and routes.
//
// KML: the first "Document" of the root element is read; point placemarks
// become waypoints, one waypoint file per document or folder (named after
// the file or the folder), line-string placemarks become tracks. Other KML
// items (descriptions, shared styles, polygons, gx:Track...) are ignored.
// A placemark's LineStyle colour (aabbggrr) is used without its alpha byte.
// GPX: the "wpt" elements make one waypoint file, every "trk" a track and
// every "rte" a route, read by their own GPX readers. Compressed KML ("kmz")
// is not read here. Both are read as they stream in: a KML placemark, a
// GPX waypoint, route point or track point is read once whole and dropped,
// so the item tree holds one at a time.
//
// Positions are read in datum 0 and converted to the working datum.
#pragma once

#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class DString;
class TBaliza;
class TElementoGPS;
class TItemXML;
class TPuntoGrados;
class TStringNomFitx;
class TVolGPS;

// Reads the file and appends the elements it makes to `out` (the caller
// owns them). KML elements have flag bit 0 set (no file of their own yet).
// False for "kmz" ("Compressed KML (KMZ) is not read: unpack it and open the
// KML file it holds: <name>"), with the XML reader's error for an
// unreadable file, "Error in <coordinates> tag" for a malformed tuple, and
// "Kartovel could not read any usefull data from <name>" when a file gives
// nothing (a GPX file, a KML file without "Document" or whose "Document"
// holds no placemark with a position). A file too big for the memory left
// gives "Not enough memory to read <name>", and `out` keeps only what it
// held before.
KT_API bool Lee_KML(const TStringNomFitx& name, VectorP<TElementoGPS>& out, DString& error);
// One "Document" or "Folder": its tracks in placemark order, then its
// waypoint file (when it holds a waypoint), then its folders, depth first.
KT_API bool Lee_Contenedor_KML(TItemXML& contenedor, VectorP<TElementoGPS>& out, const DString& nombre_lista,
                               DString& error);
// One placemark into a new waypoint or a new track (or neither; a track
// wins over a point of the same placemark). A Point's position is its child
// "coordinates", wherever that stands among its children.
KT_API bool Lee_Placemark_KML(TItemXML& placemark, TBaliza*& baliza, TVolGPS*& track, DString& error);
// The tuples of a "coordinates" text: blank-separated "lon,lat[,alt]".
KT_API bool Lee_Coordenadas_KML(const DString& texto, Vector<TPuntoGrados>& puntos, DString& error);
