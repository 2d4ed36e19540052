// The credits scene's pieces that stand on their own: the wire-frame letter's
// tables, the angle step, the rotation and projection, and the caption windows.
#pragma once

#include <cstdint>

#include "intro/globals.h"

namespace intro {

struct CreditsVertex {
  std::int16_t x, y, z;
};

inline constexpr int kCreditsQuadCount = 13;

// The outline of the letter at z = +5 (vertices 1 to 10) and at z = -5 (11 to
// 20); y grows downward on the screen.
extern const CreditsVertex CreditsVertices[kCreditsVertexCount];
// Four vertex numbers (counted from 1) around each outline.
extern const std::int16_t CreditsQuads[kCreditsQuadCount][4];

// Rotated depth and projected screen position of one vertex.
struct ProjectedVertex {
  std::int16_t depth, screenX, screenY;
};

// Turns the vertex by `turn` in the x-z plane, then `roll` in x-y, then `tilt`
// in y-z, every product brought back by 128 with truncation toward zero, and
// projects it with the eye at z = 90 onto the picture centred on (100, 100).
ProjectedVertex RotateAndProject(const CreditsVertex& vertex, std::int16_t tilt, std::int16_t turn,
                                 std::int16_t roll);

// Adds `step`; an angle that reaches 254 starts again at 1, not at its value
// modulo 256, so the angles drawn with are never 0.
std::int16_t StepAngle(std::int16_t angle, std::int16_t step);

// The caption window (1 to 4) that holds the counter, or 0 between windows;
// every bound is strict.
int CaptionWindow(std::int16_t credits_counter);

// The four edges of quad `quad` (counted from 1) into the offscreen buffer,
// from the vertices' current screen positions.
void DrawQuadEdges(int quad);

}  // namespace intro
