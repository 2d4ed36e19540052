#include "platform/player/play_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

// Times past a day are past the end of either show: they all stand for a day.
constexpr Nanoseconds kLongest = 86'400'000'000'000;
constexpr Nanoseconds kSecond = 1'000'000'000;

// Whole digits, at most `most` of them (none: not a number).
std::optional<std::int64_t> Digits(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Whole seconds or minutes, any number of digits; past a day's worth they
// all name a moment past the end, so they stop counting there.
constexpr std::int64_t kPastADay = 10'000'000;
std::optional<std::int64_t> Count(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), kPastADay);
  }
  return value;
}

// "40", "40.5": seconds, to the nanosecond.
std::optional<Nanoseconds> Seconds(std::string_view text) {
  const auto point = text.find('.');
  const auto whole = Count(text.substr(0, point));
  if (!whole) return std::nullopt;
  Nanoseconds at = *whole * kSecond;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    const auto digits = Digits(fraction, 9);
    if (!digits) return std::nullopt;
    Nanoseconds scale = kSecond;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale /= 10;
    at += *digits * scale;
  }
  return at;
}

}  // namespace

std::int64_t FrameAt(Nanoseconds at) { return vga_timing::LineAt(at) / vga_timing::kLinesPerFrame; }

Nanoseconds FrameTime(std::int64_t frame) { return vga_timing::FrameStart(frame); }

std::int64_t FramesIn(double seconds) { return std::llround(seconds * vga_timing::kFramesPerSecond); }

std::optional<Nanoseconds> ParseClockTime(std::string_view text) {
  const auto colon = text.find(':');
  std::optional<Nanoseconds> at;
  if (colon == std::string_view::npos) {
    at = Seconds(text);
  } else {
    // m:ss: whole minutes, and seconds below 60 with two digits.
    const auto minutes = Count(text.substr(0, colon));
    const std::string_view seconds = text.substr(colon + 1);
    const auto within = Seconds(seconds);
    if (!minutes || !within || seconds.substr(0, seconds.find('.')).size() != 2 || *within >= 60 * kSecond) {
      return std::nullopt;
    }
    at = *minutes * 60 * kSecond + *within;
  }
  if (!at) return std::nullopt;
  return std::min(*at, kLongest);
}

std::optional<std::int64_t> FrameNamed(std::string_view text, const ShowMap& map, bool end) {
  if (const auto at = ParseClockTime(text)) return FrameAt(*at);
  if (const Chapter* chapter = map.Find(text)) return end ? map.EndOf(*chapter) : chapter->frame;
  return std::nullopt;
}

std::string ClockText(Nanoseconds at) {
  // Rounded: a frame that starts 10 ms before 0:20 is at 0:20.0.
  const std::int64_t tenths = (at + 50'000'000) / 100'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text;
}

}  // namespace platform
