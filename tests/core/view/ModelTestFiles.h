#pragma once
// Helpers for the 3DS loader tests: files built with the model writer, and the checks every
// loaded model must pass whatever the file held.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ModelParts.h"
#include "ThreeDsWriter.h"
#include "core/view/Load3DS.h"
#include "core/view/ThreeDsChunks.h"

namespace orvane::test {

using Bytes = std::vector<std::uint8_t>;
using model3ds::CThreeDsWriter;
namespace id = chunk3ds;

/// 4D4D { 3D3D { body } } with true lengths.
inline Bytes MainFile(const std::function<void(CThreeDsWriter&)>& body) {
  CThreeDsWriter w;
  w.Begin(id::kMain).Begin(id::kEditor);
  body(w);
  w.End().End();
  return w.Bytes();
}

/// One triangle (0, 0, 0), (1, 0, 0), (0, 0, 1) in the file's axes.
inline model3ds::MeshPart Triangle(std::string name, std::optional<std::string> material = {}) {
  return {std::move(name), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}, {}, std::move(material)};
}

inline Model3D LoadBytes(const Bytes& bytes, bool* ok = nullptr) {
  Model3D model;
  const bool loaded = Load3DSFromBytes(bytes, model);
  if (ok) *ok = loaded;
  return model;
}

/// The first broken promise of the model to the drawing code, or "" when it keeps them all.
inline std::string Unsound(const Model3D& model) {
  for (const Model3DMaterial& m : model.materials)
    if (m.name.size() > kModelNameMax || m.mapFile.size() > kModelNameMax) return "material name too long";
  for (const Model3DObject& o : model.objects) {
    if (o.name.size() > kModelNameMax) return "object name too long";
    if (o.normals.size() != o.vertices.size()) return o.name + ": normals do not match vertices";
    for (const auto& face : o.faces)
      for (int index : face)
        if (index < 0 || static_cast<std::size_t>(index) >= o.vertices.size())
          return o.name + ": face index " + std::to_string(index) + " out of range";
    if (o.materialIndex < -1 ||
        (o.materialIndex > 0 && static_cast<std::size_t>(o.materialIndex) >= model.materials.size()))
      return o.name + ": material index " + std::to_string(o.materialIndex);
    for (const Vec3& n : o.normals) {
      const double length = std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
      if (length != 0.0 && std::abs(length - 1.0) > 1e-5)
        return o.name + ": normal of length " + std::to_string(length);
    }
  }
  return {};
}

/// What the drawing code relies on, whatever the file held.
inline void ExpectSound(const Model3D& model, const std::string& what) {
  EXPECT_EQ(Unsound(model), "") << what;
}

}  // namespace orvane::test
