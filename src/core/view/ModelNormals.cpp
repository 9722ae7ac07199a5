/*
 * Builds vertex normals in two passes. The first pass walks the faces and adds each face's cross
 * product into a sum for each distinct vertex it lists, counting those faces in `shared`. The
 * second pass turns each sum into a unit vector. Both scratch arrays are sized to the vertex list
 * and indexed in step with it.
 */
#include "core/view/ModelNormals.h"

#include <cmath>
#include <cstddef>

namespace orvane {
namespace {

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Add(Vec3& sum, const Vec3& v) {
  sum.x += v.x;
  sum.y += v.y;
  sum.z += v.z;
}

}  // namespace

void ComputeNormals(Model3DObject& object) {
  const std::size_t count = object.vertices.size();
  std::vector<Vec3> sums(count);
  std::vector<int> shared(count, 0);

  for (const auto& face : object.faces) {
    bool valid = true;
    // Every index is checked against count before any vertex is read, so one negative or too-large
    // index drops the whole face.
    for (int index : face) valid = valid && index >= 0 && static_cast<std::size_t>(index) < count;
    if (!valid) continue;
    const Vec3& v0 = object.vertices[static_cast<std::size_t>(face[0])];
    const Vec3& v1 = object.vertices[static_cast<std::size_t>(face[1])];
    const Vec3& v2 = object.vertices[static_cast<std::size_t>(face[2])];
    const Vec3 normal = Cross(Minus(v0, v2), Minus(v2, v1));
    // A face counts once for each vertex it lists, even if it lists that vertex twice.
    for (int k = 0; k < 3; ++k) {
      const int index = face[static_cast<std::size_t>(k)];
      // A corner that repeats an earlier one is skipped: for face (4, 4, 7), vertex 4 gets the
      // normal once and its count rises by one.
      if ((k > 0 && index == face[0]) || (k > 1 && index == face[1])) continue;
      Add(sums[static_cast<std::size_t>(index)], normal);
      ++shared[static_cast<std::size_t>(index)];
    }
  }

  object.normals.assign(count, Vec3{});
  for (std::size_t j = 0; j < count; ++j) {
    if (shared[j] == 0) continue;
    // The negative divisor flips the summed direction: two faces summing to (0, 0, 6) give mean
    // (0, 0, -3), length 3, unit normal (0, 0, -1).
    const float scale = -static_cast<float>(shared[j]);
    const Vec3 mean{sums[j].x / scale, sums[j].y / scale, sums[j].z / scale};
    const double x = mean.x, y = mean.y, z = mean.z;
    const auto length = static_cast<float>(std::sqrt(x * x + y * y + z * z));
    // Degenerate faces sum to nothing, and overflowing coordinates to no finite length.
    if (!(length > 0.0f) || !std::isfinite(length)) continue;
    object.normals[j] = {mean.x / length, mean.y / length, mean.z / length};
  }
}

}  // namespace orvane
