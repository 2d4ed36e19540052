/*
 * Names a screenshot after the show's clock and frame and writes it as a pair of PNG files, dot
 * for dot and stretched to 4:3. Both files of a pair share one number, so a number counts as free
 * only when neither name exists. An empty result means failure, with the reason in `error`.
 */
#include "platform/window/screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/host_support/picture_fit.h"
#include "platform/player/play_time.h"
#include "platform/png/png_writer.h"

namespace platform {
namespace {

// Beyond this many the folder is full of our shots and we stop looking.
constexpr int kMaxShots = 100000;

// The first shot carries no number: n = 1 gives "name.png", n = 2 with the suffix "-4x3" gives
// "name-2-4x3.png".
std::string ShotName(const std::string& name, int n, const char* suffix) {
  return name + (n == 1 ? "" : "-" + std::to_string(n)) + suffix + ".png";
}

}  // namespace

std::string ScreenshotName(const std::string& program, std::int64_t frame) {
  std::string time = ClockText(FrameTime(frame));
  std::replace(time.begin(), time.end(), ':', '-');
  std::replace(time.begin(), time.end(), '.', '-');
  return program + "-" + time + "-f" + std::to_string(frame);
}

std::vector<std::string> SaveScreenshots(const Picture& shown, const std::string& name, std::string* error) {
  Picture aspect;
  aspect.Resize(kAspectShotWidth, kAspectShotHeight);
  DrawNearest(shown, {0, 0, kAspectShotWidth, kAspectShotHeight}, aspect);
  for (int n = 1; n <= kMaxShots; ++n) {
    const std::string raw_name = ShotName(name, n, "");
    const std::string aspect_name = ShotName(name, n, "-4x3");
    std::error_code ignored;
    if (std::filesystem::exists(raw_name, ignored) || std::filesystem::exists(aspect_name, ignored)) continue;
    // Written exclusively: a shot that appeared meanwhile is never replaced.
    if (!WritePng(raw_name, shown, {}, error)) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (!WritePng(aspect_name, aspect, {}, error)) {
      // Read before std::remove, which may change errno; the raw shot is removed so that no half
      // pair is left behind.
      const bool taken = errno == EEXIST;
      std::remove(raw_name.c_str());
      if (taken) continue;
      return {};
    }
    return {raw_name, aspect_name};
  }
  *error = "no free screenshot name left for " + name;
  return {};
}

}  // namespace platform
