// The page's second machine, played in a worker beside the show the visitor
// watches: the same program on a PC powered on the same way, played through
// unseen once to keep a checkpoint every kCheckpointSpacing frames, then asked
// for the pictures of any frames from them: the timeline's thumbnails (while
// the show plays, is paused, or stands at its last screen) and the runs of
// frames the clip button records. The show the visitor watches is never
// touched, and its thread never waits for this one.
//
// The worker calls, one at a time:
//
//   ccall("MachineOpen", null, ["string"], [NAME])   intro or miniintro, just
//       powered on and played through; then Module.onMachineReady(frames)
//   Module._MachineFrames(FROM, COUNT)   Module.onMachineFrame(frame, rgba,
//       width, height) for each of COUNT frames from FROM, as a run nobody
//       touched shows them, fewer where the show ends first
//
// Each returns once it has answered: the show's fiber switches unwind to the
// outermost call, so the answers come through the callbacks, their bytes
// valid during the call.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pc/scanout.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "platform/web/rgba.h"
#include "programs.h"

namespace {

// clang-format off
EM_JS(void, ReportReady, (double frames), {
  if (Module.onMachineReady) Module.onMachineReady(frames);
});

EM_JS(void, ReportFrame, (double frame, const std::uint8_t* rgba, int width, int height), {
  if (Module.onMachineFrame) Module.onMachineFrame(frame, new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
// clang-format on

// Keeps the picture of each frame it is shown.
class FrameTaker : public platform::Host {
 public:
  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    picture = screen.picture;
  }
  void OnFrameEnd(platform::Nanoseconds, platform::FrameInput&) override {}
  int Finish(const platform::Screen&, platform::Nanoseconds, int exit_code) override { return exit_code; }
  platform::Picture picture;
};

struct SecondMachine {
  explicit SecondMachine(const platform::ShowProgram& program)
      : runner(program.show, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime)),
        map(platform::MapShow(runner, &checkpoints)) {}

  platform::ShowRunner runner;
  platform::Checkpoints checkpoints;
  platform::ShowMap map;
  std::vector<std::uint8_t> rgba;
};

std::unique_ptr<SecondMachine> machine;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void MachineOpen(const char* name) {
  machine.reset();
  const platform::ShowProgram* program = FindProgram(std::string_view(name));
  if (program == nullptr) return;
  machine = std::make_unique<SecondMachine>(*program);
  ReportReady(static_cast<double>(machine->map.frames));
}

extern "C" EMSCRIPTEN_KEEPALIVE void MachineFrames(double from_frame, double count) {
  if (machine == nullptr || from_frame < 0 || count < 1) return;
  platform::ShowRunner& runner = machine->runner;
  const auto from = static_cast<std::int64_t>(from_frame);
  const platform::SilentRun silent(runner);
  // A clip asks for its frames a few at a time, each run on from the last.
  if (runner.next_frame() != from || runner.exit_code()) runner.GoTo(from, &machine->checkpoints);
  FrameTaker taker;
  for (std::int64_t frame = from; frame < from + static_cast<std::int64_t>(count); ++frame) {
    const bool ended = !runner.RunFrame(taker);
    if (ended) {
      // The show ends during this frame: its last screen.
      taker.picture = runner.LastScreen();
    }
    platform::ToRgba(taker.picture, machine->rgba);
    ReportFrame(static_cast<double>(frame), machine->rgba.data(), taker.picture.width, taker.picture.height);
    if (ended) return;
  }
}
