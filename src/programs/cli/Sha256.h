#pragma once
// SHA-256 of a byte string, as lower-case hex: names the exact plan a unit was tested with.

#include <string>
#include <string_view>

namespace orvane::cli {

std::string Sha256Hex(std::string_view bytes);

}  // namespace orvane::cli
