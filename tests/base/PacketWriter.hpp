// Test-only writer of packet files (.hmap), built from the format alone so
// that the reader is not checked against itself.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kt_test {

struct PacketEntry {
  std::string name;
  std::string data;
};

inline void PutLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string PacketHeader(int64_t index_offset, int32_t version = 1) {
  std::string out("Kartovel File Packet file", 25);
  out += '\0';
  PutLE(out, static_cast<uint32_t>(version), 4);
  PutLE(out, static_cast<uint64_t>(index_offset), 8);
  return out;
}

inline std::string EntryBlock(const PacketEntry& e) {
  std::string out;
  PutLE(out, e.data.size(), 8);
  PutLE(out, e.name.size(), 4);
  return out + e.name + e.data;
}

// Index with the given entries at the given block offsets.
inline std::string PacketIndex(const std::vector<PacketEntry>& entries,
                               const std::vector<int64_t>& offsets, int32_t count) {
  std::string out;
  PutLE(out, 0x5234AABBu, 4);
  PutLE(out, static_cast<uint32_t>(count), 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    PutLE(out, entries[i].name.size(), 2);
    out += entries[i].name;
    out += '\0';
    PutLE(out, static_cast<uint64_t>(offsets[i]), 8);
    PutLE(out, entries[i].data.size(), 8);
  }
  return out;
}

// A whole packet; the block offsets are returned in `offsets`.
inline std::string BuildPacket(const std::vector<PacketEntry>& entries,
                               std::vector<int64_t>* offsets = nullptr) {
  std::string blocks;
  std::vector<int64_t> at;
  for (const PacketEntry& e : entries) {
    at.push_back(38 + static_cast<int64_t>(blocks.size()));
    blocks += EntryBlock(e);
  }
  if (offsets) *offsets = at;
  return PacketHeader(38 + static_cast<int64_t>(blocks.size())) + blocks +
         PacketIndex(entries, at, static_cast<int32_t>(entries.size()));
}

// A sparse packet whose one entry lies at `block_offset` (beyond 4 GiB when
// asked), for the 64-bit positions.
inline void WriteSparsePacket(const std::string& path, const PacketEntry& e, int64_t block_offset) {
  const std::string block = EntryBlock(e);
  const int64_t index_offset = block_offset + static_cast<int64_t>(block.size());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << PacketHeader(index_offset);
  out.seekp(block_offset);
  out << block << PacketIndex({e}, {block_offset}, 1);
}

}  // namespace kt_test
