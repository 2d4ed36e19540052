/*
 * Turns a wire-frame solid while captions come and go over it. Each frame advances a counter and
 * three angles kept in globals(), projects the vertices into shared screen arrays, and draws edges
 * from those arrays into the offscreen buffer, which is then smoothed and copied to the display.
 * Projection has to come before the edges, which would otherwise use the previous frame's
 * positions.
 */
#include "intro/scenes/credits_scene.h"

#include <string_view>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/lines.h"
#include "intro/kernel/smoothing.h"
#include "intro/kernel/trig.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/runtime.h"

namespace intro {

// clang-format off
const CreditsVertex CreditsVertices[kCreditsVertexCount] = {
    {-20, -20,  5}, { 10, -20,  5}, { 10, -10,  5}, {-10, -10,  5}, {-10,   0,  5},
    { 10,   0,  5}, { 10,  10,  5}, {-10,  10,  5}, {-10,  30,  5}, {-20,  30,  5},
    {-20, -20, -5}, { 10, -20, -5}, { 10, -10, -5}, {-10, -10, -5}, {-10,   0, -5},
    { 10,   0, -5}, { 10,  10, -5}, {-10,  10, -5}, {-10,  30, -5}, {-20,  30, -5},
};

// Quads 1 and 2 name vertex 1 four times and set only its pixel; quad 3 is
// the middle bar's front face; 4 to 13 are the side walls, one for each edge
// of the outline.
const std::int16_t CreditsQuads[kCreditsQuadCount][4] = {
    { 1,  1,  1,  1}, { 1,  1,  1,  1}, { 5,  6,  7,  8}, { 1, 11, 12,  2}, { 2, 12, 13,  3},
    { 4,  3, 13, 14}, {14, 15,  5,  4}, {15, 16,  6,  5}, {16, 17,  7,  6}, {17, 18,  8,  7},
    {18, 19,  9,  8}, {19, 20, 10,  9}, {20, 10,  1, 11},
};
// clang-format on

namespace {

constexpr std::int16_t kCounterStep = 5;
constexpr std::int16_t kLastCounter = 2250;
constexpr std::uint8_t kEdgeColour = 6;
constexpr std::int16_t kCaptionScheme = 2;

struct Caption {
  std::int16_t x, y;
  std::string_view text;
};

struct CaptionSet {
  const Caption* captions;
  int count;
};

constexpr Caption kWindow1[] = {{165, 10, "kode@and@gfx@@by"}, {15, 100, "pim"}, {165, 100, "ruk"}};
constexpr Caption kWindow2[] = {
    {125, 10, "additional@design@and@coding"}, {15, 100, "zabbo"}, {165, 100, "k@on@ihan@muuten@vaan"}};
constexpr Caption kWindow3[] = {{165, 10, "moosiks@by"}, {165, 100, "grunk"}};
constexpr Caption kWindow4[] = {{165, 10, "font@by"}, {15, 100, "sorvek@of"}, {165, 100, "q"}};

constexpr CaptionSet kCaptionWindows[] = {{kWindow1, 3}, {kWindow2, 3}, {kWindow3, 2}, {kWindow4, 3}};

// A 16-bit signed quotient by 128 of a 16-bit sum, truncated toward zero.
std::int16_t Scale(int sum) { return static_cast<std::int16_t>(static_cast<std::int16_t>(sum) / 128); }

// Window numbers count from 1 and 0 means no caption, so 0 has to return before window - 1 is used
// as an index.
void DrawCaptions(int window) {
  if (window == 0) return;
  const CaptionSet& set = kCaptionWindows[window - 1];
  for (int i = 0; i < set.count; ++i) {
    DrawTitle(set.captions[i].x, set.captions[i].y, kCaptionScheme, set.captions[i].text);
  }
}

void ProjectVertices() {
  for (int v = 0; v < kCreditsVertexCount; ++v) {
    const ProjectedVertex p =
        RotateAndProject(CreditsVertices[v], globals().tiltAngle, globals().turnAngle, globals().rollAngle);
    globals().vertexDepth[v] = p.depth;
    globals().vertexScreenX[v] = p.screenX;
    globals().vertexScreenY[v] = p.screenY;
  }
}

// Takes vertex numbers counted from 1, as the quad table holds them; the screen arrays that
// ProjectVertices fills count from 0.
void Edge(int a, int b) {
  BufferLine(globals().vertexScreenX[a - 1], globals().vertexScreenY[a - 1], globals().vertexScreenX[b - 1],
             globals().vertexScreenY[b - 1], kEdgeColour);
}

}  // namespace

ProjectedVertex RotateAndProject(const CreditsVertex& vertex, std::int16_t tilt, std::int16_t turn,
                                 std::int16_t roll) {
  const auto s = [](std::int16_t angle) { return SinLookup(static_cast<std::uint8_t>(angle)); };
  const auto c = [](std::int16_t angle) { return CosLookup(static_cast<std::uint8_t>(angle)); };
  // x1 feeds both y2 and x2, so each rotation writes to new names instead of overwriting a
  // coordinate that its partner still needs.
  const std::int16_t x1 = Scale(c(turn) * vertex.x - s(turn) * vertex.z);
  const std::int16_t y2 = Scale(c(roll) * vertex.y - s(roll) * x1);
  const std::int16_t z1 = Scale(c(turn) * vertex.z + s(turn) * vertex.x);
  const std::int16_t x2 = Scale(c(roll) * x1 + s(roll) * vertex.y);
  const std::int16_t y3 = Scale(c(tilt) * y2 + s(tilt) * z1);
  const std::int16_t z3 = Scale(c(tilt) * z1 - s(tilt) * y2);
  // No vertex in the table lies more than 37 units from the origin, so the divisor stays well
  // below 0, and the negated numerators cancel its sign. With all angles 0, vertex {10, 10, 5}
  // gives -1280 / -85 = 15 and lands at (115, 115).
  const auto divisor = static_cast<std::int16_t>(z3 - 90);
  return {z3, static_cast<std::int16_t>(static_cast<std::int16_t>(-x2 * 128) / divisor + 100),
          static_cast<std::int16_t>(static_cast<std::int16_t>(-y3 * 128) / divisor + 100)};
}

// A step of 3 from 252 gives 255, which becomes 1, so the next round runs over 1, 4, 7 instead of
// the first round's multiples of 3.
std::int16_t StepAngle(std::int16_t angle, std::int16_t step) {
  angle = static_cast<std::int16_t>(angle + step);
  return angle >= 254 ? std::int16_t{1} : angle;
}

// The scene's counter moves in fives, so it lands exactly on 550, 1250, 1750 and 2250, and those
// frames draw no caption.
int CaptionWindow(std::int16_t credits_counter) {
  if (credits_counter > 1 && credits_counter < 550) return 1;
  if (credits_counter > 550 && credits_counter < 1250) return 2;
  if (credits_counter > 1250 && credits_counter < 1750) return 3;
  if (credits_counter > 1750 && credits_counter < 2250) return 4;
  return 0;
}

// Quad 4 draws 1-11, 11-12, 12-2 and closes with 2-1. Neighbouring walls share an edge, so quad 5
// draws 2-12 again in the same colour.
void DrawQuadEdges(int quad) {
  const std::int16_t* e = CreditsQuads[quad - 1];
  Edge(e[0], e[1]);
  Edge(e[1], e[2]);
  Edge(e[2], e[3]);
  Edge(e[3], e[0]);
}

void RunCreditsScene() {
  globals().creditsCounter = 0;
  globals().tiltAngle = globals().turnAngle = globals().rollAngle = 0;
  for (;;) {
    if (EscPressed()) {
      FreeOffscreen();
      SetVideoMode(VideoMode::kText);
      platform::Halt(1);
    }
    globals().creditsCounter = static_cast<std::int16_t>(globals().creditsCounter + kCounterStep);
    // Straight into display memory, over the last copy of the buffer, which
    // the next copy covers again.
    DrawCaptions(CaptionWindow(globals().creditsCounter));
    globals().tiltAngle = StepAngle(globals().tiltAngle, 6);
    globals().turnAngle = StepAngle(globals().turnAngle, 3);
    globals().rollAngle = StepAngle(globals().rollAngle, 3);
    ProjectVertices();
    for (int q = 1; q <= kCreditsQuadCount; ++q) DrawQuadEdges(q);
    // Nothing in this loop clears the buffer, so earlier edges stay in it and each pass blurs them
    // further, leaving trails behind the new ones.
    SmoothRange(kCreditsSmoothing);
    WaitRetrace();
    FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
    // Tested after the copy, so the 450th frame, where the counter reaches 2250, is still shown.
    if (globals().creditsCounter >= kLastCounter) return;
  }
}

}  // namespace intro
