/*
 * Shows the title, melts it by repeated smoothing, then fades in a picture and holds it for seven
 * one-second waits. The trig tables are built and graphics mode is set before anything is drawn.
 */
#include "intro/sequence/opening.h"

#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/smoothing.h"
#include "intro/kernel/trig.h"
#include "intro/sequence/sequence.h"
#include "platform/pc/chapters.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/runtime.h"

namespace intro {
DacBytes TitleRampEntry(int i) {
  // The casts keep the low 8 bits and the DAC then keeps 6, so the ramp repeats: at i = 22 red is
  // 264, stored as 8, and green 66 shows as 2.
  return {static_cast<std::uint8_t>(12 * i), static_cast<std::uint8_t>(3 * i),
          static_cast<std::uint8_t>(i / 12)};
}

void SetTitleRamp() {
  for (int i = 1; i <= 254; ++i) {
    const DacBytes entry = TitleRampEntry(i);
    SetDacEntry(static_cast<std::uint8_t>(i), entry.red, entry.green, entry.blue);
  }
}

void MeltTitle() {
  std::int16_t melt_passes = 0;
  do {
    SmoothRange(kTitleMelt);
    ++melt_passes;
  } while (melt_passes != 8);
}

void RunOpening() {
  platform::BeginChapter("title");
  platform::InitPictureUnit();
  BuildTrigTables();
  SetVideoMode(VideoMode::kGraphics);
  SetTitleRamp();
  DrawTitle(100, 100, 2, "from@the@makers@of");
  for (int i = 0; i < 8; ++i) WaitRetrace();
  platform::Delay(9000);
  MeltTitle();
  platform::BeginChapter("picture");
  platform::SavePaletteAndBlackout();
  platform::LoadPictureToScreen("kuva1.pcx");
  platform::FadeInPalette(115);
  for (int i = 0; i < 7; ++i) WaitSecond();
}

}  // namespace intro
