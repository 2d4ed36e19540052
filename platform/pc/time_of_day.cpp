/*
 * Turns the virtual clock's nanoseconds into a DOS time of day by way of timer ticks. A reading
 * first spends the call's time, then counts the ticks up to that moment, adds the machine's
 * starting count and splits the result into hours, minutes, seconds and hundredths. The polling
 * loop uses the same tick arithmetic to jump to the next tick.
 */
#include "platform/pc/time_of_day.h"

#include <ctime>

#include "platform/pc/costs.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace.h"

namespace platform {
namespace {

constexpr std::int64_t kTimerHz = 1193182;
constexpr std::int64_t kTimerDivisor = 65536;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Timer ticks from time 0 to `moment`.
std::int64_t TicksSinceStart(Nanoseconds moment) {
  // Rounds down. The product needs 128 bits: in 64 it would overflow after about 7,730 seconds, a
  // little over two hours.
  return static_cast<std::int64_t>(static_cast<__int128>(moment) * kTimerHz / (kTimerDivisor * kNsPerSecond));
}

}  // namespace

std::uint32_t LocalTicksNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TicksFromTimeOfDay({static_cast<std::uint8_t>(local.tm_hour),
                             static_cast<std::uint8_t>(local.tm_min), static_cast<std::uint8_t>(local.tm_sec),
                             0});
}

// Rounds up, so that the moment already lies in the tick: tick 1 starts at 54,925,402 ns, and one
// nanosecond less would still count as tick 0.
Nanoseconds TickStart(std::int64_t tick) {
  const __int128 scaled = static_cast<__int128>(tick) * kTimerDivisor * kNsPerSecond;
  return static_cast<Nanoseconds>((scaled + kTimerHz - 1) / kTimerHz);
}

std::uint32_t TicksAt(Nanoseconds moment) {
  // The remainder takes a run past midnight back to tick 0.
  return static_cast<std::uint32_t>((machine().timer.ticks_at_start + TicksSinceStart(moment)) %
                                    kTicksPerDay);
}

TimeOfDay TimeOfDayFromTicks(std::uint32_t ticks) {
  const std::uint64_t hundredths = std::uint64_t{ticks} * kTimerDivisor * 100 / kTimerHz;
  TimeOfDay time;
  time.hours = static_cast<std::uint8_t>(hundredths / 360000 % 24);
  time.minutes = static_cast<std::uint8_t>(hundredths / 6000 % 60);
  time.seconds = static_cast<std::uint8_t>(hundredths / 100 % 60);
  time.hundredths = static_cast<std::uint8_t>(hundredths % 100);
  return time;
}

// One o'clock falls at tick 65543.4, which becomes 65544 and reads back as 1:00:00.03; tick 65543
// would read back as 0:59:59.97.
std::uint32_t TicksFromTimeOfDay(TimeOfDay time) {
  const std::uint64_t hundredths =
      ((time.hours * 60ull + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
  // The first tick at or after the time, so that it reads back as no earlier.
  constexpr std::uint64_t kDivisor = kTimerDivisor * 100;
  return static_cast<std::uint32_t>((hundredths * kTimerHz + kDivisor - 1) / kDivisor);
}

TimeOfDay GetTime() {
  Spend(kTimeOfDayCallNs);
  const TimeOfDay time = TimeOfDayFromTicks(TicksAt(virtual_clock().now));
  TraceClockReading(time);
  return time;
}

TimeOfDay GetTimeWhile(std::uint8_t TimeOfDay::*field, std::uint8_t value) {
  for (;;) {
    const TimeOfDay time = GetTime();
    if (time.*field != value) return time;
    // The reading is the last one traced; until the next tick every call reads
    // it again and traces nothing.
    SpendUnchangedReads(kTimeOfDayCallNs, TickStart(TicksSinceStart(virtual_clock().now) + 1));
  }
}

}  // namespace platform
