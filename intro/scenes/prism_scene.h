// The prism scene's pieces that stand on their own: turning and projecting a
// vertex, the painter's order of the faces and a face's shade.
#pragma once

#include <array>
#include <cstdint>

#include "intro/scenes/prism_shape.h"

namespace intro {

struct ProjectedVertex {
  std::int16_t depth;  // larger is farther from the viewer
  std::int16_t sx, sy;
};

// Turns the vertex about the three axes by the angle whose table entries are
// s (sine) and t (cosine), then projects it onto the screen.
ProjectedVertex ProjectPrismVertex(PrismVertex v, std::int16_t s, std::int16_t t);

// Depths of vertices 1..14 at indices 1..14.
using PrismDepths = std::array<std::int16_t, kPrismVertices + 1>;

// Bubble passes until one exchanges nothing: farthest mean depth first;
// faces with equal truncated means keep their order.
void SortFaces(std::array<PrismFace, kPrismFaces>& faces, const PrismDepths& depth);

// The colour a face is filled with.
std::uint8_t FaceShade(const PrismFace& face, const PrismDepths& depth);

}  // namespace intro
