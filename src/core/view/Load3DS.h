#pragma once
// Reads the module's 3D model from a 3DS file: meshes, material names, diffuse colours and
// texture map names; every other chunk is passed over. Any input is safe: lengths that do
// not match their data are clipped, never trusted.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/view/Model3D.h"

namespace orvane {

/// Where the tool looks for its model, relative to its working directory.
inline constexpr const char* kModelFile = "../config/Mod.3DS";

/// Reads `file` whole (it is read once at start-up) and loads it as Load3DSFromBytes does.
/// A file that cannot be opened or read gives false and, when `diagnostic` is given,
/// "Unable to find the file: <path>!".
bool Load3DS(const std::filesystem::path& file, Model3D& out, std::string* diagnostic = nullptr);

/// Replaces `out` with the model in `bytes`, vertex normals computed, and returns true.
/// When the first chunk is not the main chunk it returns false, leaves `out` empty and,
/// when `diagnostic` is given, sets "Unable to load PRIMARY chuck from file: <sourceName>!".
/// Diagnostics are at most 255 bytes.
bool Load3DSFromBytes(std::span<const std::uint8_t> bytes, Model3D& out,
                      std::string* diagnostic = nullptr, std::string_view sourceName = {});

}  // namespace orvane
