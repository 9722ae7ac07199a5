#pragma once
// The SHA-256 of a plan file's bytes, as lower-case hex: names the exact plan a unit was
// tested with in its record.

#include <string>
#include <string_view>

namespace orvane::plan {

std::string Sha256Hex(std::string_view bytes);

}  // namespace orvane::plan
