/*
 * Tests for the 3DS loader on well-formed and edge-case files: failures with their diagnostic
 * text, material links by name, unknown chunks, axis turning, vertex normals from ComputeNormals,
 * diffuse colours, name limits, texture coordinates and the shipped model. Path-based loads go
 * through files written under a TempRoot, and the rest load from memory through LoadBytes. A
 * failed load is expected to reset a prefilled model to an empty one, and most loaded models are
 * also run through ExpectSound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/view/ModelTestFiles.h"
#include "ModuleModel.h"
#include "support/TempRoot.h"
#include "core/view/ModelNormals.h"

namespace orvane::test {
namespace {

// A model with stale entries, so a test can tell whether a failed load cleared it.
Model3D Prefilled() {
  Model3D m;
  m.objects.emplace_back().name = "stale";
  m.materials.emplace_back().name = "stale";
  return m;
}

// Each file lacks a correct leading main chunk: another id, no bytes, too few bytes for a header,
// or the main id byte-swapped.
TEST(Load3DS, FileThatDoesNotStartWithTheMainChunkFails) {
  TempRoot root;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"editor chunk first", {0x3D, 0x3D, 6, 0, 0, 0}},
      {"empty file", {}},
      {"five bytes", {0x4D, 0x4D, 6, 0, 0}},
      {"byte-swapped id", {0x4D, 0x4C, 6, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto file = root.Config() / "Mod.3DS";
    ASSERT_TRUE(model3ds::WriteBytes(file, c.bytes));
    Model3D model = Prefilled();
    std::string diagnostic;
    EXPECT_FALSE(Load3DS(file, model, &diagnostic)) << c.what;
    // A failed load leaves the model equal to a default Model3D, with no stale entries.
    EXPECT_EQ(model, Model3D{}) << c.what;
    EXPECT_EQ(diagnostic, "Unable to load PRIMARY chuck from file: " + file.string() + "!") << c.what;
  }
}

TEST(Load3DS, MissingFileOrFolderFails) {
  TempRoot root;
  // Both a missing file and a folder give the same not-found diagnostic.
  for (const auto& file : {root.Config() / "Mod.3DS", root.Config()}) {
    Model3D model = Prefilled();
    std::string diagnostic;
    EXPECT_FALSE(Load3DS(file, model, &diagnostic)) << file;
    EXPECT_EQ(model, Model3D{});
    EXPECT_EQ(diagnostic, "Unable to find the file: " + file.string() + "!");
  }
  Model3D model;
  // Passing no diagnostic pointer is allowed.
  EXPECT_FALSE(Load3DS(root.Config() / "none", model));  // no diagnostic asked for
}

TEST(Load3DS, DiagnosticIsAtMost255Bytes) {
  Model3D model;
  std::string diagnostic;
  // A 400-character path makes the message longer than the cap, so it is cut to 255 bytes.
  EXPECT_FALSE(Load3DS(std::string(400, 'x'), model, &diagnostic));
  EXPECT_EQ(diagnostic.size(), 255u);
  EXPECT_TRUE(diagnostic.starts_with("Unable to find the file: xxx"));
  // The fourth argument is the name placed in the diagnostic. The bytes do not start with the main
  // chunk, so the 400-character name forces the cap here too.
  EXPECT_FALSE(Load3DSFromBytes(Bytes{1, 2, 3, 4, 5, 6}, model, &diagnostic, std::string(400, 'y')));
  EXPECT_EQ(diagnostic.size(), 255u);
}

TEST(Load3DS, ReadsFromAFile) {
  TempRoot root;
  const auto file = root.Config() / "Mod.3DS";
  const Bytes bytes = model3ds::BuildModelFile({{"Red", {200, 10, 20}, {}}}, {Triangle("T", "Red")});
  ASSERT_TRUE(model3ds::WriteBytes(file, bytes));
  Model3D fromFile;
  // A successful load must leave the diagnostic as it was.
  std::string diagnostic = "untouched";
  ASSERT_TRUE(Load3DS(file, fromFile, &diagnostic));
  EXPECT_EQ(diagnostic, "untouched");
  EXPECT_EQ(fromFile, LoadBytes(bytes));
  ASSERT_EQ(fromFile.objects.size(), 1u);
  EXPECT_EQ(fromFile.objects[0].faces.size(), 1u);
}

// Material links: name lookup is exact, -1 when nothing matches, the last group decides,
// an object without a group keeps index 0, and textured follows the matched map file.
TEST(Load3DS, MaterialGroupsLinkObjectsToMaterials) {
  const std::vector<model3ds::MaterialPart> materials = {
      {"Plain", {1, 2, 3}, {}},
      {"Skin", {4, 5, 6}, "skin.bmp"},
  };
  const Bytes bytes = MainFile([&](CThreeDsWriter& w) {
    for (const auto& m : materials) model3ds::WriteMaterial(w, m);
    // An object with a name and no mesh still appears, with no vertices and index 0.
    w.Begin(id::kObject).Text("NoMesh").End();
    model3ds::WriteObject(w, Triangle("NoGroup"));
    model3ds::WriteObject(w, Triangle("Unknown", "Nothing"));
    model3ds::WriteObject(w, Triangle("CaseDiffers", "plain"));
    model3ds::WriteObject(w, Triangle("Textured", "Skin"));
    model3ds::WriteObject(w, Triangle("Plain", "Plain"));
    // Several groups in one face list: the last one read decides.
    for (const auto& [name, groups] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"SkinThenUnknown", {"Skin", "Nothing"}},
             {"UnknownThenSkin", {"Nothing", "Skin"}},
             {"SkinThenPlain", {"Skin", "Plain"}}}) {
      w.Begin(id::kObject).Text(name).Begin(id::kMesh);
      w.Begin(id::kVertices).U16(3).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(0).F32(1).End();
      // Each face list holds one face and then several material groups.
      w.Begin(id::kFaces).U16(1).U16(0).U16(1).U16(2).U16(0);
      // Each group names its material and lists one face, face 0.
      for (const auto& g : groups) w.Begin(id::kFaceMaterial).Text(g).U16(1).U16(0).End();
      w.End().End().End();
    }
  });
  bool ok = false;
  const Model3D model = LoadBytes(bytes, &ok);
  ASSERT_TRUE(ok);
  ExpectSound(model, "material groups");

  // Expected index and textured state for each object, in file order; materials are Plain at index
  // 0 and Skin at index 1.
  const struct {
    const char* name;
    int materialIndex;
    bool textured;
    std::size_t vertices;
  } expected[] = {
      {"NoMesh", 0, false, 0},          {"NoGroup", 0, false, 3},
      {"Unknown", -1, false, 3},        {"CaseDiffers", -1, false, 3},
      {"Textured", 1, true, 3},         {"Plain", 0, false, 3},
      {"SkinThenUnknown", -1, false, 3}, {"UnknownThenSkin", 1, true, 3},
      {"SkinThenPlain", 0, false, 3},
  };
  ASSERT_EQ(model.objects.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Model3DObject& o = model.objects[i];
    EXPECT_EQ(o.name, expected[i].name);
    EXPECT_EQ(o.materialIndex, expected[i].materialIndex) << o.name;
    EXPECT_EQ(o.textured, expected[i].textured) << o.name;
    EXPECT_EQ(o.vertices.size(), expected[i].vertices) << o.name;
    // Every triangle here has three vertices, so the face count is the vertex count divided by 3.
    EXPECT_EQ(o.faces.size(), expected[i].vertices / 3) << o.name;
  }
  ASSERT_EQ(model.materials.size(), 2u);
  // The material keeps its name, its map file and its diffuse colour.
  EXPECT_EQ(model.materials[1], (Model3DMaterial{"Skin", "skin.bmp", {4, 5, 6}}));
}

// A group is looked up among the materials read so far; with none at all it changes nothing.
TEST(Load3DS, MaterialGroupBeforeAnyMaterialKeepsIndexZero) {
  const Model3D model = LoadBytes(MainFile([](CThreeDsWriter& w) {
    // The group names "Late" before that material has been read, so the object keeps index 0 and
    // is not textured.
    model3ds::WriteObject(w, Triangle("Early", "Late"));
    model3ds::WriteMaterial(w, {"Late", {9, 9, 9}, "late.bmp"});
  }));
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_EQ(model.objects[0].materialIndex, 0);
  EXPECT_FALSE(model.objects[0].textured);
}

// Keyframer, version, master scale and made-up chunks at every level change nothing.
TEST(Load3DS, UnknownChunksAnywhereArePassedOver) {
  // Version, master scale, a made-up id and a keyframer with a sub-chunk, inserted at each level
  // of the file.
  auto unknown = [](CThreeDsWriter& w) {
    w.Begin(id::kVersion).U32(3).End();
    w.Begin(id::kMasterScale).F32(2.0f).End();
    w.Begin(0x1234).Text("junk").U32(0xFFFFFFFF).End();
    w.Begin(id::kKeyframer).Begin(0xB002).U16(1).End().End();
  };
  // The same file built with and without the unknown chunks; the two must load to equal models.
  auto build = [&](bool withUnknown) {
    CThreeDsWriter w;
    w.Begin(id::kMain);
    if (withUnknown) unknown(w);
    w.Begin(id::kEditor);
    if (withUnknown) unknown(w);
    w.Begin(id::kMaterial);
    if (withUnknown) unknown(w);
    w.Begin(id::kMaterialName).Text("M").End();
    w.Begin(id::kTextureMap);
    if (withUnknown) unknown(w);
    w.Begin(id::kMapFile).Text("m.bmp").End();
    w.End();
    // The diffuse colour comes after the texture map and is still read, giving 1, 2, 3.
    w.Begin(id::kDiffuse).Begin(id::kColour24).U8(1).U8(2).U8(3).End().End();
    w.End();
    w.Begin(id::kObject).Text("O");
    if (withUnknown) unknown(w);
    w.Begin(id::kMesh);
    if (withUnknown) unknown(w);
    w.Begin(id::kVertices).U16(3).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(0).F32(1).End();
    w.Begin(id::kFaces).U16(1).U16(0).U16(1).U16(2).U16(0);
    if (withUnknown) unknown(w);
    w.Begin(id::kFaceMaterial).Text("M").U16(1).U16(0).End();
    if (withUnknown) unknown(w);
    w.End().End().End();
    if (withUnknown) unknown(w);
    w.End();
    if (withUnknown) unknown(w);
    w.End();
    return w.Bytes();
  };
  const Model3D plain = LoadBytes(build(false));
  ASSERT_EQ(plain.objects.size(), 1u);
  ASSERT_EQ(plain.objects[0].faces.size(), 1u);
  EXPECT_TRUE(plain.objects[0].textured);
  EXPECT_EQ(plain.materials.at(0).colour, (std::array<unsigned char, 3>{1, 2, 3}));
  EXPECT_EQ(LoadBytes(build(true)), plain);
}

// A file vertex (x, y, z) becomes (x, z, -y) in the view. For example, (1, 2, 3) becomes (1, 3,
// -2).
TEST(Load3DS, VerticesTurnFromFileAxesToViewAxes) {
  model3ds::MeshPart mesh{"Axes", {{0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-4.5f, 0, 0}}, {}, {}, {}};
  const Model3D model = LoadBytes(model3ds::BuildModelFile({}, {mesh}));
  ASSERT_EQ(model.objects.size(), 1u);
  const std::vector<Vec3> expected = {{0, 0, -1}, {0, 1, 0}, {1, 3, -2}, {-4.5f, 0, 0}};
  EXPECT_EQ(model.objects[0].vertices, expected);
  EXPECT_EQ(model.objects[0].normals, std::vector<Vec3>(4));  // no face uses them
}

TEST(Load3DS, SingleTriangleHasNormalsFacingItsFront) {
  const Model3D model = LoadBytes(model3ds::BuildModelFile({}, {Triangle("T")}));
  ASSERT_EQ(model.objects.size(), 1u);
  const Model3DObject& o = model.objects[0];
  // The file triangle (0,0,0), (1,0,0), (0,0,1) becomes (0,0,0), (1,0,0), (0,1,0) after turning
  // axes. The cross product of its edges (1,0,0) and (0,1,0) is +z at every vertex.
  EXPECT_EQ(o.vertices, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(o.faces, (std::vector<std::array<int, 3>>{{0, 1, 2}}));
  EXPECT_EQ(o.normals, std::vector<Vec3>(3, Vec3{0, 0, 1}));
}

TEST(ComputeNormals, AveragesTheFacesThatShareAVertex) {
  Model3DObject o;
  // Two faces folded along the edge 0-1: one in z = 0 facing +z, one in x = 0 facing +x;
  // vertex 4 is used by no face, face 2 is degenerate and face 3 points past the list.
  o.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}, {2, 2, 2}};
  o.faces = {{0, 2, 1}, {0, 1, 3}, {5, 5, 5}, {0, 1, 9}};
  ComputeNormals(o);
  // Vertices 0 and 1 share both faces, so they get (1, 0, 1) normalised, which is h in x and z.
  const float h = static_cast<float>(1 / std::sqrt(2.0));
  ASSERT_EQ(o.normals.size(), 6u);
  EXPECT_EQ(o.normals[2], (Vec3{0, 0, 1}));
  EXPECT_EQ(o.normals[3], (Vec3{1, 0, 0}));
  EXPECT_NEAR(o.normals[0].x, h, 1e-7);
  EXPECT_NEAR(o.normals[0].y, 0, 1e-7);
  EXPECT_NEAR(o.normals[0].z, h, 1e-7);
  EXPECT_EQ(o.normals[0], o.normals[1]);
  // Vertex 4 is used by no face and vertex 5 only by the degenerate face, so both keep zero
  // normals. The unchanged normals at 0 and 1 show that the face with index 9 adds nothing.
  EXPECT_EQ(o.normals[4], (Vec3{0, 0, 0}));
  EXPECT_EQ(o.normals[5], (Vec3{0, 0, 0}));
}

TEST(ComputeNormals, NonFiniteCoordinatesGiveZeroNormals) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 3e38 is finite, but squaring it overflows a float, so it is expected to give zero normals like
  // infinity and NaN.
  for (float bad : {inf, nan, 3e38f}) {
    Model3DObject o;
    o.vertices = {{0, 0, 0}, {bad, 0, 0}, {0, bad, 0}};
    o.faces = {{0, 1, 2}};
    ComputeNormals(o);
    for (const Vec3& n : o.normals) EXPECT_EQ(n, (Vec3{0, 0, 0})) << bad;
  }
}

TEST(Load3DS, DiffuseColourFromItsFirstSubChunk) {
  const struct {
    const char* what;
    std::function<void(CThreeDsWriter&)> colour;
    std::array<unsigned char, 3> expected;
  } cases[] = {
      {"24-bit", [](CThreeDsWriter& w) { w.Begin(id::kColour24).U8(10).U8(20).U8(30).End(); },
       {10, 20, 30}},
      {"24-bit, then gamma", [](CThreeDsWriter& w) {
         w.Begin(id::kColour24).U8(10).U8(20).U8(30).End();
         w.Begin(id::kColourGamma24).U8(99).U8(99).U8(99).End();
       }, {10, 20, 30}},
      {"float", [](CThreeDsWriter& w) { w.Begin(id::kColourFloat).F32(0).F32(0.5f).F32(1).End(); },
       {0, 128, 255}},
      {"float out of range", [](CThreeDsWriter& w) {
         w.Begin(id::kColourFloat).F32(-1).F32(7).F32(std::numeric_limits<float>::quiet_NaN()).End();
       }, {0, 255, 0}},
      {"float too short", [](CThreeDsWriter& w) { w.Begin(id::kColourFloat).F32(1).F32(1).End(); },
       {0, 0, 0}},
      {"24-bit too short", [](CThreeDsWriter& w) { w.Begin(id::kColour24).U8(1).U8(2).End(); },
       {0, 0, 0}},
      {"unknown id, bytes", [](CThreeDsWriter& w) { w.Begin(0x0099).U8(7).U8(8).U8(9).U8(10).End(); },
       {7, 8, 9}},
      {"sub-chunk length 0", [](CThreeDsWriter& w) { w.BeginWithLength(id::kColour24, 0).U8(1).U8(2).U8(3).End(); },
       {0, 0, 0}},
      {"sub-chunk past the colour chunk", [](CThreeDsWriter& w) {
         w.BeginWithLength(id::kColour24, 500).U8(4).U8(5).U8(6).End();
       }, {4, 5, 6}},
      {"no sub-chunk", [](CThreeDsWriter&) {}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Model3D model = LoadBytes(MainFile([&](CThreeDsWriter& w) {
      w.Begin(id::kMaterial).Begin(id::kMaterialName).Text("M").End();
      w.Begin(id::kDiffuse);
      c.colour(w);
      w.End();
      // The map file read after the diffuse chunk shows parsing goes on after each colour case,
      // even one that failed.
      w.Begin(id::kMapFile).Text("after.bmp").End();
      w.End();
    }));
    ASSERT_EQ(model.materials.size(), 1u) << c.what;
    EXPECT_EQ(model.materials[0].colour, c.expected) << c.what;
    EXPECT_EQ(model.materials[0].name, "M") << c.what;
    EXPECT_EQ(model.materials[0].mapFile, "after.bmp") << c.what;
  }
}

// Names keep 254 bytes at most; the rest of a longer name is passed over, and a name
// without its NUL ends with its chunk.
TEST(Load3DS, NamesAreBounded) {
  const std::string longName(300, 'n');
  // Longer names are cut to kModelNameMax bytes.
  const std::string kept(kModelNameMax, 'n');
  const Model3D model = LoadBytes(MainFile([&](CThreeDsWriter& w) {
    w.Begin(id::kMaterial);
    w.Begin(id::kMaterialName).Text(longName).End();
    w.Begin(id::kTextureMap).Begin(id::kMapFile).Text(longName + ".bmp").End().End();
    w.End();
    w.Begin(id::kMaterial);
    w.Begin(id::kMaterialName).Raw(Bytes{'a', 'b'}).End();  // no NUL
    // Reading stops at the NUL, so "x\0y" keeps only "x".
    w.Begin(id::kMapFile).Raw(Bytes{'x', 0, 'y'}).End();
    w.End();
    // The object's name and its group's material name are both cut to the same kModelNameMax
    // bytes, so the group matches material 0, whose map file makes the object textured.
    model3ds::WriteObject(w, Triangle(longName, longName + "!"));  // matches once cut
    // An object name without its NUL ends at the end of its chunk.
    w.Begin(id::kObject).Raw(Bytes{'c', 'u', 't'}).End();
  }));
  ASSERT_EQ(model.materials.size(), 2u);
  EXPECT_EQ(model.materials[0].name, kept);
  EXPECT_EQ(model.materials[0].mapFile, kept);
  EXPECT_EQ(model.materials[1].name, "ab");
  EXPECT_EQ(model.materials[1].mapFile, "x");
  ASSERT_EQ(model.objects.size(), 2u);
  EXPECT_EQ(model.objects[0].name, kept);
  EXPECT_EQ(model.objects[0].faces.size(), 1u);
  EXPECT_EQ(model.objects[0].materialIndex, 0);
  EXPECT_TRUE(model.objects[0].textured);
  EXPECT_EQ(model.objects[1].name, "cut");
}

TEST(Load3DS, TextureCoordinatesAreKept) {
  model3ds::MeshPart mesh = Triangle("T");
  mesh.texCoords = {{0, 0}, {1, 0}, {0.5f, 1}};
  const Model3D model = LoadBytes(model3ds::BuildModelFile({}, {mesh}));
  ASSERT_EQ(model.objects.size(), 1u);
  // Texture coordinates come out as written, with no axis turn.
  EXPECT_EQ(model.objects[0].texCoords, mesh.texCoords);
}

// The model the build ships: several objects, each linked to its own material, closed
// boxes with outward normals, and the arrow pointing ahead (-z in the view).
TEST(Load3DS, ShippedModelLoads) {
  // The shipped model is checked twice: once from the built file at ORVANE_SHIPPED_MODEL and once
  // from the bytes ModuleModelFile builds.
  for (const bool fromBuild : {true, false}) {
    Model3D model;
    std::string diagnostic;
    if (fromBuild)
      ASSERT_TRUE(Load3DS(ORVANE_SHIPPED_MODEL, model, &diagnostic)) << diagnostic;
    else
      ASSERT_TRUE(Load3DSFromBytes(model3ds::ModuleModelFile(), model, &diagnostic)) << diagnostic;
    ExpectSound(model, "shipped model");
    ASSERT_GE(model.objects.size(), 4u);
    ASSERT_EQ(model.materials.size(), model.objects.size());
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
      const Model3DObject& o = model.objects[i];
      // Object i is linked to material i, and that material carries the object's name.
      EXPECT_EQ(o.materialIndex, static_cast<int>(i)) << o.name;
      EXPECT_EQ(model.materials[i].name, o.name);
      EXPECT_FALSE(o.textured) << o.name;
      EXPECT_GE(o.faces.size(), 8u) << o.name;
      // Every normal must be non-zero, so every vertex lies on a proper face.
      for (const Vec3& n : o.normals) EXPECT_NE(n, (Vec3{0, 0, 0})) << o.name;
    }
    // The board's highest vertices face up.
    const Model3DObject& board = model.objects[0];
    // Finds the board's highest y, then counts vertices at that height whose normal is straight
    // up.
    float top = -1e9f;
    for (const Vec3& v : board.vertices) top = std::max(top, v.y);
    int upward = 0;
    for (std::size_t j = 0; j < board.vertices.size(); ++j)
      if (board.vertices[j].y == top) upward += board.normals[j] == Vec3{0, 1, 0};
    EXPECT_EQ(upward, 4);
    // The arrow ends in one point on the centre line, pointing ahead (-z in the view);
    // the connector sticks out at the rear, towards the viewer.
    auto extent = [](const Model3DObject& o, auto pick) {
      float v = pick(o.vertices[0]);
      for (const Vec3& p : o.vertices) v = std::max(v, pick(p));
      return v;
    };
    auto back = [](const Vec3& p) { return p.z; };
    auto ahead = [](const Vec3& p) { return -p.z; };
    const Model3DObject& arrow = model.objects[3];
    ASSERT_EQ(arrow.name, "Arrow");
    for (const Vec3& p : arrow.vertices) {
      // Every vertex at the arrow's farthest point ahead lies on x = 0.
      if (-p.z == extent(arrow, ahead)) {
        EXPECT_EQ(p.x, 0.0f);
      }
    }
    // The arrow reaches farther ahead than object 2, and object 1 reaches farther back than the
    // board.
    EXPECT_GT(extent(arrow, ahead), extent(model.objects[2], ahead));
    EXPECT_GT(extent(model.objects[1], back), extent(board, back));
  }
}

}  // namespace
}  // namespace orvane::test
