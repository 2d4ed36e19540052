#include "intro/scenes/starfield_scene.h"

#include <array>
#include <string_view>

#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/lines.h"
#include "intro/kernel/smoothing.h"
#include "intro/scenes/projection_division.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/costs.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/runtime.h"

namespace intro {
namespace {

constexpr std::int16_t kLastFrame = 5500;
constexpr std::int16_t kStarsStopFrame = 600;  // the first frame without star squares
constexpr int kDropSteps = 150;
constexpr int kSmoulderPasses = 15;
constexpr std::uint16_t kRandomBandFirst = 32000;
constexpr std::uint16_t kRandomBandLast = 54000;
constexpr std::uint8_t kLineColour = 200;

// What the processor spends on one star per frame, projection and depth step,
// on the 486DX at 33 MHz: two IDIV r16 at 27 cycles each (54), two IMUL r16
// by 100 at about 20 each (40), two CWD at 3 (6), the star's record address
// for six field accesses at about 4 each (24), six loads and stores and four
// adds at 1 (10), the depth test and its jump (4), the loop's own count and
// jump (5), and the depth step's second loop over the table (12): 155 cycles,
// 4.7 us a star, 2.35 ms a frame for the 500. The sprite stores before frame
// 600 wait on the ISA bus, which their own cost already charges.
constexpr std::int64_t kProjectionCyclesPerStar = 155;

void FillStarTable(Star (&stars)[kStarCount]) {
  for (int i = 0; i < kStarCount; ++i) {
    stars[i].worldX = i < kStarCount / 2 ? -220 : 220;
    stars[i].worldY = static_cast<std::int16_t>(platform::RandomModulo(200) - 100);
    stars[i].depth = static_cast<std::int16_t>(platform::RandomModulo(200));
  }
}

// The object falls from the top onto the left figure, one row per clock tick;
// its blank top row wipes the row it leaves.
void RunDrop() {
  for (int j = 1; j <= kDropSteps; ++j) {
    DrawSprite(120, static_cast<std::int16_t>(j), DropSprite);
    WaitTick();
  }
}

void SetSmoulderPalette() {
  for (int i = 1; i <= 255; ++i) {
    SetDacEntry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(23 * i % 64),
                static_cast<std::uint8_t>(i / 2 % 64), static_cast<std::uint8_t>(12 * i % 64));
  }
}

void RunSmoulder() {
  SetSmoulderPalette();
  for (std::uint32_t p = kRandomBandFirst; p <= kRandomBandLast; ++p) {
    platform::WriteDisplay(static_cast<std::uint16_t>(p),
                           static_cast<std::uint8_t>(platform::RandomModulo(233)));
  }
  for (int pass = 0; pass < kSmoulderPasses; ++pass) SmoothRange(kSmoulder);
}

void Message(std::int16_t x, std::int16_t scheme, std::string_view text) { DrawMessage(x, 10, scheme, text); }

void RunTimedEvents(std::int16_t frame) {
  switch (frame) {
    case 30: DrawSprite(160, 150, RightFigureSprite); break;
    case 50: DrawSprite(120, 150, LeftFigureSprite); break;
    case 80: Message(10, 2, "you@fool@i@have@come@for@your@soul"); break;
    case 210: ClearMessageBand(); break;
    case 211: Message(120, 1, "and@i@am@plunkie@drob"); break;
    case 340: ClearMessageBand(); break;
    case 341: Message(10, 2, "pleased@to@meet@you@mr@drob"); break;
    case 470: ClearMessageBand(); break;
    case 471: Message(100, 1, "it@is@time@for@birth@control"); break;
    case 600:
      ClearMessageBand();
      // From the middle of the right figure's left edge to the middle of the
      // left figure's top edge, a pixel per clock tick.
      SlowLine(160, 155, 124, 150, kLineColour);
      Message(10, 2, "finish@me");
      break;
    case 2000: ClearMessageBand(); break;
    case 2001:
      Message(130, 1, "fatality");
      RunDrop();
      ClearMessageBand();
      Message(130, 1, "hasta@la@vista@baby");
      break;
    case 5000: RunSmoulder(); break;
    default: break;
  }
}

}  // namespace

void ProjectStar(Star& star) {
  const auto divisor = static_cast<std::int16_t>(star.depth + 256);
  star.screenX = static_cast<std::int16_t>(
      DivideForProjection(static_cast<std::int16_t>(star.worldX * 100), divisor) + 160);
  star.screenY = static_cast<std::int16_t>(
      DivideForProjection(static_cast<std::int16_t>(star.worldY * 100), divisor) + 100);
  if (star.depth < -115) star.depth = 100;
}

void DrawSprite(std::int16_t x, std::int16_t y, const SpriteTable& sprite) {
  // The loops end at start + 9 in 16 bits: from 32759 on the end wraps below
  // the start and the loop does not run.
  const auto last_row = static_cast<std::int16_t>(y + kSpriteSide - 1);
  const auto last_column = static_cast<std::int16_t>(x + kSpriteSide - 1);
  if (last_row < y || last_column < x) return;
  // Byte k of the table lands in row k div 10 and column k mod 10 of the
  // square, whose top-left pixel is at `corner`.
  const auto corner = static_cast<std::uint16_t>(320 * y + x);
  const std::uint8_t* const bytes = sprite.data();
  const auto offset = [corner](std::int64_t k) {
    return static_cast<std::uint16_t>(corner + 320 * (k / kSpriteSide) + k % kSpriteSide);
  };
  // The 100 stores as one run between the clock's deadlines: a square that
  // lies wholly between two goes in rows, one a deadline cuts byte by byte.
  // The lambdas hold copies: a byte store may alias whatever they would
  // refer to, which would then be loaded again after every row.
  platform::RunDisplaySteps(
      std::tuple_size_v<SpriteTable>, platform::kDisplayAccessNs,
      [corner, bytes, offset](std::int64_t first, std::int64_t n) {
        if (n == std::tuple_size_v<SpriteTable>) {
          platform::CopyRowsIntoDisplay(corner, bytes, kSpriteSide, kSpriteSide, 320);
        } else {
          for (std::int64_t k = first; k < first + n; ++k) platform::CopyIntoDisplay(offset(k), bytes + k, 1);
        }
      },
      [bytes, offset](std::int64_t k) { platform::WriteDisplay(offset(k), bytes[k]); });
}

void RunStarfieldScene() {
  Star stars[kStarCount];
  FillStarTable(stars);
  SetVideoMode(VideoMode::kGraphics);
  SetDacEntry(kLineColour, 63, 0, 0);
  // The grey ramp of the stars and the messages; the DAC keeps 6 bits, so
  // 128 to 175 come out dark again.
  for (int i = 3; i <= 175; ++i) {
    const auto grey = static_cast<std::uint8_t>(i / 2);
    SetDacEntry(static_cast<std::uint8_t>(i), grey, grey, grey);
  }

  std::int16_t frame = 0;
  do {
    // The buffer stays allocated and the screen in graphics mode.
    if (EscPressed()) platform::Halt(1);
    ++frame;
    for (Star& star : stars) ProjectStar(star);
    for (Star& star : stars) star.depth = static_cast<std::int16_t>(star.depth - 5);
    platform::SpendProcessorCycles(kStarCount * kProjectionCyclesPerStar);
    RunTimedEvents(frame);
    if (frame < kStarsStopFrame) {
      for (const Star& star : stars) DrawSprite(star.screenX, star.screenY, StarSprite);
    }
  } while (frame != kLastFrame);
}

}  // namespace intro
