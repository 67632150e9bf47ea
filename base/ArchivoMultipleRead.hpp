// Packet files (extension hmap): many files bundled in one, read in place.
//
// A file inside a packet is opened for reading by the packet's path, a
// backslash and the entry's name ("maps\Alps.hmap\mainfile.imp"); the file
// object asks the installed manager (TVirtualFatMultipleFiles) for the
// entry's offset and size and becomes a window on it.
//
// Format (little-endian; offsets from the start of the file):
//   0   26  magic "Kartovel File Packet file" and a NUL
//   26  4   version, 1
//   30  8   index offset (>= 10)
//   38  ..  entry blocks: data size (8), name length N (4), N name
//           characters without NUL, the data
//   index: magic 0x5234AABB (4), entry count (4), entries: name as a binary
//          text token (16-bit length, characters, NUL), block offset (8),
//          data size (8)
#pragma once

#include <cstdint>

#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"

// One index entry of a packet file.
class KT_API TMIndexFile {
public:
  TMIndexFile() = default;
  TMIndexFile(const TMIndexFile& o) = default;
  TMIndexFile& operator=(const TMIndexFile& o) = default;

  // Reads one entry as binary tokens; false when the file ends first.
  bool Lee(TFicheroQOR& file);
  void Guarda(TFicheroQOR& file);

  TStringNomFitx nombre;
  int64_t offset = 0;  // of the entry block [bytes from the start]
  int64_t size = 0;    // of the entry's data [bytes]
};

class KT_API TArchivoMultipleRead : public TVirtualFatMultipleFiles {
public:
  static constexpr const char* kMagic = "Kartovel File Packet file";
  static constexpr int kLongMagic = 26;
  static constexpr int kVersion = 1;
  static constexpr uint32_t kMagicIndice = 0x5234AABB;

  TArchivoMultipleRead();
  ~TArchivoMultipleRead() override;

  // True when `folder` has the extension hmap (any case) and is a file.
  bool Smell(TStringNomFitx& folder) override;
  // The index is read anew at every call; when a name appears more than
  // once, the last index entry wins. Names are matched with case.
  bool Lee_Posiciones(TFicheroQOR& file, TStringNomFitx& container, DString& entry, int64_t& start,
                      int64_t& size) override;

protected:
  // Reads the header and the index from position 0; the error text is left
  // untouched. Counts, offsets and name lengths are checked against the
  // size of the file.
  bool Open(TFicheroQOR& file, DString& error);

  DString nombre;
  int64_t offset_indice;
  Vector<TMIndexFile> indice;
};

// The container manager of the whole system (one global instance).
class KT_API TArchivoMultipleReadR : public TArchivoMultipleRead {};
