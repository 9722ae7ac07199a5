// orvane-make-3ds-seeds <folder>: writes the small 3DS files the loader's fuzzer starts from
// (committed under fuzz/seeds/fuzz_load3ds/; run again when the writer changes).

#include <cstdio>
#include <filesystem>

#include "ModelParts.h"
#include "ModuleModel.h"
#include "ThreeDsWriter.h"
#include "core/view/ThreeDsChunks.h"

namespace {

namespace id = orvane::chunk3ds;
using namespace orvane::model3ds;

// "Plain" is listed but no face uses it. The triangle has one UV per vertex and uses "Skin", whose
// texture map names a bitmap.
std::vector<std::uint8_t> TexturedTriangle() {
  MeshPart mesh{"Tri", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}, {{0, 0}, {1, 0}, {0, 1}}, "Skin"};
  return BuildModelFile({{"Plain", {9, 8, 7}, {}}, {"Skin", {1, 2, 3}, "skin.bmp"}}, {mesh});
}

// Float colour, nested meshes and texture maps, two groups, unknown chunks at each level.
std::vector<std::uint8_t> Assorted() {
  // The version chunk comes before the editor, as in BuildModelFile, but here the chunk layout is
  // built by hand.
  CThreeDsWriter w;
  w.Begin(id::kMain).Begin(id::kVersion).U32(3).End().Begin(id::kEditor);
  w.Begin(id::kMaterial).Begin(id::kMaterialName).Text("F").End();
  w.Begin(id::kDiffuse).Begin(id::kColourFloat).F32(0.25f).F32(0.5f).F32(1).End();
  w.Begin(id::kColourGammaFloat).F32(1).F32(1).F32(1).End().End();
  // The outer texture map holds an unknown A351 chunk and then a second texture map nested inside
  // it. Only that inner one carries the map file.
  w.Begin(id::kTextureMap).Begin(0xA351).U16(0).End().Begin(id::kTextureMap);
  w.Begin(id::kMapFile).Text("f.bmp").End().End().End();
  w.End();
  // A mesh chunk sits directly inside another mesh chunk, so the vertices and faces are one level
  // deeper than usual.
  w.Begin(id::kObject).Text("Q").Begin(id::kMesh).Begin(id::kMesh);
  w.Begin(id::kVertices).U16(4);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 1.f}) w.F32(v);
  w.End();
  // Two faces, (0,1,2) and (0,2,3), each with a flags word of 7. The face material and smoothing
  // chunks below are nested inside this faces chunk.
  w.Begin(id::kFaces).U16(2).U16(0).U16(1).U16(2).U16(7).U16(0).U16(2).U16(3).U16(7);
  // This group names a material the file does not define and assigns it to face 0. The next group
  // gives face 1 to "F".
  w.Begin(id::kFaceMaterial).Text("None").U16(1).U16(0).End();
  w.Begin(id::kFaceMaterial).Text("F").U16(1).U16(1).End();
  w.Begin(id::kSmoothGroups).U32(1).U32(1).End();
  // Closes the faces chunk and the inner mesh. The unknown 4160 chunk therefore lands in the outer
  // mesh.
  w.End().End();
  w.Begin(0x4160).F32(1).End();  // local axes
  w.End().End();
  w.Begin(id::kMasterScale).F32(1).End().End();
  w.Begin(id::kKeyframer).Begin(0xB00A).U16(5).Text("k").U32(1).End().End();
  w.End();
  return w.Bytes();
}

}  // namespace

// Exits with 2 on wrong usage and 1 on the first file it cannot write. Files written before a
// failure are left in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
      {"module.3ds", ModuleModelFile()},
      {"textured-triangle.3ds", TexturedTriangle()},
      {"assorted.3ds", Assorted()},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!WriteBytes(folder / name, bytes)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
