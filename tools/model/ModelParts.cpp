/*
 * Builds 3DS content from plain parts. The MeshPart shape helpers append vertices and triangles to
 * a mesh, and WriteMaterial and WriteObject emit chunks into a writer that the caller has already
 * opened. BuildModelFile wraps these in the main, editor and keyframer chunks. The materials come
 * before the objects, and each object refers to its material by name.
 */
#include "ModelParts.h"

#include <algorithm>

#include "core/view/ThreeDsChunks.h"

namespace orvane::model3ds {

namespace id = chunk3ds;

void MeshPart::AddPrism(const std::vector<std::array<float, 2>>& outline, float z0, float z1) {
  AddLoft(outline, z0, outline, z1);
}

void MeshPart::AddLoft(const std::vector<std::array<float, 2>>& bottomOutline, float z0,
                       const std::vector<std::array<float, 2>>& topOutline, float z1) {
  // Corners beyond the shorter outline are ignored. With fewer than 3 corners no caps are made,
  // and a side can collapse to zero area.
  const std::size_t n = std::min(bottomOutline.size(), topOutline.size());
  auto add = [this](const std::array<float, 2>& p, float z) {
    vertices.push_back({p[0], p[1], z});
    return static_cast<std::uint16_t>(vertices.size() - 1);
  };
  // Top and bottom as fans: the top counter-clockwise from above, the bottom reversed.
  std::vector<std::uint16_t> top, bottom;
  for (std::size_t k = 0; k < n; ++k) top.push_back(add(topOutline[k], z1));
  for (std::size_t k = 0; k < n; ++k) bottom.push_back(add(bottomOutline[k], z0));
  // The caps are fans from corner 0. A square gives triangles (0,1,2) and (0,2,3) on each cap. A
  // box therefore ends up with 8 cap vertices plus 16 side vertices, and 12 faces.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    faces.push_back({top[0], top[k], top[k + 1]});
    // The bottom fan uses the reversed winding so that it faces down, outward from the solid.
    faces.push_back({bottom[0], bottom[k + 1], bottom[k]});
  }
  // Each side its own vertices, so it is shaded flat.
  for (std::size_t k = 0; k < n; ++k) {
    // j wraps to 0, so the last side joins the final corner back to the first.
    const std::size_t j = (k + 1) % n;
    const auto a0 = add(bottomOutline[k], z0), b0 = add(bottomOutline[j], z0);
    const auto b1 = add(topOutline[j], z1), a1 = add(topOutline[k], z1);
    faces.push_back({a0, b0, b1});
    faces.push_back({a0, b1, a1});
  }
}

void MeshPart::AddBox(const Vec3& low, const Vec3& high) {
  // The corners are listed counter-clockwise seen from above, as AddPrism requires.
  AddPrism({{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}}, low.z, high.z);
}

void WriteMaterial(CThreeDsWriter& w, const MaterialPart& material) {
  w.Begin(id::kMaterial);
  w.Begin(id::kMaterialName).Text(material.name).End();
  w.Begin(id::kDiffuse);
  w.Begin(id::kColour24).U8(material.colour[0]).U8(material.colour[1]).U8(material.colour[2]).End();
  w.End();
  // The texture map chunk is written only when a map file is named.
  if (!material.mapFile.empty()) {
    w.Begin(id::kTextureMap);
    w.Begin(id::kMapFile).Text(material.mapFile).End();
    w.End();
  }
  w.End();
}

void WriteObject(CThreeDsWriter& w, const MeshPart& mesh) {
  w.Begin(id::kObject).Text(mesh.name);
  w.Begin(id::kMesh);

  w.Begin(id::kVertices).U16(static_cast<std::uint16_t>(mesh.vertices.size()));
  for (const Vec3& v : mesh.vertices) w.F32(v.x).F32(v.y).F32(v.z);
  w.End();

  if (!mesh.texCoords.empty()) {
    w.Begin(id::kTexCoords).U16(static_cast<std::uint16_t>(mesh.texCoords.size()));
    for (const auto& uv : mesh.texCoords) w.F32(uv[0]).F32(uv[1]);
    w.End();
  }

  const auto faceCount = static_cast<std::uint16_t>(mesh.faces.size());
  w.Begin(id::kFaces).U16(faceCount);
  // The fourth word of each face is the face flags, always written as 0 here.
  for (const auto& f : mesh.faces) w.U16(f[0]).U16(f[1]).U16(f[2]).U16(0);
  if (mesh.material) {
    // A single group assigns the material to every face, listing indices 0 through faceCount-1.
    w.Begin(id::kFaceMaterial).Text(*mesh.material).U16(faceCount);
    for (std::uint16_t k = 0; k < faceCount; ++k) w.U16(k);
    w.End();
  }
  w.Begin(id::kSmoothGroups);
  // One smoothing mask per face, all zero, so no faces share a smoothing group.
  for (std::uint16_t k = 0; k < faceCount; ++k) w.U32(0);
  w.End();
  w.End();  // faces

  w.End();  // mesh
  w.End();  // object
}

std::vector<std::uint8_t> BuildModelFile(const std::vector<MaterialPart>& materials,
                                         const std::vector<MeshPart>& objects) {
  CThreeDsWriter w;
  w.Begin(id::kMain);
  w.Begin(id::kVersion).U32(3).End();
  w.Begin(id::kEditor);
  w.Begin(id::kMeshVersion).U32(3).End();
  for (const auto& m : materials) WriteMaterial(w, m);
  w.Begin(id::kMasterScale).F32(1.0f).End();
  for (const auto& o : objects) WriteObject(w, o);
  w.End();  // editor
  w.Begin(id::kKeyframer);
  w.Begin(0xB00A).U16(5).Text("orvane").U32(100).End();  // keyframer header: revision, name, frames
  w.End();
  w.End();  // main
  return w.Bytes();
}

}  // namespace orvane::model3ds
