// Files whose lengths, counts and contents do not agree. Every one must load without
// reading or writing out of bounds, end, and give the counts below.

#include <gtest/gtest.h>

#include "core/view/ModelTestFiles.h"
#include "ModuleModel.h"

namespace orvane::test {
namespace {

// 4110 with `count` announced and `actual` vertices (0,0,0), (1,0,0), (0,0,1), ... written.
void Vertices(CThreeDsWriter& w, std::uint16_t count, int actual) {
  // The announced count is written as given, whatever `actual` is, so count and data can be made
  // to disagree.
  w.Begin(id::kVertices).U16(count);
  // k % 3 == 1 sets x and k % 3 == 2 sets z, so the vertices cycle through (0,0,0), (1,0,0),
  // (0,0,1).
  for (int k = 0; k < actual; ++k) w.F32(k % 3 == 1 ? 1.0f : 0).F32(0).F32(k % 3 == 2 ? 1.0f : 0);
  w.End();
}

// 4120 with `count` announced and the given faces written, then the 4120 left open.
void Faces(CThreeDsWriter& w, std::uint16_t count, std::vector<std::array<std::uint16_t, 3>> faces) {
  // The chunk is left open so the caller can add face material groups; the caller must close it
  // with End.
  w.Begin(id::kFaces).U16(count);
  // Each face is three indices followed by a zero, eight bytes in all.
  for (const auto& f : faces) w.U16(f[0]).U16(f[1]).U16(f[2]).U16(0);
}

// The mesh body runs inside the open object and mesh chunks; it must close any chunk it opens,
// which is why each body below ends its Faces with End.
void Object(CThreeDsWriter& w, const std::string& name, const std::function<void(CThreeDsWriter&)>& mesh) {
  w.Begin(id::kObject).Text(name).Begin(id::kMesh);
  mesh(w);
  w.End().End();
}

// A well-formed triangle object, expected to load as 3 vertices, 1 face and no texture
// coordinates.
void GoodObject(CThreeDsWriter& w) { model3ds::WriteObject(w, Triangle("Good")); }

// Per object: vertices, faces, texture coordinates.
using Counts = std::array<std::size_t, 3>;

// One malformed file, with the counts the loader must give for each object and the number of
// materials it must keep.
struct Case {
  const char* what;
  Bytes bytes;
  std::vector<Counts> objects;
  std::size_t materials = 0;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // MainFile wraps the body in main and editor chunks with true lengths, so only the body's own
  // lengths are wrong.
  auto add = [&](const char* what, std::vector<Counts> objects,
                 const std::function<void(CThreeDsWriter&)>& body, std::size_t materials = 0) {
    cases.push_back({what, MainFile(body), std::move(objects), materials});
  };

  // Ten vertices are announced but three are written; the three that are there are kept, and the
  // face over them survives.
  add("vertex data shorter than its count", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 10, 3);
      Faces(m, 1, {{0, 1, 2}});
      m.End();
    });
  });
  // Only the two announced vertices are kept, so the face that names vertex 2 is dropped, leaving
  // one face.
  add("vertex data longer than its count", {{2, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 2, 5);
      Faces(m, 2, {{0, 1, 0}, {0, 1, 2}});  // the second points past the two vertices
      m.End();
    });
  });
  // Announced counts with no data behind them give an object with nothing in it.
  add("65535 vertices announced, none there", {{0, 0, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 0xFFFF, 0);
      Faces(m, 0xFFFF, {});
      m.End();
      m.Begin(id::kTexCoords).U16(0xFFFF).End();
    });
  });
  // One face is written and a hundred announced; the face material chunk occupies the bytes where
  // face two on would be, and still only one face comes out.
  add("face count beyond its data", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      Faces(m, 100, {{0, 1, 2}});
      m.Begin(id::kFaceMaterial).Text("M").End();
      m.End();
    });
  });
  // Index 3 and index 0xFFFF both lie past the three vertices, so only the first face is kept.
  add("face indices beyond the vertex count", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      Faces(m, 3, {{0, 1, 2}, {0, 1, 3}, {0xFFFF, 0, 1}});
      m.End();
    });
  });
  // With the faces read first, the final counts still show the face kept against the vertices that
  // follow.
  add("faces before the vertices", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Faces(m, 1, {{0, 1, 2}});
      m.End();
      Vertices(m, 3, 3);
    });
  });
  // Face {1, 2, 3} is valid only against the four-vertex list read later, and the expected {4, 1,
  // 0} shows that list replaced the first.
  add("a second vertex list replaces the first", {{4, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      Faces(m, 1, {{1, 2, 3}});
      m.End();
      Vertices(m, 4, 4);
    });
  });
  // Two objects: the first announces 3 coordinates and writes 1, and the second announces 2 and
  // writes 3. The loader keeps 1 and 2.
  add("texture coordinates shorter and longer than their count", {{3, 1, 1}, {3, 1, 2}},
      [](CThreeDsWriter& w) {
        for (std::uint16_t count : {3, 2}) {
          Object(w, "O", [count](CThreeDsWriter& m) {
            Vertices(m, 3, 3);
            m.Begin(id::kTexCoords).U16(count);
            for (int k = 0; k < (count == 3 ? 1 : 3); ++k) m.F32(0.5f).F32(0.25f);
            m.End();
            Faces(m, 1, {{0, 1, 2}});
            m.End();
          });
        }
      });
  // Length 7 is the six-byte header plus one byte, too short even for the face count, so the
  // object keeps no faces.
  add("face list too short for its count", {{3, 0, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      m.BeginWithLength(id::kFaces, 7).U8(1).End();
    });
  });
  // The vertex chunk claims 100000 bytes, yet the good object after this one still loads, so the
  // overrun stops at the enclosing chunk.
  add("vertex chunk overrunning its mesh", {{3, 0, 0}, {3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      m.BeginWithLength(id::kVertices, 100000).U16(3);
      for (int k = 0; k < 9; ++k) m.F32(0);
      m.End();
      Faces(m, 1, {{0, 1, 2}});  // swallowed by the vertex chunk
      m.End();
    });
    GoodObject(w);
  });
  add("mesh overrunning its object", {{3, 1, 0}, {3, 1, 0}}, [](CThreeDsWriter& w) {
    // The mesh length is far beyond the file, yet the object's own contents and the next object
    // both load.
    w.Begin(id::kObject).Text("O").BeginWithLength(id::kMesh, 0x7FFFFFFF);
    Vertices(w, 3, 3);
    Faces(w, 1, {{0, 1, 2}});
    w.End().End().End();
    GoodObject(w);
  });
  // The third good object is not expected, so a zero length at main level stops the read.
  add("zero-length chunk at main level ends the read", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    GoodObject(w);
    w.BeginWithLength(0x1234, 0).End();
    GoodObject(w);
  });
  // Five bytes is less than a chunk header. It ends this object before its faces, but the next
  // object still loads.
  add("five-byte chunk in an object ends that object", {{3, 0, 0}, {3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      m.BeginWithLength(0x4150, 5).End();
      Faces(m, 1, {{0, 1, 2}});
      m.End();
    });
    GoodObject(w);
  });
  // The material still counts after a zero-length texture map chunk inside it.
  add("zero-length chunk in a material", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    w.Begin(id::kMaterial).Begin(id::kMaterialName).Text("M").End();
    w.BeginWithLength(id::kTextureMap, 0).End();
    w.Begin(id::kMapFile).Text("m.bmp").End();
    w.End();
    GoodObject(w);
  }, 1);
  // The good object after an editor chunk of length 0 still loads.
  add("editor chunk of length 0 is a header only", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    w.BeginWithLength(id::kEditor, 0).End();
    GoodObject(w);
  });
  // A face material and a face list placed straight under the editor do not make an object.
  add("face material group outside any object", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    w.Begin(id::kFaceMaterial).Text("M").U16(0).End();
    w.Begin(id::kFaces).U16(1).U16(0).U16(0).U16(0).U16(0).End();
    GoodObject(w);
  });
  // An object with only its header still appears, with every count zero.
  add("object chunk of header only", {{0, 0, 0}, {3, 1, 0}}, [](CThreeDsWriter& w) {
    w.Begin(id::kObject).End();
    GoodObject(w);
  });
  // A material of header only still counts as one material.
  add("material chunk of header only", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    w.Begin(id::kMaterial).End();
    GoodObject(w);
  }, 1);
  // The inner object and material are not added to the model, and the outer object keeps its own
  // counts.
  add("objects and materials inside an object are passed over", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    Object(w, "O", [](CThreeDsWriter& m) {
      Vertices(m, 3, 3);
      model3ds::WriteObject(m, Triangle("Inner"));
      model3ds::WriteMaterial(m, {"Inner", {}, {}});
      Faces(m, 1, {{0, 1, 2}});
      m.End();
    });
  });
  // Three trailing bytes cannot form a header and add nothing.
  add("stray bytes shorter than a header", {{3, 1, 0}}, [](CThreeDsWriter& w) {
    GoodObject(w);
    w.U8(0x00).U8(0x40).U8(0xFF);
  });

  // Lengths that reach past the end of the file.
  {
    CThreeDsWriter w;
    // Every length here reaches past the end of the written bytes: main, the object "Cut" and a
    // vertex chunk holding a count of 3 but only one float.
    w.BeginWithLength(id::kMain, 0xFFFFFFFF);
    GoodObject(w);
    w.BeginWithLength(id::kObject, 0xFFFFFF00).Text("Cut");
    w.Begin(id::kMesh).BeginWithLength(id::kVertices, 0x10000).U16(3).F32(1);
    // The cut object still appears, but its partly written vertices give no vertices.
    cases.push_back({"lengths past the end of the file", w.Bytes(), {{3, 1, 0}, {0, 0, 0}}});
  }
  {
    Bytes bytes = MainFile([](CThreeDsWriter& w) { GoodObject(w); });
    // Bytes after a complete main chunk are not read as model data.
    for (int k = 0; k < 40; ++k) bytes.push_back(0xFF);
    cases.push_back({"bytes after the main chunk", bytes, {{3, 1, 0}}});
  }
  {
    CThreeDsWriter w;
    // Main claims only 3 bytes, fewer than its header, so the good object written after it is not
    // loaded, though the load still reports success.
    w.BeginWithLength(id::kMain, 3).End();
    GoodObject(w);
    cases.push_back({"main chunk shorter than its header", w.Bytes(), {}});
  }
  return cases;
}

// Every case must load with ok set, pass the shared soundness checks and give exactly its listed
// counts.
TEST(Load3DSMalformed, EachFileLoadsWithSaneCounts) {
  for (const Case& c : Cases()) {
    bool ok = false;
    const Model3D model = LoadBytes(c.bytes, &ok);
    EXPECT_TRUE(ok) << c.what;
    ExpectSound(model, c.what);
    std::vector<Counts> counts;
    for (const auto& o : model.objects) counts.push_back({o.vertices.size(), o.faces.size(), o.texCoords.size()});
    EXPECT_EQ(counts, c.objects) << c.what;
    EXPECT_EQ(model.materials.size(), c.materials) << c.what;
  }
}

// Meshes and texture maps may nest, but only so deep; a file of ten thousand nested meshes
// must neither overflow the stack nor take long.
TEST(Load3DSMalformed, NestingIsBounded) {
  // Builds an object (for meshes) or a material (for texture maps) holding `depth` nested copies
  // of `chunk`, with `inner` at the bottom.
  auto nested = [](std::uint16_t chunk, int depth, const std::function<void(CThreeDsWriter&)>& inner) {
    return MainFile([&](CThreeDsWriter& w) {
      if (chunk == id::kMesh) w.Begin(id::kObject).Text("O");
      else w.Begin(id::kMaterial);
      for (int k = 0; k < depth; ++k) w.Begin(chunk);
      inner(w);
      for (int k = 0; k < depth; ++k) w.End();
      w.End();
    });
  };
  auto vertices = [](CThreeDsWriter& w) { Vertices(w, 3, 3); };
  auto map = [](CThreeDsWriter& w) { w.Begin(id::kMapFile).Text("deep.bmp").End(); };

  // At depth 20 the innermost content is still read.
  Model3D model = LoadBytes(nested(id::kMesh, 20, vertices));
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_EQ(model.objects[0].vertices.size(), 3u);
  model = LoadBytes(nested(id::kTextureMap, 20, map));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].mapFile, "deep.bmp");

  // At depth 10000 the file still loads, but the innermost vertices and map file are not reached.
  model = LoadBytes(nested(id::kMesh, 10000, vertices));
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_EQ(model.objects[0].vertices.size(), 0u);
  model = LoadBytes(nested(id::kTextureMap, 10000, map));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].mapFile, "");
}

// The loader keeps any material index its materials back; a fixed texture table of the
// view (100 entries) is the view's to check.
TEST(Load3DSMalformed, MaterialIndexBeyondAHundred) {
  const Model3D model = LoadBytes(MainFile([](CThreeDsWriter& w) {
    // Each material names a map file, so the object linked to M149 is expected to come out
    // textured.
    for (int k = 0; k < 150; ++k) model3ds::WriteMaterial(w, {"M" + std::to_string(k), {}, "t.bmp"});
    model3ds::WriteObject(w, Triangle("O", "M149"));
  }));
  ASSERT_EQ(model.materials.size(), 150u);
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_EQ(model.objects[0].materialIndex, 149);
  EXPECT_TRUE(model.objects[0].textured);
}

// A file cut at any byte loads what came before the cut.
TEST(Load3DSMalformed, EveryTruncationLoadsSoundly) {
  // One textured triangle with its material, and the shipped model, are each cut at every length
  // from empty to whole.
  model3ds::MeshPart textured = Triangle("T", "Skin");
  textured.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  const Bytes full = model3ds::BuildModelFile({{"Skin", {1, 2, 3}, "skin.bmp"}}, {textured});
  const Bytes shipped = model3ds::ModuleModelFile();
  for (const Bytes* bytes : {&full, &shipped}) {
    const Model3D whole = LoadBytes(*bytes);
    for (std::size_t n = 0; n <= bytes->size(); ++n) {
      const Bytes cut(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
      bool ok = false;
      const Model3D model = LoadBytes(cut, &ok);
      const std::string what = "cut at " + std::to_string(n);
      // Six bytes is one chunk header, so six is the shortest cut that loads successfully.
      EXPECT_EQ(ok, n >= 6) << what;
      ExpectSound(model, what);
      EXPECT_LE(model.objects.size(), whole.objects.size()) << what;
      EXPECT_LE(model.materials.size(), whole.materials.size()) << what;
      // Stops at the first failure so one fault does not flood the output with thousands of
      // failures.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Any single byte of the shipped model changed to 0x00, 0x7F, 0x80 or 0xFF.
TEST(Load3DSMalformed, EveryByteChangeLoadsSoundly) {
  // Every byte is set to each of four values, and each variant must load with a sound model
  // whatever ok says.
  const Bytes shipped = model3ds::ModuleModelFile();
  for (std::size_t at = 0; at < shipped.size(); ++at) {
    for (std::uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
      Bytes bytes = shipped;
      bytes[at] = value;
      ExpectSound(LoadBytes(bytes), "byte " + std::to_string(at) + " = " + std::to_string(value));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace orvane::test
