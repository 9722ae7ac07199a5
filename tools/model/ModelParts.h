#pragma once
// Materials and mesh objects as a 3DS file holds them, and the shapes the shipped model is
// made of. Coordinates are in the file's axes: x right, y forward, z up.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ThreeDsWriter.h"
#include "core/view/Model3D.h"

namespace orvane::model3ds {

struct MaterialPart {
  std::string name;
  std::array<std::uint8_t, 3> colour{};  // written as a 24-bit colour
  std::string mapFile;                   // empty: no texture map
};

struct MeshPart {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<std::array<std::uint16_t, 3>> faces;  // counter-clockwise seen from outside
  std::vector<std::array<float, 2>> texCoords;      // none written when empty
  std::optional<std::string> material;              // the face material group, if any

  /// Appends a flat-shaded prism: the convex polygon `outline` (x, y), counter-clockwise
  /// seen from above, extruded from z0 up to z1. Each side gets its own vertices.
  void AddPrism(const std::vector<std::array<float, 2>>& outline, float z0, float z1);
  /// Appends a solid between two convex outlines of as many corners, `bottom` at z0 and
  /// `top` at z1, corner k joined to corner k (a box with sloped sides when `top` is smaller).
  void AddLoft(const std::vector<std::array<float, 2>>& bottom, float z0,
               const std::vector<std::array<float, 2>>& top, float z1);
  /// Appends a box between two opposite corners.
  void AddBox(const Vec3& low, const Vec3& high);
};

/// AFFF with name A000, diffuse A020 (24-bit) and, when given, texture map A200 / A300.
void WriteMaterial(CThreeDsWriter& w, const MaterialPart& material);
/// 4000 with name and mesh 4100: vertices 4110, mapping 4140, faces 4120 holding the
/// material group 4130 (all faces) and a smoothing-group list 4150.
void WriteObject(CThreeDsWriter& w, const MeshPart& mesh);

/// A complete file as modelling programs lay it out: 4D4D { version, 3D3D { mesh version,
/// materials, master scale, objects }, keyframer }.
std::vector<std::uint8_t> BuildModelFile(const std::vector<MaterialPart>& materials,
                                         const std::vector<MeshPart>& objects);

}  // namespace orvane::model3ds
