/*
 * Hashes a byte string with Nettle's SHA-256 and spells the 32-byte digest as 64 lower-case hex
 * characters.
 */
#include "core/plan/PlanDigest.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace orvane::plan {

std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // High nibble first, so byte 0x3a gives "3a".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace orvane::plan
