// Streaming reader of the "trk" elements of a GPX document read into an item
// tree (TDocumentoXML's listener): the points of every "trk"/"trkseg"/"trkpt"
// go straight into a track of that "trk" and leave the tree as they are
// read, so a long track never waits in the tree. The "trk" items stay (with
// their name, description and emptied segments) in document order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/DocumentoXML.hpp"
#include "platform/Export.hpp"

class TItemXML;
class TVolGPS;

class KT_API TLectorTracksGPX : public TOyenteXML {
public:
  // `bytes_fichero`: the size of the file read (0: unknown), which bounds
  // how many points a track of it can hold.
  explicit TLectorTracksGPX(uint64_t bytes_fichero = 0);
  ~TLectorTracksGPX() override;
  TLectorTracksGPX(const TLectorTracksGPX&) = delete;
  TLectorTracksGPX& operator=(const TLectorTracksGPX&) = delete;

  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override;
  // The points read of the "trk" item `trk` in a new track (the caller owns
  // it; null when none were read), before its name, description and totals
  // (TVolGPS::Lee_GPX_Trk of the item gives them).
  TVolGPS* Toma_Track(const TItemXML& trk);

private:
  struct TEntrada;
  const uint64_t bytes_fichero_;
  std::map<const TItemXML*, std::unique_ptr<TEntrada>> tracks_;
};
