// The runner drives the PC: it owns a machine and the show's fiber, resumes
// the show for one frame, hands the host that frame, gives the machine the
// host's input and resumes again. It can keep the whole PC as a snapshot at
// any frame's end and put it back, and so go to any frame: from the nearest
// checkpoint before it, played on unseen.
//
// Several runners may live in one process, each with its machine; the one
// that runs a frame is the running PC (platform/pc/running_pc.h) while it
// does. A host sets a machine up and looks at it through its runner's
// methods, never through the platform's functions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/pc/host.h"
#include "platform/pc/machine.h"
#include "platform/pc/picture.h"
#include "platform/pc/show_fiber.h"
#include "platform/pc/show_program.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace_crc32.h"
#include "platform/runner/snapshot.h"

namespace platform {

struct MachineSide;
struct Pc;

// Runs that must show the same pictures every time start at this time of day,
// as headless runs of the programs do: the show's clock waits end on changes
// of the time of day, so its phase at the start moves every later frame.
inline constexpr TimeOfDay kReproducibleStartTime{12, 0, 0, 0};

class ShowRunner {
 public:
  // A machine powered on with the BIOS timer at `ticks_at_start`, attached;
  // `show` starts at the first frame run.
  ShowRunner(std::function<void()> show, std::uint32_t ticks_at_start);
  // The same on `pc` as it stands, which outlives the runner (for tests that
  // set a machine up by hand first).
  ShowRunner(std::function<void()> show, Pc& pc);
  ~ShowRunner();
  ShowRunner(const ShowRunner&) = delete;
  ShowRunner& operator=(const ShowRunner&) = delete;

  // The machine as a value, and what the runner keeps beside it.
  Machine& machine();
  MachineSide& side();

  // Before the show starts: the heap has `bytes` to give; from the keyboard
  // read `read` on (counted from 1; 0: never) the keyboard holds Esc down.
  void SetHeapCapacity(std::uint32_t bytes);
  void PressEscFromRead(std::uint64_t read);
  // Traces the machine to `stream` from now on, beginning with the header
  // line for `program`, hashing the screen with `crc32` (trace_crc32.h);
  // once the program has ended, TraceExit writes the exit line; CloseTrace
  // flushes the stream and traces no more. The stream stays its opener's.
  void StartTrace(std::FILE* stream, std::string_view program, Crc32Function crc32);
  void TraceExit();
  void CloseTrace();
  // The whole screen as the machine shows it now: once the program has
  // ended, its last screen. ScreenShowing gives a host `picture` with what
  // is behind it in the machine's mode.
  Picture LastScreen();
  Screen ScreenShowing(const Picture& picture);

  // Plays the show to the end of its next frame on `host`, and hands the
  // host's input to the machine. False once the program has ended.
  bool RunFrame(Host& host);
  // Plays the show on unseen until `frame` is the next frame, as RunFrame
  // would on a host that wants no pictures and gives no input, but with no
  // switch back to the runner between: the machine ends there exactly as
  // frame by frame. Only `chapters`' OnChapter is called, for the chapters
  // begun on the way. False once the program has ended.
  bool PlayUnseenTo(std::int64_t frame, Host& chapters);
  // This runner's own, never another's in the process, before or after.
  std::uint64_t id() const { return id_; }
  // The next frame the machine finishes, counted from power-on.
  std::int64_t next_frame() const { return next_frame_; }
  // The program's exit code, once it has ended.
  std::optional<int> exit_code() const { return exit_code_; }
  // Where the host asked to go at the end of the last frame run, if it did.
  std::optional<std::int64_t> seek_request() const { return seek_request_; }

  // The whole PC as it stands now: before the first frame or at a frame's
  // end.
  Snapshot Save() const;
  // Puts back a snapshot this runner saved; one of another runner's is
  // refused, with a message that says so, and the process ends.
  void Restore(const Snapshot& snapshot);
  // Goes to just before frame `frame`, as a run nobody touched reaches it:
  // from the latest of `checkpoints` (or power-on) before it, unseen.
  void GoTo(std::int64_t frame, const Checkpoints* checkpoints);

 private:
  // The platform's functions act on this runner's machine from now on.
  void Attach();
  // Resumes the show until the end of frame `last` (or of the program), and
  // tells `host` the chapters begun. False once the program has ended.
  bool ResumeThrough(std::int64_t last, Host& host);

  const std::uint64_t id_;
  std::unique_ptr<Pc> owned_pc_;
  Pc* pc_;
  ShowFiber fiber_;
  std::int64_t next_frame_ = 0;
  std::optional<int> exit_code_;
  std::optional<std::int64_t> seek_request_;
  std::optional<Snapshot> power_on_;  // the machine as set up, taken at the first frame
};

// While it lives, nothing the runner's machine does is traced or said: for
// runs made only to reach a moment (checkpoints, previews).
class SilentRun {
 public:
  explicit SilentRun(ShowRunner& runner);
  ~SilentRun();
  SilentRun(const SilentRun&) = delete;
  SilentRun& operator=(const SilentRun&) = delete;

 private:
  MachineSide& side_;
  std::FILE* trace_;
  bool reports_errors_;
};

}  // namespace platform
