// The hexagonal prism: two hexagonal caps at z = -90 and z = +90, each with
// its centre, fanned into triangles, and six sides of two triangles each.
#pragma once

#include <array>
#include <cstdint>

namespace intro {

struct PrismVertex {
  std::int16_t x, y, z;
};

// Vertex numbers 1..14, as the face list names them.
struct PrismFace {
  std::int16_t k1, k2, k3;
  bool operator==(const PrismFace&) const = default;
};

inline constexpr int kPrismVertices = 14;
inline constexpr int kPrismFaces = 24;

// Entry 0 is unused so that vertex k sits at index k.
inline constexpr std::array<PrismVertex, kPrismVertices + 1> kPrismVertexTable{{
    {0, 0, 0},
    {-45, 90, -90},
    {45, 90, -90},
    {90, 0, -90},
    {45, -90, -90},
    {-45, -90, -90},
    {-90, 0, -90},
    {0, 0, -90},
    {-45, 90, 90},
    {45, 90, 90},
    {90, 0, 90},
    {45, -90, 90},
    {-45, -90, 90},
    {-90, 0, 90},
    {0, 0, 90},
}};

inline constexpr std::array<PrismFace, kPrismFaces> kPrismFaceTable{{
    {1, 2, 7},    {2, 3, 7},    {3, 4, 7},    {4, 5, 7},   {5, 6, 7},  {6, 1, 7},   {8, 9, 14}, {9, 10, 14},
    {10, 11, 14}, {11, 12, 14}, {12, 13, 14}, {13, 8, 14}, {1, 8, 2},  {2, 9, 8},   {3, 10, 2}, {2, 9, 10},
    {4, 11, 3},   {3, 10, 11},  {5, 12, 4},   {4, 11, 12}, {6, 13, 5}, {5, 12, 13}, {6, 13, 1}, {1, 8, 13},
}};

}  // namespace intro
