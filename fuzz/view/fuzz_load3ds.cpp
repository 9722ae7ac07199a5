// Any bytes as a 3DS model: the loader must end, stay in bounds and hand the drawing code
// a model it can use without checks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/view/Load3DS.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvane::Model3D model;
  std::string diagnostic;
  const bool loaded = orvane::Load3DSFromBytes({data, size}, model, &diagnostic, "fuzz");
  Check(loaded || (model == orvane::Model3D{} && !diagnostic.empty()));
  for (const auto& m : model.materials)
    Check(m.name.size() <= orvane::kModelNameMax && m.mapFile.size() <= orvane::kModelNameMax);
  for (const auto& o : model.objects) {
    Check(o.name.size() <= orvane::kModelNameMax);
    Check(o.normals.size() == o.vertices.size());
    Check(o.materialIndex >= -1 &&
          (o.materialIndex <= 0 || static_cast<std::size_t>(o.materialIndex) < model.materials.size()));
    for (const auto& face : o.faces)
      for (int index : face) Check(index >= 0 && static_cast<std::size_t>(index) < o.vertices.size());
    // Memory is backed by the file: 12 bytes per vertex, 8 per face or coordinate pair.
    Check(o.vertices.size() * 12 <= size && o.faces.size() * 8 <= size && o.texCoords.size() * 8 <= size);
  }
  return 0;
}
