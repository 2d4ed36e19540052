#include "platform/player/play_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

// Times past a day are no moment of either show, and would overflow.
constexpr double kLongestSeconds = 86'400;

std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !(value >= 0) || value > kLongestSeconds) {
    return std::nullopt;
  }
  return value;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::int64_t FrameAt(Nanoseconds at) { return vga_timing::LineAt(at) / vga_timing::kLinesPerFrame; }

Nanoseconds FrameTime(std::int64_t frame) { return vga_timing::FrameStart(frame); }

std::int64_t FramesIn(double seconds) { return std::llround(seconds * vga_timing::kFramesPerSecond); }

std::optional<Nanoseconds> ParseClockTime(std::string_view text) {
  // Digits first: from_chars would also take "inf", "nan" and hexadecimal.
  const auto colon = text.find(':');
  const std::string_view whole = colon == std::string_view::npos ? text : text.substr(colon + 1);
  if (whole.empty() || whole[0] < '0' || whole[0] > '9') return std::nullopt;
  for (const char c : whole) {
    if ((c < '0' || c > '9') && c != '.') return std::nullopt;
  }
  std::optional<double> seconds = ParseSeconds(whole);
  if (!seconds) return std::nullopt;
  if (colon != std::string_view::npos) {
    // m:ss: whole minutes, and seconds below 60 written with two digits.
    const std::string_view minutes = text.substr(0, colon);
    const std::string_view second_digits = whole.substr(0, whole.find('.'));
    if (!AllDigits(minutes) || second_digits.size() != 2 || *seconds >= 60) return std::nullopt;
    const auto minute_count = ParseSeconds(minutes);
    if (!minute_count) return std::nullopt;
    *seconds += 60 * *minute_count;
    if (*seconds > kLongestSeconds) return std::nullopt;
  }
  return static_cast<Nanoseconds>(std::llround(*seconds * 1e9));
}

std::optional<std::int64_t> FrameNamed(std::string_view text, const ShowMap& map, bool end) {
  if (const auto at = ParseClockTime(text)) return FrameAt(*at);
  if (const Chapter* chapter = map.Find(text)) return end ? map.EndOf(*chapter) : chapter->frame;
  return std::nullopt;
}

std::string ClockText(Nanoseconds at) {
  const std::int64_t tenths = at / 100'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text;
}

}  // namespace platform
