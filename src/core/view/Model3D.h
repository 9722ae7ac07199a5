#pragma once
// The module's 3D model as loaded from a 3DS file, in the view's axes.
//
// What the loader guarantees, so drawing code needs no checks of its own:
// - every face index is a valid index into `vertices` and `normals`;
// - `normals` has exactly one entry per vertex;
// - `materialIndex` is -1, 0 (the default, also when there are no materials) or a valid
//   index into `materials`; it may exceed a fixed-size texture table: check it there;
// - `texCoords` holds what the file gave and may be shorter than `vertices`: look a
//   coordinate up only when its index is below texCoords.size().

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

/// Longest name or file name kept (the rest of a longer one is dropped).
inline constexpr std::size_t kModelNameMax = 254;

struct Model3DMaterial {
  std::string name;     // at most kModelNameMax bytes
  std::string mapFile;  // first texture map; empty when none
  std::array<unsigned char, 3> colour{};  // diffuse R, G, B
  bool operator==(const Model3DMaterial&) const = default;
};

struct Model3DObject {
  std::string name;  // at most kModelNameMax bytes
  int materialIndex = 0;  // -1 when its material group names no material
  bool textured = false;  // its material has a map file
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // unit length; (0, 0, 0) for a vertex no face shapes
  std::vector<std::array<float, 2>> texCoords;
  std::vector<std::array<int, 3>> faces;
  bool operator==(const Model3DObject&) const = default;
};

struct Model3D {
  std::vector<Model3DMaterial> materials;
  std::vector<Model3DObject> objects;
  bool operator==(const Model3D&) const = default;
};

}  // namespace orvane
