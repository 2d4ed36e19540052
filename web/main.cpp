// The page's program: both shows in one module, played one after another
// without reloading the page, each on a PC just powered on, through the
// player (pause, seek, chapters, speed). The page's show worker
// (show_worker.js) calls
//
//   PlayProgram(NAME, CAPTURE, FROM)
//
// through ccall with {async: true}: the promise settles once the show has
// ended, with its exit code. NAME is intro or miniintro; CAPTURE is "" for a
// live show or "STRIDE,LIMIT" for the test mode (web_host.h); FROM is "" or
// the moment to start at, as --from takes it ("54", "1:05", "starfield").
// Before the show starts, Module.onMap(json) gets its chapters and length,
// and, when it starts later, Module.onReaching(fraction) how far the way
// there has been made; the rest the worker hears from the host (web_host.h).
//
// For measuring the module's speed, WebPlayUnseen(NAME) plays a whole show
// from power-on unseen, as the player finds its chapters, while no show plays,
// and hands Module.onUnseen(frames) the show's length in frames
// (benchmarks/page_unseen.mjs).
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_support/capture_schedule.h"
#include "platform/player/play_time.h"
#include "platform/player/player.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "platform/web/web_host.h"
#include "programs.h"
#include "web/built_in_maps.h"

namespace {

constexpr int kUsageExitCode = 2;

// clang-format off
EM_JS(void, ReportMap, (const char* json), {
  if (Module.onMap) Module.onMap(JSON.parse(UTF8ToString(json)));
});

EM_JS(void, ReportUnseen, (double frames), {
  if (Module.onUnseen) Module.onUnseen(frames);
});

EM_JS(void, ReportReaching, (double fraction), {
  if (Module.onReaching) Module.onReaching(fraction);
});
// clang-format on

// {"frames": F, "seconds": S, "chapters": [{"name": N, "frame": F, "seconds": S}, ...]}
std::string MapJson(const platform::ShowMap& map) {
  std::string json = "{\"frames\":" + std::to_string(map.frames) +
                     ",\"seconds\":" + std::to_string(static_cast<double>(map.length) / 1e9) +
                     ",\"chapters\":[";
  for (const platform::Chapter& chapter : map.chapters) {
    if (json.back() == '}') json += ",";
    json += "{\"name\":\"" + chapter.name + "\",\"frame\":" + std::to_string(chapter.frame) +
            ",\"seconds\":" + std::to_string(static_cast<double>(platform::FrameTime(chapter.frame)) / 1e9) +
            "}";
  }
  return json + "]}";
}

// The checkpoints of the show that plays, while they are being made.
platform::CheckpointMaker* making = nullptr;

// A show that starts later (#t=starfield) has its checkpoints made up to
// there first, a slice at a time between the page's events, the page told
// how far it has got: the page stays responsive, and the seek there then
// plays a few frames, not the whole way from power-on at once.
void MakeCheckpointsUpTo(std::int64_t frame, platform::ShowRunner& runner, platform::CheckpointMaker& maker) {
  constexpr auto kSlice = std::chrono::milliseconds(8);
  while (!maker.done() && maker.reached() < frame) {
    maker.Work(runner, kSlice);
    ReportReaching(static_cast<double>(maker.reached()) / static_cast<double>(frame));
    emscripten_sleep(0);
  }
}

}  // namespace

// Whether every moment of the show that plays is a few frames from a
// checkpoint now.
extern "C" EMSCRIPTEN_KEEPALIVE int WebCheckpointsDone() { return making != nullptr && making->done(); }

// The call's value is lost to the fiber switches' unwinding, so the frames
// are reported instead. Nothing is played while a show plays: its waits hold
// the module's unwound stacks.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPlayUnseen(const char* name) {
  const platform::ShowProgram* program = FindProgram(name);
  if (program == nullptr || making != nullptr) return;
  platform::ShowRunner runner(program->show, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
  ReportUnseen(static_cast<double>(platform::MapShow(runner, nullptr).frames));
}

extern "C" EMSCRIPTEN_KEEPALIVE int PlayProgram(const char* name_text, const char* capture_text,
                                                const char* from_text) {
  const std::string_view name = name_text;
  const platform::ShowProgram* program = FindProgram(name);
  std::optional<platform::ShowMap> map = BuiltInShowMap(name);
  const std::string_view capture_setting = capture_text;
  const std::optional<platform::CaptureSchedule> capture =
      capture_setting.empty() ? std::nullopt : platform::ParseCaptureSchedule(capture_setting);
  if (program == nullptr || !map || (!capture_setting.empty() && !capture)) {
    std::fputs("usage: PlayProgram(intro|miniintro, \"\" or \"STRIDE,LIMIT\", \"\" or FROM)\n", stderr);
    return kUsageExitCode;
  }
  // Every show starts at the time of day headless runs start at, so that a
  // moment of it (a link to 0:54) shows the same picture to everyone who
  // opens it, the picture a native run shows then.
  platform::ShowRunner runner(program->show, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
  platform::PlayerOptions options{.map = std::move(*map)};
  ReportMap(MapJson(options.map).c_str());
  if (*from_text != '\0') {
    const auto from = platform::FrameNamed(from_text, options.map, false);
    if (!from) {
      std::fprintf(stderr, "%s is neither a time nor a chapter of %s (%s)\n", from_text, name_text,
                   options.map.Names().c_str());
      return kUsageExitCode;
    }
    // A moment past the end (#t=200) opens at the last frame.
    options.from = std::min(*from, options.map.frames - 1);
  }
  const auto host = platform::OpenWebHost(capture);
  host->KnowShow(options.map);
  // The first picture comes at once; the checkpoints for seeking are made
  // between the frames while the show plays.
  platform::Checkpoints checkpoints;
  platform::CheckpointMaker maker(&checkpoints);
  making = &maker;
  MakeCheckpointsUpTo(options.from, runner, maker);
  platform::Player player(*host, host.get(), std::move(options));
  const int exit_code = platform::PlayOn(runner, player, &checkpoints, &maker);
  making = nullptr;
  return exit_code;
}
