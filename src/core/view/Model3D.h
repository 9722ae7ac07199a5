#pragma once
// The module's 3D model as loaded from a 3DS file, in the view's axes.

#include <array>
#include <string>
#include <vector>

namespace orvane {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

struct Model3DMaterial {
  std::string name;     // at most 254 bytes
  std::string mapFile;  // first texture map; empty when none
  std::array<unsigned char, 3> colour{};  // diffuse R, G, B
};

struct Model3DObject {
  std::string name;  // at most 254 bytes
  int materialIndex = 0;  // -1 when its material group names no material
  bool textured = false;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<std::array<float, 2>> texCoords;
  std::vector<std::array<int, 3>> faces;
};

struct Model3D {
  std::vector<Model3DMaterial> materials;
  std::vector<Model3DObject> objects;
};

}  // namespace orvane
