// Which frames a capturing run keeps: every `stride`-th frame from frame 0,
// below frame `limit`. The web page's test mode and the native capture tool
// read the same "STRIDE,LIMIT" text, so both keep the same frames.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct CaptureSchedule {
  std::int64_t stride = 1;
  std::int64_t limit = 0;

  bool Keeps(std::int64_t frame) const { return frame < limit && frame % stride == 0; }
};

// "STRIDE,LIMIT" with a stride of 1 or more and a limit of 0 or more.
inline std::optional<CaptureSchedule> ParseCaptureSchedule(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view part, std::int64_t* value) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), *value);
    return error == std::errc{} && end == part.data() + part.size();
  };
  CaptureSchedule schedule;
  if (!number(text.substr(0, comma), &schedule.stride) || !number(text.substr(comma + 1), &schedule.limit) ||
      schedule.stride < 1 || schedule.limit < 0) {
    return std::nullopt;
  }
  return schedule;
}

}  // namespace platform
