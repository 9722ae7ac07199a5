#pragma once
// Builds 3DS files chunk by chunk in memory. Chunk lengths are filled in when a chunk is
// closed, unless a chunk was opened with a stated length — that is how tests write files
// whose lengths lie.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace orvane::model3ds {

class CThreeDsWriter {
 public:
  /// Opens a chunk; End() writes its true length (header and contents).
  CThreeDsWriter& Begin(std::uint16_t id);
  /// Opens a chunk whose header says `length`, whatever it ends up holding.
  CThreeDsWriter& BeginWithLength(std::uint16_t id, std::uint32_t length);
  /// Closes the innermost open chunk.
  CThreeDsWriter& End();

  CThreeDsWriter& U8(std::uint8_t v);
  CThreeDsWriter& U16(std::uint16_t v);
  CThreeDsWriter& U32(std::uint32_t v);
  CThreeDsWriter& F32(float v);
  /// The text and its terminating NUL.
  CThreeDsWriter& Text(std::string_view text);
  CThreeDsWriter& Raw(std::span<const std::uint8_t> bytes);

  /// Everything written so far; chunks still open keep the length 0 in their header.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  /// The first `count` bytes, for files cut short.
  std::vector<std::uint8_t> Truncated(std::size_t count) const;

 private:
  struct Open {
    std::size_t start;
    bool patch;
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<Open> open_;
};

/// Writes `bytes` to `file` (replacing it). False when the file cannot be written.
bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace orvane::model3ds
