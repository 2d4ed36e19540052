// The global sine and cosine tables (globals.h): 256 steps a turn, scaled by
// 128.
#pragma once

#include <cstdint>

namespace intro {

void BuildTrigTables();
std::int16_t SinLookup(std::uint8_t angle);
std::int16_t CosLookup(std::uint8_t angle);

}  // namespace intro
