#include "core/view/Load3DS.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <vector>

#include "core/view/ModelNormals.h"
#include "core/view/ThreeDsChunks.h"

namespace orvane {
namespace {

namespace id = chunk3ds;

constexpr std::size_t kDiagnosticMax = 255;
// Meshes and texture maps may nest; deeper ones are passed over so the stack stays small.
constexpr int kMaxNesting = 32;
// The model is read whole; a file larger than this is read as if it ended there. The view
// redraws every vertex ten times a second, so real models are far smaller; the cap keeps
// the model's memory (at worst about 25 times the bytes read) bounded.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::string Diagnostic(std::string_view head, std::string_view name) {
  std::string text;
  text.append(head).append(name).append("!");
  if (text.size() > kDiagnosticMax) text.resize(kDiagnosticMax);
  return text;
}

// One chunk, its end clipped to its parent's end.
struct Chunk {
  std::uint16_t id = 0;
  std::size_t end = 0;
};

// Walks the chunks of one file. Every read is bounded by the end of the chunk that holds
// it, and the position only ever moves forward, so any input ends in linear time.
class CChunkWalker {
 public:
  CChunkWalker(std::span<const std::uint8_t> bytes, Model3D& model) : bytes_(bytes), model_(model) {}

  // False when the file does not start with the main chunk. The main chunk's length bounds
  // the read; a length that cannot hold its own header leaves the model empty.
  bool ReadFile() {
    if (bytes_.size() < id::kHeaderSize || U16() != id::kMain) return false;
    const std::size_t length = U32();
    ReadMain(std::clamp<std::size_t>(length, id::kHeaderSize, bytes_.size()));
    return true;
  }

 private:
  // The main level: the editor chunk's header only, objects and materials.
  void ReadMain(std::size_t end) {
    Chunk c;
    while (NextChunk(end, c, true)) {
      switch (c.id) {
        case id::kEditor:
          break;  // its sub-chunks are read by this loop as if they were at main level
        case id::kObject: {
          Model3DObject& object = model_.objects.emplace_back();
          object.name = ReadName(c.end);
          ReadObject(object, c.end, 0);
          break;
        }
        case id::kMaterial:
          ReadMaterial(model_.materials.emplace_back(), c.end, 0);
          break;
        default:
          break;
      }
      if (c.id != id::kEditor) pos_ = c.end;
    }
  }

  // Reads the header at the position; false when no whole header fits before `end` or the
  // header's length cannot even hold itself (nothing after it can be trusted to line up) —
  // except for the editor chunk at main level, whose length is not used.
  bool NextChunk(std::size_t end, Chunk& c, bool mainLevel = false) {
    if (pos_ >= end || end - pos_ < id::kHeaderSize) {
      pos_ = std::max(pos_, end);
      return false;
    }
    const std::size_t start = pos_;
    c.id = U16();
    const std::uint32_t length = U32();
    if (length < id::kHeaderSize && !(mainLevel && c.id == id::kEditor)) {
      pos_ = end;
      return false;
    }
    c.end = start + std::min<std::size_t>(length, end - start);
    return true;
  }

  void ReadObject(Model3DObject& object, std::size_t end, int depth) {
    Chunk c;
    while (NextChunk(end, c)) {
      switch (c.id) {
        case id::kMesh:
          if (depth < kMaxNesting) ReadObject(object, c.end, depth + 1);
          break;
        case id::kVertices:
          ReadVertices(object, c.end);
          break;
        case id::kFaces:
          ReadFaces(object, c.end);
          continue;  // the face list's sub-chunks follow, read at this level
        case id::kFaceMaterial:
          ReadFaceMaterial(object, c.end);
          break;
        case id::kTexCoords:
          ReadTexCoords(object, c.end);
          break;
        default:
          break;
      }
      pos_ = c.end;
    }
  }

  void ReadMaterial(Model3DMaterial& material, std::size_t end, int depth) {
    Chunk c;
    while (NextChunk(end, c)) {
      switch (c.id) {
        case id::kMaterialName:
          material.name = ReadName(c.end);
          break;
        case id::kDiffuse:
          ReadColour(material, c.end);
          continue;  // a further colour sub-chunk is met, and passed over, at this level
        case id::kTextureMap:
          if (depth < kMaxNesting) ReadMaterial(material, c.end, depth + 1);
          break;
        case id::kMapFile:
          material.mapFile = ReadName(c.end);
          break;
        default:
          break;
      }
      pos_ = c.end;
    }
  }

  // 4110: u16 count, then count x (x, y, z) floats; stored as (x, z, -y).
  void ReadVertices(Model3DObject& object, std::size_t end) {
    const std::size_t announced = Count(end);  // read before Left() measures what follows
    const std::size_t count = std::min(announced, Left(end) / 12);
    object.vertices.resize(count);
    for (Vec3& v : object.vertices) {
      const float x = F32(), y = F32(), z = F32();
      v = {x, z, -y};
    }
  }

  // 4120: u16 count, then per face three vertex indices and a flags word.
  void ReadFaces(Model3DObject& object, std::size_t end) {
    const std::size_t announced = Count(end);
    const std::size_t count = std::min(announced, Left(end) / 8);
    object.faces.resize(count);
    for (auto& face : object.faces) {
      for (int& index : face) index = U16();
      U16();  // flags
    }
    // A list cut short leaves no room for sub-chunks inside it.
    if (count < announced) pos_ = end;
  }

  // 4130: the material's name, then the faces of the group (not kept). The last group wins.
  void ReadFaceMaterial(Model3DObject& object, std::size_t end) {
    const std::string name = ReadName(end);
    if (model_.materials.empty()) return;
    object.materialIndex = -1;
    object.textured = false;
    for (std::size_t i = 0; i < model_.materials.size(); ++i) {
      if (model_.materials[i].name == name) {
        object.materialIndex = static_cast<int>(i);
        object.textured = !model_.materials[i].mapFile.empty();
        break;
      }
    }
  }

  // 4140: u16 count, then count x (u, v) floats.
  void ReadTexCoords(Model3DObject& object, std::size_t end) {
    const std::size_t announced = Count(end);  // read before Left() measures what follows
    const std::size_t count = std::min(announced, Left(end) / 8);
    object.texCoords.resize(count);
    for (auto& uv : object.texCoords) {
      uv[0] = F32();
      uv[1] = F32();
    }
  }

  // A020: the first sub-chunk's data is the colour: three bytes, or three floats 0 … 1 for
  // the float forms.
  void ReadColour(Model3DMaterial& material, std::size_t end) {
    Chunk c;
    if (!NextChunk(end, c)) return;
    const std::size_t size = c.end - pos_;
    if (c.id == id::kColourFloat || c.id == id::kColourGammaFloat) {
      if (size >= 12)
        for (unsigned char& channel : material.colour) channel = ToByte(F32());
    } else if (size >= 3) {
      for (unsigned char& channel : material.colour) channel = bytes_[pos_++];
    }
    pos_ = c.end;
  }

  static unsigned char ToByte(float value) {
    if (!(value > 0.0f)) return 0;  // NaN too
    if (value >= 1.0f) return 255;
    return static_cast<unsigned char>(std::lround(value * 255.0f));
  }

  // A NUL-terminated text ending at the NUL or at `end`; the first kModelNameMax bytes kept.
  std::string ReadName(std::size_t end) {
    std::string name;
    while (pos_ < end) {
      const char c = static_cast<char>(bytes_[pos_++]);
      if (c == '\0') break;
      if (name.size() < kModelNameMax) name.push_back(c);
    }
    return name;
  }

  // A 16-bit count, 0 when the chunk has no room for it.
  std::size_t Count(std::size_t end) { return Left(end) >= 2 ? U16() : 0; }

  std::size_t Left(std::size_t end) const { return end > pos_ ? end - pos_ : 0; }

  // The unchecked reads below are only called where the caller made sure the bytes exist.
  std::uint16_t U16() {
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | bytes_[pos_ + static_cast<std::size_t>(k)];
    pos_ += 4;
    return v;
  }
  float F32() { return std::bit_cast<float>(U32()); }

  std::span<const std::uint8_t> bytes_;
  Model3D& model_;
  std::size_t pos_ = 0;
};

// Faces must index existing vertices; the file may say otherwise (or give the faces before
// a shorter vertex list), so faces that point past the list are dropped.
void DropDanglingFaces(Model3DObject& object) {
  const auto count = object.vertices.size();
  std::erase_if(object.faces, [count](const std::array<int, 3>& face) {
    return std::any_of(face.begin(), face.end(),
                       [count](int index) { return static_cast<std::size_t>(index) >= count; });
  });
}

}  // namespace

bool Load3DSFromBytes(std::span<const std::uint8_t> bytes, Model3D& out, std::string* diagnostic,
                      std::string_view sourceName) {
  out = Model3D{};
  Model3D model;
  if (!CChunkWalker(bytes, model).ReadFile()) {
    if (diagnostic) *diagnostic = Diagnostic("Unable to load PRIMARY chuck from file: ", sourceName);
    return false;
  }
  for (Model3DObject& object : model.objects) {
    DropDanglingFaces(object);
    ComputeNormals(object);
  }
  out = std::move(model);
  return true;
}

bool Load3DS(const std::filesystem::path& file, Model3D& out, std::string* diagnostic) {
  out = Model3D{};
  std::vector<std::uint8_t> bytes;
  std::error_code ignored;
  std::ifstream in;
  if (!std::filesystem::is_directory(file, ignored)) in.open(file, std::ios::binary);
  if (in) {
    char block[65536];
    while (bytes.size() < kMaxFileBytes && in.read(block, sizeof block).gcount() > 0) {
      const auto got = static_cast<std::size_t>(in.gcount());
      bytes.insert(bytes.end(), block, block + std::min(got, kMaxFileBytes - bytes.size()));
    }
  }
  if (!in.is_open() || in.bad()) {
    if (diagnostic) *diagnostic = Diagnostic("Unable to find the file: ", file.string());
    return false;
  }
  return Load3DSFromBytes(bytes, out, diagnostic, file.string());
}

}  // namespace orvane
