#pragma once
// Helpers for the 3DS loader tests: files built with the model writer, and the checks every
// loaded model must pass whatever the file held.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "ModelParts.h"
#include "ThreeDsWriter.h"
#include "view/Load3DS.h"
#include "view/ThreeDsChunks.h"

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

/// What the drawing code relies on, whatever the file held.
inline void ExpectSound(const Model3D& model, const std::string& what) {
  for (const Model3DMaterial& m : model.materials) {
    EXPECT_LE(m.name.size(), kModelNameMax) << what;
    EXPECT_LE(m.mapFile.size(), kModelNameMax) << what;
  }
  for (const Model3DObject& o : model.objects) {
    EXPECT_LE(o.name.size(), kModelNameMax) << what;
    ASSERT_EQ(o.normals.size(), o.vertices.size()) << what;
    for (const auto& face : o.faces)
      for (int index : face)
        ASSERT_TRUE(index >= 0 && static_cast<std::size_t>(index) < o.vertices.size()) << what;
    EXPECT_TRUE(o.materialIndex >= -1 &&
                o.materialIndex < static_cast<int>(std::max<std::size_t>(model.materials.size(), 1)))
        << what << ": material index " << o.materialIndex;
    for (const Vec3& n : o.normals) {
      const double length = std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
      EXPECT_TRUE(length == 0.0 || std::abs(length - 1.0) < 1e-5) << what << ": normal length " << length;
    }
  }
}

}  // namespace orvane::test
