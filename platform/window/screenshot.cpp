/*
 * Saves the shown picture twice, dot for dot and scaled to 4:3, under one shared number. The
 * search for a free number and the exclusive writes work together, so a pair is either complete or
 * not reported.
 */
#include "platform/window/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/host_support/picture_fit.h"
#include "platform/png/png_writer.h"

namespace platform {
namespace {

// Beyond this many the folder is full of our shots and we stop looking.
constexpr int kMaxShots = 100000;

std::string ShotName(const std::string& prefix, int n, const char* suffix) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", n);
  return prefix + "-" + number + suffix + ".png";
}

}  // namespace

std::vector<std::string> SaveScreenshots(const Picture& shown, const std::string& prefix,
                                         std::string* error) {
  Picture aspect;
  aspect.Resize(kAspectShotWidth, kAspectShotHeight);
  DrawNearest(shown, {0, 0, kAspectShotWidth, kAspectShotHeight}, aspect);
  for (int n = 1; n <= kMaxShots; ++n) {
    const std::string raw_name = ShotName(prefix, n, "");
    const std::string aspect_name = ShotName(prefix, n, "-4x3");
    std::error_code ignored;
    // If the lookup itself fails, exists returns false and the write below is left to find the
    // problem.
    if (std::filesystem::exists(raw_name, ignored) || std::filesystem::exists(aspect_name, ignored)) continue;
    // Written exclusively: a shot that appeared meanwhile is never replaced.
    if (!WritePng(raw_name, shown, {}, error)) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (!WritePng(aspect_name, aspect, {}, error)) {
      // errno is read before std::remove, which may change it. The raw file is removed so that no
      // half pair stays behind, whether the next number is tried or the save gives up.
      const bool taken = errno == EEXIST;
      std::remove(raw_name.c_str());
      if (taken) continue;
      return {};
    }
    return {raw_name, aspect_name};
  }
  *error = "no free screenshot name left for " + prefix;
  return {};
}

}  // namespace platform
