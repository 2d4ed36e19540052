/*
 * Shows three cards in turn, each on a cleared screen for a delay of 1000. The text positions
 * itself with leading spaces, and the screen is left cleared.
 */
#include "miniintro/miniintro.h"
#include "platform/pc/runtime.h"

namespace miniintro {

void ShowTitleCards() {
  static constexpr const char* kCards[] = {
      "        mEGaShOWiE",
      "                        bY",
      "                            kLoNx",
  };
  platform::ClearScreen();
  for (const char* card : kCards) {
    for (int line = 0; line < 8; ++line) platform::WriteLine();
    platform::WriteLine(card);  // on the ninth line
    platform::Delay(1000);
    platform::ClearScreen();
  }
}

}  // namespace miniintro
