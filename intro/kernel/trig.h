// The global sine and cosine tables: 256 steps a turn, scaled by 128.
#pragma once

#include <cstdint>

namespace intro {

extern std::int16_t SineTable[256];
extern std::int16_t CosineTable[256];

void BuildTrigTables();
std::int16_t SinLookup(std::uint8_t angle);
std::int16_t CosLookup(std::uint8_t angle);

}  // namespace intro
