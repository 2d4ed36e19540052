// The one contract between the emulated PC and what shows it: a window, a
// terminal, a page, a recorder, or nothing (headless). A new host implements
// Host and nothing else; it never reads or writes the PC's devices.
//
// The runner (show_runner.h) plays a show on a host:
//   - As the beam finishes the visible lines of each frame, the PC calls
//     OnFrame with what the monitor shows (only if WantsPictures), then
//     OnFrameEnd. Both run inside the show's virtual time: the show waits
//     while they do, so a host keeps pace with the wall clock there.
//   - In OnFrameEnd, and only there, a host hands the PC its input: keys
//     pressed and released on the PC's keyboard, and a request to end the
//     program (window closed, Ctrl+C, a signal, a recorder that must stop).
//     The runner ends the program once the host has returned. It may ask
//     instead for the show to be played again from power-on (a player seeking
//     back): the runner unwinds the show and powers the machine on again as
//     it was powered on first.
//   - The show names its parts (chapters) as it reaches them: OnChapter.
//   - When the program has ended, PlayAgain may have it played again from
//     power-on (a person seeking back from the last screen). Otherwise, and
//     however it ended, Finish is called once with the last screen; its
//     answer is the process's exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/picture.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"

namespace platform {

// What the monitor shows: the picture, and in text mode the characters
// behind it with their colours, for a host that shows text as text.
struct Screen {
  const Picture& picture;
  const TextScreen* text = nullptr;  // null in graphics mode
  TextColours text_colours{};        // in text mode
};

// A host's input at the end of a frame.
class FrameInput {
 public:
  // A key going down or coming up on the PC's keyboard (scan code set 1).
  void Press(std::uint8_t scan_code) { KeyDown(scan_code); }
  void Release(std::uint8_t scan_code) { KeyUp(scan_code); }

  // The program is to end with `exit_code`, as if it had called Halt.
  void RequestEnd(int exit_code) {
    if (!end_request_) end_request_ = exit_code;
  }
  std::optional<int> end_request() const { return end_request_; }

  // The show is to start again from power-on. An end request wins.
  void RequestReplay() { replay_request_ = true; }
  bool replay_request() const { return replay_request_; }

 private:
  std::optional<int> end_request_;
  bool replay_request_ = false;
};

class Host {
 public:
  virtual ~Host() = default;

  // Whether OnFrame wants composed pictures; without them the scanout skips
  // composing altogether. Asked as each frame begins, after the OnFrameEnd
  // before it: a host that will not show a frame's picture can decline it.
  virtual bool WantsPictures() const = 0;

  // The beam has finished the visible part of frame `frame` (counted from 0)
  // at virtual time `at`.
  virtual void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) = 0;

  // Once per frame, pictures or not: keep pace with the wall clock, hand the
  // PC what the person did.
  virtual void OnFrameEnd(Nanoseconds at, FrameInput& input) = 0;

  // The show has begun its part `name` during frame `frame`, at virtual time
  // `at`. Not traced: chapters are for finding one's way in the show.
  virtual void OnChapter(std::string_view /*name*/, std::int64_t /*frame*/, Nanoseconds /*at*/) {}

  // The program has ended at virtual time `at` with `exit_code`, showing
  // `last_screen`. True: play the show again from power-on instead of
  // finishing. A host that wraps another passes it on.
  virtual bool PlayAgain(const Screen& /*last_screen*/, Nanoseconds /*at*/, int /*exit_code*/) {
    return false;
  }

  // The program has ended for good at virtual time `at` with `exit_code`;
  // `last_screen` is what the screen shows. Returns the process exit code.
  virtual int Finish(const Screen& last_screen, Nanoseconds at, int exit_code) = 0;
};

// The host the machine shows its frames to; null for none.
void SetHost(Host* host);
Host* CurrentHost();

}  // namespace platform
