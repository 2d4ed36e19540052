// The page's program: both shows in one module. The page starts it with the
// show's name, and adds "--capture STRIDE,LIMIT" for its test mode.
#include <cstdio>
#include <optional>
#include <string_view>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/host_support/capture_schedule.h"
#include "platform/pc/show_runner.h"
#include "platform/web/web_host.h"

namespace {

constexpr int kUsageExitCode = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc >= 2 ? argv[1] : "";
  const platform::Show show = name == "intro"       ? intro::RunIntro
                              : name == "miniintro" ? miniintro::RunMiniIntro
                                                    : nullptr;
  std::optional<platform::CaptureSchedule> capture;
  if (argc == 4 && std::string_view(argv[2]) == "--capture")
    capture = platform::ParseCaptureSchedule(argv[3]);
  if (show == nullptr || (argc != 2 && !capture)) {
    std::fputs("usage: demos intro|miniintro [--capture STRIDE,LIMIT]\n", stderr);
    return kUsageExitCode;
  }
  // A capture must match a headless native run picture for picture; a live
  // show starts at the time of day the person sees on their own clock.
  const std::uint32_t ticks =
      capture ? platform::TicksFromTimeOfDay(platform::kReproducibleStartTime) : platform::LocalTicksNow();
  const auto host = platform::OpenWebHost(capture);
  return platform::PlayShow(show, *host, ticks);
}
