#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "intro/scenes/projection_division.h"

namespace intro {
namespace {

// The proof that the reciprocals are exact: every divisor the projection can
// meet against every 16-bit dividend, negative ones and whole quotients
// included, gives the quotient of a truncating division.
TEST(DivideForProjection, EqualsTruncatingDivisionForEveryDividendAndDivisorOfTheRange) {
  for (int divisor = kProjectionDivisorFirst; divisor <= kProjectionDivisorLast; ++divisor) {
    for (int dividend = std::numeric_limits<std::int16_t>::min();
         dividend <= std::numeric_limits<std::int16_t>::max(); ++dividend) {
      const int quotient =
          DivideForProjection(static_cast<std::int16_t>(dividend), static_cast<std::int16_t>(divisor));
      if (quotient != dividend / divisor) {
        FAIL() << dividend << " div " << divisor << " gave " << quotient << ", not " << dividend / divisor;
      }
    }
  }
}

TEST(DivideForProjection, DivisorsOutsideTheRangeDividePlainly) {
  const struct {
    std::int16_t dividend, divisor, quotient;
  } cases[] = {
      {-22000, 135, -162}, {22000, 456, 48}, {-100, 1, -100}, {9900, -7, -1414}, {-32768, -1, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DivideForProjection(c.dividend, c.divisor), c.quotient) << c.dividend << " div " << c.divisor;
  }
}

}  // namespace
}  // namespace intro
