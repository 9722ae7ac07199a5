#pragma once
// The model the tool ships: a compass module seen from behind — a flat board, its connector
// on the rear end, a sensor chip, and an arrow on top pointing the way the module heads.

#include <cstdint>
#include <vector>

namespace orvane::model3ds {

/// The shipped model as 3DS file bytes: four objects, each with its own material.
std::vector<std::uint8_t> ModuleModelFile();

}  // namespace orvane::model3ds
