#pragma once
// The model the tool ships: a compass module seen from behind and above — a housing with a
// bevelled lid, its connector on the rear end, and on the lid a label plate and an arrow
// pointing the way the module heads.

#include <cstdint>
#include <vector>

namespace orvane::model3ds {

/// The shipped model as 3DS file bytes: four objects, each with its own material.
std::vector<std::uint8_t> ModuleModelFile();

}  // namespace orvane::model3ds
