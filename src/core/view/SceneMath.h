#pragma once
// The numbers behind the 3D view that need no OpenGL: how a reading turns the model for
// each device model, the colour of each object, the camera and the texture lookup.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/protocol/ProtocolTypes.h"

namespace orvane::scene {

// Camera: 40° vertical field of view, the model 15 units in front of it.
inline constexpr double kFieldOfViewDeg = 40.0;
inline constexpr double kNearPlane = 0.1;
inline constexpr double kFarPlane = 400.0;
inline constexpr float kModelDistance = 15.0f;

/// The rotations applied to the model, in degrees, about Y, then X, then Z.
struct Angles {
  double y = 0, x = 0, z = 0;
  bool operator==(const Angles&) const = default;
};

/// The first four models (TRX110, TRX120, TRW210, TRW220) mount their sensor the other way
/// round in pitch and roll; every model turns against the heading.
inline Angles RotationFor(DeviceModel model, const AttitudeReading& r) {
  if (model >= 0 && model <= 3) return {-r.yaw, r.pitch, -r.roll};
  return {-r.yaw, -r.pitch, r.roll};
}

/// The largest turn between two sets of rotations, in degrees, each angle taken the short
/// way round the circle (a heading from 359.9° to 0.1° turned 0.2°).
inline double LargestTurn(const Angles& a, const Angles& b) {
  auto turn = [](double from, double to) { return std::abs(std::remainder(to - from, 360.0)); };
  return std::max({turn(a.y, b.y), turn(a.x, b.x), turn(a.z, b.z)});
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

/// One base byte per object; red = d + 77, green = blue = 3·d + 77, each modulo 256.
inline constexpr std::array<std::uint8_t, 8> kObjectColourBases{48, 18, 27, 82, 32, 38, 60, 32};

/// The colour every vertex of object `index` takes. Objects beyond the eighth repeat the
/// table from its start, so a larger model stays in the same palette.
constexpr Rgb ObjectColour(std::size_t index) {
  const unsigned d = kObjectColourBases[index % kObjectColourBases.size()];
  const auto red = static_cast<std::uint8_t>((d + 77) % 256);
  const auto cyan = static_cast<std::uint8_t>((3 * d + 77) % 256);
  return {red, cyan, cyan};
}

/// Width over height of the viewport; an empty side counts as one pixel, so a window
/// shrunk to nothing never divides by zero.
constexpr float AspectRatio(int width, int height) {
  return static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
}

/// Texture names by material index. Nothing loads a texture image, so every entry stays 0.
inline constexpr std::size_t kTextureTableSize = 100;
using TextureTable = std::array<unsigned, kTextureTableSize>;

/// The texture to bind for a material index: 0 (none) for -1 and for any index the table
/// does not reach.
constexpr unsigned TextureFor(const TextureTable& table, int materialIndex) {
  if (materialIndex < 0 || static_cast<std::size_t>(materialIndex) >= table.size()) return 0;
  return table[static_cast<std::size_t>(materialIndex)];
}

}  // namespace orvane::scene
