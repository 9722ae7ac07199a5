/*
 * Builds a 3DS file as one growing byte buffer in which every value is appended little-endian.
 * Begin pushes the header offset onto a stack and writes a zero length, and End pops the most
 * recent entry and patches the real length, so each Begin must be paired with an End. Chunks
 * opened with a stated length keep that length unchanged.
 */
#include "ThreeDsWriter.h"

#include <algorithm>
#include <bit>
#include <fstream>

namespace orvane::model3ds {

CThreeDsWriter& CThreeDsWriter::Begin(std::uint16_t id) {
  // The recorded start is the header's own offset, so the patched length includes the 6 header
  // bytes.
  open_.push_back({bytes_.size(), true});
  return U16(id).U32(0);
}

CThreeDsWriter& CThreeDsWriter::BeginWithLength(std::uint16_t id, std::uint32_t length) {
  open_.push_back({bytes_.size(), false});
  return U16(id).U32(length);
}

CThreeDsWriter& CThreeDsWriter::End() {
  // An End with nothing open is ignored rather than failing.
  if (open_.empty()) return *this;
  const Open chunk = open_.back();
  open_.pop_back();
  if (chunk.patch) {
    // The length covers everything written since Begin, including nested chunks. A chunk with no
    // contents gets a length of 6.
    const auto length = static_cast<std::uint32_t>(bytes_.size() - chunk.start);
    // The length goes into the four bytes after the 2-byte id, low byte first.
    for (std::size_t k = 0; k < 4; ++k)
      bytes_[chunk.start + 2 + k] = static_cast<std::uint8_t>(length >> (8 * k));
  }
  return *this;
}

CThreeDsWriter& CThreeDsWriter::U8(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

CThreeDsWriter& CThreeDsWriter::U16(std::uint16_t v) {
  return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8));
}

CThreeDsWriter& CThreeDsWriter::U32(std::uint32_t v) {
  return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
}

// Writes the float's raw bit pattern, not a converted integer value.
CThreeDsWriter& CThreeDsWriter::F32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }

CThreeDsWriter& CThreeDsWriter::Text(std::string_view text) {
  for (char c : text) U8(static_cast<std::uint8_t>(c));
  return U8(0);
}

CThreeDsWriter& CThreeDsWriter::Raw(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<std::uint8_t> CThreeDsWriter::Truncated(std::size_t count) const {
  // A count larger than the buffer is clamped, so the whole buffer is returned.
  const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes_.size()));
  return {bytes_.begin(), end};
}

bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream's state after close reflects failures in opening, writing or closing the file.
  return static_cast<bool>(out);
}

}  // namespace orvane::model3ds
