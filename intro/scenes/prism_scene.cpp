/*
 * Spins a solid of flat triangles for 250 frames, then blurs what is left in 50 smoothing passes.
 * Each frame projects the vertices, sorts the faces from far to near and fills them in that order,
 * so that nearer faces cover farther ones. Sorting and shading both read the depths that
 * projection stores, so projection comes first.
 */
#include "intro/scenes/prism_scene.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/lines.h"
#include "intro/kernel/smoothing.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/runtime.h"

namespace intro {
namespace {

constexpr std::int16_t kFrames = 250;
constexpr int kMeltSteps = 50;

// The 256 entries hold two full turns of 128 steps each, so the frame loop's step of 2 is 1/64 of
// a turn.
void BuildPrismTables() {
  for (int i = 0; i < 256; ++i) {
    const double angle = 2 * std::numbers::pi * i / 128;
    globals().sn[i] = static_cast<std::int16_t>(std::lround(128 * std::sin(angle)));
    globals().cs[i] = static_cast<std::int16_t>(std::lround(128 * std::cos(angle)));
  }
}

void SetPrismPalette() {
  for (int i = 1; i <= 255; ++i)
    SetDacEntry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i),
                static_cast<std::uint8_t>(i / 12), static_cast<std::uint8_t>(12 * i));
}

std::int16_t MeanDepth(const PrismFace& face, const PrismDepths& depth) {
  const auto sum = static_cast<std::int16_t>(depth[face.k1] + depth[face.k2] + depth[face.k3]);
  return static_cast<std::int16_t>(sum / 3);
}

}  // namespace

// Three rotations by one angle, s being its sine and t its cosine, both times 128. q holds the
// turned y negated, which is why y subtracts t * q. With s = 0 and t = 128, a vertex at x = 70, z
// = 0 gives 17920 / 700 = 25, so its screen x is 185.
ProjectedVertex ProjectPrismVertex(PrismVertex v, std::int16_t s, std::int16_t t) {
  const auto p = static_cast<std::int16_t>(static_cast<std::int16_t>(t * v.x - s * v.z) / 128);
  const auto q = static_cast<std::int16_t>((-(std::int32_t{t} * v.y) - std::int32_t{s} * p) / 128);
  const auto r = static_cast<std::int16_t>(static_cast<std::int16_t>(s * v.x + t * v.z) / 128);
  const auto x = static_cast<std::int16_t>((std::int32_t{t} * p - std::int32_t{s} * v.y) / 128);
  const auto y = static_cast<std::int16_t>((std::int32_t{s} * r - std::int32_t{t} * q) / 128);
  const auto z = static_cast<std::int16_t>((std::int32_t{t} * r + std::int32_t{s} * q) / 128);
  const auto distance = static_cast<std::int16_t>(z + 700);
  return {z, static_cast<std::int16_t>(std::int32_t{x} * 256 / distance + 160),
          static_cast<std::int16_t>(std::int32_t{y} * 256 / distance + 100)};
}

// A bubble sort, largest mean depth first. The comparison has to stay strict: exchanging equal
// faces would set the flag on every pass and the loop would not end.
void SortFaces(std::array<PrismFace, kPrismFaces>& faces, const PrismDepths& depth) {
  bool exchanged;
  do {
    exchanged = false;
    for (int j = 0; j + 1 < kPrismFaces; ++j) {
      if (MeanDepth(faces[j], depth) < MeanDepth(faces[j + 1], depth)) {
        std::swap(faces[j], faces[j + 1]);
        exchanged = true;
      }
    }
  } while (exchanged);
}

// Nearer faces get higher colour numbers: a depth sum of -80 gives 66, a sum of 80 gives 46. Sums
// from -1599 to 455 fit the byte without wrapping.
std::uint8_t FaceShade(const PrismFace& face, const PrismDepths& depth) {
  const auto sum = static_cast<std::int16_t>(depth[face.k1] + depth[face.k2] + depth[face.k3]);
  return static_cast<std::uint8_t>(56 - sum / 8);
}

void RunPrismScene() {
  SetVideoMode(VideoMode::kGraphics);
  BuildPrismTables();
  std::int16_t f = 0;
  std::int16_t a = 0;
  std::array<PrismFace, kPrismFaces> faces = kPrismFaceTable;
  PrismDepths depth{};
  std::array<std::int16_t, kPrismVertices + 1> sx{}, sy{};
  do {
    ++f;
    if (EscPressed()) {
      FreeOffscreen();
      SetVideoMode(VideoMode::kText);
      platform::Halt(1);
    }
    if (f == 1) SetPrismPalette();
    a = static_cast<std::int16_t>(a + 2);
    if (a >= 255) a = 0;
    for (int k = 1; k <= kPrismVertices; ++k) {
      const ProjectedVertex v = ProjectPrismVertex(kPrismVertexTable[k], globals().sn[a], globals().cs[a]);
      depth[k] = v.depth;
      sx[k] = v.sx;
      sy[k] = v.sy;
    }
    SortFaces(faces, depth);
    for (const PrismFace& face : faces)
      FillTriangle(sx[face.k1], sy[face.k1], sx[face.k2], sy[face.k2], sx[face.k3], sy[face.k3],
                   FaceShade(face, depth));
    if (f < 200) {
      WaitRetrace();
      FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
      ClearBuffer(0, Buffer::kOffscreenBuffer);
    }
    // Frames 200 and 201 take neither branch, so their triangles gather in the buffer and first
    // show, smoothed, in frame 202. From then on the buffer is not cleared between frames, and the
    // solid leaves a trail.
    if (f > 201) {
      SmoothRange(kPrismTrail);
      WaitRetrace();
      FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
    }
  } while (f != kFrames);
  // The filter's average rounds down, so repeated passes with nothing new drawn lower the values
  // as well as spread them.
  for (int step = 0; step < kMeltSteps; ++step) {
    SmoothRange(kPrismMelt);
    FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
  }
  ClearBuffer(0, Buffer::kOffscreenBuffer);
  ClearBuffer(0, Buffer::kDisplayMemory);
}

}  // namespace intro
