// The page's program: both shows in one module, played one after another
// without reloading the page, each on a PC just powered on. The page calls
//
//   PlayProgram(NAME, CAPTURE)
//
// through ccall with {async: true}: the promise settles once the show has
// ended, with its exit code. NAME is intro or miniintro; CAPTURE is "" for a
// live show or "STRIDE,LIMIT" for the test mode (web_host.h). WebStop ends
// the show playing, so that the next can start.
#include <emscripten.h>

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

extern "C" EMSCRIPTEN_KEEPALIVE int PlayProgram(const char* name_text, const char* capture_text) {
  const std::string_view name = name_text;
  const platform::Show show = name == "intro"       ? intro::RunIntro
                              : name == "miniintro" ? miniintro::RunMiniIntro
                                                    : nullptr;
  const std::string_view capture_setting = capture_text;
  const std::optional<platform::CaptureSchedule> capture =
      capture_setting.empty() ? std::nullopt : platform::ParseCaptureSchedule(capture_setting);
  if (show == nullptr || (!capture_setting.empty() && !capture)) {
    std::fputs("usage: PlayProgram(intro|miniintro, \"\" or \"STRIDE,LIMIT\")\n", stderr);
    return kUsageExitCode;
  }
  // A capture must match a headless native run picture for picture; a live
  // show starts at the time of day the person sees on their own clock.
  const std::uint32_t ticks =
      capture ? platform::TicksFromTimeOfDay(platform::kReproducibleStartTime) : platform::LocalTicksNow();
  const auto host = platform::OpenWebHost(capture);
  return platform::PlayShow(show, *host, ticks);
}
