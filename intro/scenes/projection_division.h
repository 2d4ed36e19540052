// The star projection's division, (16-bit dividend) div (depth + 256),
// truncating toward zero, as a multiply: the divisor only ever takes the 320
// values 136..455, so each has its reciprocal worked out once, at compile
// time.
#pragma once

#include <array>
#include <cstdint>

namespace intro {

inline constexpr std::int16_t kProjectionDivisorFirst = 136;
inline constexpr std::int16_t kProjectionDivisorLast = 455;

// floor(2^32 / d) + 1 for every divisor d of the range: a little more than
// 2^32 / d (by at most 1 in 2^32), never exactly it, not even for d = 256.
inline constexpr auto kProjectionReciprocals = [] {
  std::array<std::uint32_t, kProjectionDivisorLast - kProjectionDivisorFirst + 1> reciprocals{};
  for (std::uint32_t k = 0; k < reciprocals.size(); ++k) {
    reciprocals[k] = static_cast<std::uint32_t>((std::uint64_t{1} << 32) / (kProjectionDivisorFirst + k) + 1);
  }
  return reciprocals;
}();

// dividend div divisor, truncating toward zero. With m the reciprocal above,
// n * m / 2^32 is n / d moved away from it toward +infinity for n > 0 and
// toward -infinity for n < 0, by at most 2^15 / 2^32 = 2^-17. A quotient
// that is not whole lies at least 1/d >= 1/455 from the next whole number, so
// the floor of n * m / 2^32 is the floor of n / d, except for n < 0 with a
// whole quotient, where the move takes it one lower; adding 1 for every
// negative n turns the floor into truncation and mends that case too. The
// tests check every dividend against every divisor of the range. Divisors
// outside it divide plainly.
inline std::int16_t DivideForProjection(std::int16_t dividend, std::int16_t divisor) {
  if (divisor < kProjectionDivisorFirst || divisor > kProjectionDivisorLast) {
    return static_cast<std::int16_t>(dividend / divisor);
  }
  const std::int64_t scaled =
      std::int64_t{dividend} * kProjectionReciprocals[divisor - kProjectionDivisorFirst];
  return static_cast<std::int16_t>((scaled >> 32) + (dividend < 0));
}

}  // namespace intro
