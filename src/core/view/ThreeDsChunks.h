#pragma once
// Chunk ids of the 3DS format that the model loader understands (and the ones the model
// writer uses besides). Every chunk starts with a 6-byte header: id (u16), length (u32,
// header and sub-chunks included), little-endian.

#include <cstdint>

namespace orvane::chunk3ds {

inline constexpr std::uint32_t kHeaderSize = 6;

inline constexpr std::uint16_t kMain = 0x4D4D;
inline constexpr std::uint16_t kVersion = 0x0002;
inline constexpr std::uint16_t kColourFloat = 0x0010;   // r, g, b as floats 0 … 1
inline constexpr std::uint16_t kColour24 = 0x0011;      // r, g, b bytes
inline constexpr std::uint16_t kColourGamma24 = 0x0012;
inline constexpr std::uint16_t kColourGammaFloat = 0x0013;
inline constexpr std::uint16_t kMasterScale = 0x0100;
inline constexpr std::uint16_t kEditor = 0x3D3D;
inline constexpr std::uint16_t kMeshVersion = 0x3D3E;
inline constexpr std::uint16_t kObject = 0x4000;
inline constexpr std::uint16_t kMesh = 0x4100;
inline constexpr std::uint16_t kVertices = 0x4110;
inline constexpr std::uint16_t kFaces = 0x4120;
inline constexpr std::uint16_t kFaceMaterial = 0x4130;
inline constexpr std::uint16_t kTexCoords = 0x4140;
inline constexpr std::uint16_t kSmoothGroups = 0x4150;
inline constexpr std::uint16_t kMaterialName = 0xA000;
inline constexpr std::uint16_t kDiffuse = 0xA020;
inline constexpr std::uint16_t kTextureMap = 0xA200;
inline constexpr std::uint16_t kMapFile = 0xA300;
inline constexpr std::uint16_t kMaterial = 0xAFFF;
inline constexpr std::uint16_t kKeyframer = 0xB000;

}  // namespace orvane::chunk3ds
