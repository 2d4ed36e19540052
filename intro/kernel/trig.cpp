#include "intro/kernel/trig.h"

#include <cmath>
#include <numbers>

namespace intro {

std::int16_t SineTable[256];
std::int16_t CosineTable[256];

namespace {

// Nearest integer, halves away from zero.
std::int16_t Scaled(double unit) { return static_cast<std::int16_t>(std::lround(128.0 * unit)); }

}  // namespace

void BuildTrigTables() {
  for (int i = 0; i < 256; ++i) SineTable[i] = Scaled(std::sin(i * std::numbers::pi / 128));
  for (int i = 0; i < 256; ++i) CosineTable[i] = Scaled(std::cos(i * std::numbers::pi / 128));
}

std::int16_t SinLookup(std::uint8_t angle) { return SineTable[angle]; }
std::int16_t CosLookup(std::uint8_t angle) { return CosineTable[angle]; }

}  // namespace intro
