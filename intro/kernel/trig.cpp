/*
 * Fills the shared sine and cosine tables and reads them back by a byte angle, which cannot run
 * past the 256 entries. BuildTrigTables has to run before either lookup. Angle 64, a quarter turn,
 * has sine 128.
 */
#include "intro/kernel/trig.h"

#include <cmath>
#include <numbers>

#include "intro/globals.h"

namespace intro {

namespace {

// Nearest integer, halves away from zero.
std::int16_t Scaled(double unit) { return static_cast<std::int16_t>(std::lround(128.0 * unit)); }

}  // namespace

void BuildTrigTables() {
  for (int i = 0; i < 256; ++i) globals().SineTable[i] = Scaled(std::sin(i * std::numbers::pi / 128));
  for (int i = 0; i < 256; ++i) globals().CosineTable[i] = Scaled(std::cos(i * std::numbers::pi / 128));
}

std::int16_t SinLookup(std::uint8_t angle) { return globals().SineTable[angle]; }
std::int16_t CosLookup(std::uint8_t angle) { return globals().CosineTable[angle]; }

}  // namespace intro
