// The chunk identifiers of binary 3DS that the readers and writers know.
#pragma once

#include <cstddef>
#include <cstdint>

namespace id3ds {
inline constexpr std::uint16_t COL_RGB = 0x0010;  // three floats, 0 to 1
inline constexpr std::uint16_t COL_TRU = 0x0011;
inline constexpr std::uint16_t INT_PERCENTAGE = 0x0030;
inline constexpr std::uint16_t EDIT3DS = 0x3D3D;
inline constexpr std::uint16_t OBJECT = 0x4000;
inline constexpr std::uint16_t TRIMESH = 0x4100;
inline constexpr std::uint16_t VERTEXL = 0x4110;
inline constexpr std::uint16_t FACEL = 0x4120;
inline constexpr std::uint16_t FACE_MATERIAL = 0x4130;
inline constexpr std::uint16_t MAPPINGCOORS = 0x4140;
inline constexpr std::uint16_t TRI_LOCAL = 0x4160;
inline constexpr std::uint16_t MAIN3DS = 0x4D4D;
inline constexpr std::uint16_t MAT_NAME01 = 0xA000;
inline constexpr std::uint16_t MAT_DIFFUSE = 0xA020;
inline constexpr std::uint16_t MAT_TEXMAP = 0xA200;
inline constexpr std::uint16_t MAT_MAPNAME = 0xA300;
inline constexpr std::uint16_t xA351 = 0xA351;
inline constexpr std::uint16_t MATERIAL = 0xAFFF;
inline constexpr std::uint16_t KEYF3DS = 0xB000;
inline constexpr std::uint16_t KEYF_OBJDES = 0xB002;
inline constexpr std::uint16_t KEYF_OBJHIERARCH = 0xB010;
}  // namespace id3ds

// One 3DS object holds at most this many vertices and faces: its counts
// and vertex numbers are 16-bit.
inline constexpr std::size_t kMax3dsList = 65535;
