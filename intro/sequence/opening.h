// The opening's pieces that stand on their own: the title's palette ramp and
// its melt.
#pragma once

#include <cstdint>

namespace intro {

struct DacBytes {
  std::uint8_t red, green, blue;  // as sent to the DAC, before it keeps 6 bits
};

// Entry i (1..254) of the ramp under the title.
DacBytes TitleRampEntry(int i);
void SetTitleRamp();

// The eight passes of the title melt, back to back.
void MeltTitle();

}  // namespace intro
